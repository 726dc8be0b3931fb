// Native controls of windowed dialogs mirroring their models: creation from
// the template item, the model-to-native update after each message, the
// user's actions back to the model, and the owner-drawn combo whose closed
// box and items are drawn by the raster through WM_DRAWITEM.
#include "platform/ui/native_dialog_control.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>
#include <wx/odcombo.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/icons.h"
#include "platform/mfc/combo_box.h"
#include "platform/mfc/control_messages.h"
#include "platform/mfc/list_ctrl.h"
#include "platform/mfc/tab_ctrl.h"
#include "platform/mfc/tree_ctrl.h"
#include "platform/mfc/window_system.h"
#include "platform/ui/raster_image.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/win32/code_page.h"
#include "platform/win32/keyboard_state.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/process_info.h"

#ifndef TVIS_EXPANDED
#define TVIS_EXPANDED 0x0020u
#endif
#ifndef TCN_SELCHANGE
#define TCN_SELCHANGE (-551)
#define TCN_SELCHANGING (-552)
#endif

namespace Zav::ui {

namespace {

wxString ToWx(const std::string& ansi) { return wxString::FromUTF8(Zav::platform::AnsiToDisplayUtf8(ansi).c_str()); }
std::string FromWx(const wxString& text) { return Zav::platform::Utf8ToAnsi(text.utf8_string()); }

// The text of a link control without its markup.
std::string WithoutMarkup(const std::string& text) {
  std::string plain;
  bool in_tag = false;
  for (char c : text) {
    if (c == '<') in_tag = true;
    if (!in_tag) plain += c;
    if (c == '>') in_tag = false;
  }
  return plain;
}

bool IsNamed(const Zav::platform::DialogItem& item, const char* name) {
  std::string lower = item.class_name;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return item.kind == Zav::platform::ControlClass::kNamed && lower == name;
}

bool IsLink(const Zav::platform::DialogItem& item) { return IsNamed(item, "syslink"); }

// The tree's items depth first, as (depth, text), to see whether it changed.
void Flatten(const CTreeCtrl& tree, HTREEITEM item, int depth, std::vector<std::pair<int, std::string>>& out) {
  for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child)) {
    out.emplace_back(depth, static_cast<LPCSTR>(tree.GetItemText(child)));
    Flatten(tree, child, depth + 1, out);
  }
}

void FillTree(wxTreeCtrl* native, const CTreeCtrl& tree, HTREEITEM item, const wxTreeItemId& parent) {
  for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child)) {
    const wxTreeItemId added = native->AppendItem(parent, ToWx(static_cast<LPCSTR>(tree.GetItemText(child))));
    FillTree(native, tree, child, added);
    if ((tree.GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED) != 0) native->Expand(added);
  }
}

// The list of the owner-drawn combo: the toolkit's owner-drawn list whose
// items (and the closed box) are raster images drawn by WM_DRAWITEM. It draws
// and measures them itself rather than asking its combo, as the toolkit asks
// of such lists: its own way checks the combo's type on every row and key
// and fails wherever the combo is not (yet, or no longer) of that type.
class RasterPopup final : public wxVListBoxComboPopup {
 public:
  static constexpr size_t kVisibleRows = 30;

  explicit RasterPopup(NativeDialogControl& owner) : owner_(owner) {
    Bind(wxEVT_KEY_DOWN, &RasterPopup::OnPageKey, this);
  }

  // A list cut short (by the screen, or past kVisibleRows) shows its scroll
  // bar as a system list does: the toolkit's overlay bar is in sight only
  // while the pointer is near it, and such a list looked whole, its last
  // rows hidden until scrolled.
  bool Create(wxWindow* parent) override {
    if (!wxVListBoxComboPopup::Create(parent)) return false;
    const ToolkitCalls& gtk = Toolkit();
    void* scrolled = GetHandle();
    if (scrolled != nullptr && gtk.scrolled_window_type != nullptr && gtk.instance_is_a != nullptr &&
        gtk.set_overlay_scrolling != nullptr && gtk.instance_is_a(scrolled, gtk.scrolled_window_type()) != 0) {
      gtk.set_overlay_scrolling(scrolled, 0);
    }
    return true;
  }

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override {
    const wxWindow* combo = GetComboCtrl();
    UINT state = 0;
    const bool closed_box = (flags & wxODCB_PAINTING_CONTROL) != 0;
    if (closed_box) {
      state |= ODS_COMBOBOXEDIT;
      if (combo != nullptr && combo->HasFocus()) state |= ODS_SELECTED | ODS_FOCUS;
    } else if ((flags & wxODCB_PAINTING_SELECTED) != 0) {
      state |= ODS_SELECTED | ODS_FOCUS;
    }
    if (combo != nullptr && !combo->IsEnabled()) state |= ODS_DISABLED;
    const std::vector<std::uint32_t> pixels = owner_.DrawOwnerDrawn(item, state, rect.width, rect.height);
    dc.DrawBitmap(BitmapOfPixels(pixels, std::max(rect.width, 1), std::max(rect.height, 1)), rect.x, rect.y, false);
    if (closed_box) {
      // Where the box is on screen: the drawing DC's origin is the text area's.
      const wxPoint at = rect.GetPosition();
      owner_.set_last_box(RECT{at.x, at.y, at.x + rect.width, at.y + rect.height});
    }
  }
  void OnDrawBg(wxDC&, const wxRect&, int, int) const override {}  // the item covers it
  wxCoord OnMeasureItem(size_t) const override { return owner_.item_height() > 0 ? owner_.item_height() : 16; }
  wxCoord OnMeasureItemWidth(size_t) const override { return -1; }  // as wide as the list
  // As tall as a system list drops down: up to kVisibleRows rows, all of a
  // shorter list, where the toolkit's own choice left the last row of a
  // list of two dozen below the edge with no scroll bar in sight. The screen
  // still limits it.
  wxSize GetAdjustedSize(int min_width, int preferred_height, int max_height) override {
    const int rows = static_cast<int>(std::min<size_t>(GetCount(), kVisibleRows));
    return wxVListBoxComboPopup::GetAdjustedSize(min_width, std::max(preferred_height, rows * OnMeasureItem(0)),
                                                 max_height);
  }

 private:
  // As in a plain list: PageDown and PageUp move the highlight by the rows
  // the open list shows (less one, so one row stays in view), Home and End
  // to the ends; the toolkit's own list only scrolls, which moves nothing
  // when the list is nearly all in view.
  void OnPageKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int count = static_cast<int>(GetItemCount());
    const bool known = key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN || key == WXK_PAGEUP ||
                       key == WXK_NUMPAD_PAGEUP || key == WXK_HOME || key == WXK_NUMPAD_HOME || key == WXK_END ||
                       key == WXK_NUMPAD_END;
    if (!known || event.HasAnyModifiers() || count == 0) {
      event.Skip();
      return;
    }
    const int row = std::max(OnMeasureItem(0), 1);
    const int page = std::max(GetClientSize().y / row - 1, 1);
    const int current = std::max(wxVListBox::GetSelection(), 0);
    int target = current;
    if (key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN) target = current + page;
    if (key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP) target = current - page;
    if (key == WXK_HOME || key == WXK_NUMPAD_HOME) target = 0;
    if (key == WXK_END || key == WXK_NUMPAD_END) target = count - 1;
    wxVListBox::SetSelection(std::clamp(target, 0, count - 1));
    Refresh();
  }

  NativeDialogControl& owner_;
};

// The owner-drawn combo: the toolkit's owner-drawn combo with the raster list.
class RasterCombo final : public wxOwnerDrawnComboBox {
 public:
  RasterCombo(NativeDialogControl& owner, wxWindow* parent, const wxRect& rect, long style)
      : wxOwnerDrawnComboBox(parent, wxID_ANY, wxEmptyString, rect.GetPosition(), rect.GetSize(), 0, nullptr, style) {
    SetPopupControl(new RasterPopup(owner));
  }
};

}  // namespace

NativeDialogControl::NativeDialogControl(CDialog& dialog, const Zav::platform::DialogItem& item, HWND handle,
                                         Zav::platform::WindowMessageHandler model, wxWindow* parent,
                                         const wxRect& rect, const NativeDialogControl* radio_group)
    : dialog_(dialog), item_(item), handle_(handle), model_(std::move(model)) {
  Create(parent, rect, radio_group);
  BindUserActions();
  Sync();
}

NativeDialogControl::~NativeDialogControl() {
  if (drawing_font_ != nullptr) DeleteObject(drawing_font_);
  if (loaded_image_ != nullptr) DeleteObject(loaded_image_);
  if (window_ != nullptr) window_->Destroy();
  if (owns_none_ && radio_none_ != nullptr) radio_none_->Destroy();
}

bool NativeDialogControl::IsRadio() const {
  const DWORD type = item_.style & BS_TYPEMASK;
  return item_.kind == Zav::platform::ControlClass::kButton && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

bool NativeDialogControl::IsPushButton() const {
  const DWORD type = item_.style & BS_TYPEMASK;
  return item_.kind == Zav::platform::ControlClass::kButton &&
         (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW);
}

void NativeDialogControl::Create(wxWindow* parent, const wxRect& rect, const NativeDialogControl* radio_group) {
  using Zav::platform::ControlClass;
  const DWORD style = item_.style;
  const wxString text = ToWx(item_.text);
  switch (item_.kind) {
    case ControlClass::kButton: {
      const DWORD type = style & BS_TYPEMASK;
      if (type == BS_GROUPBOX) {
        window_ = new wxStaticBox(parent, wxID_ANY, text, rect.GetPosition(), rect.GetSize());
      } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == 5 || type == 6) {
        const long three = (type == 5 || type == 6) ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER : 0;
        window_ = new wxCheckBox(parent, wxID_ANY, text, rect.GetPosition(), rect.GetSize(), three);
      } else if (IsRadio()) {
        // The model keeps the group; the native group follows it, with a
        // hidden first button that stands for "none checked".
        if (radio_group != nullptr && radio_group->radio_none_ != nullptr) {
          radio_none_ = radio_group->radio_none_;
        } else {
          radio_none_ = new wxRadioButton(parent, wxID_ANY, wxEmptyString, rect.GetPosition(), wxSize(1, 1), wxRB_GROUP);
          radio_none_->Hide();
          owns_none_ = true;
        }
        window_ = new wxRadioButton(parent, wxID_ANY, text, rect.GetPosition(), rect.GetSize());
      } else {
        auto* button = new wxButton(parent, wxID_ANY, text, rect.GetPosition(), rect.GetSize());
        if (type == BS_DEFPUSHBUTTON) button->SetDefault();
        window_ = button;
      }
      if (dynamic_cast<wxCheckBox*>(window_) != nullptr || dynamic_cast<wxRadioButton*>(window_) != nullptr) {
        // The toolkit will not draw a check box or radio button in less room
        // than its box and text need: it gets that much, centred on its line
        // of the template as the system centres the text in a taller one.
        const wxSize needed = window_->GetBestSize();
        wxRect placed = rect;
        if (needed.x > placed.width) placed.width = needed.x;
        if (needed.y > placed.height) {
          placed.y -= (needed.y - placed.height) / 2;
          placed.height = needed.y;
        }
        if (placed != rect) window_->SetSize(placed);
      }
      break;
    }
    case ControlClass::kEdit: {
      long flags = wxBORDER_SUNKEN;
      if (style & ES_MULTILINE) flags |= wxTE_MULTILINE | wxTE_NO_VSCROLL * ((style & WS_VSCROLL) == 0);
      if (style & ES_READONLY) flags |= wxTE_READONLY;
      if (style & ES_PASSWORD) flags |= wxTE_PASSWORD;
      window_ = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, rect.GetPosition(), rect.GetSize(), flags);
      break;
    }
    case ControlClass::kStatic: {
      const DWORD type = style & SS_TYPEMASK;
      if (type == SS_ICON || type == SS_BITMAP) {
        window_ = new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap, rect.GetPosition(), rect.GetSize());
      } else {
        const long align = type == 1 ? wxALIGN_CENTRE_HORIZONTAL : (type == 2 ? wxALIGN_RIGHT : wxALIGN_LEFT);
        window_ = new wxStaticText(parent, wxID_ANY, text, rect.GetPosition(), rect.GetSize(), align | wxST_NO_AUTORESIZE);
      }
      break;
    }
    case ControlClass::kListBox:
      window_ = new wxListBox(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
      break;
    case ControlClass::kComboBox: {
      const bool list_only = (style & 0x3u) == CBS_DROPDOWNLIST;
      wxRect closed = rect;
      if (style & CBS_OWNERDRAWFIXED) {
        owner_drawn_ = true;
        // The items are drawn as the control's text would be: in the
        // dialog's font (which the control inherits), not the DC's default.
        const wxFont shown = parent->GetFont();
        const int pixels = shown.IsOk() ? std::max((shown.GetPointSize() * 96 + 36) / 72, 1) : 11;
        const std::string face = shown.IsOk() ? FromWx(shown.GetFaceName()) : std::string();
        const int weight = shown.IsOk() && shown.GetWeight() >= wxFONTWEIGHT_BOLD ? FW_BOLD : FW_NORMAL;
        drawing_font_ = CreateFontA(-pixels, 0, 0, 0, weight, 0, 0, 0, 1, 0, 0, 0, 0, face.c_str());
        auto* combo = new RasterCombo(*this, parent, closed, list_only ? wxCB_READONLY : 0);
        combo->SetButtonPosition(closed.height > 0 ? std::min(closed.width / 4, 20) : 20, -1, wxRIGHT, 0);
        window_ = combo;
      } else if (list_only) {
        window_ = new wxChoice(parent, wxID_ANY, closed.GetPosition(), wxSize(closed.width, -1));
      } else {
        window_ = new wxComboBox(parent, wxID_ANY, wxEmptyString, closed.GetPosition(), wxSize(closed.width, -1));
      }
      // The template's height is the dropped list's; the closed box keeps its
      // own (an owner-drawn one the item's height and its frame, once measured).
      const int height = owner_drawn_ ? window_->GetCharHeight() + 8 : window_->GetBestSize().y;
      window_->SetSize(wxSize(closed.width, height));
      break;
    }
    default:
      if (IsNamed(item_, "syslistview32")) {
        window_ = new wxListCtrl(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxLC_REPORT | wxBORDER_SUNKEN);
      } else if (IsNamed(item_, "systabcontrol32")) {
        // The tab strip only: one empty tab per tab of the control.
        window_ = new wxNotebook(parent, wxID_ANY, rect.GetPosition(), rect.GetSize());
      } else if (IsNamed(item_, "systreeview32")) {
        window_ = new wxTreeCtrl(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(),
                                 wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxBORDER_SUNKEN);
      } else if (IsLink(item_)) {
        auto* link = new wxStaticText(parent, wxID_ANY, ToWx(WithoutMarkup(item_.text)), rect.GetPosition(), rect.GetSize());
        link->SetForegroundColour(*wxBLUE);
        window_ = link;
      } else {
        // A common control shown by its model only: an empty framed area.
        window_ = new wxPanel(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_SUNKEN);
      }
      break;
  }
}

namespace {

// Set after a list's Enter was given to its dialog: the toolkit's press of the
// default button that follows in the same key event is not a click. Cleared
// by that press or once the toolkit is idle again (UI thread only).
bool g_swallow_default_button_press = false;

// Whether the toolkit is handling a key press now: GDK's type of the current
// event. GTK's C interface is looked up at run time, as its headers are not
// among the build's; without it every double-click counts as the mouse's.
bool HandlingKeyPress() {
  using CurrentEvent = void* (*)();
  using EventType = int (*)(const void*);
  using FreeEvent = void (*)(void*);
  static const auto current = reinterpret_cast<CurrentEvent>(::dlsym(RTLD_DEFAULT, "gtk_get_current_event"));
  static const auto type_of = reinterpret_cast<EventType>(::dlsym(RTLD_DEFAULT, "gdk_event_get_event_type"));
  static const auto release = reinterpret_cast<FreeEvent>(::dlsym(RTLD_DEFAULT, "gdk_event_free"));
  if (current == nullptr || type_of == nullptr || release == nullptr) return false;
  void* event = current();
  if (event == nullptr) return false;
  constexpr int kGdkKeyPress = 8;  // GDK_KEY_PRESS
  const bool key = type_of(event) == kGdkKeyPress;
  release(event);
  return key;
}

void SwallowDefaultButtonPress() {
  g_swallow_default_button_press = true;
  if (wxTheApp != nullptr) wxTheApp->CallAfter([] { g_swallow_default_button_press = false; });
}

bool DefaultButtonPressSwallowed() {
  const bool swallowed = g_swallow_default_button_press;
  g_swallow_default_button_press = false;
  return swallowed;
}

}  // namespace

void NativeDialogControl::BindUserActions() {
  CDialog* dialog = &dialog_;
  const int id = static_cast<int>(item_.id);
  // Each action goes to the model as the driver's would; the native side then
  // shows what the model made of it (a radio group, a text limit).
  const auto after = [this] { Sync(); };
  window_->Bind(wxEVT_BUTTON, [this, dialog, id](wxCommandEvent&) {
    if (syncing_ || DefaultButtonPressSwallowed()) return;
    Zav::platform::DialogClick(*dialog, id);
  });
  window_->Bind(wxEVT_CHECKBOX, [this, dialog, id, after](wxCommandEvent&) {
    if (syncing_) return;
    Zav::platform::DialogClick(*dialog, id);
    if (::IsWindow(handle_)) after();
  });
  window_->Bind(wxEVT_RADIOBUTTON, [this, dialog, id, after](wxCommandEvent&) {
    if (syncing_) return;
    Zav::platform::DialogClick(*dialog, id);
    if (::IsWindow(handle_)) after();
  });
  window_->Bind(wxEVT_TEXT, [this, dialog, id, after](wxCommandEvent& event) {
    if (syncing_) return;
    Zav::platform::DialogType(*dialog, id, FromWx(event.GetString()).c_str());
    if (::IsWindow(handle_)) after();
  });
  const auto select = [this, dialog, id, after](wxCommandEvent& event) {
    // The owner-drawn combo's dropped-down list reports its highlight as it
    // moves; only the combo's own choice (Enter, a click) selects.
    if (syncing_ || (owner_drawn_ && event.GetEventObject() != window_)) return;
    Zav::platform::DialogSelect(*dialog, id, event.GetSelection());
    if (::IsWindow(handle_)) after();
  };
  window_->Bind(wxEVT_LISTBOX, select);
  window_->Bind(wxEVT_COMBOBOX, select);
  window_->Bind(wxEVT_CHOICE, select);
  // The toolkit's list box answers Enter itself, before the dialog sees the
  // key: it reports a double-click and then presses the window's default
  // button. Enter in a list is the dialog's Enter, once; only the mouse's
  // double-click is a double-click.
  window_->Bind(wxEVT_LISTBOX_DCLICK, [this, dialog, id](wxCommandEvent& event) {
    if (syncing_) return;
    if (HandlingKeyPress()) {
      Zav::platform::DialogKey(*dialog, VK_RETURN);
      SwallowDefaultButtonPress();
      return;
    }
    Zav::platform::DialogDoubleClick(*dialog, id, event.GetSelection());
  });
  if (IsNamed(item_, "systabcontrol32")) {
    // The user's tab: TCN_SELCHANGING (TRUE refuses), the selection, TCN_SELCHANGE.
    window_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this, dialog, id](wxBookCtrlEvent& event) {
      if (syncing_ || !::IsWindowEnabled(handle_)) return;
      NMHDR header{handle_, static_cast<UINT_PTR>(id), static_cast<UINT>(TCN_SELCHANGING)};
      if (::SendMessage(dialog->m_hWnd, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header)) != 0) {
        event.Veto();
        return;
      }
      ::SendMessage(handle_, TCM_SETCURSEL, static_cast<WPARAM>(event.GetSelection()), 0);
      header.code = static_cast<UINT>(TCN_SELCHANGE);
      ::SendMessage(dialog->m_hWnd, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
    });
  }
  if (IsLink(item_)) {
    window_->Bind(wxEVT_LEFT_UP, [dialog, id](wxMouseEvent& event) {
      Zav::platform::DialogClick(*dialog, id);
      event.Skip();
    });
  }
}

std::string NativeDialogControl::ModelText() const {
  Zav::platform::KeptWindowState state;
  Zav::platform::GetKeptState(handle_, state);
  return state.text;
}

std::string NativeDialogControl::ItemText(UINT length_message, UINT text_message, int index) const {
  const LRESULT length = Model(length_message, static_cast<WPARAM>(index));
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  Model(text_message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

namespace {

// Replaces the items of a native list when they differ from `texts`.
template <class List>
void SetItems(List* list, const std::vector<std::string>& texts) {
  bool same = list->GetCount() == texts.size();
  for (std::size_t i = 0; same && i < texts.size(); ++i) same = FromWx(list->GetString(static_cast<unsigned>(i))) == texts[i];
  if (same) return;
  list->Clear();
  for (const std::string& text : texts) list->Append(ToWx(text));
}

// An icon or bitmap handle drawn over the face colour as a toolkit bitmap.
wxBitmap BitmapOfImage(HANDLE image, bool icon, int width, int height) {
  if (!icon) {
    BITMAP info{};
    if (GetObjectA(image, sizeof info, &info) == 0) return wxNullBitmap;
    width = info.bmWidth;
    height = info.bmHeight;
  }
  RasterImage raster(width, height);
  RECT all{0, 0, width, height};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
  FillRect(raster.dc(), &all, face);
  DeleteObject(face);
  if (icon) {
    DrawIconEx(raster.dc(), 0, 0, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
  } else {
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, image);
    BitBlt(raster.dc(), 0, 0, width, height, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  return raster.ToBitmap();
}

}  // namespace

void NativeDialogControl::Sync() {
  if (window_ == nullptr || syncing_ || !::IsWindow(handle_)) return;
  syncing_ = true;
  using Zav::platform::ControlClass;
  const DWORD style = static_cast<DWORD>(GetWindowLongA(handle_, GWL_STYLE));
  const bool enabled = (style & WS_DISABLED) == 0;
  if (window_->IsEnabled() != enabled) window_->Enable(enabled);
  const bool visible = (style & WS_VISIBLE) != 0;
  if (window_->IsShown() != visible) window_->Show(visible);
  if (auto* check = dynamic_cast<wxCheckBox*>(window_)) {
    const auto state = static_cast<wxCheckBoxState>(std::clamp<LRESULT>(Model(BM_GETCHECK), 0, 2));
    if (check->Is3State() ? check->Get3StateValue() != state : check->GetValue() != (state != wxCHK_UNCHECKED)) {
      if (check->Is3State()) {
        check->Set3StateValue(state);
      } else {
        check->SetValue(state != wxCHK_UNCHECKED);
      }
    }
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(window_)) {
    const bool on = Model(BM_GETCHECK) == BST_CHECKED;
    if (on && !radio->GetValue()) radio->SetValue(true);
    // Unchecked while shown checked: another of the group is checked by its
    // own update, or none is and the hidden button takes the check.
    if (!on && radio->GetValue() && radio_none_ != nullptr) static_cast<wxRadioButton*>(radio_none_)->SetValue(true);
  } else if (auto* edit = dynamic_cast<wxTextCtrl*>(window_)) {
    const wxString text = ToWx(ModelText());
    if (edit->GetValue() != text) edit->ChangeValue(text);
    const int limit = static_cast<int>(Model(EM_GETLIMITTEXT));
    if (limit > 0 && (style & ES_MULTILINE) == 0) edit->SetMaxLength(static_cast<unsigned long>(limit));
  } else if (auto* list = dynamic_cast<wxListBox*>(window_)) {
    std::vector<std::string> texts;
    const LRESULT count = Model(LB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) texts.push_back(ItemText(LB_GETTEXTLEN, LB_GETTEXT, static_cast<int>(i)));
    SetItems(list, texts);
    const int selection = static_cast<int>(Model(LB_GETCURSEL));
    if (list->GetSelection() != selection) list->SetSelection(selection >= 0 ? selection : wxNOT_FOUND);
  } else if (item_.kind == ControlClass::kComboBox) {
    std::vector<std::string> texts;
    const LRESULT count = Model(CB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) texts.push_back(ItemText(CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<int>(i)));
    const int selection = static_cast<int>(Model(CB_GETCURSEL));
    // A drop-down combo first: in GTK it is also a wxChoice, whose branch
    // would never show the typed text.
    if (auto* combo = dynamic_cast<wxComboBox*>(window_)) {
      SetItems(combo, texts);
      const wxString text = ToWx(ModelText());
      if (combo->GetValue() != text) combo->ChangeValue(text);
    } else if (auto* choice = dynamic_cast<wxChoice*>(window_)) {
      SetItems(choice, texts);
      if (choice->GetSelection() != selection) choice->SetSelection(selection >= 0 ? selection : wxNOT_FOUND);
    } else if (auto* drawn = dynamic_cast<wxOwnerDrawnComboBox*>(window_)) {
      SetItems(drawn, texts);
      if (drawn->GetSelection() != selection) drawn->SetSelection(selection >= 0 ? selection : wxNOT_FOUND);
      drawn->Refresh(false);
    }
  } else if (auto* picture = dynamic_cast<wxStaticBitmap*>(window_)) {
    const bool icon = (style & SS_TYPEMASK) == SS_ICON;
    HANDLE image = reinterpret_cast<HANDLE>(Model(icon ? STM_GETICON : STM_GETIMAGE, icon ? 0 : IMAGE_BITMAP));
    WORD ordinal = item_.text_ordinal;
    if (ordinal == 0 && item_.text.size() > 1 && item_.text[0] == '#') {
      ordinal = static_cast<WORD>(std::strtoul(item_.text.c_str() + 1, nullptr, 10));
    }
    if (image == nullptr && !icon && ordinal != 0 && !bitmap_tried_) {
      // SS_BITMAP names its bitmap resource by number; loaded once.
      bitmap_tried_ = true;
      image = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ordinal));
      if (image != nullptr) {
        loaded_image_ = image;
        Model(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
      }
    }
    if (image != shown_image_) {
      shown_image_ = image;
      const wxSize size = window_->GetSize();
      picture->SetBitmap(image != nullptr ? BitmapOfImage(image, icon, size.x, size.y) : wxNullBitmap);
    }
  } else if (auto* view = dynamic_cast<wxListCtrl*>(window_)) {
    // The list object that took the control (DDX_Control) holds the rows.
    if (auto* list = dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(handle_))) SyncList(view, *list);
  } else if (auto* book = dynamic_cast<wxNotebook*>(window_)) {
    if (auto* tabs = dynamic_cast<CTabCtrl*>(CWnd::FromHandlePermanent(handle_))) {
      const int count = tabs->GetItemCount();
      while (static_cast<int>(book->GetPageCount()) > count) book->DeletePage(book->GetPageCount() - 1);
      for (int i = 0; i < count; ++i) {
        const wxString text = ToWx(static_cast<LPCSTR>(tabs->GetItemText(i)));
        if (static_cast<int>(book->GetPageCount()) <= i) {
          book->AddPage(new wxPanel(book), text);
        } else if (book->GetPageText(static_cast<std::size_t>(i)) != text) {
          book->SetPageText(static_cast<std::size_t>(i), text);
        }
      }
      const int selection = tabs->GetCurSel();
      if (selection >= 0 && selection < count && book->GetSelection() != selection) {
        book->ChangeSelection(static_cast<std::size_t>(selection));
      }
    }
  } else if (auto* tree_view = dynamic_cast<wxTreeCtrl*>(window_)) {
    if (auto* tree = dynamic_cast<CTreeCtrl*>(CWnd::FromHandlePermanent(handle_))) {
      std::vector<std::pair<int, std::string>> items;
      Flatten(*tree, TVI_ROOT, 0, items);
      if (items != tree_shown_) {
        tree_shown_ = items;
        tree_view->DeleteAllItems();
        FillTree(tree_view, *tree, TVI_ROOT, tree_view->AddRoot(wxEmptyString));
      }
    }
  } else if (auto* label = dynamic_cast<wxStaticText*>(window_)) {
    const wxString text = ToWx(IsLink(item_) ? WithoutMarkup(ModelText()) : ModelText());
    if (label->GetLabel() != text) label->SetLabel(text);
  } else if (auto* button = dynamic_cast<wxButton*>(window_)) {
    const wxString text = ToWx(ModelText());
    if (button->GetLabel() != text) button->SetLabel(text);
  }
  syncing_ = false;
}

void NativeDialogControl::SyncList(wxListCtrl* view, const CListCtrl& list) {
  std::vector<std::string> shown;
  const int columns = list.GetColumnCount();
  const int rows = list.GetItemCount();
  for (int c = 0; c < columns; ++c) {
    shown.push_back(static_cast<LPCSTR>(list.GetColumnHeading(c)));
    shown.push_back(std::to_string(list.GetColumnWidth(c)));
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < std::max(columns, 1); ++c) shown.push_back(static_cast<LPCSTR>(list.GetItemText(r, c)));
  }
  if (shown == list_shown_ && view->GetColumnCount() == columns) return;
  list_shown_ = shown;
  view->ClearAll();
  for (int c = 0; c < columns; ++c) {
    view->InsertColumn(c, ToWx(static_cast<LPCSTR>(list.GetColumnHeading(c))), wxLIST_FORMAT_LEFT, list.GetColumnWidth(c));
  }
  for (int r = 0; r < rows && columns > 0; ++r) {
    view->InsertItem(r, ToWx(static_cast<LPCSTR>(list.GetItemText(r, 0))));
    for (int c = 1; c < columns; ++c) view->SetItem(r, c, ToWx(static_cast<LPCSTR>(list.GetItemText(r, c))));
  }
}

LRESULT NativeDialogControl::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFONT: {
      font_ = reinterpret_cast<HFONT>(wparam);
      LOGFONTA logical{};
      if (font_ != nullptr && GetObjectA(font_, sizeof logical, &logical) != 0 && window_ != nullptr) {
        wxFont font = window_->GetFont();
        font.SetPixelSize(wxSize(0, std::abs(static_cast<int>(logical.lfHeight))));
        if (logical.lfFaceName[0] != '\0') font.SetFaceName(ToWx(logical.lfFaceName));
        font.SetWeight(logical.lfWeight >= FW_BOLD ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        window_->SetFont(font);
        if (lparam != 0) window_->Refresh();
      }
      Model(message, wparam, lparam);
      return 0;
    }
    case WM_GETFONT: {
      const LRESULT kept = Model(message, wparam, lparam);
      return kept != 0 ? kept : reinterpret_cast<LRESULT>(font_);
    }
    case WM_SETREDRAW: {
      const LRESULT result = Model(message, wparam, lparam);
      // While off, the native control shows nothing new; on again, the state at once.
      if (wparam == 0 && frozen_ == 0 && window_ != nullptr) {
        window_->Freeze();
        frozen_ = 1;
      } else if (wparam != 0 && frozen_ != 0 && window_ != nullptr) {
        frozen_ = 0;
        window_->Thaw();
        Sync();
        window_->Refresh();
      }
      return result;
    }
    default: break;
  }
  const LRESULT result = Model(message, wparam, lparam);
  // The bitmap the control loaded, handed back for another: the caller's now.
  if (message == STM_SETIMAGE && result != 0 && reinterpret_cast<HANDLE>(result) == loaded_image_) {
    loaded_image_ = nullptr;
  }
  if (frozen_ == 0) Sync();
  if (auto* edit = dynamic_cast<wxTextCtrl*>(window_)) {
    if (message == EM_SETSEL) {
      const auto selection = static_cast<DWORD>(Model(EM_GETSEL));
      edit->SetSelection(LOWORD(selection), HIWORD(selection) == 0xFFFF ? -1 : HIWORD(selection));
    } else if (message == EM_SCROLLCARET) {
      edit->ShowPosition(edit->GetInsertionPoint());
    }
  }
  return result;
}

void NativeDialogControl::MeasureOnce() {
  if (!owner_drawn_ || measured_) return;
  measured_ = true;
  // The height offered is one that fits a line of the drawing font with the
  // two pixels that owner drawing leaves above and below its text.
  int text_height = window_->GetCharHeight();
  if (HFONT font = DrawingFont()) {
    RasterImage probe(1, 1);
    HGDIOBJ old = SelectObject(probe.dc(), font);
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(probe.dc(), &metrics)) text_height = std::max<int>(text_height, metrics.tmHeight);
    SelectObject(probe.dc(), old);
  }
  MEASUREITEMSTRUCT measure{ODT_COMBOBOX, item_.id, 0, static_cast<UINT>(window_->GetSize().x),
                            static_cast<UINT>(text_height + 4), 0};
  ::SendMessage(dialog_.m_hWnd, WM_MEASUREITEM, item_.id, reinterpret_cast<LPARAM>(&measure));
  item_height_ = static_cast<int>(measure.itemHeight);
  if (item_height_ > 0) window_->SetSize(wxSize(window_->GetSize().x, item_height_ + 6));
}

std::vector<std::uint32_t> NativeDialogControl::DrawOwnerDrawn(int item, UINT state, int width, int height) const {
  RasterImage raster(width, height);
  RECT all{0, 0, raster.width(), raster.height()};
  HBRUSH window_brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(raster.dc(), &all, window_brush);
  DeleteObject(window_brush);
  if ((state & ODS_COMBOBOXEDIT) != 0) {
    const auto selection = static_cast<int>(model_(CB_GETCURSEL, 0, 0));
    item = selection >= 0 ? selection : -1;
  }
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_COMBOBOX;
  draw.CtlID = item_.id;
  draw.itemID = static_cast<UINT>(item);
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = state;
  draw.hwndItem = handle_;
  draw.hDC = raster.dc();
  draw.rcItem = all;
  draw.itemData = item >= 0 ? static_cast<ULONG_PTR>(model_(CB_GETITEMDATA, static_cast<WPARAM>(item), 0)) : 0;
  HGDIOBJ old_font = DrawingFont() != nullptr ? SelectObject(raster.dc(), DrawingFont()) : nullptr;
  ::SendMessage(dialog_.m_hWnd, WM_DRAWITEM, item_.id, reinterpret_cast<LPARAM>(&draw));
  if (old_font != nullptr) SelectObject(raster.dc(), old_font);
  return raster.Pixels();
}

bool NativeDialogControl::last_box(RECT& box) const {
  box = last_box_;
  return has_box_;
}

}  // namespace Zav::ui
