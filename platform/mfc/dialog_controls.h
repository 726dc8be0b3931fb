// The framework's wrappers of the dialog controls: each sends its messages to
// the control's handle, so it works alike over a headless model from a
// template (control_models.h) and over a windowed control. They are bound to
// a control with DDX_Control or SubclassWindow.
#pragma once

#include "platform/mfc/control_messages.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/wnd.h"

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  // Sets the state without notifying anybody.
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFFu; }
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  // Sets the icon of an SS_ICON static; returns the one before.
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
  }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
  // Sets the bitmap of an SS_BITMAP static; returns the one before.
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  // Selects characters start to end (-1 as end: to the end of the text; -1
  // as start: no selection).
  void SetSel(int start, int end, BOOL no_scroll = FALSE) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    if (!no_scroll) SendMessage(EM_SCROLLCARET);
  }
  void GetSel(int& start, int& end) const {
    const auto selection = static_cast<DWORD>(SendMessage(EM_GETSEL));
    start = LOWORD(selection);
    end = HIWORD(selection);
  }
  // The most characters the user may type; 0 sets the largest limit.
  void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
  void LimitText(int limit = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(limit)); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  void SetPasswordChar(char character) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(character)); }
  char GetPasswordChar() const { return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR)); }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  // Indexes from 0; LB_ERR for an index out of range.
  int AddString(LPCSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int InsertString(int index, LPCSTR text) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  // Selects without notifying anybody; -1 clears the selection.
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
  void GetText(int index, CString& text) const;
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
};
