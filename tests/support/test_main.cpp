// Entry point of every test executable: either a helper process started by a
// multi-process test, or the GoogleTest run, which first sweeps /dev/shm of
// names that crashed earlier runs left and, at the end, of its own and of
// the objects its child processes left behind when they were killed.
#include <gtest/gtest.h>

#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

int main(int argc, char** argv) {
  int exit_code = 0;
  if (zav_test::RunHelperIfRequested(argc, argv, exit_code)) return exit_code;

  ::testing::InitGoogleTest(&argc, argv);
  const std::int64_t started = zav_test::NowSeconds();
  zav_test::RemoveLeftoverNames();
  const int result = RUN_ALL_TESTS();
  zav_test::RemoveOwnNames();
  zav_test::RemoveUnheldObjectsSince(started);
  return result;
}
