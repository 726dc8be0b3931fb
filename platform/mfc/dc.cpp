// CDC: selection into output and attribute DCs, attributes set on both,
// drawing on the output DC, queries on the attribute DC, and the framework's
// own FillSolidRect and Draw3dRect.
#include "platform/mfc/dc.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace {

// Wraps Windows device contexts in CDC objects and keeps a per-thread map from handle to object.
// Attach enters an object in the permanent map and Detach removes it; FromHandle looks there first
// and otherwise makes a temporary wrapper that lasts until DeleteTempMap. Setters follow one
// pattern: the output DC is changed first if it differs from the attribute DC, then the attribute
// DC, whose previous value is the one returned. When both handles are the same, the call is
// therefore made once.
struct DcMaps {
  std::unordered_map<HDC, CDC*> permanent;
  std::unordered_map<HDC, std::unique_ptr<CDC>> temporary;
};

DcMaps& dc_maps() {
  // Each thread has its own maps, so an object attached on one thread is not found by FromHandle
  // on another, and DeleteTempMap clears only the calling thread's wrappers.
  thread_local DcMaps instance;
  return instance;
}

}  // namespace

CDC::~CDC() {
  // Detach runs first so that the map entry is gone before the handle dies. Only the output DC is
  // deleted; a separate attribute DC is merely forgotten. In a destructor the virtual Release
  // calls reach CDC's own versions, not those of a derived class.
  if (m_hDC) ::DeleteDC(Detach());
}

// The result may be a temporary wrapper, so callers must not keep it past DeleteTempMap. Until
// then, repeated calls for the same handle give the same object.
CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  DcMaps& m = dc_maps();
  if (auto it = m.permanent.find(dc); it != m.permanent.end()) return it->second;
  if (auto it = m.temporary.find(dc); it != m.temporary.end()) return it->second.get();
  auto wrapper = std::make_unique<CDC>();
  // The handles are set directly instead of through Attach, which would enter the wrapper in the
  // permanent map.
  wrapper->m_hDC = wrapper->m_hAttribDC = dc;
  CDC* raw = wrapper.get();
  m.temporary.emplace(dc, std::move(wrapper));
  return raw;
}

void CDC::DeleteTempMap() {
  DcMaps& m = dc_maps();
  // The wrappers do not own their DCs. Without clearing the handles first, the destructors run by
  // clear() would delete DCs that belong to others.
  for (auto& [dc, wrapper] : m.temporary) wrapper->m_hDC = wrapper->m_hAttribDC = nullptr;
  m.temporary.clear();
}

// A later Attach of the same handle by another CDC replaces the map entry, and FromHandle then
// gives that newer object.
BOOL CDC::Attach(HDC dc) {
  if (!dc || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = dc;
  dc_maps().permanent[dc] = this;
  return TRUE;
}

HDC CDC::Detach() {
  // Read before the Release calls below, which set the member to null.
  HDC dc = m_hDC;
  if (dc) {
    DcMaps& m = dc_maps();
    auto it = m.permanent.find(dc);
    // The entry may meanwhile belong to another CDC attached to the same handle, and that one must
    // stay.
    if (it != m.permanent.end() && it->second == this) m.permanent.erase(it);
  }
  ReleaseAttribDC();
  ReleaseOutputDC();
  return dc;
}

// A null `dc` asks Windows for a memory DC compatible with the screen. If creation fails, Attach
// gets null and returns FALSE.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

// Returns the attribute DC's level when both handles are the same. Two separate DCs can be at
// different levels, say 3 and 1, so no single number fits both and -1 stands for the latest save
// on each. Saves and restores must then be paired, innermost first.
int CDC::SaveDC() {
  int level = 0;
  if (m_hAttribDC) level = ::SaveDC(m_hAttribDC);
  if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) level = -1;  // -1: the last one, on both
  return level;
}

BOOL CDC::RestoreDC(int saved) {
  BOOL ok = TRUE;
  if (m_hDC != m_hAttribDC) ok = ::RestoreDC(m_hDC, saved);
  // The call stands before `&& ok` so that the attribute DC is restored even when the output DC
  // failed; the other order would skip it.
  if (m_hAttribDC) ok = ::RestoreDC(m_hAttribDC, saved) && ok;
  return ok;
}

// Selects into both DCs so that text measured on the attribute DC uses the same font as text drawn
// on the output DC. With separate DCs the object returned is the one the attribute DC held. Null
// comes back when there is no DC.
HGDIOBJ CDC::SelectHandle(HGDIOBJ object) {
  HGDIOBJ old = nullptr;
  if (m_hDC != m_hAttribDC) old = ::SelectObject(m_hDC, object);
  if (m_hAttribDC) old = ::SelectObject(m_hAttribDC, object);
  return old;
}

CPen* CDC::SelectObject(CPen* pen) {
  // The cast is not checked at run time. It rests on GDI handing back an object of the same kind
  // as the one selected, here a pen; the brush, font and bitmap versions rest on the same rule.
  return static_cast<CPen*>(CGdiObject::FromHandle(SelectHandle(pen ? pen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return static_cast<CBrush*>(CGdiObject::FromHandle(SelectHandle(brush ? brush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return static_cast<CFont*>(CGdiObject::FromHandle(SelectHandle(font ? font->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(SelectHandle(bitmap ? bitmap->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(SelectHandle(object ? object->m_hObject : nullptr));
}
// Unlike the other overloads, this returns the kind of the resulting clip region, not a previous
// object, so there is nothing to select back.
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ stock = ::GetStockObject(index);
  // An invalid index gives no stock object, and the current selection then stays as it was.
  if (!stock) return nullptr;
  return CGdiObject::FromHandle(SelectHandle(stock));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL force_background) {
  HPALETTE p = palette ? static_cast<HPALETTE>(*palette) : nullptr;
  // Palettes go to the output DC only, as does RealizePalette; the attribute DC is not touched.
  return CPalette::FromHandle(::SelectPalette(m_hDC, p, force_background));
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

COLORREF CDC::SetTextColor(COLORREF color) {
  // CLR_INVALID is returned when neither handle is set. The setters below likewise start from a
  // failure value or zeros.
  COLORREF old = CLR_INVALID;
  if (m_hDC != m_hAttribDC) old = ::SetTextColor(m_hDC, color);
  if (m_hAttribDC) old = ::SetTextColor(m_hAttribDC, color);
  return old;
}
COLORREF CDC::SetBkColor(COLORREF color) {
  COLORREF old = CLR_INVALID;
  if (m_hDC != m_hAttribDC) old = ::SetBkColor(m_hDC, color);
  if (m_hAttribDC) old = ::SetBkColor(m_hAttribDC, color);
  return old;
}
int CDC::SetBkMode(int mode) {
  int old = 0;
  if (m_hDC != m_hAttribDC) old = ::SetBkMode(m_hDC, mode);
  if (m_hAttribDC) old = ::SetBkMode(m_hAttribDC, mode);
  return old;
}
UINT CDC::SetTextAlign(UINT align) {
  UINT old = GDI_ERROR_UINT;
  if (m_hDC != m_hAttribDC) old = ::SetTextAlign(m_hDC, align);
  if (m_hAttribDC) old = ::SetTextAlign(m_hAttribDC, align);
  return old;
}
int CDC::SetStretchBltMode(int mode) {
  int old = 0;
  if (m_hDC != m_hAttribDC) old = ::SetStretchBltMode(m_hDC, mode);
  if (m_hAttribDC) old = ::SetStretchBltMode(m_hAttribDC, mode);
  return old;
}
int CDC::SetMapMode(int mode) {
  int old = 0;
  if (m_hDC != m_hAttribDC) old = ::SetMapMode(m_hDC, mode);
  if (m_hAttribDC) old = ::SetMapMode(m_hAttribDC, mode);
  return old;
}

// The previous origin comes back as (0, 0) when there is no DC.
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old{};
  if (m_hDC != m_hAttribDC) ::SetWindowOrgEx(m_hDC, x, y, &old);
  if (m_hAttribDC) ::SetWindowOrgEx(m_hAttribDC, x, y, &old);
  return old;
}
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old{};
  if (m_hDC != m_hAttribDC) ::SetViewportOrgEx(m_hDC, x, y, &old);
  if (m_hAttribDC) ::SetViewportOrgEx(m_hAttribDC, x, y, &old);
  return old;
}
CSize CDC::SetWindowExt(int x, int y) {
  SIZE old{};
  if (m_hDC != m_hAttribDC) ::SetWindowExtEx(m_hDC, x, y, &old);
  if (m_hAttribDC) ::SetWindowExtEx(m_hAttribDC, x, y, &old);
  return old;
}
CSize CDC::SetViewportExt(int x, int y) {
  SIZE old{};
  if (m_hDC != m_hAttribDC) ::SetViewportExtEx(m_hDC, x, y, &old);
  if (m_hAttribDC) ::SetViewportExtEx(m_hAttribDC, x, y, &old);
  return old;
}
CPoint CDC::GetWindowOrg() const {
  POINT p{};
  ::GetWindowOrgEx(m_hAttribDC, &p);
  return p;
}
CPoint CDC::GetViewportOrg() const {
  POINT p{};
  ::GetViewportOrgEx(m_hAttribDC, &p);
  return p;
}
CSize CDC::GetWindowExt() const {
  SIZE s{};
  ::GetWindowExtEx(m_hAttribDC, &s);
  return s;
}
CSize CDC::GetViewportExt() const {
  SIZE s{};
  ::GetViewportExtEx(m_hAttribDC, &s);
  return s;
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
  int result = ERROR_REGION;
  if (m_hDC != m_hAttribDC) result = ::IntersectClipRect(m_hDC, l, t, r, b);
  if (m_hAttribDC) result = ::IntersectClipRect(m_hAttribDC, l, t, r, b);
  return result;
}

// A null `region` removes the clipping. Windows works on a copy of the region, so the caller still
// owns its CRgn.
int CDC::SelectClipRgn(CRgn* region) {
  HRGN r = region ? static_cast<HRGN>(*region) : nullptr;
  int result = ERROR_REGION;
  if (m_hDC != m_hAttribDC) result = ::SelectClipRgn(m_hDC, r);
  if (m_hAttribDC) result = ::SelectClipRgn(m_hAttribDC, r);
  return result;
}

// Visibility is asked of the output DC, unlike the other queries, because its clip region decides
// what gets drawn.
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

CPoint CDC::MoveTo(int x, int y) {
  POINT old{};
  if (m_hDC != m_hAttribDC) ::MoveToEx(m_hDC, x, y, &old);
  if (m_hAttribDC) ::MoveToEx(m_hAttribDC, x, y, &old);
  return old;
}

CPoint CDC::GetCurrentPosition() const {
  POINT p{};
  ::GetCurrentPositionEx(m_hAttribDC, &p);
  return p;
}

BOOL CDC::LineTo(int x, int y) {
  // The line is drawn on the output DC only, so the attribute DC's position is moved to the end
  // point by hand; otherwise GetCurrentPosition would still report the start.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
  return ::LineTo(m_hDC, x, y);
}

// Uses opaque text output with no characters, which paints the rectangle in the background colour
// without needing a brush.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF top_left, COLORREF bottom_right) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, top_left, bottom_right);
}

// For x 10, y 20, cx 5, cy 4 the first two calls fill row 20 from column 10 to 13 and column 10
// from row 20 to 22. Each stops one short, leaving the top right and bottom left corners to
// `bottom_right`.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right) {
  FillSolidRect(x, y, cx - 1, 1, top_left);
  FillSolidRect(x, y, 1, cy - 1, top_left);
  // A width of -1 makes the rectangle run back from the far edge: with the numbers above, left 15
  // and right 14 cover column 14. The next call covers row 23 in the same way.
  FillSolidRect(x + cx, y, -1, cy, bottom_right);
  FillSolidRect(x, y + cy, cx, -1, bottom_right);
}

// `source` may be null for raster operations that use no source, such as PATCOPY.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, sw, sh, rop);
}

BOOL CDC::ScrollDC(int dx, int dy, LPCRECT scroll, LPCRECT clip, CRgn* update, LPRECT update_rect) {
  return ::ScrollDC(m_hDC, dx, dy, scroll, clip, update ? static_cast<HRGN>(*update) : nullptr, update_rect);
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx) {
  return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
}

CSize CDC::TabbedTextOut(int x, int y, LPCSTR text, int count, int stop_count, LPINT stops, int tab_origin) {
  // The result packs the width in the low word and the height in the high word; the cast to DWORD
  // picks the CSize constructor that unpacks them.
  return CSize(static_cast<DWORD>(::TabbedTextOutA(m_hDC, x, y, text, count, stop_count, stops, tab_origin)));
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextA(m_hDC, text, count, rect, format);
}

int CDC::DrawTextEx(LPSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  return ::DrawTextExA(m_hDC, text, count, rect, format, params);
}

int CDC::DrawTextEx(const CString& text, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  // The API takes a writable buffer, so it gets a copy and the caller's string stays unchanged.
  std::string copy(text.GetString(), static_cast<std::size_t>(text.GetLength()));
  return DrawTextEx(copy.data(), text.GetLength(), rect, format, params);
}

BOOL CDC::GrayString(CBrush* brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                     int height) {
  return ::GrayStringA(m_hDC, brush ? static_cast<HBRUSH>(*brush) : nullptr, output, data, count, x, y, width,
                       height);
}

int CDC::Escape(int escape, int count, LPCSTR input, LPVOID output) {
  return ::Escape(m_hDC, escape, count, input, output);
}

// Measures with the font selected in the attribute DC, which SelectHandle keeps in step with the
// output DC.
CSize CDC::GetTextExtent(LPCSTR text, int count) const {
  SIZE s{};
  ::GetTextExtentPoint32A(m_hAttribDC, text, count, &s);
  return s;
}

CSize CDC::GetTabbedTextExtent(LPCSTR text, int count, int stop_count, LPINT stops) const {
  return CSize(::GetTabbedTextExtentA(m_hAttribDC, text, count, stop_count, stops));
}

int CDC::StartDoc(LPCSTR name) {
  // Zeroed so that the fields not set here are null; with no output name, the job goes to the
  // device of the DC itself.
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = name;
  return ::StartDocA(m_hDC, &info);
}
