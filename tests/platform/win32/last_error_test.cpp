// The thread's last error is per thread, and errno values become the Win32
// errors that Windows reports for the same faults.
#include "platform/win32/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

// Checks the thread's last error and its translations: errno to Win32 error, errno plus path to
// Win32 error, and Win32 error to HRESULT. The conversion tests compare returned values only,
// while the first one sets the last error in two threads and looks for leaks either way.
TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // A start value that is neither 0 nor an error set here, so reading 0 later proves that the new
  // thread stored its own fresh value.
  DWORD seen_in_thread = 12345;
  std::thread([&] {
    seen_in_thread = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
  }).join();
  EXPECT_EQ(0u, seen_in_thread);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST(LastError, ErrnoMapsToTheWindowsError) {
  struct Case {
    int error;
    DWORD expected;
  };
  // The mapping is not one to one: EACCES and EPERM both become ERROR_ACCESS_DENIED. EDOM, a math
  // error, gets the general ERROR_GEN_FAILURE.
  const Case cases[] = {
      {0, ERROR_SUCCESS},           {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND}, {EACCES, ERROR_ACCESS_DENIED},
      {EPERM, ERROR_ACCESS_DENIED},  {EEXIST, ERROR_FILE_EXISTS},
      {ENOSPC, ERROR_DISK_FULL},     {EBUSY, ERROR_SHARING_VIOLATION},
      {EAGAIN, ERROR_LOCK_VIOLATION}, {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
      {EINVAL, ERROR_INVALID_PARAMETER}, {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE}, {EXDEV, ERROR_NOT_SAME_DEVICE},
      {EDOM, ERROR_GEN_FAILURE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, Zav::platform::Win32ErrorFromErrno(c.error)) << c.error;
}

TEST(LastError, MissingFileAndMissingFolderAreToldApart) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string in_existing = (dir / "zav-surely-missing-file").string();
  const std::string in_missing = (dir / "zav-surely-missing-dir" / "file").string();
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Zav::platform::Win32PathErrorFromErrno(ENOENT, in_existing.c_str()));
  // ENOENT is the same in both calls; the missing parent folder alone changes the answer.
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Zav::platform::Win32PathErrorFromErrno(ENOENT, in_missing.c_str()));
  // The folder is missing here too, but an errno other than ENOENT keeps its plain translation.
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Zav::platform::Win32PathErrorFromErrno(EACCES, in_missing.c_str()));
}

TEST(LastError, HresultsOfWin32Errors) {
  EXPECT_EQ(S_OK, HRESULT_FROM_WIN32(ERROR_SUCCESS));
  // Failure bit 0x80000000, facility 7 shifted left by 16, and code 2 make 0x80070002.
  EXPECT_EQ(static_cast<HRESULT>(0x80070002u), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(E_INVALIDARG, HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_FAIL));
}
