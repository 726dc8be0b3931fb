// Fuzz target of the GDI's text readers: DrawText(Ex) with any format flags,
// tabbed text with its stops, ExtTextOut with per-character advances and the
// W forms, on text taken from the input, in a font of the input's height,
// weight and escapement, drawn onto a small memory DC.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/fuzz/gdi_fuzz_inputs.h"

namespace {

using zav_fuzz::gdi::TextParams;

// Texts beyond this are cut: every call is linear in the length.
constexpr std::size_t kMaxText = 4096;
// Font heights are the program's choice, not the text's: kept to sizes a
// display uses, since each size's glyphs are rendered whole and kept.
constexpr int kMaxFontHeight = 160;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < sizeof(TextParams)) return 0;
  TextParams p;
  std::memcpy(&p, data, sizeof p);
  const std::size_t length = std::min(size - sizeof p, kMaxText);
  // Exactly the text's bytes, so a read past `count` is caught.
  std::vector<char> text(data + sizeof p, data + sizeof p + length);
  // The W forms take UTF-16 units: two bytes each, lone surrogates included.
  std::vector<WCHAR> wide(length / 2);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<WCHAR>(static_cast<std::uint8_t>(text[2 * i]) | (static_cast<std::uint8_t>(text[2 * i + 1]) << 8));
  }
  const int count = static_cast<int>(length);
  const int wide_count = static_cast<int>(wide.size());
  std::vector<INT> dx(length);
  for (std::size_t i = 0; i < length; ++i) dx[i] = static_cast<std::int8_t>(text[i]);
  const INT stops[3] = {p.stops[0], p.stops[1], p.stops[2]};
  const int stop_count = p.stop_count % 4;

  HDC dc = CreateCompatibleDC(nullptr);
  static HDC screen = GetDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(screen, 64, 32);
  HGDIOBJ old_target = SelectObject(dc, target);
  HFONT font = CreateFontA(p.font_height % kMaxFontHeight, 0, (p.escapement % 4) * 900, 0, (p.style & 1) ? FW_BOLD : FW_NORMAL,
                           (p.style >> 1) & 1, (p.style >> 2) & 1, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old_font = SelectObject(dc, font);
  SetTextAlign(dc, ((p.style & 8) ? TA_BOTTOM : TA_TOP) | ((p.style & 32) ? TA_UPDATECP : 0));
  SetBkMode(dc, (p.style & 16) ? OPAQUE : TRANSPARENT);

  RECT rect{p.left, p.top, p.right, p.bottom};
  DrawTextA(dc, text.data(), count, &rect, p.format);
  RECT wide_rect{p.left, p.top, p.right, p.bottom};
  DrawTextW(dc, wide.data(), wide_count, &wide_rect, p.format);
  // DrawTextEx on the text up to its zero byte (count -1).
  std::vector<char> terminated(text);
  terminated.push_back('\0');
  DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), p.tab_length, p.stops[0] % 64, p.stops[1] % 64, 0};
  RECT ex_rect{p.left, p.top, p.right, p.bottom};
  DrawTextExA(dc, terminated.data(), -1, &ex_rect, p.format, &params);

  TabbedTextOutA(dc, p.x, p.y, text.data(), count, stop_count, stop_count ? stops : nullptr, p.stops[2]);
  GetTabbedTextExtentW(dc, wide.data(), wide_count, stop_count, stop_count ? stops : nullptr);
  const RECT clip{0, 0, p.right, p.bottom};
  ExtTextOutA(dc, p.x, p.y, ETO_CLIPPED | ETO_OPAQUE, &clip, text.data(), static_cast<UINT>(count), dx.data());
  SIZE extent{};
  GetTextExtentPoint32W(dc, wide.data(), wide_count, &extent);
  TextOutW(dc, p.y, p.x, wide.data(), wide_count);

  SelectObject(dc, old_font);
  DeleteObject(font);
  SelectObject(dc, old_target);
  DeleteObject(target);
  DeleteDC(dc);
  return 0;
}
