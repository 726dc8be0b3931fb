// The windowed desktop hooks. Work that must run on the UI thread is handed
// to it through the toolkit's thread-safe CallAfter; the caller waits.
#include "platform/ui/desktop_hooks.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <future>
#include <memory>
#include <thread>

#include "platform/gdi/system_look.h"
#include "platform/mfc/modal_loop.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/modal_owner.h"
#include "platform/ui/native_modal_loop.h"
#include "platform/ui/wx_window_system.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/code_page.h"
#include "platform/win32/display_monitors.h"
#include "platform/win32/foreground_window_title.h"

namespace Zav::ui {

namespace {

std::thread::id g_ui_thread;

// Runs `work` on the UI thread and returns its result; at once when called there.
template <class Result>
Result OnUiThread(std::function<Result()> work) {
  if (std::this_thread::get_id() == g_ui_thread || wxTheApp == nullptr) return work();
  auto done = std::make_shared<std::promise<Result>>();
  std::future<Result> answer = done->get_future();
  wxTheApp->CallAfter([done, work] { done->set_value(work()); });
  return answer.get();
}

wxString FromAnsi(const char* text) { return wxString::FromUTF8(Zav::platform::AnsiToDisplayUtf8(text).c_str()); }

// The toolkit's message dialog for a Windows message box. It belongs to the
// window that opened it (the running dialog, else the owner's window or the
// main frame): it stays above that window, which has the keyboard again with
// the focus it had when the box ends.
int ShowDialog(HWND owner, const char* text, const char* caption, UINT type) {
  long style = 0;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: style = wxOK | wxCANCEL; break;
    case MB_YESNO: style = wxYES_NO; break;
    case MB_YESNOCANCEL: style = wxYES_NO | wxCANCEL; break;
    case MB_RETRYCANCEL: style = wxOK | wxCANCEL; break;
    default: style = wxOK; break;
  }
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: style |= wxICON_WARNING; break;
    case MB_ICONASTERISK: style |= wxICON_INFORMATION; break;
    default: break;
  }
  const HWND focus = ::GetFocus();
  const HWND shown_over = ModalOwnerFor(owner);
  wxWindow* parent = shown_over != nullptr ? WxWindowOf(shown_over) : nullptr;
  if (parent == nullptr && wxTheApp != nullptr) parent = wxTheApp->GetTopWindow();
  // Without a toolkit parent: the toolkit would activate the parent as it
  // shows the box, taking the keyboard from whatever program has it. The
  // box is transient for its owner all the same, from its realization on.
  wxMessageDialog dialog(nullptr, FromAnsi(text), FromAnsi(caption), style | wxDIALOG_NO_PARENT);
  OwnToolkitDialogAsRealized(parent);
  if ((type & MB_TYPEMASK) == MB_RETRYCANCEL) dialog.SetOKCancelLabels("&Retry", "Cancel");
  int answer = wxID_CANCEL;
  {
    const NativeModalLoop modal([&dialog] { CancelNativeMessageDialog(dialog.GetHandle()); },
                                [&dialog] { return DecideActivationOnceMapped(dialog.GetHandle()); });
    const RunningModalWindow running(dialog);
    answer = dialog.ShowModal();
  }
  OwnToolkitDialogAsRealized(nullptr);
  if (shown_over != nullptr) {
    GiveKeyboardBack(focus != nullptr && TopLevelWindowOf(focus) == shown_over ? focus : nullptr, shown_over);
  }
  switch (answer) {
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    // Closed rather than answered: what the box's own close gives.
    case wxID_CANCEL: return Zav::platform::message_box_close_answer(type);
    default: return (type & MB_TYPEMASK) == MB_RETRYCANCEL ? IDRETRY : IDOK;
  }
}

}  // namespace

void InstallDesktopHooks(MessageBoxShower shower) {
  g_ui_thread = std::this_thread::get_id();
  MessageBoxShower show = shower ? std::move(shower) : MessageBoxShower(&ShowDialog);
  Zav::platform::set_message_box_hook([show](HWND owner, const char* text, const char* caption, UINT type) {
    return OnUiThread<int>([=] {
      // Nobody waits on a box while a window is closing: it answers as its
      // own close does.
      return Zav::platform::modal_close_pending() ? Zav::platform::message_box_close_answer(type)
                                                  : show(owner, text, caption, type);
    });
  });
  Zav::platform::set_wait_cursor_hook([](int change) {
    OnUiThread<int>([change] {
      if (change > 0) wxBeginBusyCursor();
      if (change < 0 && wxIsBusy()) wxEndBusyCursor();
      return 0;
    });
  });
  Zav::platform::set_display_monitors_hook([] {
    return OnUiThread<std::vector<RECT>>([] {
      std::vector<RECT> monitors;
      for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect r = wxDisplay(i).GetGeometry();
        monitors.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
      }
      return monitors;
    });
  });
  Zav::platform::set_foreground_window_title_hook([] {
    return OnUiThread<std::string>([] {
      wxWindow* active = wxGetActiveWindow();
      if (active == nullptr) active = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
      return active != nullptr ? Zav::platform::Utf8ToAnsi(active->GetLabel().utf8_string()) : std::string();
    });
  });
  Zav::platform::ClipboardHook clipboard;
  clipboard.put_text = [](const std::string& text) {
    OnUiThread<int>([text] {
      if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(FromAnsi(text.c_str())));
        wxTheClipboard->Close();
      }
      return 0;
    });
  };
  clipboard.get_text = [] {
    return OnUiThread<std::optional<std::string>>([]() -> std::optional<std::string> {
      if (!wxTheClipboard->Open()) return std::nullopt;
      std::optional<std::string> text;
      if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
        wxTextDataObject data;
        wxTheClipboard->GetData(data);
        text = Zav::platform::Utf8ToAnsi(data.GetText().utf8_string());
      }
      wxTheClipboard->Close();
      return text;
    });
  };
  Zav::platform::set_clipboard_hook(std::move(clipboard));
  // Changed system colours reach the main window and everything in it.
  Zav::platform::set_sys_color_listener([] {
    OnUiThread<int>([] {
      if (CWnd* main = AfxGetMainWnd(); main != nullptr && ::IsWindow(main->m_hWnd)) {
        main->SendMessage(WM_SYSCOLORCHANGE);
        main->SendMessageToDescendants(WM_SYSCOLORCHANGE);
      }
      return 0;
    });
  });
}

void RemoveDesktopHooks() {
  Zav::platform::set_message_box_hook(nullptr);
  Zav::platform::set_wait_cursor_hook(nullptr);
  Zav::platform::set_display_monitors_hook(nullptr);
  Zav::platform::set_foreground_window_title_hook(nullptr);
  Zav::platform::set_clipboard_hook(Zav::platform::ClipboardHook{});
  Zav::platform::set_sys_color_listener(nullptr);
}

}  // namespace Zav::ui
