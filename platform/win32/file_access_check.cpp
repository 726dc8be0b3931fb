// The file access check over the system's effective-id access test; the Win32
// rights are folded into the three permissions Linux checks.
#include "platform/win32/file_access_check.h"

#include "platform/win32/last_error.h"
#include "platform/win32/path_mapping.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// Turns generic rights into specific ones and tests specific rights against the file on disk. The
// mapping has to run first: CheckFileAccess looks for specific and standard bits only, so a
// leftover GENERIC_READ would ask for no more than existence. The generic bits are read from the
// unchanged *mask, so bits a mapping adds are not expanded again, and a null argument changes
// nothing.
void MapGenericMask(DWORD* mask, const GENERIC_MAPPING* mapping) {
  if (mask == nullptr || mapping == nullptr) return;
  DWORD mapped = *mask & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
  if (*mask & GENERIC_READ) mapped |= mapping->GenericRead;
  if (*mask & GENERIC_WRITE) mapped |= mapping->GenericWrite;
  if (*mask & GENERIC_EXECUTE) mapped |= mapping->GenericExecute;
  if (*mask & GENERIC_ALL) mapped |= mapping->GenericAll;
  *mask = mapped;
}

namespace Zav::platform {
namespace {

constexpr ACCESS_MASK kReadRights = FILE_READ_DATA | FILE_READ_EA;
constexpr ACCESS_MASK kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                                     FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER;
constexpr ACCESS_MASK kExecuteRights = FILE_EXECUTE;

}  // namespace

bool CheckFileAccess(LPCSTR path, ACCESS_MASK mask) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::string disk = ToDiskPath(path);
  // F_OK is 0, so FILE_READ_ATTRIBUTES alone tests existence only, while FILE_READ_DATA |
  // FILE_EXECUTE becomes R_OK | X_OK and needs both.
  int wanted = F_OK;
  if (mask & kReadRights) wanted |= R_OK;
  if (mask & kWriteRights) wanted |= W_OK;
  if (mask & kExecuteRights) wanted |= X_OK;
  if (::faccessat(AT_FDCWD, disk.c_str(), wanted, AT_EACCESS) != 0) {
    SetLastError(Win32PathErrorFromErrno(errno, disk.c_str()));
    return false;
  }
  return true;
}

}  // namespace Zav::platform
