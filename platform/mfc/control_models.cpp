// The headless control models: their message answers and the user actions
// that notify the parent with WM_COMMAND.
#include "platform/mfc/control_models.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/window_style.h"
#include "platform/mfc/window_tree.h"

// Plays buttons, edits, list boxes, statics and links without native windows. A ControlModel owns
// a headless handle whose style and text lie in the kept window state, which EnableWindow changes
// too, while checks, selections and list items lie in the model. Messages to the handle reach
// Handle, which asks the function for the control's kind first and then falls back to the common
// answers. User actions such as Click and Type do nothing on a disabled control; otherwise they
// change the state first and notify the parent after, so that the parent's handler reads the new
// state. The group functions at the end walk a dialog's children in order and split them at
// WS_GROUP.
BOOL EnableWindow(HWND window, BOOL enable) {
  Zav::platform::KeptWindowState state;
  if (!IsWindow(window)) return FALSE;
  // The whole state is read because the whole state is written back below; only the WS_DISABLED
  // bit may differ.
  Zav::platform::GetKeptState(window, state);
  const BOOL was_disabled = (state.style & WS_DISABLED) != 0;
  if (enable) {
    state.style &= ~WS_DISABLED;
  } else {
    state.style |= WS_DISABLED;
  }
  Zav::platform::SetKeptState(window, state);
  // A native window shows the change.
  if (auto* system = Zav::platform::GetWindowSystem()) system->StylesChanged(window);
  return was_disabled;
}

BOOL IsWindowEnabled(HWND window) {
  if (!IsWindow(window)) return FALSE;
  return (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_DISABLED) == 0;
}

namespace Zav::platform {
namespace {

// The buffer must hold the text and its terminating zero: "abc" writes 4 bytes and returns 3.
// Callers learn the size from LB_GETTEXTLEN.
LRESULT CopyText(const std::string& text, LPARAM buffer) {
  if (buffer == 0) return LB_ERR;
  std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

using Zav::platform::WindowStyleOf;

bool IsRadio(HWND window) {
  // The mask strips the other style bits before the comparison: WS_GROUP | BS_AUTORADIOBUTTON
  // still gives the type 0x9.
  const DWORD type = WindowStyleOf(window) & BS_TYPEMASK;
  return type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON;
}

}  // namespace

ControlModel::ControlModel(HWND parent, const DialogItem& item)
    : handle_(new_headless_window_handle()), parent_(parent), id_(static_cast<int>(item.id)), kind_(item.kind) {
  std::string lower = item.class_name;
  // Folds A to Z only, so the class name compares the same in any locale: "SysLink" becomes
  // "syslink".
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  is_link_ = item.kind == ControlClass::kNamed && lower == "syslink";
  KeptWindowState state;
  state.style = item.style;
  state.ex_style = item.ex_style;
  state.text = item.text;
  // State and parent relation are stored before the handler is registered, so the first message to
  // reach Handle already finds its style, text and parent.
  SetKeptState(handle_, state);
  set_window_relation(handle_, parent, id_);
  register_window_handler(handle_,
                          [this](UINT message, WPARAM wparam, LPARAM lparam) { return Handle(message, wparam, lparam); });
}

ControlModel::~ControlModel() {
  // A handle whose window is already gone is left alone. Otherwise the handler goes first, since
  // it captures this and must not be called once the model is destroyed.
  if (handle_ != nullptr && window_exists(handle_)) {
    register_window_handler(handle_, nullptr);
    forget_window_relation(handle_);
    ForgetKeptState(handle_);
  }
}

DWORD ControlModel::Style() const { return WindowStyleOf(handle_); }
bool ControlModel::Enabled() const { return (Style() & WS_DISABLED) == 0; }

// Packs the id into the low word and the code into the high word: id 1001 (0x3E9) with EN_CHANGE
// (0x300) gives 0x030003E9. The send returns only after the parent has dealt with it.
void ControlModel::Notify(int code) const {
  ::SendMessage(parent_, WM_COMMAND, MAKEWPARAM(id_, code), reinterpret_cast<LPARAM>(handle_));
}

LRESULT ControlModel::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  // Tells an answer of 0 from a message the kind does not know; only the latter goes on to the
  // common answers.
  bool handled = false;
  LRESULT result = 0;
  switch (kind_) {
    case ControlClass::kButton: result = Button(message, wparam, lparam, handled); break;
    case ControlClass::kEdit: result = Edit(message, wparam, lparam, handled); break;
    case ControlClass::kListBox: result = List(message, wparam, lparam, handled); break;
    default: break;
  }
  if (handled) return result;
  switch (message) {
    case WM_SETTEXT: return SetWindowTextA(handle_, reinterpret_cast<LPCSTR>(lparam));
    case WM_GETTEXT: return GetWindowTextA(handle_, reinterpret_cast<LPSTR>(lparam), static_cast<int>(wparam));
    case WM_GETTEXTLENGTH: {
      KeptWindowState state;
      GetKeptState(handle_, state);
      return static_cast<LRESULT>(state.text.size());
    }
    // The icon comes in wparam here but in lparam for STM_SETIMAGE. Both write the same image_, so
    // either replaces what the other set. The old handle is returned, not released.
    case STM_SETICON: {
      if (kind_ != ControlClass::kStatic) return 0;
      const HANDLE old = image_;
      image_ = reinterpret_cast<HANDLE>(wparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return kind_ == ControlClass::kStatic ? reinterpret_cast<LRESULT>(image_) : 0;
    case STM_SETIMAGE: {
      if (kind_ != ControlClass::kStatic) return 0;
      const HANDLE old = image_;
      image_ = reinterpret_cast<HANDLE>(lparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return kind_ == ControlClass::kStatic ? reinterpret_cast<LRESULT>(image_) : 0;
    case WM_GETDLGCODE: return kind_ == ControlClass::kStatic ? DLGC_STATIC : 0;
    default: return 0;
  }
}

LRESULT ControlModel::Button(UINT message, WPARAM wparam, LPARAM /*lparam*/, bool& handled) {
  handled = true;
  const DWORD type = Style() & BS_TYPEMASK;
  switch (message) {
    case BM_GETCHECK: return check_;
    // Changes this button only and sends no notification; clearing the other radio buttons of a
    // group is left to Click.
    case BM_SETCHECK:
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX) return 0;
      // BST_INDETERMINATE is kept only for the two three-state types; a value that is not accepted
      // becomes BST_UNCHECKED.
      check_ = (wparam == BST_CHECKED || (wparam == BST_INDETERMINATE && (type == BS_3STATE || type == BS_AUTO3STATE)))
                   ? static_cast<int>(wparam)
                   : BST_UNCHECKED;
      return 0;
    case BM_CLICK: Click(); return 0;
    case WM_GETDLGCODE:
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      // A group box reports itself as static, so a dialog does not take it for a button.
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    default: handled = false; return 0;
  }
}

LRESULT ControlModel::Edit(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = true;
  switch (message) {
    case EM_SETSEL: {
      KeptWindowState state;
      GetKeptState(handle_, state);
      const auto length = static_cast<long>(state.text.size());
      // A negative or too large position becomes the end of the text. With 5 characters, (0, -1)
      // selects 0 to 5, which is everything.
      auto clamp = [length](long value) { return value < 0 || value > length ? length : value; };
      // The cast through int makes -1 out of 0xFFFFFFFF, whether or not the sender widened it to
      // 64 bits.
      long start = static_cast<long>(static_cast<int>(wparam));
      long end = static_cast<long>(static_cast<int>(lparam));
      if (start == -1) {
        start = end = length;  // -1 as the start removes the selection
      } else {
        start = clamp(start);
        end = clamp(end);
      }
      // The ends may come in either order: (4, 2) is kept as 2 to 4, with the start in the low
      // word that EM_GETSEL returns.
      if (start > end) std::swap(start, end);
      selection_ = static_cast<DWORD>(MAKELONG(start, end));
      return 0;
    }
    case EM_GETSEL: return static_cast<LRESULT>(selection_);
    case EM_SCROLLCARET: return TRUE;
    // A limit of 0 asks for the largest one, not for an edit that takes no text. Type cuts to the
    // limit; WM_SETTEXT passes its text on uncut.
    case EM_LIMITTEXT: limit_ = wparam == 0 ? 0x7FFFFFFEu : static_cast<UINT>(wparam); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
    case EM_SETPASSWORDCHAR: password_char_ = static_cast<int>(wparam & 0xFF); return 0;
    case EM_GETPASSWORDCHAR: return password_char_;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default: handled = false; return 0;
  }
}

LRESULT ControlModel::List(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = true;
  const auto count = static_cast<int>(items_.size());
  const int index = static_cast<int>(wparam);
  const bool in_range = index >= 0 && index < count;
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const char* text = reinterpret_cast<const char*>(lparam);
      // A null text becomes an empty item, since a std::string must not be built from a null
      // pointer.
      Item item{text != nullptr ? text : "", 0};
      // LB_ADDSTRING ignores wparam, and LB_INSERTSTRING with -1 appends as well. The count from
      // before is then the new item's index.
      if (message == LB_ADDSTRING || index == -1) {
        items_.push_back(std::move(item));
        return count;
      }
      if (index < 0 || index > count) return LB_ERR;
      items_.insert(items_.begin() + index, std::move(item));
      // The selection follows its item when something is inserted at or before it: 2 becomes 3
      // after an insertion at 0. The value -1 for no selection is never moved.
      if (list_selection_ >= index) ++list_selection_;
      return index;
    }
    case LB_DELETESTRING:
      if (!in_range) return LB_ERR;
      items_.erase(items_.begin() + index);
      if (list_selection_ == index) {
        list_selection_ = LB_ERR;
      } else if (list_selection_ > index) {
        --list_selection_;
      }
      return count - 1;
    case LB_RESETCONTENT: items_.clear(); list_selection_ = LB_ERR; return 0;
    case LB_GETCOUNT: return count;
    case LB_SETCURSEL:
      // An index out of range, -1 included, clears the selection and answers LB_ERR. Unlike
      // Select, this message does not notify the parent.
      if (!in_range) {
        list_selection_ = LB_ERR;
        return LB_ERR;
      }
      list_selection_ = index;
      return index;
    case LB_GETCURSEL: return list_selection_;
    case LB_GETTEXT: return in_range ? CopyText(items_[static_cast<std::size_t>(index)].text, lparam) : LB_ERR;
    case LB_GETTEXTLEN: return in_range ? static_cast<LRESULT>(items_[static_cast<std::size_t>(index)].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return in_range ? static_cast<LRESULT>(items_[static_cast<std::size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!in_range) return LB_ERR;
      items_[static_cast<std::size_t>(index)].data = static_cast<DWORD_PTR>(lparam);
      return LB_OKAY;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: handled = false; return 0;
  }
}

void ControlModel::ClickLink() const {
  KeptWindowState state;
  GetKeptState(handle_, state);
  // The URL of the first <a href="..."> of the markup; a link without one
  // reports an empty URL.
  std::string url;
  // Matches lower case and double quotes only. In <a href="x"> the match is at 3, the 6 characters
  // of href=" put start at 9, and the closing quote at 10 leaves "x".
  const std::size_t href = state.text.find("href=\"");
  if (href != std::string::npos) {
    const std::size_t start = href + 6;
    const std::size_t end = state.text.find('"', start);
    if (end != std::string::npos) url = state.text.substr(start, end - start);
  }
  // Zeroed, so the URL copied below ends in a zero as long as the last element stays free. The
  // structure lives only during the send; a parent that needs it later must copy it.
  NMLINK link{};
  link.hdr.hwndFrom = handle_;
  link.hdr.idFrom = static_cast<UINT_PTR>(id_);
  link.hdr.code = NM_CLICK;
  const std::size_t length = std::min(url.size(), static_cast<std::size_t>(L_MAX_URL_LENGTH - 1));
  // Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (std::size_t i = 0; i < length; ++i) link.item.szUrl[i] = static_cast<unsigned char>(url[i]);
  ::SendMessage(parent_, WM_NOTIFY, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&link));
}

void ControlModel::Click() {
  if (handle_ == nullptr || !Enabled()) return;
  if (kind_ == ControlClass::kNamed && is_link_) {
    ClickLink();
    return;
  }
  if (kind_ == ControlClass::kButton) {
    const DWORD type = Style() & BS_TYPEMASK;
    if (type == BS_GROUPBOX) return;
    // Only the automatic types change their own check. BS_CHECKBOX, BS_3STATE and BS_RADIOBUTTON
    // fall through to the notification, and the parent has to set the check.
    if (type == BS_AUTOCHECKBOX) {
      check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else if (type == BS_AUTO3STATE) {
      // Steps unchecked, checked, indeterminate and back: 0, 1, 2, 0.
      check_ = (check_ + 1) % 3;
    } else if (type == BS_AUTORADIOBUTTON) {
      for (HWND other : RadioGroupOf(handle_)) {
        // The other buttons belong to other models, so they are reached by message through their
        // handles.
        if (other != handle_) ::SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      check_ = BST_CHECKED;
    }
  }
  Notify(BN_CLICKED);
}

// Replaces the whole text rather than inserting at the selection, and leaves the caret at the end.
// For an edit with limit 3, "abcd" is kept as "abc".
void ControlModel::Type(const std::string& text) {
  if (handle_ == nullptr || !Enabled()) return;
  // The kind is tested as well because the ES_READONLY bit has this meaning only in the style of
  // an edit.
  if ((Style() & ES_READONLY) != 0 && kind_ == ControlClass::kEdit) return;
  const std::string kept = kind_ == ControlClass::kEdit && text.size() > limit_ ? text.substr(0, limit_) : text;
  SetWindowTextA(handle_, kept.c_str());
  selection_ = static_cast<DWORD>(MAKELONG(kept.size(), kept.size()));
  Notify(EN_CHANGE);
}

void ControlModel::Select(int index) {
  if (handle_ == nullptr || !Enabled() || kind_ != ControlClass::kListBox) return;
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  list_selection_ = index;
  // Without LBS_NOTIFY the selection still changes, but the parent is not told.
  if ((Style() & LBS_NOTIFY) != 0) Notify(LBN_SELCHANGE);
}

void ControlModel::DoubleClick(int index) {
  if (handle_ == nullptr || !Enabled() || kind_ != ControlClass::kListBox) return;
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  list_selection_ = index;
  if ((Style() & LBS_NOTIFY) != 0) {
    // The selection change is reported before the double click, so a parent that follows the
    // selection is up to date when LBN_DBLCLK arrives.
    Notify(LBN_SELCHANGE);
    Notify(LBN_DBLCLK);
  }
}

// Takes the child with id first and those after it, up to the next WS_GROUP. If 10 and 13 carry
// WS_GROUP among 10, 11, 12, 13, then 10 gives 10, 11, 12 and 11 gives 11, 12. An unknown id gives
// an empty list.
std::vector<HWND> GroupFrom(HWND dialog, int first) {
  std::vector<HWND> group;
  bool inside = false;
  for (HWND child : children_of(dialog)) {
    if (!inside) {
      if (GetDlgCtrlID(child) == first) {
        inside = true;
        group.push_back(child);
      }
      continue;
    }
    if ((WindowStyleOf(child) & WS_GROUP) != 0) break;
    group.push_back(child);
  }
  return group;
}

std::vector<HWND> RadioGroupOf(HWND radio) {
  const std::vector<HWND> siblings = children_of(GetParent(radio));
  const auto at = std::find(siblings.begin(), siblings.end(), radio);
  if (at == siblings.end()) return {};
  // Walks back to the nearest WS_GROUP child, or to the first child if there is none, because the
  // given radio may stand anywhere in its group.
  auto start = at;
  while (start != siblings.begin() && (WindowStyleOf(*start) & WS_GROUP) == 0) --start;
  std::vector<HWND> group;
  for (auto it = start; it != siblings.end(); ++it) {
    // The start is exempt, since it usually carries WS_GROUP itself and would end the group at
    // once.
    if (it != start && (WindowStyleOf(*it) & WS_GROUP) != 0) break;
    // Other controls within the group are passed over without ending it, so a label between two
    // radio buttons does not part them.
    if (IsRadio(*it)) group.push_back(*it);
  }
  return group;
}

}  // namespace Zav::platform
