// The command line of a started program and the start itself. The arguments
// are quoted with the platform's Windows joining rules, the inverse of the
// splitting the process start applies, so each reaches the child unchanged.
#include "foundation/files/program_start.h"

#include <string>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/process.h"
#include "platform/win32/process_info.h"

namespace {

// The program in quotes, then each argument after one blank, quoted by the
// joining rules; empty when the program holds a double quote (such a start
// fails).
CString BuildProgramCommandLine(LPCSTR program, const CStringArray& arguments) {
  const std::string path = program != nullptr ? program : "";
  if (path.find('"') != std::string::npos) return CString();
  // The joining quotes an argument when needed; its first element is the
  // program, whose form differs, so a placeholder stands there and is cut.
  std::vector<std::string> items{std::string()};
  for (INT_PTR index = 0; index < arguments.GetSize(); ++index) items.emplace_back(arguments[index].GetString());
  const std::string joined = Zav::platform::JoinWindowsCommandLine(items);
  const std::string line = "\"" + path + "\"" + joined.substr(2);  // drop the placeholder's ""
  return CString(line.c_str());
}

HANDLE Start(LPCSTR program, const CStringArray& arguments, LPVOID environment, HANDLE std_output,
             HANDLE std_input, HANDLE std_error) {
  if (program == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  CString command_line = BuildProgramCommandLine(program, arguments);
  if (command_line.IsEmpty()) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  const bool standard_handles = std_output != nullptr || std_input != nullptr || std_error != nullptr;
  if (standard_handles) {
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdOutput = std_output;
    startup.hStdInput = std_input;
    startup.hStdError = std_error;
  }
  std::string writable(command_line.GetString());
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, standard_handles ? TRUE : FALSE, 0, environment,
                      nullptr, &startup, &process)) {
    return INVALID_HANDLE_VALUE;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

}  // namespace

HANDLE StartProgram(LPCSTR program, LPCSTR argument, LPVOID environment) {
  CStringArray arguments;
  if (argument != nullptr && *argument != '\0') arguments.Add(argument);
  return Start(program, arguments, environment, nullptr, nullptr, nullptr);
}

HANDLE StartProgram(LPCSTR program, const CStringArray& arguments, LPVOID environment, HANDLE std_output,
                    HANDLE std_input, HANDLE std_error) {
  return Start(program, arguments, environment, std_output, std_input, std_error);
}
