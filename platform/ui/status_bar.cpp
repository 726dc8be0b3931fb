// The status bar's panes, their layout and painting.
#include "platform/ui/status_bar.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/mfc/string_table.h"
#include "platform/ui/doc_view.h"

// Gives every docked or floating bar its common part, the tie to its frame and to a floating
// window it owns, and builds the status bar on it. Layout asks a bar for its thickness through the
// virtual BarHeight, and CalcFixedLayout turns that into a size for either direction. The status
// bar keeps a list of panes as its one state. Pane positions are not stored: GetItemRect works
// them out from the list and the client width each time, so painting and partial repaints agree as
// long as both go through it.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kPaneGap = 2;      // between panes
constexpr int kPaneMargin = 4;   // text inset inside a pane
constexpr int kBarPadding = 6;   // above and below the text

}  // namespace

// The bar owns both the docking context and the floating window's object. Its own window is
// destroyed before the floating frame's, and the frame object is deleted last.
CControlBar::~CControlBar() {
  if (m_pDockSite != nullptr) m_pDockSite->RemoveControlBar(this);
  delete m_pDockContext;
  if (m_floatFrame != nullptr) {
    if (m_hWnd != nullptr) DestroyWindow();
    m_floatFrame->DestroyWindow();
    delete m_floatFrame;
  }
}

// The context is made once and kept when the sides change later; 0 deletes it, and the null
// pointer then means that the bar cannot be dragged.
void CControlBar::EnableDocking(DWORD style) {
  m_dwDockStyle = style & CBRS_ALIGN_ANY;
  if (m_dwDockStyle != 0 && m_pDockContext == nullptr) m_pDockContext = new CDockContext(this);
  if (m_dwDockStyle == 0) {
    delete m_pDockContext;
    m_pDockContext = nullptr;
  }
}

// The length comes from the window as it is now, so the bar needs a window here; a bar 300 wide
// asked for horizontally gives 300 by BarHeight().
CSize CControlBar::CalcFixedLayout(BOOL /*stretch*/, BOOL horizontal) {
  RECT rect{};
  GetWindowRect(&rect);
  const int length = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
  return horizontal ? CSize(length, BarHeight()) : CSize(BarHeight(), length);
}

POINT CControlBar::FloatPosition() const {
  if (!m_floating || m_floatFrame == nullptr || m_floatFrame->m_hWnd == nullptr) return m_floatPosition;
  RECT outer{};
  m_floatFrame->GetWindowRect(&outer);
  return POINT{outer.left, outer.top};
}

// The bar's own window is sized first, then the frame around it. Safe to call at any time: it
// returns at once unless the bar floats and both windows exist.
void CControlBar::FitFloatingWindow() {
  if (!m_floating || m_hWnd == nullptr || m_floatFrame == nullptr || m_floatFrame->m_hWnd == nullptr) return;
  CSize size = CalcFixedLayout(FALSE, TRUE);
  size.cx = std::max<LONG>(size.cx, kLeastFloatingWidth);
  size.cy = std::max<LONG>(size.cy, kLeastFloatingHeight);
  RECT bar{};
  GetWindowRect(&bar);
  if (bar.right - bar.left != size.cx || bar.bottom - bar.top != size.cy) MoveWindow(0, 0, size.cx, size.cy);
  RECT client{};
  m_floatFrame->GetClientRect(&client);
  // The outer size is corrected by what the client lacks: a bar 200 wide in a client of 180 gives
  // 20, so an outer width of 190 becomes 210. Too large a client gives a negative number and
  // shrinks the window.
  const int wider = size.cx - (client.right - client.left);
  const int taller = size.cy - (client.bottom - client.top);
  if (wider == 0 && taller == 0) {
    // Shown at its size: the window manager's frame, if any, is known.
    if (::IsWindowVisible(m_floatFrame->m_hWnd)) m_floatPlacing = false;
    return;
  }
  // The window manager's frame (title bar, borders) lies outside the client
  // and becomes known only once the window is framed: the outer size follows it.
  RECT outer{};
  m_floatFrame->GetWindowRect(&outer);
  const int width = outer.right - outer.left + wider;
  const int height = outer.bottom - outer.top + taller;
  // Until the first fit the position goes along with the size; afterwards SWP_NOMOVE leaves the
  // window where the user has put it.
  if (m_floatPlacing) {
    m_floatFrame->SetWindowPos(nullptr, m_floatPosition.x, m_floatPosition.y, width, height,
                               SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    m_floatFrame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

CWnd* CControlBar::CommandTarget() const {
  if (m_pDockSite != nullptr) return m_pDockSite;
  return GetParent();
}

// A bar without the top bit counts as a bottom bar. The side bits are kept in m_dwStyle and taken
// out of the window style. The 10 by 10 rectangle only serves until the frame lays the bar out.
BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  m_dwStyle = style & (CBRS_TOP | CBRS_BOTTOM);
  m_dockSide = (style & CBRS_ALIGN_TOP) ? AFX_IDW_DOCKBAR_TOP : AFX_IDW_DOCKBAR_BOTTOM;
  m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
  RECT none{0, 0, 10, 10};
  return CWnd::Create(nullptr, nullptr, (style & ~(CBRS_TOP | CBRS_BOTTOM)) | WS_CHILD, none, parent, id);
}

// Measured on the screen's device context, so it works before the bar has a window. The font must
// be the one OnPaint selects, or the panes would not fit their texts.
int CStatusBar::TextWidth(LPCSTR text) {
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(screen, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  return size.cx;
}

// The panes are built aside and put in place at the end, so an id without a string leaves the old
// panes as they were.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (ids == nullptr || count < 0) return FALSE;
  std::vector<Pane> panes;
  for (int i = 0; i < count; ++i) {
    const UINT id = ids[i];
    if (id == ID_SEPARATOR) {
      const UINT style = i == 0 ? (SBPS_STRETCH | SBPS_NOBORDERS) : SBPS_NOBORDERS;
      panes.push_back({id, style, GetSystemMetrics(SM_CXSCREEN) / 4, CString()});
      continue;
    }
    const LPCSTR text = AfxFindString(id);
    if (text == nullptr) return FALSE;
    panes.push_back({id, SBPS_NORMAL, TextWidth(text), CString(text)});
  }
  panes_ = std::move(panes);
  if (m_hWnd != nullptr) Invalidate();
  return TRUE;
}

// Separators share one id, so asking for ID_SEPARATOR finds the first of them.
int CStatusBar::CommandToIndex(UINT id) const {
  for (std::size_t i = 0; i < panes_.size(); ++i) {
    if (panes_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].id : 0;
}

// With a client of 500, a stretch pane of own width 300 and fixed panes of 40 and 30, fixed is 2 +
// 50 + 40 = 92. The stretch pane gets max(300, 408) and the next pane starts at 410. An index out
// of range gives an empty rectangle.
void CStatusBar::GetItemRect(int index, LPRECT rect) const {
  *rect = RECT{0, 0, 0, 0};
  if (index < 0 || index >= GetCount()) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  int fixed = 0;
  for (const Pane& pane : panes_) fixed += (pane.style & SBPS_STRETCH ? 0 : pane.width + 2 * kPaneMargin) + kPaneGap;
  int x = 0;
  for (int i = 0; i <= index; ++i) {
    const Pane& pane = panes_[static_cast<std::size_t>(i)];
    int width = pane.width + 2 * kPaneMargin;
    if (pane.style & SBPS_STRETCH) width = std::max(pane.width, static_cast<int>(client.right) - fixed);
    if (i == index) {
      *rect = RECT{x, 0, x + width, client.bottom};
      return;
    }
    x += width + kPaneGap;
  }
}

// Null counts as empty text. The pane keeps its width whatever the text's length, so repainting
// its own rectangle is enough.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  panes_[static_cast<std::size_t>(index)].text = text != nullptr ? text : "";
  if (update && m_hWnd != nullptr) {
    RECT rect{};
    GetItemRect(index, &rect);
    InvalidateRect(&rect);
  }
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].text : CString();
}

// An index out of range leaves the three outputs untouched, so callers set them beforehand.
void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (index < 0 || index >= GetCount()) return;
  const Pane& pane = panes_[static_cast<std::size_t>(index)];
  id = pane.id;
  style = pane.style;
  width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& pane = panes_[static_cast<std::size_t>(index)];
  pane.id = id;
  pane.style = style;
  pane.width = width;
  // The whole bar is repainted, because one pane's new width moves those after it and changes what
  // a stretch pane gets.
  if (m_hWnd != nullptr) Invalidate();
}

int CStatusBar::BarHeight() const {
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  return metrics.tmHeight + kBarPadding;
}

void CStatusBar::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
  FillRect(dc.m_hDC, &client, face);
  DeleteObject(face);
  HGDIOBJ old = SelectObject(dc.m_hDC, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc.m_hDC, TRANSPARENT);
  SetTextColor(dc.m_hDC, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < GetCount(); ++i) {
    RECT pane{};
    GetItemRect(i, &pane);
    if (!(panes_[static_cast<std::size_t>(i)].style & SBPS_NOBORDERS)) DrawEdge(dc.m_hDC, &pane, BDR_SUNKENOUTER, BF_RECT);
    RECT text = pane;
    text.left += kPaneMargin;
    DrawTextA(dc.m_hDC, panes_[static_cast<std::size_t>(i)].text, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The stock font is selected out again before dc ends the painting.
  SelectObject(dc.m_hDC, old);
}

// A stretch pane follows the client width and pushes the panes after it, so a repaint of the newly
// uncovered strip would not do.
void CStatusBar::OnSize(UINT, int, int) { Invalidate(); }
