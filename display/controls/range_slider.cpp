// The range slider: value and pixel mapping, the normalisation of the range,
// mouse drags of the thumbs and the bar, arrow keys, and the painting of the
// bar, thumbs, arrows, visual range and focus rectangle.
#include "display/controls/range_slider.h"

#include <algorithm>
#include <cmath>

#include "display/controls/memory_dc.h"
#include "platform/gdi/system_look.h"
#include "platform/mfc/control_messages.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/gdi_object.h"
#include "platform/mfc/window_system.h"
#include "platform/win32/keyboard_state.h"
#include "platform/win32/registered_messages.h"

// Lets the user pick a sub-range by mouse or arrow keys and reports changes to the parent window.
// The setters store values, negated and exchanged while inverted, pull them into the limits and
// ask for a repaint. Painting turns values into pixels and records the thumb rectangles, thumb
// width and usable length; the mouse and key handlers use that record to turn pixels back into
// values, so neither moves a value before the first paint. Notifications are sent synchronously
// after the new value is stored, so the parent can call GetRange while handling one.
const UINT CRangeSlider::RANGE_CHANGED =
    ::RegisterWindowMessageA("RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CRangeSlider");

namespace {

constexpr COLORREF kVisualRangeColor = RGB(255, 255, 150);
constexpr COLORREF kBarColor = RGB(255, 255, 255);
constexpr int kFocusInset = 3;

}  // namespace

BEGIN_MESSAGE_MAP(CRangeSlider, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CRangeSlider::CRangeSlider() {
  if (!IsRegisteredClass(kClassName) && !RegisterWindowClass()) AfxThrowResourceException();
}

CRangeSlider::~CRangeSlider() = default;

BOOL CRangeSlider::RegisterWindowClass() {
  WNDCLASSA windowClass{};
  windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpszClassName = kClassName;
  return AfxRegisterClass(&windowClass) ? TRUE : FALSE;
}

BOOL CRangeSlider::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, "", style, rect, parent, id);
}

// ---- Values -----------------------------------------------------------------------------------

void CRangeSlider::SetMinMax(double min, double max) {
  if (min > max) std::swap(min, max);
  // Negating reverses the order, so the larger user value becomes the smaller stored one: 0..10 is
  // stored as -10..0.
  if (m_inverted) {
    m_min = -max;
    m_max = -min;
  } else {
    m_min = min;
    m_max = max;
  }
  Normalize();
  Repaint();
}

void CRangeSlider::SetRange(double left, double right) {
  if (m_inverted) {
    m_left = -right;
    m_right = -left;
  } else {
    m_left = left;
    m_right = right;
  }
  Normalize();
  Repaint();
}

void CRangeSlider::GetRange(double& left, double& right) const {
  if (m_inverted) {
    left = -m_right;
    right = -m_left;
  } else {
    left = m_left;
    right = m_right;
  }
}

void CRangeSlider::SetVisualMinMax(double min, double max) {
  if (m_inverted) {
    m_visualMin = -max;
    m_visualMax = -min;
  } else {
    m_visualMin = min;
    m_visualMax = max;
  }
  NormalizeVisualRange();
  Repaint();
}

// Works on stored values. A range wholly outside the limits collapses onto the nearer one: with
// limits 10..20, 2..5 becomes 10..10, which Paint's overlap test then leaves undrawn.
void CRangeSlider::NormalizeVisualRange() {
  if (m_visualMin > m_visualMax) std::swap(m_visualMin, m_visualMax);
  if (m_visualMin < m_min) {
    m_visualMin = m_min;
    if (m_visualMax < m_min) m_visualMax = m_min;
  }
  if (m_visualMax > m_max) {
    m_visualMax = m_max;
    if (m_visualMin > m_max) m_visualMin = m_max;
  }
}

void CRangeSlider::SetVisualMode(BOOL on) {
  const BOOL changed = (on != FALSE) != (m_visualMode != FALSE);
  m_visualMode = on;
  if (changed) Repaint();
}

void CRangeSlider::SetVerticalMode(BOOL vertical) {
  if ((vertical != FALSE) == (m_horizontal == FALSE)) return;
  m_horizontal = !vertical;
  Repaint();
}

void CRangeSlider::SetInvertedMode(BOOL inverted) {
  if ((inverted != FALSE) == (m_inverted != FALSE)) return;
  const double min = m_min, max = m_max, left = m_left, right = m_right;
  m_min = -max;
  m_max = -min;
  m_left = -right;
  m_right = -left;
  const double visualMin = m_visualMin;
  m_visualMin = -m_visualMax;
  m_visualMax = -visualMin;
  m_inverted = inverted;
  Repaint();
}

// Pulls the ends into the limits and takes the other end along when the moved one passes it. With
// limits 10..20, a range 2..5 becomes 10..10 and sends two notifications; a range already inside
// sends none.
void CRangeSlider::Normalize() {
  if (m_min > m_left) {
    m_left = m_min;
    NotifyParent(kLeftChanged);
    if (m_left > m_right) {
      m_right = m_left;
      NotifyParent(kRightChanged);
    }
  }
  if (m_right > m_max) {
    m_right = m_max;
    NotifyParent(kRightChanged);
    if (m_right < m_left) {
      m_left = m_right;
      NotifyParent(kLeftChanged);
    }
  }
}

void CRangeSlider::NotifyParent(WPARAM what) {
  // Values can be set before the window exists; they are then stored without a message.
  if (m_hWnd == nullptr) return;
  const HWND parent = ::GetParent(m_hWnd);
  if (parent != nullptr) ::SendMessage(parent, RANGE_CHANGED, what, 0);
}

void CRangeSlider::Repaint() {
  if (m_hWnd != nullptr) Invalidate();
}

int CRangeSlider::ValueToPixel(double v) const {
  const double span = m_max - m_min;
  // Written as a negated comparison so that a NaN span also ends here.
  if (!(span > 0.0) || m_usableLength <= 0) return 0;
  const double pixel = (v - m_min) / span * m_usableLength + 0.5;
  if (!std::isfinite(pixel)) return 0;
  // The clamp precedes the cast because converting a double outside int's range is undefined. With
  // limits 0..1 and a usable length of 190, value 0.5 gives 95.5, truncated to 95.
  return static_cast<int>(std::clamp(std::trunc(pixel), -1.0e6, 1.0e6));
}

// ---- Geometry -----------------------------------------------------------------------------------

CRect CRangeSlider::BarRect(int along0, int across0, int along1, int across1) const {
  return m_horizontal ? CRect(along0, across0, along1, across1) : CRect(across0, along0, across1, along1);
}

CPoint CRangeSlider::BarPoint(int along, int across) const {
  return m_horizontal ? CPoint(along, across) : CPoint(across, along);
}

// ---- Painting ------------------------------------------------------------------------------------

void CRangeSlider::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // CMemoryDC copies the mapping mode in its constructor, so this has to come first. MM_TEXT also
  // keeps the recorded geometry in pixels, like the mouse positions. The buffer is declared after
  // `paint`, so it is destroyed, and copied, before the paint ends.
  paint.SetMapMode(MM_TEXT);
  // Drawn off screen and copied once, so the bar never flickers.
  CMemoryDC dc(&paint, &client);
  Paint(&dc, client, ::GetFocus() == m_hWnd);
}

void CRangeSlider::Paint(CDC* dc, const CRect& client, bool focused) {
  m_paintedClient = client;
  const int length = m_horizontal ? client.Width() : client.Height();
  const int h = m_horizontal ? client.Height() : client.Width();
  const int w = h * 3 / 4;
  m_arrowWidth = w;
  // Both thumb widths are taken off the length, so the two ends can share a value without the
  // thumbs overlapping. A 220 by 20 client gives w = 15 and 190 usable pixels. A client that is
  // too short gives zero or less, which ValueToPixel and the input handlers test for.
  m_usableLength = length - 2 * w;

  CRect clip;
  if (dc->GetClipBox(&clip) == 0 /* NULLREGION */ || clip.IsRectEmpty()) clip = client;
  CGdiObject* oldBrush = dc->SelectStockObject(GRAY_BRUSH);
  CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
  dc->Rectangle(&clip);

  const int pl = ValueToPixel(m_left);
  const int pr = ValueToPixel(m_right);

  // Thumbs: button face outlined in black; the one not dragged raised.
  CBrush face(GetSysColor(COLOR_BTNFACE));
  dc->SelectObject(&face);
  // The inner edges mark the values: value pixel p lies at p + w for both thumbs. With both ends
  // at pixel 95 and w = 15, the thumbs cover 95..110 and 110..125, side by side.
  const CRect thumbs[2] = {BarRect(pl, 0, pl + w, h), BarRect(pr + w, 0, pr + 2 * w, h)};
  CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  for (int i = 0; i < 2; ++i) {
    dc->SelectStockObject(BLACK_PEN);
    dc->Rectangle(&thumbs[i]);
    // Inset to lie within the black outline, and kept as the thumb's hit area for OnLButtonDown.
    CRect raised(thumbs[i]);
    raised.left += 1;
    raised.top += 1;
    raised.right -= 2;
    raised.bottom -= 2;
    (i == 0 ? m_leftThumbRect : m_rightThumbRect) = raised;
    if (m_tracking && m_trackingWhat == i) continue;  // the dragged thumb is flat
    dc->SelectObject(&light);
    dc->MoveTo(raised.left, raised.bottom);
    dc->LineTo(raised.left, raised.top);
    dc->LineTo(raised.right, raised.top);
    dc->SelectObject(&shadow);
    dc->LineTo(raised.right, raised.bottom);
    dc->LineTo(raised.left, raised.bottom);
  }

  // Arrows pointing to the middle.
  dc->SelectStockObject(BLACK_BRUSH);
  dc->SelectStockObject(BLACK_PEN);
  const POINT first[3] = {BarPoint(pl + w / 3, h / 3), BarPoint(pl + w / 3, 2 * h / 3), BarPoint(pl + 2 * w / 3, h / 2)};
  dc->Polygon(first, 3);
  const POINT second[3] = {BarPoint(pr + w + 2 * w / 3, h / 3), BarPoint(pr + w + 2 * w / 3, 2 * h / 3),
                           BarPoint(pr + w + w / 3, h / 2)};
  dc->Polygon(second, 3);

  // The bar between the thumbs, and the visual range on it.
  const CRect bar = BarRect(pl + w + 1, 1, pr + w, h - 1);
  CBrush white(kBarColor);
  dc->FillRect(&bar, &white);
  if (m_visualMode && m_visualMin < m_right && m_visualMax > m_left) {
    const int vl = ValueToPixel(m_visualMin);
    const int vr = ValueToPixel(m_visualMax);
    // Cut off at the thumbs' inner edges, so a visual range wider than the selection does not run
    // over a thumb.
    const CRect visual = BarRect(w + std::max(pl, vl), 1, w + std::min(pr, vr), h - 1);
    CBrush marked(kVisualRangeColor);
    dc->FillRect(&visual, &marked);
  }
  if (focused) {
    CRect focus(bar);
    focus.DeflateRect(kFocusInset, kFocusInset);
    dc->DrawFocusRect(&focus);
  }
  if (oldPen != nullptr) dc->SelectObject(oldPen);
  if (oldBrush != nullptr) dc->SelectObject(oldBrush);
}

// ---- Mouse ---------------------------------------------------------------------------------------

void CRangeSlider::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  Repaint();
  if (!m_tracking) {
    CRect middle;
    if (m_horizontal) {
      middle.SetRect(m_leftThumbRect.right + 1, m_paintedClient.top, m_rightThumbRect.left - 1, m_paintedClient.bottom);
    } else {
      middle.SetRect(m_leftThumbRect.left, m_leftThumbRect.bottom + 1, m_leftThumbRect.right, m_rightThumbRect.top - 1);
    }
    const CRect* hit = nullptr;
    if (m_leftThumbRect.PtInRect(point)) {
      hit = &m_leftThumbRect;
      m_trackingWhat = 0;
    } else if (m_rightThumbRect.PtInRect(point)) {
      hit = &m_rightThumbRect;
      m_trackingWhat = 1;
    } else if (middle.PtInRect(point)) {
      hit = &middle;
      m_trackingWhat = 2;
    }
    if (hit != nullptr) {
      m_tracking = TRUE;
      const CPoint centre = hit->CenterPoint();
      // Remembers where inside the part the click fell, so that its centre does not jump to the
      // pointer: a click at 100 on a thumb centred on 102 stores -2, and OnMouseMove adds the 2
      // back.
      m_clickOffsetX = point.x - centre.x;
      m_clickOffsetY = point.y - centre.y;
      // Keeps the moves coming when the pointer leaves the control during a drag.
      SetCapture();
    }
  }
  CWnd::OnLButtonDown(flags, point);
}

void CRangeSlider::OnMouseMove(UINT flags, CPoint point) {
  const int s = m_usableLength;
  if (m_tracking && s > 0) {
    const int pos = m_horizontal ? point.x - m_clickOffsetX : point.y - m_clickOffsetY;
    const int w = m_arrowWidth;
    const double range = m_max - m_min;
    switch (m_trackingWhat) {
      case 0:
        // pos is the thumb's centre, so half a thumb width leads back to its value pixel: pos 102
        // with w = 15 gives 102 - 7 = 95, which is 95 / 190 of the range.
        m_left = static_cast<double>(pos - w / 2) / s * range + m_min;
        if (m_left >= m_right) m_left = m_right;
        if (m_left <= m_min) m_left = m_min;
        NotifyParent(kLeftChanged);
        break;
      case 1: {
        const double before = m_right;
        // The second thumb is drawn one thumb width further along, so its centre lies one and a
        // half widths past its value pixel.
        m_right = static_cast<double>(pos - w * 3 / 2) / s * range + m_min;
        if (m_right <= m_left) m_right = m_left;
        if (m_right >= m_max) m_right = m_max;
        NotifyParent(m_right != before ? kRightChanged : kLeftChanged);
        break;
      }
      default: {
        // The bar's centre stands for the middle of the range, and the width d survives at the
        // limits: within 0..1, a range 0.4 wide centred on 0.1 would be -0.1..0.3 and becomes
        // 0..0.4.
        const double d = m_right - m_left;
        const double c = static_cast<double>(pos - w) / s * range + m_min;
        m_left = c - d * 0.5;
        m_right = c + d * 0.5;
        if (m_left <= m_min) {
          m_left = m_min;
          m_right = m_min + d;
        }
        if (m_right >= m_max) {
          m_right = m_max;
          m_left = m_max - d;
        }
        NotifyParent(kRangeMoved);
        break;
      }
    }
    Repaint();
  }
  CWnd::OnMouseMove(flags, point);
}

void CRangeSlider::OnLButtonUp(UINT flags, CPoint point) {
  if (m_tracking) {
    m_tracking = FALSE;
    ::ReleaseCapture();
    Repaint();
  }
  CWnd::OnLButtonUp(flags, point);
}

// ---- Keys ----------------------------------------------------------------------------------------

void CRangeSlider::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const UINT decrease = m_horizontal ? VK_LEFT : VK_UP;
  const UINT increase = m_horizontal ? VK_RIGHT : VK_DOWN;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if ((key == decrease || key == increase) && !control && m_usableLength > 0) {
    const double step = (m_max - m_min) / m_usableLength;
    if (step > 0.0 && std::isfinite(step)) {
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      const int delta = key == increase ? 1 : -1;
      // One step is the value of one pixel, and both ends are rounded to whole steps before
      // moving: with 190 steps over 0..1, left 0.5 is step 95 and goes to 96 / 190.
      const double l = std::trunc((m_left - m_min) / step + 0.5);
      const double r = std::trunc((m_right - m_min) / step + 0.5);
      const double newL = shift ? l : l + delta;
      // The second end alone stops at the first, as a drag of it does: a
      // range turned inside out would hide both thumbs and reach the parent.
      const double newR = shift ? std::max(r + delta, std::min(r, l)) : r + delta;
      // Tested for both ends together, so a range resting against a limit keeps its width instead
      // of being squeezed.
      if (newL >= 0 && newR <= m_usableLength) {
        m_left = newL * step + m_min;
        m_right = newR * step + m_min;
      }
      NotifyParent(shift ? kLeftChanged : kRangeMoved);
      Repaint();
    }
  }
  CWnd::OnKeyDown(key, repeat, flags);
}

void CRangeSlider::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  Repaint();
}

void CRangeSlider::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  Repaint();
}

LRESULT CRangeSlider::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Without this a dialog would take the arrow keys to move the focus, and OnKeyDown would not see
  // them.
  if (message == WM_GETDLGCODE) return DLGC_WANTARROWS;
  return CWnd::WindowProc(message, wparam, lparam);
}
