// The byte layouts of the GDI fuzz inputs, shared by the fuzz targets and the
// test that writes their seeds: a fixed block of call parameters, then the
// caller's bytes (a BITMAPINFO and its pixels, resource blocks, or text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zav_fuzz::gdi {

#pragma pack(push, 1)
// gdi_dib: these parameters, then a BITMAPINFO (header, masks, colour table
// as its header declares them) and then the pixel bytes.
struct DibParams {
  std::uint8_t flags;     // kMonochromeCanvas | kInit | kMappedOrigin
  std::uint8_t rop;       // the ROP3 code of StretchDIBits
  std::int16_t x, y, width, height;                      // StretchDIBits destination
  std::int16_t source_x, source_y, source_width, source_height;
  std::uint16_t start, lines;                            // SetDIBits and GetDIBits rows
  std::int8_t origin_x, origin_y;                        // viewport origin with kMappedOrigin
};
// gdi_resource: these parameters, then up to six blocks, each a 16-bit
// little-endian length and its bytes: the RT_BITMAP packed DIB, the
// RT_GROUP_ICON directory and the RT_ICON images of ids 1 .. 4.
struct ResourceParams {
  std::uint8_t image_width;  // CImageList image width (0 counts as 1)
  std::uint8_t draw_size;    // DrawIconEx size (0: the icon's own)
  std::uint16_t reserved;
  std::uint32_t mask_color;  // CImageList mask colour
};
// gdi_text: these parameters, then the text (ANSI bytes; the same bytes as
// little-endian UTF-16 units for the W forms).
struct TextParams {
  std::uint32_t format;       // DrawText format
  std::int16_t font_height;   // CreateFont height (logical units), modulo 160
  std::uint8_t escapement;    // 0 .. 3: 0, 900, 1800, 2700
  std::uint8_t style;         // bit 0 bold, 1 italic, 2 underline, 3 TA_BOTTOM, 4 OPAQUE, 5 TA_UPDATECP
  std::int16_t left, top, right, bottom;  // DrawText rectangle
  std::int16_t stops[3];      // tab stops
  std::uint8_t stop_count;    // 0 .. 3
  std::int8_t tab_length;     // DrawTextEx tab length
  std::int16_t x, y;          // TabbedTextOut, ExtTextOut position
};
#pragma pack(pop)
static_assert(sizeof(TextParams) == 28, "text fuzz parameters are 28 bytes");
static_assert(sizeof(DibParams) == 24, "DIB fuzz parameters are 24 bytes");
static_assert(sizeof(ResourceParams) == 8, "resource fuzz parameters are 8 bytes");

inline constexpr std::uint8_t kMonochromeCanvas = 1;
inline constexpr std::uint8_t kInit = 2;
inline constexpr std::uint8_t kMappedOrigin = 4;
inline constexpr std::size_t kResourceBlocks = 6;

template <class T>
std::string BytesOf(const T& value) {
  std::string s(sizeof value, '\0');
  std::memcpy(s.data(), &value, sizeof value);
  return s;
}

// One resource block as the gdi_resource input holds it.
inline std::string ResourceBlock(const std::string& bytes) {
  const auto n = static_cast<std::uint16_t>(bytes.size());
  return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + bytes.substr(0, n);
}

}  // namespace zav_fuzz::gdi
