// A test program for the harness's own test (verdict_check): one case that
// fails and one that skips for a reason, as a windowed pass may hold them,
// and a suite of its own that passes.
// Registered only inside that check's own CTest project, never as a test of
// the suite.
#include <gtest/gtest.h>

TEST(Verdict, OneCaseFails) { FAIL() << "this case fails on purpose"; }

TEST(Verdict, OneCaseSkips) { GTEST_SKIP() << "this case skips on purpose"; }

TEST(VerdictAlso, OneCasePasses) { SUCCEED(); }
