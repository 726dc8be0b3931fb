// The crash_dialog program: started by a crashed display with the product
// name, the application name and the crash folder as its arguments, it shows
// the crash dialog and ends when the user dismisses it. It lives apart from
// the display because a crashed process must not run the window system.
#include <cstdio>
#include <cstdlib>

#include "display/framework/crash_dialog.h"
#include "platform/ui/app.h"

namespace {

class CCrashDialogApp : public CWinApp {
 public:
  CCrashDialogApp() : CWinApp("crash_dialog") {}

  BOOL InitInstance() override {
    const auto& arguments = Zav::ui::CommandLineArguments();
    const char* product = arguments.size() > 0 ? arguments[0].c_str() : "";
    const char* application = arguments.size() > 1 ? arguments[1].c_str() : "";
    const char* folder = arguments.size() > 2 ? arguments[2].c_str() : "";
    CCrashDialog dialog(product, application, folder);
    dialog.DoModal();
    return FALSE;  // nothing more to run
  }
};

CCrashDialogApp theApp;

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::fprintf(stderr, "crash_dialog: no display to show the dialog on\n");
    return 1;
  }
  return AfxWinMain(argc, argv);
}
