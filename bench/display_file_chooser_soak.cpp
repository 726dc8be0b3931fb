// A soak of the display's file chooser as its user meets it: the display's
// frame, document and view from the program's template, System Properties
// opened from its command, and its colour map's "..." pressed again and
// again. Each opening of the toolkit's chooser is clicked beside (into the
// frame, where neither the chooser nor System Properties covers it) once it
// is on screen and then ended with Escape, as a user does; a chooser that
// Escape did not end within a few seconds is ended with Cancel and counted.
// After each opening one CSV line gives the process's memory (see
// process_memory.h); at the end the growth per opening over the first and
// the second half goes to standard output. Needs an X server (run under
// xvfb-run with GDK_BACKEND=x11 NO_AT_BRIDGE=1, under a window manager as
// tests/support/with_window_manager starts one).
//
//   display_file_chooser_soak --csv FILE (--minutes M | --openings N) [--folder DIR] [--reopen 0|1]
//
// --folder: the folder the colour map lies in (the chooser starts there; a
// new empty folder unless given). --reopen 1: System Properties is closed and
// opened again around each opening (the default keeps one open throughout).
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "bench/soak_options.h"
#include "display/app/dia_system_properties.h"
#include "display/app/marivane/main_frame.h"
#include "display/app/marivane/marivane_app.h"
#include "display/app/marivane/marivane_doc.h"
#include "display/app/marivane/marivane_view.h"
#include "display/framework/dsp_app.h"
#include "foundation/settings/project_settings.h"
#include "platform/mfc/dialog.h"
#include "platform/ui/app.h"
#include "platform/ui/desktop_hooks.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/native_popup.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/win32/path_mapping.h"

namespace {

constexpr UINT kSystemPropertiesCommand = 32780;  // Select > Echosounders...

// The program's document, frame and view from its template, without the
// controller link (and so without the worker) the full start needs.
class SoakApp : public CDspApp {
 public:
  SoakApp() : CDspApp("zav_display_file_chooser_soak") {}
  BOOL InitInstance() override {
    AddDocTemplate(new CSingleDocTemplate(CMarivaneApp::kDocTemplate, RUNTIME_CLASS(CMarivaneDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CMarivaneView)));
    CCommandLineInfo info;
    return ProcessShellCommand(info);
  }
};

RECT WindowRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

bool Inside(const RECT& rect, int x, int y) { return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom; }

// The user of the chooser: once the chooser of the current opening has been
// on screen a moment, a click into the frame beside it and System
// Properties; a moment later Escape; a chooser still open seconds after that
// is ended with Cancel.
class ChooserUser : public wxTimer {
 public:
  ChooserUser(HWND frame, HWND* owner) : frame_(frame), owner_(owner) {}

  void NextOpening() {
    step_ = Step::kWaitShown;
    since_ = Now();
  }
  long forced() const { return forced_; }
  long unclicked() const { return unclicked_; }

  void Notify() override {
    wxFileDialog* chooser = Zav::ui::OpenFileChooser();
    if (chooser == nullptr || step_ == Step::kDone) return;
    const double waited = Now() - since_;
    switch (step_) {
      case Step::kWaitShown: {
        void* widget = chooser->GetHandle();
        const Zav::ui::ToolkitCalls& calls = Zav::ui::Toolkit();
        if (widget == nullptr || calls.mapped == nullptr || calls.mapped(widget) == 0) {
          if (waited > 10) End(*chooser);
          return;
        }
        if (waited < 0.3) return;  // up as a user sees it before the click
        if (!ClickBeside(*chooser)) ++unclicked_;
        Advance(Step::kClicked);
        return;
      }
      case Step::kClicked:
        if (waited < 0.2) return;
        {
          wxUIActionSimulator keys;
          keys.Char(WXK_ESCAPE);
        }
        Advance(Step::kEscaped);
        return;
      case Step::kEscaped:
        if (waited > 3) End(*chooser);
        return;
      case Step::kDone:
        return;
    }
  }

 private:
  enum class Step { kWaitShown, kClicked, kEscaped, kDone };

  static double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  void Advance(Step step) {
    step_ = step;
    since_ = Now();
  }
  void End(wxFileDialog& chooser) {
    ++forced_;
    step_ = Step::kDone;
    chooser.EndModal(wxID_CANCEL);
  }
  // A click into the frame where neither the chooser nor its owner covers
  // it; false when they cover the whole frame's inner corners.
  bool ClickBeside(wxFileDialog& chooser) {
    const wxRect shown = chooser.GetScreenRect();
    const RECT covered[] = {{shown.x, shown.y, shown.x + shown.width, shown.y + shown.height}, WindowRect(*owner_)};
    const RECT frame = WindowRect(frame_);
    const int inset = 40;
    const POINT corners[] = {{frame.left + inset, frame.bottom - inset},
                             {frame.right - inset, frame.bottom - inset},
                             {frame.right - inset, frame.top + inset},
                             {frame.left + inset, frame.top + inset}};
    for (const POINT& at : corners) {
      if (std::any_of(std::begin(covered), std::end(covered), [&](const RECT& r) { return Inside(r, at.x, at.y); })) {
        continue;
      }
      wxUIActionSimulator mouse;
      mouse.MouseMove(at.x, at.y);
      Zav::ui::SyncWithServer();
      mouse.MouseClick();
      Zav::ui::SyncWithServer();
      return true;
    }
    return false;
  }

  HWND frame_;
  HWND* owner_;
  Step step_ = Step::kDone;
  double since_ = 0;
  long forced_ = 0;
  long unclicked_ = 0;
};

// Handles the toolkit's events and the thread's messages for `milliseconds`.
void Pump(int milliseconds) { Zav::ui::RunToolkitUntil([](void*) { return false; }, nullptr, milliseconds); }

struct Soak {
  zav_bench::SoakOptions options;
  std::FILE* csv = nullptr;
  ChooserUser* user = nullptr;
  HWND owner = nullptr;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  long opening = 0;
  std::vector<zav_bench::ProcessMemory> samples;

  double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  bool Done() const {
    return options.openings > 0 ? opening >= options.openings : Seconds() >= options.minutes * 60;
  }
  // One press of "..." in System Properties: returns once its chooser ended.
  void Browse(CDialog& properties) {
    owner = properties.m_hWnd;
    ++opening;
    user->NextOpening();
    Zav::platform::DialogClick(properties, IDC_SP_BROWSE);
  }
  // What the toolkit frees when idle (destroyed windows) is freed before the count.
  void Record() {
    Pump(20);
    const zav_bench::ProcessMemory memory = zav_bench::ReadProcessMemory();
    samples.push_back(memory);
    std::fprintf(csv, "%ld,%.3f,", opening, Seconds());
    zav_bench::WriteProcessMemory(csv, memory);
    std::fprintf(csv, ",%ld\n", user->forced());
    std::fflush(csv);  // a soak stopped early still leaves whole lines
  }
};

}  // namespace

int main(int argc, char** argv) {
  Soak soak;
  zav_bench::SoakOptions& options = soak.options;
  if (!zav_bench::ParseSoakOptions(argc, argv, options, true)) {
    std::fprintf(stderr,
                 "usage: display_file_chooser_soak --csv FILE (--minutes M | --openings N) [--folder DIR] "
                 "[--reopen 0|1]\n");
    return 2;
  }
  // No session bus under Xvfb: the chooser keeps its settings in memory.
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  // The display's settings go to a folder of the soak's own.
  std::string registry = (std::filesystem::temp_directory_path() / "zav-chooser-soak-XXXXXX").string();
  if (::mkdtemp(registry.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  ::setenv("ZAV_REGISTRY_DIR", registry.c_str(), 1);
  Zav::project_settings::set_settings_event_name("zav-chooser-soak-settings-" + std::to_string(::getpid()));
  std::string folder = options.folder;
  if (folder.empty()) {
    folder = registry + "/maps";
    std::filesystem::create_directories(folder);
  }
  char name[] = "display_file_chooser_soak";
  char* toolkit_argv[] = {name, nullptr};
  if (!Zav::ui::StartToolkit(1, toolkit_argv)) {
    std::fprintf(stderr, "display_file_chooser_soak: the toolkit did not start (no X server?)\n");
    return 1;
  }
  Zav::ui::InstallDesktopHooks();
  Zav::ui::InstallWxDialogs();
  Zav::ui::InstallNativeFileChooser();
  Zav::ui::InstallNativePopupChooser();
  auto app = std::make_unique<SoakApp>();
  auto* frame = app->InitInstance() ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
  auto* doc = frame != nullptr ? dynamic_cast<CMarivaneDoc*>(frame->GetActiveDocument()) : nullptr;
  if (doc == nullptr) {
    std::fprintf(stderr, "display_file_chooser_soak: the display's frame was not made\n");
    return 1;
  }
  // The colour palette with a map in `folder`: "..." is enabled and the
  // chooser starts there.
  doc->m_ViewProperties.VP_RainbowColor = 1;
  doc->m_strColorMapPath = Zav::platform::ToWindowsPath(folder + "/colours.clr").c_str();
  Pump(500);
  soak.csv = std::fopen(options.csv.c_str(), "w");
  if (soak.csv == nullptr) {
    std::perror(options.csv.c_str());
    return 1;
  }
  std::fprintf(soak.csv, "opening,seconds,%s,forced\n", zav_bench::ProcessMemoryColumns());
  ChooserUser user(frame->m_hWnd, &soak.owner);
  soak.user = &user;
  user.Start(20);
  soak.start = std::chrono::steady_clock::now();
  Zav::platform::set_dialogs_wait_for_user(true);
  Zav::platform::set_dialog_driver([&soak](CDialog& properties) {
    do {
      soak.Browse(properties);
      soak.Record();
    } while (!soak.options.reopen && !soak.Done());
    Zav::platform::DialogClick(properties, IDCANCEL);
  });
  while (!soak.Done()) frame->SendMessage(WM_COMMAND, kSystemPropertiesCommand);
  Zav::platform::set_dialog_driver(nullptr);
  user.Stop();
  std::fclose(soak.csv);
  std::printf("%ld openings in %.0f s, %ld ended with Cancel instead of Escape, %ld not clicked beside\n",
              soak.opening, soak.Seconds(), user.forced(), user.unclicked());
  zav_bench::PrintGrowthByHalves(stdout, soak.samples, "opening");
  const std::vector<std::string> failures = Zav::platform::recorded_dialog_failures();
  for (const std::string& failure : failures) std::fprintf(stderr, "dialog failure: %s\n", failure.c_str());
  frame->SendMessage(WM_CLOSE);
  app->Run();
  app.reset();
  Zav::ui::StopToolkit();
  std::error_code ignored;
  std::filesystem::remove_all(registry, ignored);
  return failures.empty() ? 0 : 1;
}
