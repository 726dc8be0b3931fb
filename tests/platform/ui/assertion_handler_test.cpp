// The toolkit assertion handler: each failed assertion reaches the writer
// with its place, condition and message and the code goes on past it; once
// per place when asked, every time otherwise; an assertion raised by the
// writer itself is dropped instead of recursing. Afterwards the test
// program's own handler (which fails the running test) is back.
#include "platform/ui/assertion_handler.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/debug.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/ui/failing_assertions.h"

namespace {

// Records what the handler writes while the test runs.
class RecordedAssertions {
 public:
  explicit RecordedAssertions(Zav::ui::AssertionRepeats repeats) {
    Zav::ui::InstallAssertionHandler([this](const Zav::ui::ToolkitAssertion& a) { seen.push_back(a); }, repeats);
  }
  ~RecordedAssertions() { zav_test::FailTestsOnToolkitAssertions(); }
  std::vector<Zav::ui::ToolkitAssertion> seen;
};

constexpr int kCheckLine = __LINE__ + 2;
int Checked(int value) {
  wxCHECK_MSG(value >= 0, -1, "negative value");
  return value;
}

TEST(AssertionHandler, OncePerPlaceWritesTheFirstOfEachPlaceAndGoesOn) {
  RecordedAssertions recorded(Zav::ui::AssertionRepeats::kOncePerPlace);
  int sum = 0;
  for (int value : {-3, -2, 4}) sum += Checked(value);
  EXPECT_EQ(2, sum);  // both failed checks returned their value and the code went on
  wxFAIL_MSG("elsewhere");
  const int fail_line = __LINE__ - 1;
  ASSERT_EQ(2u, recorded.seen.size());
  EXPECT_EQ(__FILE__, recorded.seen[0].file);
  EXPECT_EQ(kCheckLine, recorded.seen[0].line);
  EXPECT_EQ("Checked", recorded.seen[0].function);
  EXPECT_EQ("value >= 0", recorded.seen[0].condition);
  EXPECT_EQ("negative value", recorded.seen[0].message);
  EXPECT_EQ(fail_line, recorded.seen[1].line);
  EXPECT_EQ("elsewhere", recorded.seen[1].message);
  EXPECT_EQ(std::string(__FILE__) + "(" + std::to_string(kCheckLine) + ") in Checked(): value >= 0: negative value",
            Zav::ui::DescribeAssertion(recorded.seen[0]));
}

TEST(AssertionHandler, EveryTimeWritesEachFailureAlsoFromAnotherThread) {
  RecordedAssertions recorded(Zav::ui::AssertionRepeats::kEveryTime);
  Checked(-1);
  Checked(-1);
  std::thread other([] { Checked(-1); });
  other.join();
  ASSERT_EQ(3u, recorded.seen.size());
  for (const auto& assertion : recorded.seen) EXPECT_EQ(kCheckLine, assertion.line);
}

TEST(AssertionHandler, AnAssertionInsideTheWriterIsDropped) {
  int calls = 0;
  Zav::ui::InstallAssertionHandler(
      [&calls](const Zav::ui::ToolkitAssertion&) {
        ++calls;
        wxFAIL_MSG("inside the writer");
      },
      Zav::ui::AssertionRepeats::kEveryTime);
  wxFAIL_MSG("outside");
  zav_test::FailTestsOnToolkitAssertions();
  EXPECT_EQ(1, calls);
}

// A writer that throws (a test failure under --gtest_throw_on_failure, an
// allocation that fails) stops at the handler: the code that asserted goes
// on, and every later assertion on the thread reaches the writer again.
TEST(AssertionHandler, WhatTheWriterThrowsStaysInTheHandler) {
  struct Throw {
    const char* name;
    void (*raise)();
  };
  const Throw throws[] = {
      {"bad_alloc", [] { throw std::bad_alloc(); }},
      {"runtime_error", [] { throw std::runtime_error("writer failed"); }},
      {"not an exception", [] { throw 7; }},
  };
  for (const Throw& each : throws) {
    int calls = 0;
    Zav::ui::InstallAssertionHandler(
        [&calls, &each](const Zav::ui::ToolkitAssertion&) {
          ++calls;
          each.raise();
        },
        Zav::ui::AssertionRepeats::kEveryTime);
    int sum = 0;
    EXPECT_NO_THROW({
      for (int value : {-1, -2, 5}) sum += Checked(value);
      wxFAIL_MSG("after the checks");
    }) << each.name;
    zav_test::FailTestsOnToolkitAssertions();
    EXPECT_EQ(3, sum) << each.name;
    EXPECT_EQ(3, calls) << each.name << ": every assertion reached the writer";
  }
}

// The handler the windowed test programs install: the running test fails
// with the assertion's details.
TEST(AssertionHandler, TheTestProgramsHandlerFailsTheRunningTest) {
  zav_test::FailTestsOnToolkitAssertions();
  EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("seen by the test"), "Assert failure: seen by the test");
}

TEST(AssertionHandler, RemovingGivesTheToolkitItsHandlerBack) {
  const wxAssertHandler_t before = wxTheAssertHandler;
  Zav::ui::RemoveAssertionHandler();
  EXPECT_NE(before, wxTheAssertHandler);
  zav_test::FailTestsOnToolkitAssertions();
  EXPECT_EQ(before, wxTheAssertHandler);
}

}  // namespace
