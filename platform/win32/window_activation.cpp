// The window-activation service behind an installable implementation; the
// headless default knows no window.
#include "platform/win32/window_activation.h"

#include <mutex>
#include <utility>

namespace Zav::platform {
namespace {

// Callers reach a window system through one shared pointer guarded by a mutex. They get their own
// shared_ptr, so an implementation that is replaced meanwhile lives until its last user lets go.
class HeadlessActivation final : public WindowActivation {
 public:
  HWND FindTopLevelWindow(const std::string&) override { return nullptr; }
  bool IsMinimised(HWND) override { return false; }
  void Restore(HWND) override {}
  HWND LastActivePopup(HWND window) override { return window; }
  bool BringToForeground(HWND) override { return false; }
};

std::mutex g_activation_mutex;
std::shared_ptr<WindowActivation> g_installed_activation;

}  // namespace

std::shared_ptr<WindowActivation> window_activation() {
  {
    std::lock_guard lock(g_activation_mutex);
    if (g_installed_activation) return g_installed_activation;
  }
  // Built once, by the first call that finds nothing installed; C++ makes this initialisation
  // thread-safe, so the mutex is not needed here.
  static const std::shared_ptr<WindowActivation> headless = std::make_shared<HeadlessActivation>();
  return headless;
}

std::shared_ptr<WindowActivation> set_window_activation(std::shared_ptr<WindowActivation> activation) {
  std::lock_guard lock(g_activation_mutex);
  // Handing the old pointer to the caller keeps its destructor from running under the mutex.
  return std::exchange(g_installed_activation, std::move(activation));
}

}  // namespace Zav::platform
