// The permanent and temporary maps behind CGdiObject::FromHandle, and the
// members of the GDI object classes that need more than one call.
#include "platform/mfc/gdi_object.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/mfc/dc.h"

namespace {

// Ties GDI handles to their C++ wrappers, so that FromHandle can give back the object that holds a
// handle. Attach enters an object in the permanent map, which does not own it, and Detach takes it
// out; the temporary map owns the wrappers FromHandle makes for other handles, until
// DeleteTempMap. The creation members pass their new handle to Attach, directly or through another
// member.
struct Maps {
  std::unordered_map<HGDIOBJ, CGdiObject*> permanent;
  std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporary;
};

Maps& maps() {
  // Each thread has its own maps, so FromHandle does not find an object attached on another
  // thread, and Detach has to run on the attaching thread to remove the entry.
  thread_local Maps instance;
  return instance;
}

std::unique_ptr<CGdiObject> WrapperFor(HGDIOBJ handle) {
  switch (::GetObjectType(handle)) {
    case OBJ_PEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    case OBJ_PAL: return std::make_unique<CPalette>();
    default: return std::make_unique<CGdiObject>();
  }
}

}  // namespace

CGdiObject::~CGdiObject() {
  // A handle the GDI refuses to delete (still selected) is let go, not kept.
  if (!DeleteObject()) Detach();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  if (!handle) return nullptr;
  Maps& m = maps();
  if (auto it = m.permanent.find(handle); it != m.permanent.end()) return it->second;
  if (auto it = m.temporary.find(handle); it != m.temporary.end()) return it->second.get();
  auto wrapper = WrapperFor(handle);
  // The handle is stored directly, not through Attach, which would enter this borrowed wrapper in
  // the permanent map.
  wrapper->m_hObject = handle;
  CGdiObject* raw = wrapper.get();
  m.temporary.emplace(handle, std::move(wrapper));
  return raw;
}

void CGdiObject::DeleteTempMap() {
  Maps& m = maps();
  // Each handle is cleared first because ~CGdiObject would otherwise delete a GDI object the
  // wrapper merely borrowed. Pointers from FromHandle to temporary wrappers dangle after the
  // clear.
  for (auto& [handle, wrapper] : m.temporary) wrapper->m_hObject = nullptr;
  m.temporary.clear();
}

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  // A failed GDI creation arrives here as a null handle and so becomes the caller's FALSE.
  if (!handle || m_hObject) return FALSE;
  m_hObject = handle;
  maps().permanent[handle] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  if (handle) {
    Maps& m = maps();
    auto it = m.permanent.find(handle);
    // Attaching the same handle to a second object replaces the map entry; the check keeps the
    // first object from removing its successor's.
    if (it != m.permanent.end() && it->second == this) m.permanent.erase(it);
  }
  m_hObject = nullptr;
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // On refusal the handle stays attached, so the caller can deselect it and try again.
  if (!::DeleteObject(m_hObject)) return FALSE;
  Detach();
  return TRUE;
}

int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

BOOL CGdiObject::CreateStockObject(int index) {
  // Stock objects are attached without an entry in the permanent map's
  // ownership sense: deleting them is a no-op in the GDI.
  return Attach(::GetStockObject(index));
}

BOOL CFont::CreatePointFont(int point_size, LPCSTR face, CDC* dc) {
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  // Still in tenths of a point here (120 is 12 points); CreatePointFontIndirect converts it.
  lf.lfHeight = point_size;
  // lf starts zeroed, so copying at most LF_FACESIZE - 1 characters leaves a terminator even for a
  // long name.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* font, CDC* dc) {
  if (!font) return FALSE;
  LOGFONTA lf = *font;
  HDC attrib = dc ? dc->m_hAttribDC : nullptr;
  HDC screen = attrib ? nullptr : ::GetDC(nullptr);
  HDC use = attrib ? attrib : screen;
  // Tenths of a point to pixels through the device's vertical resolution.
  POINT pt{0, ::MulDiv(::GetDeviceCaps(use, LOGPIXELSY), lf.lfHeight, 720)};
  // DPtoLP also applies the window and viewport origins; subtracting the converted origin leaves
  // the height alone.
  POINT origin{0, 0};
  ::DPtoLP(use, &pt, 1);
  ::DPtoLP(use, &origin, 1);
  // A negative height asks for character height rather than cell height. At 96 dpi with a
  // one-to-one mapping, 120 gives 96 * 120 / 720 = 16, stored as -16.
  lf.lfHeight = -std::abs(pt.y - origin.y);
  if (screen) ::ReleaseDC(nullptr, screen);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT id) { return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(id))); }

BOOL CBitmap::LoadBitmap(LPCSTR name) { return Attach(::LoadBitmapA(nullptr, name)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  if (!dc) return FALSE;
  return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}
