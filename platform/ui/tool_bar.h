// CToolBar: a control bar of buttons, each a command id with an image index
// (or a separator), as the framework and library code fill it: through its
// member functions (SetButtons, LoadToolBar, SetSizes, ...) or through TB_*
// messages sent to its handle (TB_ADDBUTTONS, TB_SETIMAGELIST, ...). The
// buttons live in the object, so the same calls work on a real window and,
// with no window system installed, on a headless handle (tool-bar definition
// code tests without X). A click sends the button's WM_COMMAND to the frame
// the bar docks in, a right click NM_RCLICK (reflected to the bar first);
// the gripper drags the bar between docked and floating; idle updates ask the
// frame's command routing for each button's enabled and checked state. With
// CBRS_TOOLTIPS the button under the pointer shows the tip of its command's
// string (after '\n'), with CBRS_FLYBY the frame's status bar its prompt.
#pragma once

#include <vector>

#include "platform/gdi/image_list.h"
#include "platform/ui/status_bar.h"

#ifndef TBSTATE_CHECKED
#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
#endif
#ifndef TBSTYLE_BUTTON
#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_GROUP 0x0004
#define TBSTYLE_CHECKGROUP (TBSTYLE_GROUP | TBSTYLE_CHECK)
#define TBSTYLE_DROPDOWN 0x0008
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_EX_DRAWDDARROWS 0x00000001u
#endif
// Button styles of the framework's calls: the low word is the TBSTYLE, the
// high word the TBSTATE with TBSTATE_ENABLED inverted (TBBS_DISABLED).
#ifndef TBBS_BUTTON
#define TBBS_BUTTON MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP MAKELONG(TBSTYLE_CHECKGROUP, 0)
#define TBBS_DROPDOWN MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_CHECKED MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN MAKELONG(0, TBSTATE_HIDDEN)
#endif
#ifndef TB_ENABLEBUTTON
#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ISBUTTONHIDDEN (WM_USER + 12)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
#define TB_ADDBUTTONSA (WM_USER + 20)
#define TB_INSERTBUTTONA (WM_USER + 21)
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_GETITEMRECT (WM_USER + 29)
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBUTTONSIZE (WM_USER + 31)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#define TB_AUTOSIZE (WM_USER + 33)
#define TB_SETIMAGELIST (WM_USER + 48)
#define TB_GETIMAGELIST (WM_USER + 49)
#define TB_SETHOTIMAGELIST (WM_USER + 52)
#define TB_GETHOTIMAGELIST (WM_USER + 53)
#define TB_SETDISABLEDIMAGELIST (WM_USER + 54)
#define TB_GETDISABLEDIMAGELIST (WM_USER + 55)
#define TB_GETBUTTONSIZE (WM_USER + 58)
#define TB_SETEXTENDEDSTYLE (WM_USER + 84)
#define TB_GETEXTENDEDSTYLE (WM_USER + 85)
#define TB_ADDBUTTONS TB_ADDBUTTONSA
#define TB_INSERTBUTTON TB_INSERTBUTTONA
#endif
#ifndef AFX_IDS_IDLEMESSAGE
#define AFX_IDS_IDLEMESSAGE 0xE001
#endif
#ifndef CBRS_GRIPPER
#define CBRS_SIZE_FIXED 0x0002u
#define CBRS_SIZE_DYNAMIC 0x0004u
#define CBRS_TOOLTIPS 0x0010u
#define CBRS_FLYBY 0x0020u
#define CBRS_BORDER_LEFT 0x0100u
#define CBRS_BORDER_TOP 0x0200u
#define CBRS_BORDER_RIGHT 0x0400u
#define CBRS_BORDER_BOTTOM 0x0800u
#define CBRS_BORDER_ANY 0x0F00u
#define CBRS_GRIPPER 0x00400000u
#define CBRS_ALL 0x0040FFFFu
#endif

// One button as TB_ADDBUTTONS and TB_GETBUTTON pass it.
struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[6];
  DWORD_PTR dwData;
  INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

#ifndef NM_RCLICK
#define NM_RCLICK (0u - 5u)
#endif
// The record of a tool bar's NM_RCLICK: the button's command (-1: none)
// and the point in the bar's client coordinates.
struct NMMOUSE {
  NMHDR hdr;
  DWORD_PTR dwItemSpec;
  DWORD_PTR dwItemData;
  POINT pt;
  LPARAM dwHitInfo;
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar();
  ~CToolBar() override;

  using CWnd::Create;
  using CWnd::CreateEx;
  // Makes the bar's window as a child of `parent` (a frame, or any window;
  // with no window system a headless handle). The CBRS_* bits of `style`
  // are the bar's (m_dwStyle), the rest the window's. `control_style` is the
  // tool bar's own (TBSTYLE_FLAT, ...); `borders` left, top, right, bottom.
  virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  virtual BOOL CreateEx(CWnd* parent, DWORD control_style = TBSTYLE_FLAT,
                        DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                        UINT id = AFX_IDW_TOOLBAR);

  void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
  void SetBorders(LPCRECT rect) { SetBorders(rect->left, rect->top, rect->right, rect->bottom); }
  CRect GetBorders() const { return CRect(left_border_, top_border_, right_border_, bottom_border_); }
  // Button and image sizes; sizes below 1 are ignored.
  void SetSizes(SIZE button, SIZE image);
  SIZE GetButtonSize() const { return button_size_; }
  SIZE GetImageSize() const { return image_size_; }
  // The buttons: command ids (ID_SEPARATOR, 0, makes a separator), or `count`
  // separators when `ids` is null; images numbered along the non-separators.
  BOOL SetButtons(const UINT* ids, int count);
  // Reads the RT_TOOLBAR resource (version, image width, height, count, ids)
  // within its size and the RT_BITMAP of the same name: its strip becomes the
  // images (light grey shows the bar through). FALSE when either is missing
  // or short.
  BOOL LoadToolBar(LPCSTR name);
  BOOL LoadToolBar(UINT id) { return LoadToolBar(MAKEINTRESOURCEA(id)); }
  // The images from a bitmap strip cut at the image size (light grey
  // transparent); the bar keeps its own copy.
  BOOL LoadBitmap(LPCSTR name);
  BOOL SetBitmap(HBITMAP bitmap);
  BOOL AddReplaceBitmap(HBITMAP bitmap) { return SetBitmap(bitmap); }

  int GetCount() const { return static_cast<int>(buttons_.size()); }
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  // A button's place in the client (the borders and gripper lie outside it).
  void GetItemRect(int index, LPRECT rect) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  HIMAGELIST ImageList(int which) const { return lists_[which]; }

  // The thickness along a docking edge and the whole size when floating
  // or docked in the given direction.
  int BarHeight() const override;
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The pointer left the bar: no tip, and the frame's idle prompt
  // (AFX_IDS_IDLEMESSAGE, when there is one) instead of the button's.
  void PointerLeft();

  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* window);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  enum ListKind { kNormal = 0, kHot = 1, kDisabled = 2, kLoaded = 3 };
  // The TB_* messages; `handled` false for any other message.
  LRESULT HandleToolBarMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  // The command ids' states from the frame's routing (WM_IDLEUPDATECMDUI).
  void UpdateButtons(BOOL disable_if_no_handler);
  bool Vertical() const;
  // The frame around the client: the borders, the gripper on the leading side.
  RECT Insets() const;
  bool OnGripper(CPoint point) const;
  int ButtonLength(const TBBUTTON& button) const;
  int HitButton(POINT point) const;
  void Changed();
  BOOL CreateHeadless(DWORD style, HWND parent, UINT id);

  std::vector<TBBUTTON> buttons_;
  HIMAGELIST lists_[4] = {nullptr, nullptr, nullptr, nullptr};  // the last one is the bar's own
  SIZE button_size_{23, 22};
  SIZE image_size_{16, 15};
  int left_border_ = 6;
  int top_border_ = 2;
  int right_border_ = 6;
  int bottom_border_ = 2;
  DWORD control_style_ = 0;
  DWORD extended_style_ = 0;
  int pressed_ = -1;    // the button held down by the left button
  UINT hover_id_ = 0;
  RECT applied_{0, 0, 0, 0};  // the frame last given to the window system   // the command under the pointer (its tip and prompt are shown)
  bool headless_ = false;
};
