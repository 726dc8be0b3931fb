// A program for the harness's own test (verdict_check) that ends, when asked,
// outside any case body, or waits in a case until its run is stopped:
//   ZAV_HARNESS_END=suite_set_up   the second suite's SetUpTestSuite aborts
//                                  (the first suite's case has passed, the
//                                  third suite's has yet to run);
//   ZAV_HARNESS_END=environment    a global environment's SetUp aborts,
//                                  before any case;
//   ZAV_HARNESS_END=listener       a listener the program added before main
//                                  aborts as the first iteration starts;
//   ZAV_HARNESS_END=listener_program_start  or as the run starts;
//   ZAV_HARNESS_END=static_constructor       a static constructor aborts,
//   ZAV_HARNESS_END=static_constructor_exit  or ends the program with 1,
//                                  before main;
//   Waits.UntilTheRunIsStopped     makes a folder of its own in the
//                                  temporary folder, as a fixture does,
//                                  writes "<process id> <DISPLAY>
//                                  <ZAV_TEST_SEAT_DISPLAY>" ("-" for one not
//                                  set) to the file ZAV_HARNESS_READY_FILE
//                                  names, then waits to be stopped (failing
//                                  after a bounded time).
// Registered only inside that check's own runs, never as a test of the suite.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

bool EndAt(const char* place) {
  const char* end = std::getenv("ZAV_HARNESS_END");
  return end != nullptr && std::strcmp(end, place) == 0;
}

class EndingEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (EndAt("environment")) std::abort();
  }
};

testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new EndingEnvironment);

class EndingListener : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest&) override {
    if (EndAt("listener_program_start")) std::abort();
  }
  void OnTestIterationStart(const testing::UnitTest&, int) override { std::abort(); }
};

// Added before main, so ahead of every listener main adds.
const bool kListenerAdded = (EndAt("listener") || EndAt("listener_program_start")) &&
                            (testing::UnitTest::GetInstance()->listeners().Append(new EndingListener), true);

struct EndingBeforeMain {
  EndingBeforeMain() {
    if (EndAt("static_constructor")) std::abort();
    if (EndAt("static_constructor_exit")) std::exit(1);
  }
};
const EndingBeforeMain kEndingBeforeMain;

TEST(AFirstSuite, PassesBeforeTheEnd) { SUCCEED(); }

class ASecondSuite : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (EndAt("suite_set_up")) std::abort();
  }
};

TEST_F(ASecondSuite, WouldMeetTheEnd) { SUCCEED(); }

TEST_F(ASecondSuite, WouldMeetTheEndToo) { SUCCEED(); }

TEST(AThirdSuite, PassesAfterTheEnd) { SUCCEED(); }

const char* Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : "-";
}

TEST(Waits, UntilTheRunIsStopped) {
  const char* ready = std::getenv("ZAV_HARNESS_READY_FILE");
  ASSERT_NE(ready, nullptr) << "ZAV_HARNESS_READY_FILE names no file to say the case waits";
  std::string folder = (std::filesystem::temp_directory_path() / "zav-harness-fixture-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr) << folder;
  const std::string partial = std::string(ready) + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "w");
  ASSERT_NE(file, nullptr) << partial;
  std::fprintf(file, "%d %s %s\n", static_cast<int>(::getpid()), Named("DISPLAY"), Named("ZAV_TEST_SEAT_DISPLAY"));
  std::fclose(file);
  ASSERT_EQ(std::rename(partial.c_str(), ready), 0);
  const char* text = std::getenv("ZAV_TEST_TIME_SCALE");
  const double scale = text != nullptr && std::atof(text) >= 1 ? std::atof(text) : 1.0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(120 * scale);
  while (std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::filesystem::remove_all(folder);
  FAIL() << "the run was not stopped within " << 120 * scale << " s";
}

}  // namespace
