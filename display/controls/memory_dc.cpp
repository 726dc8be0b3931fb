// The off-screen drawing context: construction prepares a bitmap of the
// painted area with the target's mapping, destruction copies it back in one
// blit. A printing target is drawn on directly.
#include "display/controls/memory_dc.h"

#include "platform/gdi/gdi.h"

// Buffers a screen paint and passes a printer paint straight through. The constructor picks the
// mode from the target's IsPrinting, and the destructor follows the same flag, so setup and
// teardown have to stay paired. On screen the drawing reaches the target in the destructor, so the
// target must outlive this object. The text and visibility overrides use m_hDC, which is the
// bitmap's context or the borrowed printer handle.
CMemoryDC::CMemoryDC(CDC* target, const RECT* rect) : m_targetDC(target) {
  m_offScreen = !target->IsPrinting();
  if (rect != nullptr) {
    m_rect = *rect;
  } else {
    target->GetClipBox(&m_rect);
  }

  if (m_offScreen) {
    CreateCompatibleDC(target);
    RECT device = m_rect;
    target->LPtoDP(&device);
    // Bitmaps are measured in pixels, hence the LPtoDP before this. It is made compatible with the
    // target because a fresh memory DC is monochrome and would yield a monochrome bitmap.
    m_bitmap.CreateCompatibleBitmap(target, device.right - device.left, device.bottom - device.top);
    m_oldBitmap = SelectObject(&m_bitmap);
    SetMapMode(target->GetMapMode());
    SetWindowExt(target->GetWindowExt());
    SetViewportExt(target->GetViewportExt());
    target->DPtoLP(&device);
    m_rect = device;
    // In MM_TEXT an area (10, 20, 110, 70) gets a 100 by 50 bitmap, and drawing at (10, 20) lands
    // on its pixel (0, 0).
    SetWindowOrg(m_rect.left, m_rect.top);
  } else {
    m_bPrinting = target->m_bPrinting;
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
  }

  FillSolidRect(&m_rect, target->GetBkColor());
}

CMemoryDC::~CMemoryDC() {
  if (m_offScreen) {
    m_targetDC->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this,
                       m_rect.left, m_rect.top, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a DC.
    SelectObject(m_oldBitmap);
  } else {
    // These handles belong to the target; left in place, CDC's destructor would delete them.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
  m_bitmap.DeleteObject();
  // CDC's destructor deletes the off-screen DC still held.
}

BOOL CMemoryDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CMemoryDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }
BOOL CMemoryDC::TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }

BOOL CMemoryDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx) {
  return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
}

CSize CMemoryDC::TabbedTextOut(int x, int y, LPCSTR text, int count, int stop_count, LPINT stops, int tab_origin) {
  return CSize(static_cast<DWORD>(::TabbedTextOutA(m_hDC, x, y, text, count, stop_count, stops, tab_origin)));
}

int CMemoryDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextA(m_hDC, text, count, rect, format);
}

int CMemoryDC::DrawTextEx(LPSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  return ::DrawTextExA(m_hDC, text, count, rect, format, params);
}

BOOL CMemoryDC::GrayString(CBrush* brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                           int height) {
  return ::GrayStringA(m_hDC, brush ? static_cast<HBRUSH>(*brush) : nullptr, output, data, count, x, y, width,
                       height);
}

int CMemoryDC::Escape(int escape, int count, LPCSTR input, LPVOID output) {
  return ::Escape(m_hDC, escape, count, input, output);
}
