// A test program's cases run in a child process that the process CTest
// started watches, so that a case that ends the process (an abort, a crash,
// a sanitizer's report, an exit) hides neither the cases after it nor what
// they would show: the watcher names the program's end and the case that
// was running, then runs the cases not yet done in a new child.
#pragma once

namespace zav_test {

// The first call of a test program's main (after a helper process's own
// dispatch, before testing::InitGoogleTest). Returns only in the process
// that runs the cases; the watching process never returns (it ends with the
// run's status).
//
// The watcher forks a child that runs the cases as asked and records each
// case's start and end through a listener. A child that ends before its
// record says the run finished is a failure: the watcher prints
//   [  ENDED   ] <Suite.Case>: the program ended (<how>) while this case ran
// and, with GTEST_OUTPUT naming <base>.xml, writes <base>.ended<n>.xml (the
// case, how the program ended and the cases skipped before it, with why)
// for scripts/test_report. It then runs the cases of that run not yet done
// in a new child (by name, whatever the sharding asked; results in
// <base>.rerun<n>.xml), and the iterations GTEST_REPEAT still asked for
// after them. The watcher's status is the first failing one of its
// children (a child that ended early with 0 counts as 1; a signal as 128 +
// its number); a SIGTERM, SIGINT or SIGHUP is passed on to the child and
// ends the run after it.
//
// Not watched (the call returns at once): a death test's child, a helper
// process, a listing (--gtest_list_tests) and any process started inside a
// watched run (ZAV_TEST_WATCHED).
void RunTheCasesInAWatchedChild(int& argc, char**& argv);

}  // namespace zav_test
