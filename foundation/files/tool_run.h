// One tool of the system report running with its standard output copied
// into a file by a thread of its own. Every wait for the tool is bounded: a
// tool that does not end in its time is ended, and the debugger output says
// which tool was given up.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// A tool: its absolute path (Windows form) and its arguments.
struct ReportTool {
  const char* path;
  std::vector<const char*> arguments;
};

class ReportToolRun {
 public:
  // How long Finish waits for a tool it has ended (SIGKILL) to be gone.
  static constexpr DWORD kEndedToolWaitMs = 5000;

  // Starts the tool (argument vector, no shell) with its output going into
  // `file`, which is created only when the tool runs.
  ReportToolRun(const ReportTool& tool, const CString& file);
  // Finish(0): a tool still running is ended at once, never waited for.
  ~ReportToolRun();
  ReportToolRun(const ReportToolRun&) = delete;
  ReportToolRun& operator=(const ReportToolRun&) = delete;

  bool Started() const { return process_ != INVALID_HANDLE_VALUE; }

  // Waits for the tool at most `milliseconds`; a tool still running then is
  // ended, and "System report: <path> did not end within <ms> ms; it was
  // ended" goes to the debugger output (and "... was given up" when even
  // the ended tool is not gone within kEndedToolWaitMs). Then lets the
  // copier finish what is left in the pipe, for a short grace only: output
  // a child of the tool still writes after it is left, and "System report:
  // the output of <path> was still held open ..." says so. Closes
  // everything. Nothing when the tool did not start or Finish ran before.
  void Finish(DWORD milliseconds);

 private:
  void Copy(bool file_open);

  CString path_;
  HANDLE process_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = nullptr;
  CFile file_;
  std::thread copier_;
  std::atomic<bool> copied_{false};
  std::atomic<bool> stop_{false};  // the copier reads no more
};
