// A window handle without a window system for the control tests: it records
// the messages sent to it (the controls' notifications) and parents the
// controls placed under it by id, as a dialog would.
#pragma once

#include <utility>
#include <vector>

#include "platform/mfc/window_messages.h"
#include "platform/mfc/window_system.h"
#include "platform/mfc/window_tree.h"
#include "platform/mfc/wnd.h"

namespace zav_test {

class HeadlessParent : public CWnd {
 public:
  HeadlessParent() {
    const HWND handle = Zav::platform::new_headless_window_handle();
    Zav::platform::register_window_handler(handle, [this](UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
      received.emplace_back(message, wparam);
      last_lparam = lparam;
      return 0;
    });
    Attach(handle);
  }
  ~HeadlessParent() override {
    const HWND handle = Detach();
    Zav::platform::register_window_handler(handle, nullptr);
  }
  // Places `child` under this window as control `id`.
  void Adopt(HWND child, int id) { Zav::platform::set_window_relation(child, m_hWnd, id); }
  // The wParams of the messages `message` received, in order.
  std::vector<WPARAM> Received(UINT message) const {
    std::vector<WPARAM> values;
    for (const auto& [m, w] : received) {
      if (m == message) values.push_back(w);
    }
    return values;
  }

  std::vector<std::pair<UINT, WPARAM>> received;
  LPARAM last_lparam = -1;
};

// A bare handle with a handler that answers 0, for an object to subclass.
inline HWND NewBareWindow() {
  const HWND handle = Zav::platform::new_headless_window_handle();
  Zav::platform::register_window_handler(handle, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  return handle;
}

}  // namespace zav_test
