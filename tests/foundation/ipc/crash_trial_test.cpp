// The crashed-peer trial, briefly: writers and readers of one multi-block
// buffer in processes of their own, killed at random and replaced, must never
// see a layout no writer left (lost contents are answered as such), a record
// half written by a live writer, a change while they hold the shared lock, or
// two holders at once; nothing of the buffer stays in the shared-memory
// folder once all have ended. (How long waits take is the trial's own report
// for a person to read, not checked here.)
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "tests/support/unique_name.h"

namespace {

// The report of one run: "key: value" lines.
std::map<std::string, std::string> RunTrial(const std::string& arguments, std::string& text) {
  const std::string command = std::string(ZAV_IPC_CRASH_TRIAL) + " " + arguments;
  std::map<std::string, std::string> figures;
  std::unique_ptr<FILE, int (*)(FILE*)> output(::popen(command.c_str(), "r"), ::pclose);
  if (!output) return figures;
  char line[512];
  while (std::fgets(line, sizeof line, output.get()) != nullptr) {
    text += line;
    std::string entry(line);
    if (!entry.empty() && entry.back() == '\n') entry.pop_back();
    const auto colon = entry.find(": ");
    if (colon != std::string::npos) figures[entry.substr(0, colon)] = entry.substr(colon + 2);
  }
  return figures;
}

TEST(CrashTrial, KilledPeersLeaveNoWrongLayoutTornRecordOrLeftover) {
  // A few dozen kills, every 50-150 ms, however long a busy machine makes
  // them take; the trial waits for its participants to start.
  std::string report;
  auto figures = RunTrial("--seconds 3 --kills 30 --calm 1 --name " + zav_test::UniqueName("trial"), report);
  SCOPED_TRACE(report);
  ASSERT_TRUE(figures.count("kills"));
  EXPECT_GE(std::stoul(figures["kills"]), 10u);
  EXPECT_GT(std::stoul(figures["structural changes"]), 0u);
  EXPECT_GT(std::stoul(figures["reader locks"]), 0u);
  EXPECT_GT(std::stoul(figures["writer locks"]), 0u);
  for (const char* zero : {"layout failures seen by readers", "layout failures seen by writers",
                           "half-written records", "overlapping holds", "torn reads", "errors",
                           "hung participants", "leftovers"}) {
    EXPECT_EQ("0", figures[zero]) << zero;
  }
}

}  // namespace
