// Fuzz target of the GDI's resource readers: the packed DIB of a bitmap
// resource (as LoadBitmap and AfxLoadSysColorBitmap read it, and as an image
// list cut from it), an icon group and its icon images. Each block is handed
// over in a heap buffer of exactly its size, as the resource table does. The
// readers are called directly rather than through a registered resource: the
// table keeps every replaced entry for the life of the process, so one entry
// an input would grow memory and slow every look-up as fuzzing goes on.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/resource_images.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/image_list.h"
#include "tests/fuzz/gdi_fuzz_inputs.h"

namespace {

using Zav::gdi::ResourceBytes;
using zav_fuzz::gdi::ResourceParams;

ResourceBytes BytesOf(const std::vector<std::uint8_t>& block) {
  return block.empty() ? ResourceBytes{} : ResourceBytes{block.data(), block.size()};
}

void Show(HDC canvas, HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(canvas, 0, 0, 16, 16, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < sizeof(ResourceParams)) return 0;
  ResourceParams p;
  std::memcpy(&p, data, sizeof p);
  std::size_t at = sizeof p;
  std::array<std::vector<std::uint8_t>, zav_fuzz::gdi::kResourceBlocks> blocks;
  for (auto& block : blocks) {
    if (size - at < 2) break;
    const std::size_t n = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    at += 2;
    block.assign(data + at, data + at + n);
    at += n;
  }

  CDC canvas;
  canvas.CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old_target = SelectObject(canvas.m_hDC, target);

  CImageList list;
  HBITMAP bitmap = Zav::gdi::BitmapFromPackedDib(BytesOf(blocks[0]), false);
  if (bitmap) {
    Show(canvas.m_hDC, bitmap);
    // As CImageList::Create(bitmap id, cx, grow, mask) cuts the resource.
    CBitmap strip;
    strip.Attach(bitmap);
    BITMAP bm{};
    strip.GetBitmap(&bm);
    const int cx = std::max(1, static_cast<int>(p.image_width));
    if (list.Create(cx, bm.bmHeight, ILC_COLOR | ILC_MASK, bm.bmWidth / cx, 4) && list.Add(&strip, p.mask_color) >= 0) {
      for (int i = 0; i < std::min(list.GetImageCount(), 4); ++i) {
        list.Draw(&canvas, i, POINT{i, i}, i % 2 ? ILD_TRANSPARENT : ILD_NORMAL);
        IMAGEINFO info{};
        list.GetImageInfo(i, &info);
        HICON icon = list.ExtractIcon(i);
        if (icon) DestroyIcon(icon);
      }
    }
  }
  HBITMAP mapped = Zav::gdi::BitmapFromPackedDib(BytesOf(blocks[0]), true);
  if (mapped) {
    Show(canvas.m_hDC, mapped);
    DeleteObject(mapped);
  }

  HICON icon = Zav::gdi::IconFromGroupBytes(BytesOf(blocks[1]), [&blocks](WORD id) {
    return id >= 1 && id <= 4 ? BytesOf(blocks[id + 1]) : ResourceBytes{};
  });
  if (icon) {
    DrawIconEx(canvas.m_hDC, 1, 1, icon, p.draw_size, p.draw_size, 0, nullptr, DI_NORMAL);
    if (list.GetSafeHandle()) list.Add(icon);
    DestroyIcon(icon);
  }
  for (std::size_t i = 2; i < blocks.size(); ++i) {
    HICON image = Zav::gdi::IconFromImageBytes(BytesOf(blocks[i]));
    if (image) {
      DrawIconEx(canvas.m_hDC, 0, 0, image, 0, 0, 0, nullptr, DI_NORMAL);
      DestroyIcon(image);
    }
  }

  list.DeleteImageList();
  SelectObject(canvas.m_hDC, old_target);
  DeleteObject(target);
  return 0;
}
