// The native popup chooser: the model popup built by a bridge of its own and
// shown with the toolkit's modal popup selection, which returns the item.
#include "platform/ui/native_popup.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <memory>

#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/native_menu.h"
#include "platform/ui/native_modal_loop.h"
#include "platform/ui/wx_window_system.h"

namespace Zav::ui {

void InstallNativePopupChooser() {
  Zav::platform::SetPopupChooser([](HMENU popup, UINT, int x, int y) -> UINT {
    if (Zav::platform::modal_close_pending()) return 0;  // nobody chooses while the window is closing
    CWnd* main = AfxGetMainWnd();
    wxWindow* window = main != nullptr ? WxWindowOf(main->m_hWnd) : nullptr;
    if (window == nullptr) return 0;
    NativeMenuBridge bridge(main->m_hWnd);
    std::unique_ptr<wxMenu> menu(bridge.BuildMenu(popup));
    int chosen = wxID_NONE;
    {
      wxMenu* shown = menu.get();
      const NativeModalLoop modal([shown] { CancelNativePopupMenu(shown->m_menu); });
      chosen = window->GetPopupMenuSelectionFromUser(*menu, window->ScreenToClient(wxPoint(x, y)));
    }
    return chosen == wxID_NONE ? 0 : bridge.CommandOf(chosen);
  });
}

}  // namespace Zav::ui
