// The front window system's single instance.
#include "platform/ui/control_aware_window_system.h"

namespace Zav::ui {

ControlAwareWindowSystem& Front() {
  static auto* front = new ControlAwareWindowSystem();  // lives as long as windows may
  return *front;
}

}  // namespace Zav::ui
