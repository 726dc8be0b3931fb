// CRangeSlider: a bar with two thumbs for choosing a sub-range [left, right]
// of a value range [min, max]. Either thumb, or the bar between them, is
// dragged with the mouse; the arrow keys move the range or, with Shift, its
// upper end. Every change is sent at once to the parent with the registered
// message RANGE_CHANGED (wParam 0: left end, 1: right end, 2: whole range;
// lParam 0). Inverted, all stored values are the negated user values. The
// window class "MFCRangeSlider" lets dialog templates hold the control.
#pragma once

#include "platform/mfc/dc.h"
#include "platform/mfc/point_size_rect.h"
#include "platform/mfc/wnd.h"

class CRangeSlider : public CWnd {
 public:
  // The window class of the control in dialog templates.
  static constexpr const char* kClassName = "MFCRangeSlider";
  // The notification sent to the parent (registered at program start).
  static const UINT RANGE_CHANGED;
  // wParam of RANGE_CHANGED.
  enum Notify : WPARAM { kLeftChanged = 0, kRightChanged = 1, kRangeMoved = 2 };

  // Registers the window class when it is not yet; CResourceException when
  // that fails.
  CRangeSlider();
  ~CRangeSlider() override;

  // A child window with an empty title; FALSE when it cannot be made.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Swaps min and max when min > max, stores them (inverted: -max, -min),
  // normalises and repaints.
  void SetMinMax(double min, double max);
  // Stores the range (inverted: -right, -left), normalises and repaints.
  // Only a range pulled in at the ends is corrected: SetRange(5, 3) keeps 5, 3.
  void SetRange(double left, double right);
  // The range in user values (inverted: negated and exchanged back).
  void GetRange(double& left, double& right) const;
  // The range marked in colour on the bar, ordered and clamped to [min, max].
  void SetVisualMinMax(double min, double max);
  void NormalizeVisualRange();
  void SetVisualMode(BOOL on);
  void SetVerticalMode(BOOL vertical);
  void SetInvertedMode(BOOL inverted);
  static BOOL RegisterWindowClass();

  // The stored values (negated in inverted mode) and the geometry of the
  // last paint.
  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }
  double GetLeft() const { return m_left; }
  double GetRight() const { return m_right; }
  BOOL IsInverted() const { return m_inverted; }
  BOOL IsTracking() const { return m_tracking; }
  CRect GetLeftThumbRect() const { return m_leftThumbRect; }
  CRect GetRightThumbRect() const { return m_rightThumbRect; }
  int GetUsableLength() const { return m_usableLength; }
  int GetArrowWidth() const { return m_arrowWidth; }

  // Draws the whole control for a client area of `client` onto `dc` (MM_TEXT)
  // and keeps the geometry that mouse and key input use; `focused` adds the
  // focus rectangle. WM_PAINT draws through an off-screen CMemoryDC.
  void Paint(CDC* dc, const CRect& client, bool focused);

  // Pixel of value `v` along the bar from the first end; 0 while the value
  // range or the usable length is empty.
  int ValueToPixel(double v) const;

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

 private:
  void Normalize();
  void NotifyParent(WPARAM what);
  void Repaint();
  // A rectangle from `along0` to `along1` along the bar and `across0` to
  // `across1` across it, in client coordinates of the orientation.
  CRect BarRect(int along0, int across0, int along1, int across1) const;
  CPoint BarPoint(int along, int across) const;

  double m_min = 0.0;
  double m_max = 1.0;
  double m_left = 0.0;
  double m_right = 1.0;
  double m_visualMin = 0.0;
  double m_visualMax = 0.0;
  int m_arrowWidth = 10;
  BOOL m_horizontal = TRUE;
  BOOL m_visualMode = FALSE;
  BOOL m_inverted = FALSE;
  BOOL m_tracking = FALSE;
  int m_trackingWhat = 0;
  CRect m_leftThumbRect{0, 0, 0, 0};
  CRect m_rightThumbRect{0, 0, 0, 0};
  int m_usableLength = 0;
  int m_clickOffsetX = 0;
  int m_clickOffsetY = 0;
  CRect m_paintedClient{0, 0, 0, 0};  // the client area of the last paint
};
