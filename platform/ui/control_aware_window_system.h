// The window system in front of the wx one while the dialog host is
// installed: the window calls for the handles of mirrored dialog controls
// (show, position, rectangles, focus, invalidation, styles) go to their
// native widgets, every other call to the wx window system behind it.
#pragma once

#include <wx/window.h>

#include <map>

#include "platform/mfc/window_system.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/native_dialog_control.h"

namespace Zav::ui {

// The window calls for mirrored controls' handles go to their native
// widgets; everything else to the wx window system behind.
class ControlAwareWindowSystem final : public Zav::platform::WindowSystem {
 public:
  // InstallWxDialogs sets this before it puts the object in front. The forwarding calls below use
  // it unchecked, so it must be set before any of them runs. RemoveWxDialogs reinstates it.
  Zav::platform::WindowSystem* inner = nullptr;
  // Borrowed pointers: the dialog's state owns the mirrors. AddControl enters them, and
  // DestroyDialogWindow takes them out before it frees them; in the other order Find would return
  // a dangling pointer.
  std::map<HWND, NativeDialogControl*> controls;

  NativeDialogControl* Find(HWND window) const {
    const auto found = controls.find(window);
    return found == controls.end() ? nullptr : found->second;
  }
  // Null for a handle that has no mirror and also when the mirror has no window, so callers
  // testing W forward in both cases, while those testing Find forward only in the first.
  wxWindow* W(HWND window) const {
    NativeDialogControl* control = Find(window);
    return control != nullptr ? control->window() : nullptr;
  }

  HWND Create(CWnd* object, CREATESTRUCTA& create) override { return inner->Create(object, create); }
  // For a mirrored handle nothing is destroyed here, since its widget goes when the dialog's state
  // drops the mirror.
  void Destroy(HWND window) override {
    if (Find(window) == nullptr) inner->Destroy(window);
  }
  BOOL Show(HWND window, int command) override {
    if (wxWindow* w = W(window)) {
      // Read before the change, because ShowWindow answers the earlier visibility.
      const bool was = w->IsShown();
      w->Show(command != SW_HIDE);
      return was ? TRUE : FALSE;
    }
    return inner->Show(window, command);
  }
  BOOL IsVisible(HWND window) override {
    // Unlike the flag Show reads, this is also false while a parent is hidden, as with
    // IsWindowVisible.
    if (wxWindow* w = W(window)) return w->IsShownOnScreen() ? TRUE : FALSE;
    return inner->IsVisible(window);
  }
  BOOL IsIconic(HWND window) override { return W(window) != nullptr ? FALSE : inner->IsIconic(window); }
  BOOL IsZoomed(HWND window) override { return W(window) != nullptr ? FALSE : inner->IsZoomed(window); }
  BOOL ZoomedForPlacement(HWND window) override {
    return W(window) != nullptr ? FALSE : inner->ZoomedForPlacement(window);
  }
  BOOL SetPosition(HWND window, int x, int y, int cx, int cy, UINT flags) override {
    if (wxWindow* w = W(window)) {
      // Supplies whatever the flags say to keep: a widget at (5, 5) sized 80 by 25, moved to (10,
      // 20) with SWP_NOSIZE, ends at (10, 20) and is still 80 by 25. No other flag is looked at.
      const wxRect now = w->GetRect();
      w->SetSize((flags & SWP_NOMOVE) ? now.x : x, (flags & SWP_NOMOVE) ? now.y : y,
                 (flags & SWP_NOSIZE) ? now.width : cx, (flags & SWP_NOSIZE) ? now.height : cy);
      return TRUE;
    }
    return inner->SetPosition(window, x, y, cx, cy, flags);
  }
  BOOL WindowRect(HWND window, RECT& rect) override {
    if (wxWindow* w = W(window)) {
      const wxRect r = w->GetScreenRect();
      // A RECT holds exclusive edges where wx holds a size: x 100 and width 80 give right 180.
      rect = {r.x, r.y, r.x + r.width, r.y + r.height};
      return TRUE;
    }
    return inner->WindowRect(window, rect);
  }
  BOOL NormalRect(HWND window, RECT& rect) override {
    // A mirrored control is never iconic or zoomed here, so its current rectangle is its normal
    // one.
    return W(window) != nullptr ? WindowRect(window, rect) : inner->NormalRect(window, rect);
  }
  BOOL ClientRect(HWND window, RECT& rect) override {
    if (wxWindow* w = W(window)) {
      const wxSize size = w->GetClientSize();
      rect = {0, 0, size.x, size.y};
      return TRUE;
    }
    return inner->ClientRect(window, rect);
  }
  BOOL ClientOrigin(HWND window, POINT& origin) override {
    if (wxWindow* w = W(window)) {
      const wxPoint p = w->ClientToScreen(wxPoint(0, 0));
      origin = {p.x, p.y};
      return TRUE;
    }
    return inner->ClientOrigin(window, origin);
  }
  BOOL Invalidate(HWND window, const RECT* rect, BOOL erase) override {
    if (wxWindow* w = W(window)) {
      // A null rectangle means the whole window. `erase` is not passed on to the widget.
      if (rect != nullptr) {
        w->RefreshRect(wxRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
      } else {
        w->Refresh();
      }
      return TRUE;
    }
    return inner->Invalidate(window, rect, erase);
  }
  BOOL Update(HWND window) override {
    if (wxWindow* w = W(window)) {
      w->Update();
      return TRUE;
    }
    return inner->Update(window);
  }
  BOOL SetText(HWND window, LPCSTR text) override {
    if (NativeDialogControl* control = Find(window)) {
      control->Sync();  // the kept text is the model's
      return TRUE;
    }
    return inner->SetText(window, text);
  }
  // Forwarded for mirrored handles too; the native widget is not asked for its text.
  int GetText(HWND window, LPSTR text, int size) override { return inner->GetText(window, text, size); }
  HWND SetFocus(HWND window) override {
    // Must come before `focus` is overwritten: GetFocus may answer from that field, and would then
    // name the new window as the previous one.
    const HWND previous = GetFocus();
    focus = window;
    if (wxWindow* w = W(window)) {
      FocusInItsWindow(*w);
      return previous;
    }
    inner->SetFocus(window);
    return previous;
  }
  // The toolkit's focus; while the program's windows are not active (no
  // window manager gave them the input focus), the one last set, as the
  // thread's focus stays on Windows.
  HWND GetFocus() override {
    wxWindow* focused = wxWindow::FindFocus();
    // The remembered handle may have been destroyed since, hence the IsWindow test before it is
    // answered.
    if (focused == nullptr) return focus != nullptr && ::IsWindow(focus) ? focus : inner->GetFocus();
    // The focus may sit on a child inside a composite widget, so the climb goes through its
    // parents until one is a mirror's window. It stops at the top-level window, and the window
    // system behind then answers.
    for (wxWindow* w = focused; w != nullptr && !w->IsTopLevel(); w = w->GetParent()) {
      for (const auto& [handle, control] : controls) {
        if (control->window() == w) return handle;
      }
    }
    return inner->GetFocus();
  }
  // SetFocus stores mirrored and other handles alike; GetFocus reads it only when the toolkit
  // reports no focused widget.
  HWND focus = nullptr;
  HWND SetCapture(HWND window) override { return inner->SetCapture(window); }
  BOOL ReleaseCapture() override { return inner->ReleaseCapture(); }
  HWND GetCapture() override { return inner->GetCapture(); }
  BOOL SetMenu(HWND window, HMENU menu) override { return inner->SetMenu(window, menu); }
  BOOL DrawMenuBar(HWND window) override { return inner->DrawMenuBar(window); }
  HDC BeginPaint(HWND window, PAINTSTRUCT& paint) override {
    if (Find(window) != nullptr) {
      // Native widgets draw themselves, so a caller gets no device context and an empty paint
      // rectangle.
      paint = PAINTSTRUCT{};
      return nullptr;
    }
    return inner->BeginPaint(window, paint);
  }
  BOOL EndPaint(HWND window, const PAINTSTRUCT& paint) override {
    // The window system behind never saw the matching BeginPaint for a mirrored handle, so it must
    // not see this either.
    return Find(window) != nullptr ? TRUE : inner->EndPaint(window, paint);
  }
  HDC GetDC(HWND window, bool whole_window) override {
    // Callers must expect null for a mirrored control; ReleaseDC likewise answers 0 without
    // forwarding.
    return Find(window) != nullptr ? nullptr : inner->GetDC(window, whole_window);
  }
  int ReleaseDC(HWND window, HDC dc) override { return Find(window) != nullptr ? 0 : inner->ReleaseDC(window, dc); }
  void StylesChanged(HWND window) override {
    if (NativeDialogControl* control = Find(window)) {
      control->Sync();
      return;
    }
    inner->StylesChanged(window);
  }
  void ToBottom(HWND window) override {
    if (wxWindow* w = W(window)) {
      w->Lower();
      return;
    }
    inner->ToBottom(window);
  }
  void LayeredChanged(HWND window) override {
    if (Find(window) == nullptr) inner->LayeredChanged(window);
  }
};

// The one instance (lives as long as windows may).
ControlAwareWindowSystem& Front();

}  // namespace Zav::ui
