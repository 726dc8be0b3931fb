// CComboBox: the wrappers send CB_* messages to m_hWnd; the headless handle's
// handler keeps the items as a Windows combo box list does.
#include "platform/mfc/combo_box.h"

#include <cstring>
#include <string_view>

#include "platform/win32/code_page.h"

// Serves a combo box through one message path: the wrappers cast their arguments into wparam and
// lparam and cast the answer of SendMessage back. While the object is bound to headless_, those
// messages come round to HandleMessage, which reads and changes items_ and selection_ and leaves
// searches to Find. After Attach the wrappers reach the other window, and the headless items lie
// untouched until Detach binds headless_ again. Only HandleMessage changes the items and the
// selection, so code that sends messages to the handle itself gets the same results as callers of
// the wrappers.
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

// The prefix must not be null; Find turns a null text away before it calls this. With whole set,
// the texts must match over their full length.
bool StartsWithNoCase(const CString& text, LPCSTR prefix, bool whole) {
  const std::string_view shown(static_cast<LPCSTR>(text), static_cast<std::size_t>(text.GetLength()));
  return whole ? Zav::platform::AnsiEqualNoCase(shown, prefix) : Zav::platform::AnsiStartsWithNoCase(shown, prefix);
}

}  // namespace

CComboBox::CComboBox() : headless_(Zav::platform::new_headless_window_handle()) {
  // The handler captures this, so it is valid only while the object stays at its address; copying
  // is deleted and the destructor removes the handler.
  Zav::platform::register_window_handler(
      headless_, [this](UINT message, WPARAM wparam, LPARAM lparam) { return HandleMessage(message, wparam, lparam); });
  CWnd::Attach(headless_);
}

CComboBox::~CComboBox() {
  CWnd::Detach();
  Zav::platform::register_window_handler(headless_, nullptr);
}

BOOL CComboBox::Attach(HWND window) {
  // The null test comes before the current handle is released, so a refused call leaves the
  // present binding as it was.
  if (window == nullptr) return FALSE;
  CWnd::Detach();
  return CWnd::Attach(window);
}

HWND CComboBox::Detach() {
  // Null when no other window was attached: the headless handle stays with this object and is not
  // given to the caller.
  HWND window = m_hWnd == headless_ ? nullptr : m_hWnd;
  CWnd::Detach();
  CWnd::Attach(headless_);
  return window;
}

int CComboBox::AddString(LPCSTR text) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CComboBox::InsertString(int index, LPCSTR text) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
int CComboBox::GetLBText(int index, LPSTR buffer) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
  // The length is asked for first because it sizes the buffer and also shows a bad index, in which
  // case the caller's string is emptied rather than left with its old text.
  const int length = GetLBTextLen(index);
  if (length == CB_ERR) {
    text.Empty();
    return;
  }
  GetLBText(index, text.GetBufferSetLength(length));
  text.ReleaseBuffer(length);
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
// For a bad index the headless items answer CB_ERR, which arrives here as a pointer with all bits
// set, not as null.
void* CComboBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
int CComboBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
int CComboBox::FindString(int start, LPCSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::FindStringExact(int start, LPCSTR text) const {
  return static_cast<int>(
      SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::SelectString(int start, LPCSTR text) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}
void CComboBox::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw)); }

int CComboBox::Find(int start, LPCSTR text, bool exact) const {
  const int count = static_cast<int>(items_.size());
  if (text == nullptr || count == 0) return CB_ERR;
  // The search begins after start and wraps, so start itself is tried last. With 4 items, start 2
  // gives the order 3, 0, 1, 2; start 3 gives first = 4, which the modulo below turns into 0. A
  // start outside the list, such as -1, begins at 0.
  const int first = (start < 0 || start >= count) ? 0 : start + 1;
  for (int step = 0; step < count; ++step) {
    const int index = (first + step) % count;
    if (StartsWithNoCase(items_[static_cast<std::size_t>(index)].text, text, exact)) return index;
  }
  return CB_ERR;
}

LRESULT CComboBox::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Taken before the switch changes anything, so the cases below work with the count from before
  // an insertion or a removal.
  const int count = static_cast<int>(items_.size());
  // Going through the signed LONG_PTR brings back negative indexes: the wrappers widen -1 to a
  // WPARAM with all bits set, and here it is -1 again.
  const auto index = static_cast<int>(static_cast<LONG_PTR>(wparam));
  const bool valid = index >= 0 && index < count;
  switch (message) {
    case CB_ADDSTRING:
      items_.push_back(Item{CString(reinterpret_cast<LPCSTR>(lparam)), 0});
      // The old count is the index of the new last item: adding to 3 items returns 3.
      return count;
    case CB_INSERTSTRING: {
      // An index equal to count is allowed and inserts behind the last item; -1 asks for the same
      // place.
      if (index < -1 || index > count) return CB_ERR;
      const int at = index == -1 ? count : index;
      items_.insert(items_.begin() + at, Item{CString(reinterpret_cast<LPCSTR>(lparam)), 0});
      // Keeps the same item selected when the new one goes in at or before it: with selection 2,
      // inserting at 1 makes it 3. No selection (-1) stays so, because at is never negative.
      if (selection_ >= at) ++selection_;
      return at;
    }
    case CB_DELETESTRING:
      if (!valid) return CB_ERR;
      items_.erase(items_.begin() + index);
      // Deleting the selected item leaves no selection. Deleting an earlier one moves the
      // selection down with its item: selection 3 becomes 2 when item 1 goes.
      if (selection_ == index) {
        selection_ = CB_ERR;
      } else if (selection_ > index) {
        --selection_;
      }
      return count - 1;
    case CB_RESETCONTENT:
      items_.clear();
      selection_ = CB_ERR;
      return CB_OKAY;
    case CB_GETCOUNT:
      return count;
    case CB_GETCURSEL:
      return selection_;
    case CB_SETCURSEL:
      selection_ = valid ? index : CB_ERR;
      return valid ? index : CB_ERR;
    case CB_GETLBTEXTLEN:
      return valid ? items_[static_cast<std::size_t>(index)].text.GetLength() : CB_ERR;
    case CB_GETLBTEXT: {
      if (!valid || lparam == 0) return CB_ERR;
      const CString& text = items_[static_cast<std::size_t>(index)].text;
      // Copies the terminating zero too, so the buffer needs one char more than the length
      // returned.
      std::memcpy(reinterpret_cast<char*>(lparam), text.GetString(), static_cast<std::size_t>(text.GetLength()) + 1);
      return text.GetLength();
    }
    case CB_GETITEMDATA:
      return valid ? static_cast<LRESULT>(items_[static_cast<std::size_t>(index)].data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!valid) return CB_ERR;
      items_[static_cast<std::size_t>(index)].data = static_cast<DWORD_PTR>(lparam);
      return TRUE;
    case CB_FINDSTRING:
      return Find(index, reinterpret_cast<LPCSTR>(lparam), false);
    case CB_FINDSTRINGEXACT:
      return Find(index, reinterpret_cast<LPCSTR>(lparam), true);
    case CB_SELECTSTRING: {
      const int found = Find(index, reinterpret_cast<LPCSTR>(lparam), false);
      // A failed search keeps the old selection, unlike CB_SETCURSEL, which clears it for a bad
      // index.
      if (found != CB_ERR) selection_ = found;
      return found;
    }
    case WM_SETREDRAW:
      // Only the flag is recorded; the other messages work the same whether redraw is on or off.
      redraw_ = wparam != 0;
      return 0;
    default:
      return 0;
  }
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT /*draw*/) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT /*measure*/) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lparam));
  } else if (message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lparam));
  } else {
    return CWnd::OnChildNotify(message, wparam, lparam, result);
  }
  // TRUE in result is the answer to the message, while the returned TRUE says that it was handled
  // here. The caller may pass no result pointer.
  if (result != nullptr) *result = TRUE;
  return TRUE;
}
