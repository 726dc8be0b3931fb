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
// case's start and end, and each suite's and global environment's, through
// a listener, in a file that lives in memory only (no process a case starts
// inherits it, and a killed run leaves nothing behind). A child that ends
// before its record says the run finished is a failure: the watcher prints
//   [  ENDED   ] <Suite.Case>: the program ended (<how>) while this case ran
// or, outside a case, where it ended ("(in suite <S>, before its first
// case: its SetUpTestSuite or a listener)", "(in a global test
// environment's SetUp, ...)", ...), and, with GTEST_OUTPUT naming
// <base>.xml, writes <base>.ended<n>.xml (where and how the program ended,
// what ran after it and the cases skipped before it, with why) for
// scripts/test_report, making the folder when it is missing, as GoogleTest
// does, and saying so when it cannot. It then runs the cases of that run
// not yet done in a new child (by name, whatever the sharding asked;
// results in <base>.rerun<n>.xml), and the iterations GTEST_REPEAT still
// asked for after them, shuffled from the seed GoogleTest would have taken
// next. Nothing runs again that would meet the same end: neither the cases
// of a suite whose set-up ended the program, nor anything after a global
// environment's set-up did, nor anything after a child that finished no
// case; each such case is named "[ NOT RUN  ]". The watcher's status is the
// first failing one of its children (a child that ended early with 0 counts
// as 1; a signal as 128 + its number); a SIGTERM, SIGINT or SIGHUP is passed
// on to the child, which then has 10 s (stretched by ZAV_TEST_TIME_SCALE) to
// end before it is killed, and ends the run after it. A child whose watcher
// ended before the child asked to be killed with it ends at once.
// The children run with TMPDIR naming a folder of the watcher's own
// (cases_temporary_folder.h), emptied as each child ends and removed with
// the watcher, also when it is killed: a fixture's folder goes with a case
// that a signal or an abort ended before its TearDown.
//
// Not watched (the call returns at once): a death test's child, a helper
// process, a listing (--gtest_list_tests), a run that is to break on a
// failure (--gtest_break_on_failure: it stops where the failure is), a
// process a debugger follows, and any process started inside a watched run
// or with ZAV_TEST_WATCHED set (ZAV_TEST_WATCHED=1 runs a program unwatched).
void RunTheCasesInAWatchedChild(int& argc, char**& argv);

}  // namespace zav_test
