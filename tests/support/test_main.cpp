// Entry point of every test executable: either a helper process started by a
// multi-process test, or the GoogleTest run (in a watched child, so that a
// case that ends the process hides no other: tests/support/watched_run.h),
// which first sweeps /dev/shm of the marked names that crashed earlier runs
// left and, at the end, of its own. Objects of other names that a test's processes leave (a killed
// controller's link, a display's events) are removed by that test, by name:
// a sweep of every unheld object would also take another program's object
// in the moment between its creation and its first hold, and would hide a
// leak from the run's leftover check.
#include <gtest/gtest.h>

#include "tests/support/helper_process.h"
#include "tests/support/left_out_cases.h"
#include "tests/support/unique_name.h"
#include "tests/support/watched_run.h"

int main(int argc, char** argv) {
  int exit_code = 0;
  if (zav_test::RunHelperIfRequested(argc, argv, exit_code)) return exit_code;
  zav_test::RunTheCasesInAWatchedChild(argc, argv);

  ::testing::InitGoogleTest(&argc, argv);
  zav_test::LeaveOutTheCasesThePassNames();
  zav_test::RemoveLeftoverNames();
  const int result = RUN_ALL_TESTS();
  zav_test::RemoveOwnNames();
  return result;
}
