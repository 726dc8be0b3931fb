// RunElevated starts directly when the process may set the clock already;
// otherwise it needs an absolute program for the elevation helper and says
// -1 when that cannot be done, without starting anything.
#include "foundation/files/run_elevated.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "foundation/files/administrator_rights.h"
#include "platform/win32/handles.h"
#include "platform/win32/process.h"
#include "platform/win32/waits.h"

namespace {

TEST(RunElevated, StartsDirectlyOrNeedsAnAbsoluteProgram) {
  HANDLE process = nullptr;
  if (HasSystemTimePrivileges()) {
    ASSERT_EQ(0, RunElevated("\\usr\\bin\\true", nullptr, &process));
    ASSERT_NE(INVALID_HANDLE_VALUE, process);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 30000));
    CloseHandle(process);
    EXPECT_EQ(-1, RunElevated("\\no\\such\\program", "x", &process));
    EXPECT_EQ(INVALID_HANDLE_VALUE, process);
    return;
  }
  EXPECT_EQ(-1, RunElevated("true", nullptr, &process));  // relative: not supported
  EXPECT_EQ(INVALID_HANDLE_VALUE, process);
  EXPECT_EQ(-1, RunElevated(nullptr, nullptr, nullptr));
  if (::access("/usr/bin/pkexec", X_OK) != 0) {
    EXPECT_EQ(-1, RunElevated("\\usr\\bin\\true", "a b", &process));  // no elevation helper installed
    EXPECT_EQ(INVALID_HANDLE_VALUE, process);
  }
}

}  // namespace
