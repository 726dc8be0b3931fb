// RunElevated: a direct start when no elevation is needed, else pkexec with
// the program's disk path as its first argument.
#include "foundation/files/run_elevated.h"

#include <string>

#include "foundation/files/administrator_rights.h"
#include "foundation/files/program_start.h"
#include "foundation/files/windows_version.h"
#include "platform/mfc/array.h"
#include "platform/win32/code_page.h"
#include "platform/win32/handles.h"
#include "platform/win32/path_mapping.h"

namespace {

// Windows XP and older (and an unrecognised system, code 0) had no elevation.
constexpr int kLastVersionWithoutElevation = 510;

int Deliver(HANDLE started, HANDLE* process) {
  if (process != nullptr) {
    *process = started;
  } else if (started != INVALID_HANDLE_VALUE) {
    CloseHandle(started);
  }
  return started == INVALID_HANDLE_VALUE ? -1 : 0;
}

}  // namespace

int RunElevated(LPCSTR program, LPCSTR parameters, HANDLE* process) {
  if (program == nullptr) return Deliver(INVALID_HANDLE_VALUE, process);
  if (GetWindowsVersionCode(GetOsVersionInfo()) <= kLastVersionWithoutElevation || HasSystemTimePrivileges()) {
    return Deliver(StartProgram(program, parameters, nullptr), process);
  }

  const std::string disk_path = Zav::platform::ToDiskPath(program);
  if (disk_path.empty() || disk_path[0] != '/') return Deliver(INVALID_HANDLE_VALUE, process);
  CStringArray arguments;
  arguments.Add(Zav::platform::Utf8ToAnsi(disk_path).c_str());
  if (parameters != nullptr && *parameters != '\0') arguments.Add(parameters);
  return Deliver(StartProgram(kElevationHelper, arguments, nullptr, nullptr, nullptr, nullptr), process);
}
