// Atomic replacement of a file, as every save of the system makes it
// (platform/win32/file_replacement.h), with its failure as an HRESULT.
#include "platform/com/atomic_file_write.h"

#include "platform/win32/file_replacement.h"

namespace Zav::com {

HRESULT WriteFileAtomically(const std::string& disk_path, std::string_view bytes) {
  if (disk_path.empty()) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  const Zav::platform::ReplaceResult result = Zav::platform::ReplaceFileContent(disk_path, bytes);
  if (result.error == 0) return S_OK;
  return HRESULT_FROM_WIN32(Zav::platform::Win32PathErrorFromErrno(result.error, result.target.c_str()));
}

}  // namespace Zav::com
