// Where the platform's notices go: to the sink a program installs (its log
// and standard error), else on standard error, one escaped line each; a
// keyed notice once per process, a plain one every time.
#include "platform/win32/object_notices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scoped_notice_sink.h"
#include "tests/support/unique_name.h"

namespace {

TEST(ObjectNotices, WithoutASinkTheyAreOneLineOnStandardError) {
  const zav_test::ScopedNoticeSink none{Zav::platform::ObjectNoticeSink()};
  const std::string key = zav_test::UniqueName("notice");
  ::testing::internal::CaptureStderr();
  Zav::platform::SayObjectNoticeOnce(key, "The watch gave up on DISPLAY=:7\n\x1b[2J");
  Zav::platform::SayObjectNoticeOnce(key, "The watch gave up on DISPLAY=:7\n\x1b[2J");
  Zav::platform::SayNotice("GDI: lp could not print a\\b.pdf");
  Zav::platform::SayNotice("GDI: lp could not print a\\b.pdf");
  EXPECT_EQ("The watch gave up on DISPLAY=:7\\n\\x1B[2J\n"
            "GDI: lp could not print a\\\\b.pdf\n"
            "GDI: lp could not print a\\\\b.pdf\n",
            ::testing::internal::GetCapturedStderr());
}

TEST(ObjectNotices, ASinkGetsThemAsSaid) {
  std::vector<std::string> lines;
  const zav_test::ScopedNoticeSink sink([&lines](const std::string& line) { lines.push_back(line); });
  const std::string key = zav_test::UniqueName("notice");
  Zav::platform::SayObjectNoticeOnce(key, "once\nonly");
  Zav::platform::SayObjectNoticeOnce(key, "once\nonly");
  Zav::platform::SayNotice("every time");
  Zav::platform::SayNotice("every time");
  EXPECT_EQ((std::vector<std::string>{"once\nonly", "every time", "every time"}), lines);
}

}  // namespace
