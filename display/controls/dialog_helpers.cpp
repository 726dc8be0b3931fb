// The dialog control helpers: look-ups, fills, exchange, list-control
// columns and sorting, sheet tabs, item states, image lists and the message
// font, each through the control's messages.
#include "display/controls/dialog_helpers.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/gdi/system_look.h"
#include "platform/mfc/control_messages.h"
#include "platform/mfc/data_exchange.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/tab_ctrl.h"
#include "platform/mfc/window_system.h"

namespace {

// Works on standard dialog controls, mostly by sending messages straight to their window handles.
// The combo and list-box fills meet in FillSelectValue or FillSelectText, which call AddAll, pick
// an item and end with DisableSingle; a table of message numbers tells the two control kinds
// apart. Fills from string ids first build a text array and then take the same path. Column
// sorting hands a ColumnSort through the control to a compare callback. The password character
// cached in SetDialogItemMasked is the one value kept between calls.
constexpr int kMinimumColumnWidth = 10;
constexpr int kImageWidth = 16;
constexpr COLORREF kImageMask = 0xFFFFFF;

// ---- Fills: one algorithm for combo and list boxes ----------------------------------------

// The messages of the two control kinds.
struct FillMessages {
  UINT reset;
  UINT add;
  UINT setData;
  UINT getData;
  UINT setSel;
  UINT getCount;
  UINT getTextLen;
  UINT getText;
};
constexpr FillMessages kComboMessages{CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_GETITEMDATA,
                                      CB_SETCURSEL,    CB_GETCOUNT,  CB_GETLBTEXTLEN, CB_GETLBTEXT};
// LB_SETCURSEL works on single-selection list boxes only, so the fills cannot select in a
// multiple-selection one.
constexpr FillMessages kListMessages{LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA,
                                     LB_SETCURSEL,    LB_GETCOUNT,  LB_GETTEXTLEN,  LB_GETTEXT};

LRESULT Send(HWND control, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return ::SendMessage(control, message, wparam, lparam);
}

// Asks for the length first, then reads into a buffer with one more character for the terminating
// null. A negative answer (no such item) and a length of 0 both give an empty text.
CString ItemText(HWND control, const FillMessages& m, int index) {
  const int length = static_cast<int>(Send(control, m.getTextLen, static_cast<WPARAM>(index)));
  CString text;
  if (length <= 0) return text;
  LPSTR buffer = text.GetBuffer(length + 1);
  Send(control, m.getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  text.ReleaseBuffer();
  return text;
}

// Empties the control and adds `count` texts of `strings` with their data.
void AddAll(HWND control, const FillMessages& m, const CStringArray& strings, const DWORD_PTR* data,
            INT_PTR count) {
  Send(control, m.reset);
  for (INT_PTR i = 0; i < count; ++i) {
    const CString& text = strings.GetAt(i);  // throws for an index outside the array
    const LRESULT index = Send(control, m.add, 0, reinterpret_cast<LPARAM>(text.GetString()));
    if (data != nullptr && index >= 0) {
      // The data goes to the index the control reported, not to i: a sorting control that gets
      // "Pear" and then "Apple" puts "Apple" at 0, so data[1] belongs to item 0. A negative index
      // means the add failed.
      Send(control, m.setData, static_cast<WPARAM>(index), static_cast<LPARAM>(data[i]));
    }
  }
}

// Runs after the fill because it counts what the control now holds. It only disables: with two or
// more items the enabled state stays as it was, even if an earlier fill disabled the control.
void DisableSingle(HWND control, const FillMessages& m, BOOL disable) {
  if (disable && Send(control, m.getCount) == 1) ::EnableWindow(control, FALSE);
}

void FillSelectValue(HWND control, const FillMessages& m, const CStringArray& strings, const DWORD_PTR* data,
                     INT_PTR count, BOOL disable, int wanted) {
  AddAll(control, m, strings, data, count);
  int selection = 0;
  if (wanted != -1) {
    const int items = static_cast<int>(Send(control, m.getCount));
    for (int i = 0; i < items; ++i) {
      // `wanted` is sign-extended to pointer width first, so in a 64-bit build -2 matches data
      // stored as a sign-extended -2 but not data stored as 0xFFFFFFFE.
      if (static_cast<DWORD_PTR>(Send(control, m.getData, static_cast<WPARAM>(i))) ==
          static_cast<DWORD_PTR>(static_cast<LONG_PTR>(wanted))) {
        selection = i;
        break;
      }
    }
  }
  // Selecting by message sends no selection-change notification, so a fill does not set off the
  // dialog's change handler. On an empty control the message fails and nothing is selected.
  Send(control, m.setSel, static_cast<WPARAM>(selection));
  DisableSingle(control, m, disable);
}

void FillSelectText(HWND control, const FillMessages& m, const CStringArray& strings, const DWORD_PTR* data,
                    INT_PTR count, BOOL disable, LPCSTR wanted) {
  AddAll(control, m, strings, data, count);
  int selection = 0;
  if (wanted != nullptr) {
    const int items = static_cast<int>(Send(control, m.getCount));
    for (int i = 0; i < items; ++i) {
      if (ItemText(control, m, i).CompareNoCase(wanted) == 0) selection = i;  // the last match wins
    }
  }
  Send(control, m.setSel, static_cast<WPARAM>(selection));
  DisableSingle(control, m, disable);
}

void LoadStrings(CStringArray& strings, const UINT* ids, int count) {
  for (int i = 0; i < count && ids != nullptr; ++i) {
    CString text;
    text.LoadString(ids[i]);
    // Added even when LoadString finds no resource, so that position i still belongs to ids[i] and
    // data[i].
    strings.Add(text);
  }
}

// Must agree with the number of texts LoadStrings adds, or AddAll would index past the array: null
// ids or a count of -3 gives 0 in both.
INT_PTR CountOf(const UINT* ids, int count) { return ids == nullptr ? 0 : std::max(count, 0); }

// ---- List-control sorting ------------------------------------------------------------------

struct ColumnSort {
  CListCtrl* list;
  int column;
  BOOL caseSensitive;
  BOOL ascending;
};

// SortItemsEx passes the current row indices, not the rows' item data, which is why both values
// can go straight to GetItemText.
int CompareColumnTexts(LPARAM first, LPARAM second, LPARAM sortData) {
  const auto* sort = reinterpret_cast<const ColumnSort*>(sortData);
  const CString a = sort->list->GetItemText(static_cast<int>(first), sort->column);
  const CString b = sort->list->GetItemText(static_cast<int>(second), sort->column);
  const int result = sort->caseSensitive ? a.Compare(b) : a.CompareNoCase(b);
  return sort->ascending ? result : -result;
}

}  // namespace

// ---- Look-ups ----------------------------------------------------------------------------

int FindComboItemByData(CComboBox& combo, DWORD_PTR value) {
  const int count = static_cast<int>(combo.SendMessage(CB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    if (static_cast<DWORD_PTR>(combo.SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i))) == value) return i;
  }
  return -1;
}

int FindComboItemByText(CComboBox& combo, LPCSTR text) {
  const int count = static_cast<int>(combo.SendMessage(CB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    CString item;
    combo.GetLBText(i, item);
    if (item.Compare(text != nullptr ? text : "") == 0) return i;
  }
  return -1;
}

int FindListBoxItemByData(CListBox& list, DWORD_PTR value) {
  const int count = static_cast<int>(list.SendMessage(LB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    if (static_cast<DWORD_PTR>(list.SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(i))) == value) return i;
  }
  return -1;
}

int FindListCtrlItemByData(CListCtrl& list, DWORD_PTR value) {
  const int count = static_cast<int>(list.SendMessage(LVM_GETITEMCOUNT));
  for (int i = 0; i < count; ++i) {
    if (list.GetItemData(i) == value) return i;
  }
  return -1;
}

HTREEITEM FindTreeItemByData(CTreeCtrl& tree, DWORD_PTR value) {
  HTREEITEM item = tree.GetNextItem(nullptr, TVGN_ROOT);
  while (item != nullptr) {
    if (tree.GetItemData(item) == value) return item;
    if (HTREEITEM child = tree.GetNextItem(item, TVGN_CHILD)) {
      item = child;
      continue;
    }
    HTREEITEM next = tree.GetNextItem(item, TVGN_NEXT);
    // Climbs until an ancestor has a next sibling. With A1a under A1 under A, and B beside A, the
    // step after A1a climbs through A1 to A and yields B. After the last top-level item the parent
    // is null, so both handles end up null and the search stops.
    while (next == nullptr && item != nullptr) {
      item = tree.GetNextItem(item, TVGN_PARENT);
      if (item != nullptr) next = tree.GetNextItem(item, TVGN_NEXT);
    }
    item = next;
  }
  return nullptr;
}

// ---- Fills ---------------------------------------------------------------------------------

void FillComboFromStringIds(CComboBox& combo, const UINT* ids, const DWORD_PTR* data, int count, BOOL disable,
                            int wanted) {
  CStringArray strings;
  LoadStrings(strings, ids, count);
  FillSelectValue(combo.m_hWnd, kComboMessages, strings, data, CountOf(ids, count), disable,
                  wanted);
}

void FillComboFromStrings(CComboBox& combo, const CStringArray& strings, const DWORD_PTR* data, BOOL disable,
                          int wanted) {
  // A non-null `data` is read once for each text, so it needs at least strings.GetSize() elements.
  FillSelectValue(combo.m_hWnd, kComboMessages, strings, data, strings.GetSize(), disable, wanted);
}

void FillComboSelectText(CComboBox& combo, const UINT* ids, const DWORD_PTR* data, int count, BOOL disable,
                         LPCSTR wanted) {
  CStringArray strings;
  LoadStrings(strings, ids, count);
  FillSelectText(combo.m_hWnd, kComboMessages, strings, data, CountOf(ids, count), disable,
                 wanted);
}

void FillComboFromStringsSelectText(CComboBox& combo, const CStringArray& strings, const DWORD_PTR* data,
                                    BOOL disable, LPCSTR wanted) {
  FillSelectText(combo.m_hWnd, kComboMessages, strings, data, strings.GetSize(), disable, wanted);
}

void FillListBoxFromStringIds(CListBox& list, const UINT* ids, const DWORD_PTR* data, int count, BOOL disable,
                              int wanted) {
  CStringArray strings;
  LoadStrings(strings, ids, count);
  FillSelectValue(list.m_hWnd, kListMessages, strings, data, CountOf(ids, count), disable, wanted);
}

void FillListBoxFromStrings(CListBox& list, const CStringArray& strings, const DWORD_PTR* data, BOOL disable,
                            int wanted) {
  FillSelectValue(list.m_hWnd, kListMessages, strings, data, strings.GetSize(), disable, wanted);
}

void FillListBoxSelectText(CListBox& list, const UINT* ids, const DWORD_PTR* data, int count, BOOL disable,
                           LPCSTR wanted) {
  CStringArray strings;
  LoadStrings(strings, ids, count);
  FillSelectText(list.m_hWnd, kListMessages, strings, data, CountOf(ids, count), disable, wanted);
}

void FillListBoxFromStringsSelectText(CListBox& list, const CStringArray& strings, const DWORD_PTR* data,
                                      BOOL disable, LPCSTR wanted) {
  FillSelectText(list.m_hWnd, kListMessages, strings, data, strings.GetSize(), disable, wanted);
}

// ---- Other helpers ---------------------------------------------------------------------------

LRESULT SelectEditText(CWnd* dialog, int id) {
  if (dialog == nullptr) return 0;
  return SelectEditText(dialog->GetDlgItem(id));
}

LRESULT SelectEditText(CWnd* edit) {
  if (edit == nullptr || edit->m_hWnd == nullptr) return 0;
  edit->SetFocus();
  // The range 0 to -1 puts the caret at the end, so with text longer than the edit the scroll that
  // follows shows its end.
  edit->SendMessage(EM_SETSEL, 0, -1);
  return edit->SendMessage(EM_SCROLLCARET);
}

CString GetComboSelectedText(CComboBox& combo) {
  const int selection = static_cast<int>(combo.SendMessage(CB_GETCURSEL));
  if (selection < 0) return CString();
  return ItemText(combo.m_hWnd, kComboMessages, selection);
}

LRESULT DDX_ComboItemData(CDataExchange* dx, int id, int& value) {
  const HWND combo = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    const LRESULT selection = Send(combo, CB_GETCURSEL);
    // Item data is cut to int here, and the loading branch compares after the same cut. In a
    // 64-bit build, data 0x100000005 is saved as 5 and found again by 5.
    value = selection < 0 ? 0 : static_cast<int>(Send(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection)));
    return selection;
  }
  int index = -1;
  const int count = static_cast<int>(Send(combo, CB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    if (static_cast<int>(Send(combo, CB_GETITEMDATA, static_cast<WPARAM>(i))) == value) {
      index = i;
      break;
    }
  }
  // An index of -1 clears the selection, and the combo then answers CB_ERR although nothing went
  // wrong.
  return Send(combo, CB_SETCURSEL, static_cast<WPARAM>(index));
}

int GetListCtrlColumnCount(CListCtrl& list) {
  const HWND header = ::GetDlgItem(list.m_hWnd, 0);
  return header == nullptr ? 0 : static_cast<int>(Send(header, HDM_GETITEMCOUNT));
}

void AutoSizeListCtrlColumns(CListCtrl& list, int column) {
  const HWND header = ::GetDlgItem(list.m_hWnd, 0);
  if (header != nullptr) Send(header, WM_SETREDRAW, FALSE);
  const int count = GetListCtrlColumnCount(list);
  const int first = column == -1 ? 0 : column;
  const int last = column == -1 ? count - 1 : column;
  for (int c = first; c <= last; ++c) {
    // The autosize values set a width rather than report one, so each trial is applied and read
    // back. Trials of 42 and 70 end at 70; 4 and 6 end at 10.
    list.SetColumnWidth(c, LVSCW_AUTOSIZE);
    const int byItems = list.GetColumnWidth(c);
    // On the last column this value also stretches the column over the control's remaining width,
    // so it can end up wider than its texts.
    list.SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
    const int byHeader = list.GetColumnWidth(c);
    list.SetColumnWidth(c, std::max({byItems, byHeader, kMinimumColumnWidth}));
  }
  if (header != nullptr) Send(header, WM_SETREDRAW, TRUE);
}

void SetActiveTabText(CPropertySheet& sheet, LPCSTR text) {
  const HWND tabs = reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETTABCONTROL));
  if (tabs == nullptr) return;
  TCITEMA item{};
  // Only the text is marked as valid, so the tab's image and item data stay unchanged.
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(text);
  Send(tabs, TCM_SETITEM, static_cast<WPARAM>(sheet.GetActiveIndex()), reinterpret_cast<LPARAM>(&item));
}

void FitPageToSheet(CWnd* page) {
  if (page == nullptr) return;
  CWnd* parent = page->GetParent();
  if (parent == nullptr) return;
  CRect area;
  parent->GetClientRect(&area);
  if (auto* sheet = DYNAMIC_DOWNCAST(CPropertySheet, parent)) {
    if (CTabCtrl* tabs = sheet->GetTabControl()) {
      tabs->GetClientRect(&area);
      // FALSE turns the tab control's whole rectangle into the area left for a page once the tabs
      // have taken theirs.
      tabs->AdjustRect(FALSE, &area);
    }
  }
  page->MoveWindow(&area, TRUE);
  page->Invalidate();
}

BOOL EnableDialogItem(CWnd* dialog, int id, BOOL enable) {
  if (dialog == nullptr || dialog->m_hWnd == nullptr) return FALSE;
  const HWND item = ::GetDlgItem(dialog->m_hWnd, id);
  if (item == nullptr) return FALSE;
  ::EnableWindow(item, enable);
  return TRUE;
}

BOOL ShowDialogItem(CWnd* dialog, int id, BOOL show) {
  if (dialog == nullptr || dialog->m_hWnd == nullptr) return FALSE;
  const HWND item = ::GetDlgItem(dialog->m_hWnd, id);
  if (item == nullptr) return FALSE;
  ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
  return TRUE;
}

BOOL SetDialogItemMasked(CWnd* dialog, int id, BOOL mask) {
  if (dialog == nullptr || dialog->m_hWnd == nullptr) return FALSE;
  const HWND item = ::GetDlgItem(dialog->m_hWnd, id);
  if (item == nullptr) return FALSE;
  // The first edit asked tells the process's password character.
  static std::atomic<int> cached{-1};
  int character = cached.load();
  if (character < 0) {
    // The mask keeps the result within 0 to 255, so it cannot be mistaken for the -1 that means
    // "not read yet". A 0 is cached as well: if the first edit passed in shows plain text, '*'
    // serves for the rest of the process.
    character = static_cast<int>(Send(item, EM_GETPASSWORDCHAR)) & 0xFF;
    cached.store(character);
  }
  const int shown = character == 0 ? '*' : character;
  Send(item, EM_SETPASSWORDCHAR, mask ? static_cast<WPARAM>(shown) : 0);
  ::RedrawWindow(item, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  return TRUE;
}

BOOL LoadImageList(CImageList& list, UINT* ids, int count) {
  if (ids == nullptr || count < 1) return FALSE;
  if (!list.Create(ids[0], kImageWidth, 1, kImageMask)) return FALSE;
  // The array is rewritten in place, so after success it cannot be loaded from again. After a
  // failure at element i, those before it are already image indices and the rest are still
  // resource ids.
  ids[0] = 0;
  for (int i = 1; i < count; ++i) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(ids[i] & 0xFFFFu)) return FALSE;
    // Add returns the index of the first image it added: a first bitmap 48 pixels wide makes
    // images 0 to 2, so ids[1] becomes 3.
    const int index = list.Add(&bitmap, kImageMask);
    if (index < 0) return FALSE;
    ids[i] = static_cast<UINT>(index);
  }
  return TRUE;
}

BOOL CopyImageListIcons(CImageList& source, CImageList& target) {
  const int count = source.GetImageCount();
  for (int i = 0; i < count; ++i) {
    HICON icon = ImageList_GetIcon(source.m_hImageList, i, ILD_NORMAL);
    // An index of -1 appends instead of replacing. The list copies the icon, so the handle made by
    // ImageList_GetIcon has to be destroyed here or each pass would leak one.
    ImageList_ReplaceIcon(target.m_hImageList, -1, icon);
    if (icon != nullptr) DestroyIcon(icon);
  }
  return TRUE;
}

void SortStringsWithValues(CStringArray& strings, CDWordArray& values, BOOL keepFirst) {
  const INT_PTR size = strings.GetSize();
  if (size < 2 || size != values.GetSize()) return;
  std::vector<std::pair<CString, DWORD>> pairs;
  pairs.reserve(static_cast<std::size_t>(size));
  for (INT_PTR i = 0; i < size; ++i) pairs.emplace_back(strings.GetAt(i), values.GetAt(i));
  // The size is at least 2 here, so the start can move by one. Texts "none", "b", "a" with values
  // 0, 2, 1 and `keepFirst` set become "none", "a", "b" with 0, 1, 2.
  const auto begin = pairs.begin() + (keepFirst ? 1 : 0);
  std::stable_sort(begin, pairs.end(), [](const auto& a, const auto& b) { return a.first.Compare(b.first) < 0; });
  for (INT_PTR i = 0; i < size; ++i) {
    strings.SetAt(i, pairs[static_cast<std::size_t>(i)].first);
    values.SetAt(i, pairs[static_cast<std::size_t>(i)].second);
  }
}

void SortListCtrlByColumn(CListCtrl& list, int column, BOOL caseSensitive, BOOL ascending) {
  ColumnSort sort{&list, column, caseSensitive, ascending};
  list.SortItemsEx(CompareColumnTexts, reinterpret_cast<DWORD_PTR>(&sort));
}

bool ApplyMessageFont(CWnd* window, CFont& font) {
  if (window == nullptr) return false;
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return false;
  // A CFont holds one handle, so the old one must go before a new font is created. A failure in
  // the creation leaves `font` empty, while the returns above leave it untouched.
  font.DeleteObject();
  if (!font.CreateFontIndirect(&metrics.lfMessageFont)) return false;
  // WM_SETFONT does not pass ownership: the windows go on using this handle, so `font` must
  // outlive them.
  const WPARAM handle = reinterpret_cast<WPARAM>(static_cast<HFONT>(font));
  window->SendMessage(WM_SETFONT, handle, TRUE);
  window->SendMessageToDescendants(WM_SETFONT, handle, FALSE, TRUE);
  return true;
}
