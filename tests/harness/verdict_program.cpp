// A test program for the harness's own test (verdict_check): one case that
// fails and one that skips for a reason, as a windowed pass may hold them,
// a suite of its own that passes, and a fixture that says when it is made.
// Registered only inside that check's own CTest project, never as a test of
// the suite.
#include <gtest/gtest.h>

#include <cstdio>

TEST(Verdict, OneCaseFails) { FAIL() << "this case fails on purpose"; }

TEST(Verdict, OneCaseSkips) { GTEST_SKIP() << "this case skips on purpose"; }

TEST(VerdictAlso, OneCasePasses) { SUCCEED(); }

// A fixture that says when it is made: a pass that leaves its case out must
// never make it.
class VerdictFixture : public testing::Test {
protected:
    VerdictFixture() { std::printf("FIXTURE CONSTRUCTED for %s\n", testing::UnitTest::GetInstance()->current_test_info()->name()); }
};

TEST_F(VerdictFixture, MakesItsFixture) { SUCCEED(); }
