// The reload watcher of the project settings across processes: another
// process sets the named settings event and the object reloads; a failed
// reload is retried after a pause; the object always stops its thread
// quickly, even while the event stays set.
#include "foundation/settings/project_settings.h"
#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/foundation/settings/project_settings_fixture.h"
#include "tests/support/helper_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using zav_test::Bytes;
using zav_test::PutInt;

// Sets the named settings event as the console does, and keeps it open until told.
ZAV_TEST_HELPER(set_settings_event) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, args.at(0).c_str());
  if (event == nullptr) return 2;
  SetEvent(event);
  zav_test::HelperSay("set");
  zav_test::HelperHear();
  CloseHandle(event);
  return 0;
}

// Polls `condition` until it holds or `limit` passes.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::chrono::milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

class ProjectSettingsWatcherTest : public zav_test::ProjectSettingsTest {
 protected:
  void SetUp() override {
    ProjectSettingsTest::SetUp();
    std::filesystem::create_directories(Disk("P1"));
    PointRegistryAt(Win("P1/settings.yht"));
  }

  // Writes the project's settings file with Option11 = `marker`, damaged to
  // fail its range check when `bad`.
  void WriteProject(int marker, bool bad = false) {
    Bytes bytes = FreshBytes();
    PutInt(bytes, zav_test::OptionAt(11), marker);
    if (bad) PutInt(bytes, zav_test::OptionAt(13), 15);
    WriteBytes(Disk("P1/settings.yht"), bytes);
  }

  static int Marker(const CProjectSettings& settings) { return settings.GetRecord().Option11; }

  // Whether the named event is set now (through a handle of our own).
  bool EventIsSet() const {
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, EventName().c_str());
    if (event == nullptr) return false;
    const bool set = WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    CloseHandle(event);
    return set;
  }
};

TEST_F(ProjectSettingsWatcherTest, AnotherProcessSettingTheEventReloadsTheFile) {
  WriteProject(1);
  auto settings = std::make_unique<CProjectSettings>(true, 0);
  ASSERT_EQ(1, Marker(*settings));

  WriteProject(2);
  zav_test::HelperProcess console("set_settings_event", {EventName()});
  ASSERT_TRUE(console.WaitForLine("set"));
  EXPECT_TRUE(Eventually([&] { return Marker(*settings) == 2; })) << "no reload";
  // A good reload resets the shared event shortly afterwards.
  EXPECT_TRUE(Eventually([&] { return !EventIsSet(); })) << "the event stayed set";
  console.Send("go");
  EXPECT_EQ(0, console.Wait());

  const auto start = Clock::now();
  settings.reset();
  EXPECT_LT(Since(start).count(), 1000);
}

// A reload that fails leaves the event set; the watcher tries again only
// after a pause, and the stop event still ends it at once.
TEST_F(ProjectSettingsWatcherTest, FailedReloadIsRetriedAfterAPauseAndStopStillWins) {
  WriteProject(1);
  auto settings = std::make_unique<CProjectSettings>(true, 0);
  ASSERT_EQ(1, Marker(*settings));

  // A complete file that fails its range check is taken in and reported as a
  // failure, so each attempt shows in the record.
  WriteProject(2, true);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, EventName().c_str());
  ASSERT_NE(nullptr, event);
  SetEvent(event);
  ASSERT_TRUE(Eventually([&] { return Marker(*settings) == 2; }));

  WriteProject(3, true);
  const auto rewritten = Clock::now();
  ASSERT_TRUE(Eventually([&] { return Marker(*settings) == 3; })) << "no retry";
  EXPECT_GE(Since(rewritten).count(), 500) << "the failed reload was retried without a pause";
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0)) << "a failed reload must leave the event set";

  const auto start = Clock::now();
  settings.reset();
  EXPECT_LT(Since(start).count(), 1000);
  CloseHandle(event);
}

TEST_F(ProjectSettingsWatcherTest, WithoutWatchNoEventIsMadeOrSignalled) {
  WriteProject(1);
  { CProjectSettings settings(false, 0); }
  EXPECT_EQ(nullptr, OpenEventA(SYNCHRONIZE, FALSE, EventName().c_str()));
}

}  // namespace
