// The helper side of KernelShell: reads commands, works one kernel object,
// prints one reply line per command.
#include "tests/platform/win32/kernel_shell.h"

#include <sstream>
#include <string>

#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/object_file.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"

namespace {

// Three variables carry over from one command to the next: the current handle, its kind and the
// mapped view. Creating or opening an object sets the handle and kind that wait, release, reset
// and view then work on, while read and write go through the view alone. So a mapping must be
// opened before view, and view must succeed before read or write. Numbers are taken off the stream
// first, and what is left after the blanks is the object's name.
std::string RestOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in >> std::ws, rest);
  return rest;
}

// Call it straight after the create or open call, because another API call in between could
// replace the last error it reports. A valid handle can come with an error too, as when the name
// already existed.
std::string HandleReply(HANDLE handle) {
  return "handle " + std::to_string(handle != nullptr ? 1 : 0) + " " + std::to_string(GetLastError());
}

}  // namespace

ZAV_TEST_HELPER(kernel_shell) {
  HANDLE handle = nullptr;
  std::string kind;
  unsigned char* view = nullptr;
  for (;;) {
    const std::string line = zav_test::HelperHear();
    // An empty line ends the helper as well. Neither way closes the handle or unmaps the view;
    // only close does that.
    if (line.empty() || line == "exit") return 0;
    SetLastError(0);  // each reply shows what this command left
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "mutex") {
      int own = 0;
      in >> own;
      handle = CreateMutexA(nullptr, own, RestOfLine(in).c_str());
      kind = command;
      zav_test::HelperSay(HandleReply(handle));
    } else if (command == "semaphore") {
      LONG initial = 0, maximum = 0;
      in >> initial >> maximum;
      handle = CreateSemaphoreA(nullptr, initial, maximum, RestOfLine(in).c_str());
      kind = command;
      zav_test::HelperSay(HandleReply(handle));
    } else if (command == "event" || command == "open_event") {
      int manual = 0, initial = 0;
      // open_event carries no numbers, so reading them here would eat the start of its name.
      if (command == "event") in >> manual >> initial;
      const std::string name = RestOfLine(in);
      handle = command == "event" ? CreateEventA(nullptr, manual, initial, name.c_str())
                                  : OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str());
      kind = "event";
      zav_test::HelperSay(HandleReply(handle));
    } else if (command == "mapping" || command == "open_mapping") {
      DWORD size = 0;
      if (command == "mapping") in >> size;
      const std::string name = RestOfLine(in);
      handle = command == "mapping"
                   ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str())
                   : OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
      kind = "mapping";
      zav_test::HelperSay(HandleReply(handle));
    } else if (command == "wait") {
      DWORD milliseconds = 0;
      in >> milliseconds;
      // The number is the raw wait result: 0 when the object was signaled, 258 on time-out.
      zav_test::HelperSay("wait " + std::to_string(WaitForSingleObject(handle, milliseconds)));
    } else if (command == "release") {
      BOOL done = FALSE;
      // A mapping matches none of these kinds, so its reply is "release 0 0".
      if (kind == "mutex") done = ReleaseMutex(handle);
      if (kind == "semaphore") done = ReleaseSemaphore(handle, 1, nullptr);
      if (kind == "event") done = SetEvent(handle);
      zav_test::HelperSay("release " + std::to_string(done) + " " + std::to_string(GetLastError()));
    } else if (command == "reset") {
      zav_test::HelperSay("reset " + std::to_string(ResetEvent(handle)));
    } else if (command == "view") {
      // A size of 0 maps from the offset, here 0, to the end of the mapping.
      view = static_cast<unsigned char*>(MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0));
      zav_test::HelperSay("view " + std::to_string(view != nullptr ? 1 : 0));
    } else if (command == "read") {
      size_t offset = 0;
      in >> offset;
      // Declared, as every access to shared memory is: a peer's shrink reads zeros.
      unsigned char byte = 0;
      {
        // The inner braces end the span before the reply is sent, so it covers just the one
        // access.
        const Zav::platform::SharedAccessSpan span(Zav::platform::MappedViewSlot(view));
        byte = view[offset];
      }
      zav_test::HelperSay("byte " + std::to_string(byte));
    } else if (command == "write") {
      size_t offset = 0;
      int value = 0;
      in >> offset >> value;
      {
        const Zav::platform::SharedAccessSpan span(Zav::platform::MappedViewSlot(view));
        // The cast keeps the low eight bits: 300 is stored as 44.
        view[offset] = static_cast<unsigned char>(value);
      }
      zav_test::HelperSay("written");
    } else if (command == "close") {
      if (view) UnmapViewOfFile(view);
      if (handle) CloseHandle(handle);
      // Clearing both lets a second close pass without releasing anything twice.
      view = nullptr;
      handle = nullptr;
      zav_test::HelperSay("closed");
    } else if (command == "end") {
      zav_test::HelperSay("end " + std::to_string(Zav::platform::ObjectFile::ReleaseNamesForTheEnd() ? 1 : 0));
    } else {
      zav_test::HelperSay("unknown command " + command);
    }
  }
}
