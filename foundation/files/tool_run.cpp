// A system-report tool's run: the start with its output on a pipe, the copy
// into the intermediate file, and the bounded end.
#include "foundation/files/tool_run.h"

#include <chrono>
#include <string>

#include "foundation/files/program_start.h"
#include "platform/mfc/array.h"
#include "platform/mfc/exception.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/handles.h"
#include "platform/win32/pipe.h"
#include "platform/win32/process.h"
#include "platform/win32/waits.h"

namespace {

// How long a copier may still wait for output after its tool has ended
// before its read is cancelled (something else holds the tool's output open).
constexpr std::chrono::milliseconds kCopierGrace(100);

}  // namespace

ReportToolRun::ReportToolRun(const ReportTool& tool, const CString& file) : path_(tool.path) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  SECURITY_ATTRIBUTES private_handles{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  if (!CreatePipe(&read_end, &write_end, &private_handles, 0)) return;
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  CStringArray arguments;
  for (const char* argument : tool.arguments) arguments.Add(argument);
  process_ = StartProgram(tool.path, arguments, nullptr, write_end, nullptr, nullptr);
  CloseHandle(write_end);
  if (process_ == INVALID_HANDLE_VALUE) {
    CloseHandle(read_end);
    return;
  }
  output_ = read_end;
  const bool file_open = file_.Open(file, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone) != FALSE;
  copier_ = std::thread([this, file_open] { Copy(file_open); });
}

ReportToolRun::~ReportToolRun() { Finish(0); }

void ReportToolRun::Finish(DWORD milliseconds) {
  if (!Started()) return;
  if (WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0) {
    const std::string tool(path_.GetString());
    Zav::platform::SayNotice("System report: " + tool + " did not end within " + std::to_string(milliseconds) +
                             " ms; it was ended");
    TerminateProcess(process_, 1);
    if (WaitForSingleObject(process_, kEndedToolWaitMs) != WAIT_OBJECT_0) {
      Zav::platform::SayNotice("System report: " + tool + " was still there " + std::to_string(kEndedToolWaitMs) +
                               " ms after it was ended; it was given up");
    }
  }
  CloseHandle(process_);
  process_ = INVALID_HANDLE_VALUE;
  // The read ends once nothing holds the pipe's write end. A child of the
  // tool may still hold it, silent or writing on: after the grace the copier
  // is told to stop and its read is cancelled (again each grace, should the
  // cancel come between its look at the stop and its next read), so the
  // wait is bounded whatever the child does.
  auto cancel_at = std::chrono::steady_clock::now() + kCopierGrace;
  bool said = false;
  while (!copied_.load()) {
    if (std::chrono::steady_clock::now() >= cancel_at) {
      stop_ = true;
      CancelIoEx(output_, nullptr);
      cancel_at += kCopierGrace;
      if (!said) {
        Zav::platform::SayNotice("System report: the output of " + std::string(path_.GetString()) +
                                 " was still held open " + std::to_string(kCopierGrace.count()) +
                                 " ms after it ended; the rest was left");
        said = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  copier_.join();
  CloseHandle(output_);
  file_.Abort();
}

void ReportToolRun::Copy(bool file_open) {
  char buffer[4096];
  DWORD count = 0;
  while (!stop_.load() && ReadFile(output_, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    if (!file_open) continue;
    try {
      file_.Write(buffer, count);
    } catch (CException* error) {
      error->Delete();
      file_open = false;  // drain the rest so the tool never blocks
    }
  }
  copied_ = true;
}
