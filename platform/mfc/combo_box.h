// CComboBox as library code fills it: through its member functions or through
// CB_* window messages sent to its handle. Without a window it keeps its items
// itself (text, item data, the selection) behind a handle of its own, so fills
// run and can be checked headless; Attach binds it to a windowed control's
// handle, which then answers the same messages. It is a CWnd attached to
// whichever handle it uses, so CWnd::FromHandle finds it. Items keep the order they
// were added in (no sorted style).
#pragma once

#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/mfc/window_messages.h"
#include "platform/mfc/window_message_ids.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

#ifndef CB_OKAY
#define CB_OKAY 0
#endif
#ifndef CB_ERR
#define CB_ERR (-1)
#endif
#ifndef CB_ERRSPACE
#define CB_ERRSPACE (-2)
#endif
#ifndef CB_ADDSTRING
#define CB_ADDSTRING 0x0143
#endif
#ifndef CB_DELETESTRING
#define CB_DELETESTRING 0x0144
#endif
#ifndef CB_GETCOUNT
#define CB_GETCOUNT 0x0146
#endif
#ifndef CB_GETCURSEL
#define CB_GETCURSEL 0x0147
#endif
#ifndef CB_GETLBTEXT
#define CB_GETLBTEXT 0x0148
#endif
#ifndef CB_GETLBTEXTLEN
#define CB_GETLBTEXTLEN 0x0149
#endif
#ifndef CB_INSERTSTRING
#define CB_INSERTSTRING 0x014A
#endif
#ifndef CB_RESETCONTENT
#define CB_RESETCONTENT 0x014B
#endif
#ifndef CB_FINDSTRING
#define CB_FINDSTRING 0x014C
#endif
#ifndef CB_SELECTSTRING
#define CB_SELECTSTRING 0x014D
#endif
#ifndef CB_SETCURSEL
#define CB_SETCURSEL 0x014E
#endif
#ifndef CB_GETITEMDATA
#define CB_GETITEMDATA 0x0150
#endif
#ifndef CB_SETITEMDATA
#define CB_SETITEMDATA 0x0151
#endif
#ifndef CB_FINDSTRINGEXACT
#define CB_FINDSTRINGEXACT 0x0158
#endif

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  // A headless combo box: its items live in this object.
  CComboBox();
  ~CComboBox() override;
  CComboBox(const CComboBox&) = delete;
  CComboBox& operator=(const CComboBox&) = delete;

  // m_hWnd is the handle library code sends messages to.
  // Sends to a windowed control's handle from now on (its items are then
  // that control's); FALSE for a null handle. Detach returns to the headless
  // items and gives back the windowed handle.
  BOOL Attach(HWND window);
  HWND Detach();

  // The framework's wrappers of the CB_* messages: indexes from 0, CB_ERR
  // for an index out of range or a text not found.
  int AddString(LPCSTR text);
  int InsertString(int index, LPCSTR text);  // -1: at the end
  int DeleteString(UINT index);              // the number of items left
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);  // -1 or out of range: no selection, CB_ERR
  int GetLBText(int index, LPSTR buffer) const;  // length; buffer needs GetLBTextLen + 1
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void* GetItemDataPtr(int index) const;
  int SetItemDataPtr(int index, void* data);
  // First item after start (-1: from the top, wrapping round) whose text
  // begins with / equals `text`, ignoring case.
  int FindString(int start, LPCSTR text) const;
  int FindStringExact(int start, LPCSTR text) const;
  // FindString, then selects it.
  int SelectString(int start, LPCSTR text);
  void SetRedraw(BOOL redraw = TRUE);

  // Whether the headless items are drawn (WM_SETREDRAW); for checks.
  bool IsRedrawOn() const { return redraw_; }

  // Owner-drawn combos (CBS_OWNERDRAWFIXED): the parent's WM_DRAWITEM and
  // WM_MEASUREITEM for this control come back here. The base draws nothing
  // and keeps the height it is given.
  virtual void DrawItem(LPDRAWITEMSTRUCT draw);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT measure);
  BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  struct Item {
    CString text;
    DWORD_PTR data = 0;
  };

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  int Find(int start, LPCSTR text, bool exact) const;

  HWND headless_;
  std::vector<Item> items_;
  int selection_ = CB_ERR;
  bool redraw_ = true;
};
