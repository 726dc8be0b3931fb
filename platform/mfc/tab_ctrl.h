// CTabCtrl as code fills it: tabs with a text and item data, the current tab,
// and the display area inside the tabs (TCM_ADJUSTRECT). The tabs live in a
// headless model behind the control's own handle, which answers the TCM_*
// messages, so property sheets and code holding only the handle agree.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/wnd.h"

#ifndef TCM_FIRST
#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)
#define TCM_GETITEM TCM_GETITEMA
#define TCM_SETITEMA (TCM_FIRST + 6)
#define TCM_SETITEM TCM_SETITEMA
#define TCM_INSERTITEMA (TCM_FIRST + 7)
#define TCM_INSERTITEM TCM_INSERTITEMA
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#endif
#ifndef TCIF_TEXT
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_PARAM 0x0008
#endif

struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
using TCITEM = TCITEMA;

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  CTabCtrl();
  ~CTabCtrl() override;
  CTabCtrl(const CTabCtrl&) = delete;
  CTabCtrl& operator=(const CTabCtrl&) = delete;

  // The new tab's index; -1 for a negative index (past the end appends).
  LONG InsertItem(int index, LPCSTR text);
  BOOL GetItem(int index, TCITEM* item) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, TCITEM* item) {
    return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  // The tab selected before, or -1 for an index out of range.
  int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
  // larger FALSE: the window rectangle to the display area; TRUE: back.
  void AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }
  // The text of tab `index`; empty when out of range.
  CString GetItemText(int index) const;

  // Subclassed over a dialog's tab control (DDX_Control), the control's
  // TCM_* messages are answered from this object's tabs.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  struct Tab {
    std::string text;
    int image = -1;
    LPARAM data = 0;
  };
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

  HWND headless_;
  std::vector<Tab> tabs_;
  int selection_ = -1;
};
