// Dragging a control bar between docked and floating: where the button comes
// up decides the side it docks at, or the place it floats at.
#include <algorithm>

#include "platform/ui/doc_view.h"
#include "platform/ui/dock_sides.h"
#include "platform/ui/dock_state.h"
#include "platform/ui/status_bar.h"

// StartDrag records where on the bar the pointer took hold and gives the bar the capture, Move
// tracks the pointer, and EndDrag turns the release point into a single DockControlBar or
// FloatControlBar call on the frame. m_bDragging gates Move and EndDrag, so both do nothing before
// StartDrag or after CancelDrag. ToggleDocking uses none of this drag state; it goes by what the
// bar remembers.
void CDockContext::StartDrag(POINT point) {
  if (m_pBar == nullptr || m_pBar->m_hWnd == nullptr || m_pBar->m_pDockSite == nullptr) return;
  RECT bar{};
  m_pBar->GetWindowRect(&bar);
  grip_ = {point.x - bar.left, point.y - bar.top};
  m_ptLast = point;
  m_bDragging = TRUE;
  m_pBar->SetCapture();
}

void CDockContext::Move(POINT point) {
  if (!m_bDragging) return;
  m_ptLast = point;
}

void CDockContext::CancelDrag() { m_bDragging = FALSE; }

void CDockContext::EndDrag(POINT point) {
  if (!m_bDragging) return;
  // Cleared before the capture goes, so a handler reacting to the lost capture finds no drag left
  // to end.
  m_bDragging = FALSE;
  m_ptLast = point;
  if (::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
  CFrameWnd* frame = m_pBar->m_pDockSite;
  if (frame == nullptr || frame->m_hWnd == nullptr) return;
  RECT client{};
  frame->GetClientRect(&client);
  POINT origin{0, 0};
  ::ClientToScreen(frame->m_hWnd, &origin);
  const POINT at{point.x - origin.x, point.y - origin.y};  // in the frame's client
  const int reach = std::max(m_pBar->BarHeight(), 8);
  const bool inside = at.x >= client.left && at.x < client.right && at.y >= client.top && at.y < client.bottom;
  // The nearest edge within the bar's thickness, among the sides both allow.
  UINT side = 0;
  int nearest = reach;
  // The far edges subtract 1 because right and bottom lie just outside the client area. The
  // comparison is strict, so the earlier entry wins a tie: 10 from the top and 4 from the left
  // gives left, 4 from both gives top.
  const std::pair<UINT, int> distances[] = {{AFX_IDW_DOCKBAR_TOP, at.y - client.top},
                                            {AFX_IDW_DOCKBAR_BOTTOM, client.bottom - 1 - at.y},
                                            {AFX_IDW_DOCKBAR_LEFT, at.x - client.left},
                                            {AFX_IDW_DOCKBAR_RIGHT, client.right - 1 - at.x}};
  for (const auto& [candidate, distance] : distances) {
    if (!inside || distance >= nearest) continue;
    // A side that is not allowed leaves `nearest` alone, so an allowed side further off can still
    // win.
    if ((Zav::ui::DockSideAlignment(candidate) & frame->DockStyle() & m_pBar->m_dwDockStyle) == 0) continue;
    side = candidate;
    nearest = distance;
  }
  if (side != 0) {
    const CSize size = m_pBar->CalcFixedLayout(FALSE, side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM);
    // Sized for the side it will dock at, not as it looks now. With a grip of (5, 3), a release at
    // (205, 103) puts the corner at (200, 100).
    const RECT place{point.x - grip_.x, point.y - grip_.y, point.x - grip_.x + size.cx, point.y - grip_.y + size.cy};
    frame->DockControlBar(m_pBar, side, &place);
    return;
  }
  frame->FloatControlBar(m_pBar, POINT{point.x - grip_.x, point.y - grip_.y});
}

void CDockContext::ToggleDocking() {
  CFrameWnd* frame = m_pBar != nullptr ? m_pBar->m_pDockSite : nullptr;
  if (frame == nullptr) return;
  if (m_pBar->IsFloating()) {
    frame->DockControlBar(m_pBar, m_pBar->DockSide());  // back to its last docked place
  } else {
    frame->FloatControlBar(m_pBar, m_pBar->FloatPosition());
  }
}
