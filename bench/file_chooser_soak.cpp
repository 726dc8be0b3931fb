// A soak of the file chooser: the file dialog class opens the toolkit's
// chooser over a real owner window, as the display's Browse button does, and
// ends it with Cancel once it is on screen, again and again; after each
// opening one CSV line gives the process's resident size (anonymous and
// file-backed), its threads and the heap in use (glibc's mallinfo2). Needs an X server (run under xvfb-run with
// GDK_BACKEND=x11 NO_AT_BRIDGE=1).
//
//   file_chooser_soak --csv FILE (--minutes M | --openings N) [--folder DIR]
//
// The columns: opening, seconds since the first, resident kB (all,
// anonymous, file-backed, shared memory), threads, heap bytes in use, in mmapped blocks and
// in the arenas, and the file dialog's answer (IDCANCEL each time).
#include <wx/filedlg.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "bench/soak_options.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/win32/path_mapping.h"

namespace {

// Ends the chooser with Cancel on the first tick after it is mapped.
class User : public wxTimer {
 public:
  void Notify() override {
    wxFileDialog* chooser = Zav::ui::OpenFileChooser();
    if (chooser == nullptr) return;
    const Zav::ui::ToolkitCalls& calls = Zav::ui::Toolkit();
    void* widget = chooser->GetHandle();
    if (widget == nullptr || calls.mapped == nullptr || calls.mapped(widget) == 0) return;
    chooser->EndModal(wxID_CANCEL);
  }
};

}  // namespace

int main(int argc, char** argv) {
  zav_bench::SoakOptions options;
  if (!zav_bench::ParseSoakOptions(argc, argv, options, false)) {
    std::fprintf(stderr,
                 "usage: file_chooser_soak --csv FILE (--minutes M | --openings N) [--folder DIR]\n");
    return 2;
  }
  // No session bus under Xvfb: the chooser keeps its settings in memory.
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  char name[] = "file_chooser_soak";
  char* toolkit_argv[] = {name, nullptr};
  if (!Zav::ui::StartToolkit(1, toolkit_argv)) {
    std::fprintf(stderr, "file_chooser_soak: the toolkit did not start (no X server?)\n");
    return 1;
  }
  Zav::ui::InstallWxDialogs();
  Zav::ui::InstallNativeFileChooser();
  CWnd owner;
  if (!owner.CreateEx(0, "Soak", "File chooser soak", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 800, 600, nullptr,
                      nullptr)) {
    std::fprintf(stderr, "file_chooser_soak: the owner window was not created\n");
    return 1;
  }
  Zav::ui::RunToolkitUntil([](void*) { return false; }, nullptr, 300);
  std::FILE* csv = std::fopen(options.csv.c_str(), "w");
  if (csv == nullptr) {
    std::perror(options.csv.c_str());
    return 1;
  }
  std::fprintf(csv, "opening,seconds,%s,answer\n", zav_bench::ProcessMemoryColumns());
  std::vector<zav_bench::ProcessMemory> samples;
  const std::string folder = options.folder.empty() ? std::string() : Zav::platform::ToWindowsPath(options.folder);
  User user;
  user.Start(5);
  const auto start = std::chrono::steady_clock::now();
  const auto seconds = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (long opening = 1;; ++opening) {
    if (options.openings > 0 && opening > options.openings) break;
    if (options.openings == 0 && seconds() >= options.minutes * 60) break;
    int answer = 0;
    {
      CFileDialog dialog(TRUE, "clr", "colours.clr", OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                         "Color Files (*.clr)|*.clr||", &owner);
      if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
      answer = static_cast<int>(dialog.DoModal());
    }
    // What the toolkit frees when idle (destroyed windows) is freed before the count.
    Zav::ui::RunToolkitUntil([](void*) { return false; }, nullptr, 20);
    const zav_bench::ProcessMemory memory = zav_bench::ReadProcessMemory();
    samples.push_back(memory);
    std::fprintf(csv, "%ld,%.3f,", opening, seconds());
    zav_bench::WriteProcessMemory(csv, memory);
    std::fprintf(csv, ",%d\n", answer);
    std::fflush(csv);  // a soak stopped early still leaves whole lines
  }
  user.Stop();
  std::fclose(csv);
  zav_bench::PrintGrowthByHalves(stdout, samples, "opening");
  owner.DestroyWindow();
  Zav::ui::StopToolkit();
  return 0;
}
