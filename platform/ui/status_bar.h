// CControlBar (a bar child of a frame, laid out by RecalcLayout) and
// CStatusBar: panes named by string ids, each as wide as its text in the
// bar's font; an ID_SEPARATOR pane is a quarter of the screen wide and, as
// the first pane, takes what the others leave. The frame's message text goes
// to the ID_SEPARATOR pane. Panes are never greyed for want of an update
// handler.
#pragma once

#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/dock_state.h"

#ifndef ID_SEPARATOR
#define ID_SEPARATOR 0
#endif
#ifndef AFX_IDW_STATUS_BAR
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_TOOLBAR 0xE800
#endif
#ifndef ID_VIEW_STATUS_BAR
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
#endif
#ifndef SBPS_NORMAL
#define SBPS_NORMAL 0x0000u
#define SBPS_NOBORDERS 0x0100u
#define SBPS_STRETCH 0x0800u
#endif
#ifndef CBRS_BOTTOM
// A side with the border that faces the view.
#define CBRS_LEFT 0x1400u
#define CBRS_TOP 0x2800u
#define CBRS_RIGHT 0x4100u
#define CBRS_BOTTOM 0x8200u
#endif

class CFrameWnd;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  ~CControlBar() override;
  // The bar's thickness when laid out along a frame's edge.
  virtual int BarHeight() const = 0;
  // Its size when floating (`horizontal`) or docked along a side; the
  // default is its current length by its thickness.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
  DWORD m_dwStyle = 0;
  // Set by EnableDocking: the bar can be docked and floated.
  CDockContext* m_pDockContext = nullptr;
  DWORD m_dwDockStyle = 0;

  // The bar's CBRS_* style (tool tips, fly-by prompts, borders, gripper).
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style) { m_dwStyle = style; }
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
  // Lets the bar dock on the sides in `style` (CBRS_ALIGN_*; 0 stops docking).
  void EnableDocking(DWORD style);
  BOOL IsFloating() const { return m_floating; }
  // The side it is docked at (AFX_IDW_DOCKBAR_*), the last one while floating.
  UINT DockSide() const { return m_dockSide; }
  // Where its floating window's outer corner is (screen coordinates): while
  // it floats, where that window lies now; docked, where it floated last.
  POINT FloatPosition() const;
  // Sizes its floating window so that the window's client is the bar's
  // floating size; until that size first holds on screen after the bar was
  // floated, the place it was floated at is asked again with it.
  void FitFloatingWindow();
  // The least client of a floating bar's window.
  static constexpr int kLeastFloatingWidth = 24;
  static constexpr int kLeastFloatingHeight = 10;
  // The rectangle it had when last docked, in the frame's client
  // coordinates (empty before it first docked).
  RECT DockRect() const { return m_dockRect; }
  // The frame it docks in (given at creation when the parent is a frame).
  CFrameWnd* m_pDockSite = nullptr;
  // The window its commands and notifications go to: the dock site, else
  // its parent.
  CWnd* CommandTarget() const;

 protected:
  friend class CFrameWnd;
  BOOL m_floating = FALSE;
  UINT m_dockSide = AFX_IDW_DOCKBAR_TOP;
  POINT m_floatPosition{0, 0};
  RECT m_dockRect{0, 0, 0, 0};
  CWnd* m_floatFrame = nullptr;
  bool m_floatPlacing = false;  // the floating window's size not yet fitted since it was floated
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  using CWnd::Create;
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  // Sets the panes; FALSE when an id other than ID_SEPARATOR has no string.
  BOOL SetIndicators(const UINT* ids, int count);
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetItemRect(int index, LPRECT rect) const;
  BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  int GetCount() const { return static_cast<int>(panes_.size()); }
  int BarHeight() const override;

  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  struct Pane {
    UINT id;
    UINT style;
    int width;
    CString text;
  };
  static int TextWidth(LPCSTR text);
  std::vector<Pane> panes_;
};
