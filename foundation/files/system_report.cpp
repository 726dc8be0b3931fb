// The system report: two tools run into their intermediate files, then the
// report file is assembled between its banners and the folder shown.
#include "foundation/files/system_report.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "foundation/files/file_checks.h"
#include "foundation/files/path_names.h"
#include "foundation/files/tool_run.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/shell_execute.h"

namespace {

// On Linux the file of this name receives what lspci prints, and the one below what cat prints of
// four system records. Both are deleted once they are copied into the report.
constexpr const char* kDirectXFile = "dxdiagReport.txt";
constexpr const char* kSystemInfoFile = "msinfoReport.txt";
constexpr const char* kReportFile = "SystemReport.txt";

constexpr const char* kDirectXBanner =
    " ==================== DirectX report (dxdiag) ====================================\n\n";
// A section need not end with a newline, and the NOT FOUND text has none: the first newline here
// ends such a line, the other five leave the gap.
constexpr const char* kSystemInfoBanner =
    "\n\n\n\n\n\n ==================== MS System Information report (msinfo32) ====================\n\n";
constexpr const char* kEndBanner =
    "\n\n\n\n\n\n ==================== END OF SYSTEM REPORT =======================================\n";

// The display hardware: the PCI devices, display adapters among them.
const ReportTool kDisplayTool{"\\usr\\bin\\lspci", {"-v"}};
// The system: distribution, kernel, memory and processors.
const ReportTool kSystemTool{"\\usr\\bin\\cat", {"/etc/os-release", "/proc/version", "/proc/meminfo", "/proc/cpuinfo"}};

void WriteText(CFile& report, const char* text) { report.Write(text, static_cast<UINT>(std::strlen(text))); }

// Copies an intermediate file into the report and deletes it, or writes why
// it could not.
void AppendSection(CFile& report, const CString& file, const char* name) {
  // A tool that could not be started leaves no file, because ReportToolRun creates it only after
  // the start worked.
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
  // Read returns 0 at the end of the file, which ends the loop: 150000 bytes arrive as 65536,
  // 65536 and 18928.
  for (UINT count = section.Read(buffer, sizeof buffer); count > 0; count = section.Read(buffer, sizeof buffer)) {
    report.Write(buffer, count);
  }
  // Closed first because Windows does not delete a file that is still open without delete sharing.
  section.Close();
  CFile::Remove(file);
}

}  // namespace

bool CreateSystemReport(LPCSTR folder) {
  const CString display_file = JoinPath(folder, kDirectXFile);
  const CString system_file = JoinPath(folder, kSystemInfoFile);
  {
    // Both tools are started before either is waited for, so they run side by side. Finish joins
    // the copying thread and closes the file, so both files are complete when the sections are
    // read below.
    ReportToolRun display(kDisplayTool, display_file);
    ReportToolRun system(kSystemTool, system_file);
    // One deadline serves both tools: if the first takes 45 seconds, the second has about 15 left,
    // not another 60.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSystemReportToolTimeoutMilliseconds);
    for (ReportToolRun* run : {&display, &system}) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Past the deadline the difference is negative and would turn into a huge DWORD, so it is
      // raised to 0, which ends a tool still running at once.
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
  // The result is ignored: true means that the report was written, not that the folder was shown.
  ShellExecuteA(nullptr, "explore", folder, nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}
