// CListCtrl in report form as code fills and sorts it: columns with their
// header texts and widths, items with sub-item texts and item data. The rows
// live in a headless model behind the control's own handle, which answers
// the LVM_* messages; its header is a child with id 0 answering
// HDM_GETITEMCOUNT. Widths fitted to text are measured through the raster
// with the dialog font.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/wnd.h"

#ifndef LVM_FIRST
#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_SORTITEMSEX (LVM_FIRST + 81)
#endif
#ifndef LVSCW_AUTOSIZE
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)
#endif
#ifndef HDM_GETITEMCOUNT
#define HDM_GETITEMCOUNT 0x1200
#endif
#ifndef LVCFMT_LEFT
#define LVCFMT_LEFT 0
#endif

// Compares two items (by index with LVM_SORTITEMSEX); negative when the first
// goes first.
using PFNLVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sort_data);

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  CListCtrl();
  ~CListCtrl() override;
  CListCtrl(const CListCtrl&) = delete;
  CListCtrl& operator=(const CListCtrl&) = delete;

  // Inserts column `index` (at most the count: appended); its index, -1
  // for a negative one.
  int InsertColumn(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int sub_item = -1);
  BOOL DeleteColumn(int index);
  int GetColumnWidth(int column) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, column)); }
  // A width in pixels, or LVSCW_AUTOSIZE (the widest text of the column) or
  // LVSCW_AUTOSIZE_USEHEADER (at least the header text).
  BOOL SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width));
  }
  // Inserts a row with its first text; its index, -1 when index < 0.
  int InsertItem(int index, LPCSTR text);
  BOOL SetItemText(int item, int sub_item, LPCSTR text);
  CString GetItemText(int item, int sub_item) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  // Sorts by `compare` called with item indexes (the order before sorting).
  BOOL SortItemsEx(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMSEX, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
  }
  // The header control (child id 0).
  CWnd* GetHeaderCtrl() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))); }
  // The columns as shown (what a native list mirrors).
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  CString GetColumnHeading(int column) const;

  // Subclassed over a dialog's list view (DDX_Control), the control's LVM_*
  // messages are answered from this object's rows and columns, and its
  // header is child 0 of that control.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  void PreSubclassWindow() override;

 private:
  struct Column {
    std::string heading;
    int width = 0;
  };
  struct Row {
    std::vector<std::string> texts;
    DWORD_PTR data = 0;
  };
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  int TextWidth(const std::string& text) const;

  HWND headless_;
  HWND header_;
  std::vector<Column> columns_;
  std::vector<Row> rows_;
};
