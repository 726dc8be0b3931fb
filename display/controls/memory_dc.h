// CMemoryDC: a drawing context that stands in for a target CDC for one paint.
// On the screen it draws into a compatible bitmap of the painted area and
// copies it to the target in one BitBlt when it goes away, so owner drawing
// never flickers; on a printer it draws straight on the target.
#pragma once

#include "platform/mfc/dc.h"

class CMemoryDC : public CDC {
 public:
  // Prepares the context for `target` over `rect` (in the target's logical
  // coordinates), or over the target's clip box when `rect` is null. Off
  // screen the bitmap gets the target's mapping mode and extents and a window
  // origin at the area's top-left, so the caller draws with the target's
  // coordinates. The area starts filled with the target's background colour.
  explicit CMemoryDC(CDC* target, const RECT* rect = nullptr);
  // Off screen: copies the area to the target (SRCCOPY) and frees the bitmap
  // and the DC. Printing: lets go of the target's handles without deleting them.
  ~CMemoryDC() override;
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  // Text and visibility act on this object's own output handle (the bitmap
  // when off screen).
  BOOL PtVisible(int x, int y) const override;
  BOOL RectVisible(LPCRECT rect) const override;
  BOOL TextOut(int x, int y, LPCSTR text, int count) override;
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx) override;
  CSize TabbedTextOut(int x, int y, LPCSTR text, int count, int stop_count, LPINT stops, int tab_origin) override;
  int DrawText(LPCSTR text, int count, LPRECT rect, UINT format) override;
  int DrawTextEx(LPSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) override;
  BOOL GrayString(CBrush* brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                  int height) override;
  int Escape(int escape, int count, LPCSTR input, LPVOID output) override;

  using CDC::DrawText;
  using CDC::DrawTextEx;
  using CDC::ExtTextOut;
  using CDC::PtVisible;
  using CDC::TabbedTextOut;
  using CDC::TextOut;

  // The area covered, in the target's logical coordinates.
  const RECT& Area() const { return m_rect; }
  // Whether drawing goes to the off-screen bitmap (the target is not printing).
  BOOL IsOffScreen() const { return m_offScreen; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  CDC* m_targetDC = nullptr;
  RECT m_rect{};
  BOOL m_offScreen = FALSE;
};
