// The system report: two tools run into their intermediate files, then the
// report file is assembled between its banners and the folder shown.
#include "foundation/files/system_report.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/files/file_checks.h"
#include "foundation/files/path_names.h"
#include "foundation/files/program_start.h"
#include "platform/mfc/array.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/handles.h"
#include "platform/win32/pipe.h"
#include "platform/win32/process.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/waits.h"

namespace {

constexpr const char* kDirectXFile = "dxdiagReport.txt";
constexpr const char* kSystemInfoFile = "msinfoReport.txt";
constexpr const char* kReportFile = "SystemReport.txt";

constexpr const char* kDirectXBanner =
    " ==================== DirectX report (dxdiag) ====================================\n\n";
constexpr const char* kSystemInfoBanner =
    "\n\n\n\n\n\n ==================== MS System Information report (msinfo32) ====================\n\n";
constexpr const char* kEndBanner =
    "\n\n\n\n\n\n ==================== END OF SYSTEM REPORT =======================================\n";

// A tool: its absolute path (Windows form) and its arguments.
struct ReportTool {
  const char* path;
  std::vector<const char*> arguments;
};

// The display hardware: the PCI devices, display adapters among them.
const ReportTool kDisplayTool{"\\usr\\bin\\lspci", {"-v"}};
// The system: distribution, kernel, memory and processors.
const ReportTool kSystemTool{"\\usr\\bin\\cat", {"/etc/os-release", "/proc/version", "/proc/meminfo", "/proc/cpuinfo"}};

// How long a copier may still wait for output after its tool has ended
// before its read is cancelled (something else holds the tool's output open).
constexpr std::chrono::milliseconds kCopierGrace(100);

// One tool running with its output copied into a file by a thread.
class ToolRun {
 public:
  // Starts the tool; the file is created only when the tool runs.
  ToolRun(const ReportTool& tool, const CString& file) {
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
  ~ToolRun() { Finish(INFINITE); }
  ToolRun(const ToolRun&) = delete;
  ToolRun& operator=(const ToolRun&) = delete;

  bool Started() const { return process_ != INVALID_HANDLE_VALUE; }

  // Waits for the tool at most `milliseconds` and ends it then; lets the
  // copier finish and closes everything.
  void Finish(DWORD milliseconds) {
    if (!Started()) return;
    if (WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, INFINITE);
    }
    CloseHandle(process_);
    process_ = INVALID_HANDLE_VALUE;
    auto cancel_at = std::chrono::steady_clock::now() + kCopierGrace;
    while (!copied_.load()) {
      if (std::chrono::steady_clock::now() >= cancel_at) {
        CancelIoEx(output_, nullptr);
        cancel_at += kCopierGrace;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    copier_.join();
    CloseHandle(output_);
    file_.Abort();
  }

 private:
  void Copy(bool file_open) {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(output_, buffer, sizeof buffer, &count, nullptr) && count > 0) {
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

  HANDLE process_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = nullptr;
  CFile file_;
  std::thread copier_;
  std::atomic<bool> copied_{false};
};

void WriteText(CFile& report, const char* text) { report.Write(text, static_cast<UINT>(std::strlen(text))); }

// Copies an intermediate file into the report and deletes it, or writes why
// it could not.
void AppendSection(CFile& report, const CString& file, const char* name) {
  if (!FileExists(file)) {
    WriteText(report, (std::string(" **** ") + name + " NOT FOUND.").c_str());
    return;
  }
  CFile section;
  if (!section.Open(file, CFile::modeRead | CFile::shareDenyNone)) {
    WriteText(report, (std::string(" **** ") + name + " COULD NOT BE READ.").c_str());
    return;
  }
  char buffer[65536];
  for (UINT count = section.Read(buffer, sizeof buffer); count > 0; count = section.Read(buffer, sizeof buffer)) {
    report.Write(buffer, count);
  }
  section.Close();
  CFile::Remove(file);
}

}  // namespace

bool CreateSystemReport(LPCSTR folder) {
  const CString display_file = JoinPath(folder, kDirectXFile);
  const CString system_file = JoinPath(folder, kSystemInfoFile);
  {
    ToolRun display(kDisplayTool, display_file);
    ToolRun system(kSystemTool, system_file);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSystemReportToolTimeoutMilliseconds);
    for (ToolRun* run : {&display, &system}) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      run->Finish(static_cast<DWORD>(std::max<long long>(left.count(), 0)));
    }
  }

  CFile report;
  if (!report.Open(JoinPath(folder, kReportFile), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone)) {
    return false;
  }
  WriteText(report, kDirectXBanner);
  AppendSection(report, display_file, "DirectX report");
  WriteText(report, kSystemInfoBanner);
  AppendSection(report, system_file, "MS System Information report");
  WriteText(report, kEndBanner);
  report.Close();
  ShellExecuteA(nullptr, "explore", folder, nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}
