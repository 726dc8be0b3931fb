// The headless report list: LVM_* answers over columns and rows, widths fitted
// to text through the raster, and a stable sort by item index.
#include "platform/mfc/list_ctrl.h"

#include <algorithm>
#include <numeric>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/mfc/window_tree.h"

// Keeps a report list's columns and rows in two vectors and answers list messages from them
// without a native control. Inserting and text calls change the vectors directly, while counts,
// widths, deletion and sorting arrive as messages at HandleMessage. They reach it through the
// handler registered for the object's own handle, or through WindowProc once the object is
// attached to another window. The header has a handle of its own, which moves under that window on
// subclassing.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {
// Space the native list leaves around a cell's text, so a fitted column
// shows its text whole.
constexpr int kCellMargin = 12;
}  // namespace

CListCtrl::CListCtrl()
    : headless_(Zav::platform::new_headless_window_handle()), header_(Zav::platform::new_headless_window_handle()) {
  // Both handlers capture this, so the object must stay at one address while they are registered.
  Zav::platform::register_window_handler(
      headless_, [this](UINT message, WPARAM wparam, LPARAM lparam) { return HandleMessage(message, wparam, lparam); });
  Zav::platform::register_window_handler(header_, [this](UINT message, WPARAM, LPARAM) -> LRESULT {
    return message == HDM_GETITEMCOUNT ? static_cast<LRESULT>(columns_.size()) : 0;
  });
  Zav::platform::set_window_relation(header_, headless_, 0);
  CWnd::Attach(headless_);
}

CListCtrl::~CListCtrl() {
  // After subclassing, m_hWnd is another window's handle and is left to the base class.
  if (m_hWnd == headless_) CWnd::Detach();
  Zav::platform::register_window_handler(header_, nullptr);
  Zav::platform::forget_window_relation(header_);
  Zav::platform::register_window_handler(headless_, nullptr);
}

int CListCtrl::TextWidth(const std::string& text) const {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  // The previous font goes back before the DC is deleted, so the stock font is not left selected
  // in it.
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return static_cast<int>(size.cx);
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int /*format*/, int width, int /*sub_item*/) {
  if (index < 0) return -1;
  // An index past the end appends: 9 with two columns becomes 2.
  const auto at = std::min(static_cast<std::size_t>(index), columns_.size());
  Column column{heading != nullptr ? heading : "", width >= 0 ? width : 0};
  columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(at), std::move(column));
  for (Row& row : rows_) {
    // Keeps texts under their headings: inserting at 1 turns {a, b} into {a, "", b}. A row too
    // short to reach the new column stays as it is, since absent texts read as empty.
    if (row.texts.size() > at) row.texts.insert(row.texts.begin() + static_cast<std::ptrdiff_t>(at), std::string());
  }
  return static_cast<int>(at);
}

BOOL CListCtrl::DeleteColumn(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return FALSE;
  columns_.erase(columns_.begin() + index);
  for (Row& row : rows_) {
    if (row.texts.size() > static_cast<std::size_t>(index)) row.texts.erase(row.texts.begin() + index);
  }
  return TRUE;
}

int CListCtrl::InsertItem(int index, LPCSTR text) {
  if (index < 0) return -1;
  const auto at = std::min(static_cast<std::size_t>(index), rows_.size());
  Row row;
  row.texts.emplace_back(text != nullptr ? text : "");
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  return static_cast<int>(at);
}

BOOL CListCtrl::SetItemText(int item, int sub_item, LPCSTR text) {
  if (item < 0 || static_cast<std::size_t>(item) >= rows_.size() || sub_item < 0) return FALSE;
  // Sub-item 0 is accepted even with no columns, as InsertItem also stores a first text without
  // one.
  if (sub_item > 0 && static_cast<std::size_t>(sub_item) >= columns_.size()) return FALSE;
  Row& row = rows_[static_cast<std::size_t>(item)];
  // Rows grow only when needed: sub-item 3 on a row with one text makes four, the two between them
  // empty.
  if (row.texts.size() <= static_cast<std::size_t>(sub_item)) row.texts.resize(static_cast<std::size_t>(sub_item) + 1);
  row.texts[static_cast<std::size_t>(sub_item)] = text != nullptr ? text : "";
  return TRUE;
}

CString CListCtrl::GetItemText(int item, int sub_item) const {
  if (item < 0 || static_cast<std::size_t>(item) >= rows_.size() || sub_item < 0) return CString();
  const Row& row = rows_[static_cast<std::size_t>(item)];
  // A valid row may hold fewer texts than there are columns, and those cells read as empty.
  if (static_cast<std::size_t>(sub_item) >= row.texts.size()) return CString();
  return CString(row.texts[static_cast<std::size_t>(sub_item)].c_str());
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  if (item < 0 || static_cast<std::size_t>(item) >= rows_.size()) return FALSE;
  rows_[static_cast<std::size_t>(item)].data = data;
  return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  if (item < 0 || static_cast<std::size_t>(item) >= rows_.size()) return 0;
  return rows_[static_cast<std::size_t>(item)].data;
}

LRESULT CListCtrl::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Only the item and column cases use this; for sorting, wparam carries the caller's data
  // instead.
  const int index = static_cast<int>(wparam);
  switch (message) {
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(rows_.size());
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(header_);
    case LVM_DELETEITEM:
      if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return FALSE;
      rows_.erase(rows_.begin() + index);
      return TRUE;
    case LVM_DELETEALLITEMS: rows_.clear(); return TRUE;
    case LVM_GETCOLUMNWIDTH:
      if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return 0;
      return columns_[static_cast<std::size_t>(index)].width;
    case LVM_SETCOLUMNWIDTH: {
      if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return FALSE;
      Column& column = columns_[static_cast<std::size_t>(index)];
      const int width = static_cast<int>(lparam);
      if (width != LVSCW_AUTOSIZE && width != LVSCW_AUTOSIZE_USEHEADER) {
        // Negative widths other than the two autosize values become 0.
        column.width = std::max(width, 0);
        return TRUE;
      }
      // With texts 40 and 55 wide and a heading of 70, LVSCW_AUTOSIZE gives 55 + 12 = 67 and
      // LVSCW_AUTOSIZE_USEHEADER gives 82. A column without texts gets just the margin in the
      // first case.
      int widest = width == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(column.heading) : 0;
      for (const Row& row : rows_) {
        if (static_cast<std::size_t>(index) < row.texts.size()) {
          widest = std::max(widest, TextWidth(row.texts[static_cast<std::size_t>(index)]));
        }
      }
      column.width = widest + kCellMargin;
      return TRUE;
    }
    case LVM_SORTITEMSEX: {
      const auto compare = reinterpret_cast<PFNLVCOMPARE>(lparam);
      if (compare == nullptr) return FALSE;
      // Sorts indexes rather than rows, because compare receives indexes and may look the items up
      // in this list while the sort runs. Rows C, A, B give the order 1, 2, 0, and rows_ is
      // replaced only afterwards. Item data travels with its row, and equal rows keep their order.
      std::vector<std::size_t> order(rows_.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compare(static_cast<LPARAM>(a), static_cast<LPARAM>(b), static_cast<LPARAM>(wparam)) < 0;
      });
      std::vector<Row> sorted;
      sorted.reserve(rows_.size());
      for (const std::size_t from : order) sorted.push_back(rows_[from]);
      rows_ = std::move(sorted);
      return TRUE;
    }
    default: return 0;
  }
}

CString CListCtrl::GetColumnHeading(int column) const {
  if (column < 0 || static_cast<std::size_t>(column) >= columns_.size()) return CString();
  return CString(columns_[static_cast<std::size_t>(column)].heading.c_str());
}

LRESULT CListCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // On its own handle the registered handler answers, so only a foreign window's messages from
  // 0x1000 to 0x10FF are taken here; the rest go to the base class.
  if (m_hWnd != headless_ && message >= LVM_FIRST && message < LVM_FIRST + 0x100) {
    return HandleMessage(message, wparam, lparam);
  }
  return CWnd::WindowProc(message, wparam, lparam);
}

void CListCtrl::PreSubclassWindow() {
  // Makes the header child 0 of the window now in m_hWnd, in place of the headless handle set in
  // the constructor.
  Zav::platform::set_window_relation(header_, m_hWnd, 0);
  CWnd::PreSubclassWindow();
}
