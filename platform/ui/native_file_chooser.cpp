// The file dialog's chooser in the windowed program: the toolkit's file
// dialog, which on GTK is the native GTK file chooser, started in the asked
// folder with the asked name and filters; tests install their own chooser.
#include <wx/filedlg.h>
#include <wx/window.h>

#include <optional>
#include <string>

#include "platform/mfc/file_dialog.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/file_chooser_style.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/modal_owner.h"
#include "platform/ui/native_modal_loop.h"
#include "platform/ui/wx_window_system.h"

namespace Zav::ui {

namespace {

wxFileDialog* g_open_chooser = nullptr;  // while one is on screen (UI thread only)

std::optional<std::string> ChooseNatively(const Zav::platform::FileChoiceRequest& request) {
  wxString wildcard;
  for (const auto& [text, pattern] : request.filters) {
    if (!wildcard.empty()) wildcard += "|";
    wildcard += wxString::FromUTF8(text.c_str()) + "|" + wxString::FromUTF8(pattern.c_str());
  }
  if (wildcard.empty()) wildcard = "*";
  long style = request.open ? wxFD_OPEN : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (request.open && (request.flags & OFN_FILEMUSTEXIST) != 0) style |= wxFD_FILE_MUST_EXIST;
  // The chooser belongs to the window that opened it (the dialog whose
  // button asked, not the main frame): it stays above that window, and when
  // it ends that window has the keyboard again with the focus it had.
  const HWND focus = ::GetFocus();
  const HWND owner = ModalOwnerFor(request.owner);
  // Its colours change without transitions, so that the icons it recolours stay few.
  StyleFileChoosers();
  // The chooser never changes the process's current folder (OFN_NOCHANGEDIR is the rule here).
  wxFileDialog chooser(owner != nullptr ? WxWindowOf(owner) : nullptr, wxString::FromUTF8(request.title.c_str()),
                       wxString::FromUTF8(request.folder.c_str()), wxString::FromUTF8(request.file_name.c_str()),
                       wildcard, style);
  g_open_chooser = &chooser;
  AskForKeyboardOnMap(chooser);
  int answer = wxID_CANCEL;
  {
    const NativeModalLoop modal([&chooser] { chooser.EndModal(wxID_CANCEL); },
                                [&chooser] { return DecideActivationOnceMapped(chooser.GetHandle()); });
    const RunningModalWindow running(chooser);
    answer = chooser.ShowModal();
  }
  g_open_chooser = nullptr;
  GiveKeyboardBack(focus != nullptr && TopLevelWindowOf(focus) == owner ? focus : nullptr, owner);
  if (answer != wxID_OK) return std::nullopt;
  return chooser.GetPath().utf8_string();
}

}  // namespace

void InstallNativeFileChooser() { Zav::platform::set_file_chooser_hook(ChooseNatively); }

wxFileDialog* OpenFileChooser() { return g_open_chooser; }

}  // namespace Zav::ui
