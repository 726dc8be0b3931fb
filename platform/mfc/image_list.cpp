// CImageList over the GDI's image lists.
#include "platform/mfc/image_list.h"

#include "platform/mfc/dc.h"

// Keeps one image list handle in step with the calls that make, fill and free it. The Create
// overloads hand a new list to Attach, which refuses null or a second handle, so their result
// reports both kinds of failure. Add and Draw pass the held handle straight on.
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(CImageList* source) {
  if (!source) return FALSE;
  return Attach(ImageList_Duplicate(source->m_hImageList));
}

BOOL CImageList::Create(UINT bitmap_id, int cx, int grow, COLORREF mask) {
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(bitmap_id)) return FALSE;
  BITMAP bm{};
  bitmap.GetBitmap(&bm);
  // The test of cx comes first because the same expression divides by it; a 64 pixel wide bitmap
  // with cx 16 starts with room for 4 images.
  if (cx <= 0 || !Create(cx, bm.bmHeight, ILC_COLOR | ILC_MASK, bm.bmWidth / cx, grow)) return FALSE;
  if (Add(&bitmap, mask) < 0) {
    DeleteImageList();
    return FALSE;
  }
  return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (!list || m_hImageList) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach clears the member before the list is destroyed, so a second call returns FALSE.
  return ImageList_Destroy(Detach());
}

int CImageList::Add(CBitmap* image, CBitmap* mask) {
  if (!image) return -1;
  return ImageList_Add(m_hImageList, *image, mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF mask) {
  if (!image) return -1;
  return ImageList_AddMasked(m_hImageList, *image, mask);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) {
  if (!dc) return FALSE;
  return ImageList_Draw(m_hImageList, index, dc->m_hDC, at.x, at.y, style);
}
