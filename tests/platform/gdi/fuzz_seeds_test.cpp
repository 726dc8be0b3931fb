// Writes the seeds of the GDI fuzz targets (gdi_dib, gdi_resource, gdi_text) from small
// builders: run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. The
// seeds meant to be valid are also read here, so a seed the GDI refuses by
// mistake is noticed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/resource_images.h"
#include "tests/fuzz/gdi_fuzz_inputs.h"

namespace {

namespace zf = zav_fuzz::gdi;
using Seeds = std::vector<std::pair<std::string, std::string>>;

// Describes one DIB header field by field, with nothing checked, so that headers meant to be
// refused can be built the same way as good ones. A negative height means the rows are stored
// top-down.
struct DibSpec {
  LONG width = 5;
  LONG height = 3;
  WORD bits = 8;
  DWORD compression = BI_RGB;
  DWORD size = sizeof(BITMAPINFOHEADER);
  DWORD colors_used = 0;
  WORD planes = 1;
  std::vector<DWORD> masks;  // after a 40-byte header, or inside a larger one
};

// Builds a DibSpec in one expression. The masks stay empty, so a caller using BI_BITFIELDS sets
// them afterwards.
DibSpec Spec(LONG width, LONG height, WORD bits, DWORD compression = BI_RGB, DWORD size = sizeof(BITMAPINFOHEADER),
             DWORD colors_used = 0, WORD planes = 1) {
  DibSpec s;
  s.width = width, s.height = height, s.bits = bits, s.compression = compression, s.size = size;
  s.colors_used = colors_used, s.planes = planes;
  return s;
}

// A BITMAPINFO with its masks and a colour table of distinct colours, then
// pixels of a repeating pattern.
std::string Dib(const DibSpec& s) {
  // The full 40 bytes are written even when s.size claims fewer, as the 12-byte core header seed
  // does. The image size field stays 0.
  BITMAPINFOHEADER h{s.size, s.width, s.height, s.planes, s.bits, s.compression, 0, 0, 0, s.colors_used, 0};
  std::string header = zf::BytesOf(h);
  std::string extra;
  for (DWORD m : s.masks) extra += zf::BytesOf(m);
  if (s.size > sizeof h) {
    // The fields of a larger header, masks first as in the version 4 and 5 headers.
    extra.resize(s.size - sizeof h, '\0');
  }
  std::string table;
  // Up to 8 bits, a count of 0 means the full table of 2^bits entries. Above 8 bits a table exists
  // only when colors_used asks for one, so the 24-bit seed with a count of 2 gets two entries
  // before its pixels.
  const std::size_t colors = s.bits <= 8 ? (s.colors_used ? s.colors_used : (1u << s.bits)) : s.colors_used;
  // The cap limits the bytes written, not the header's claim: with colors_used at 300 the header
  // says 300 while 256 entries follow.
  for (std::size_t i = 0; i < colors && i < 256; ++i) {
    const RGBQUAD q{static_cast<BYTE>(i * 37), static_cast<BYTE>(i * 91), static_cast<BYTE>(255 - i * 13), 0};
    table += zf::BytesOf(q);
  }
  const LONG rows = s.height < 0 ? -s.height : s.height;
  // Rows are padded to whole 32-bit words: 5 pixels of 8 bits are 40 bits, (40 + 31) / 32 = 2
  // words, so 8 bytes. A width of zero or less counts as 1.
  const std::size_t row_bytes = ((static_cast<std::size_t>(s.width > 0 ? s.width : 1) * s.bits + 31) / 32) * 4;
  // A height of 0, or of 64 rows and more, still gets one row, which keeps the seeds small and
  // never without pixel bytes.
  std::string pixels(row_bytes * static_cast<std::size_t>(rows > 0 && rows < 64 ? rows : 1), '\0');
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i * 29 + 7);
  return header + extra + table + pixels;
}

// Parameters for drawing a w × h source into a 16 × 12 destination; fields not set here stay zero.
// The scan line count is the height without its sign.
zf::DibParams Stretch(std::int16_t w, std::int16_t h, std::uint8_t rop = 0xCC, std::uint8_t flags = zf::kInit) {
  zf::DibParams p{};
  p.flags = flags;
  p.rop = rop;
  p.width = 16, p.height = 12;
  p.source_width = w, p.source_height = h;
  p.lines = static_cast<std::uint16_t>(h < 0 ? -h : h);
  return p;
}

// One corpus file: the parameters and the DIB they go with. `valid` speaks of the DIB alone,
// whether CreateDIBSection must accept it, and not of the parameters.
struct DibSeed {
  std::string name;
  zf::DibParams params;
  DibSpec spec;
  bool valid;
};

std::vector<DibSeed> DibSeeds() {
  std::vector<DibSeed> seeds;
  for (WORD bits : {1, 4, 8, 16, 24, 32}) {
    seeds.push_back({"bits" + std::to_string(bits) + ".dib", Stretch(5, 3), Spec(5, 3, bits), true});
  }
  // The table has six colours, but the pixel bytes start at 7, so some indices point past its end.
  DibSpec top_down = Spec(7, -4, 8);
  top_down.colors_used = 6;
  zf::DibParams mirrored = Stretch(7, 4, 0x66, zf::kMappedOrigin);
  mirrored.x = 15, mirrored.width = -16, mirrored.origin_x = -3, mirrored.origin_y = 2;
  seeds.push_back({"top_down_short_table_mirrored.dib", mirrored, top_down, true});
  DibSpec mono = Spec(9, 2, 1);
  seeds.push_back({"mono_onto_monochrome_canvas.dib", Stretch(9, 2, 0xB8, zf::kMonochromeCanvas), mono, true});
  // With a 40-byte header the three masks stand between the header and the pixels, as BI_BITFIELDS
  // requires.
  DibSpec rgb565 = Spec(4, 2, 16, BI_BITFIELDS);
  rgb565.masks = {0xF800, 0x07E0, 0x001F};
  seeds.push_back({"bitfields16_565.dib", Stretch(4, 2), rgb565, true});
  DibSpec bgr32 = Spec(3, -3, 32, BI_BITFIELDS);
  bgr32.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
  seeds.push_back({"bitfields32_swapped.dib", Stretch(3, 3, 0x88), bgr32, true});
  // In a 124-byte header the masks are fields of the header itself, at offset 40. Dib() writes
  // them there and fills the other 72 bytes with zeros.
  DibSpec v5 = Spec(4, 2, 32, BI_BITFIELDS, 124);
  v5.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
  seeds.push_back({"v5_header_bitfields.dib", Stretch(4, 2), v5, true});
  DibSpec v4 = Spec(3, 2, 4, BI_RGB, 108);
  v4.colors_used = 3;
  zf::DibParams partial = Stretch(3, 2);
  // The rows asked for run past the image: five from row 1 where the DIB has only two. The source
  // also begins one pixel left of the image.
  partial.start = 1, partial.lines = 5, partial.source_x = -1, partial.source_y = 1;
  seeds.push_back({"v4_header_partial_rows.dib", partial, v4, true});
  DibSpec table_at_24 = Spec(2, 2, 24);
  table_at_24.colors_used = 2;
  seeds.push_back({"unused_table_at_24.dib", Stretch(2, 2), table_at_24, true});
  // Headers every entry point refuses before reading pixels.
  seeds.push_back({"core_header.dib", Stretch(2, 2), Spec(2, 2, 8, BI_RGB, 12), false});
  seeds.push_back({"two_planes.dib", Stretch(2, 2), Spec(2, 2, 24, BI_RGB, 40, 0, 2), false});
  seeds.push_back({"too_many_colours.dib", Stretch(2, 2), Spec(2, 2, 8, BI_RGB, 40, 300), false});
  // BI_BITFIELDS is defined for 16 and 32 bits only.
  seeds.push_back({"bitfields_at_24.dib", Stretch(2, 2), Spec(2, 2, 24, BI_BITFIELDS), false});
  seeds.push_back({"run_length.dib", Stretch(2, 2), Spec(2, 2, 8, BI_RLE8), false});
  seeds.push_back({"height_zero.dib", Stretch(2, 0), Spec(2, 0, 8), false});
  seeds.push_back({"wide.dib", Stretch(2, 1), Spec(40000, 1, 1), false});
  return seeds;
}

// A 4-bit packed DIB strip of `width` × 2 in black, grey, silver and white
// columns, as toolbar bitmaps are drawn.
std::string ToolbarStrip(LONG width) {
  BITMAPINFOHEADER h{sizeof h, width, 2, 1, 4, BI_RGB, 0, 0, 0, 4, 0};
  std::string s = zf::BytesOf(h);
  const RGBQUAD table[4] = {{0, 0, 0, 0}, {128, 128, 128, 0}, {192, 192, 192, 0}, {255, 255, 255, 0}};
  for (const RGBQUAD& q : table) s += zf::BytesOf(q);
  const std::size_t row_bytes = ((static_cast<std::size_t>(width) * 4 + 31) / 32) * 4;
  for (int y = 0; y < 2; ++y) {
    std::string row(row_bytes, '\0');
    // The left pixel of each pair goes in the high four bits: columns 0 to 3 have indices 0 to 3
    // and give the bytes 0x01, 0x23.
    for (LONG x = 0; x < width; ++x) row[x / 2] |= static_cast<char>((x % 4) << ((x % 2) ? 0 : 4));
    s += row;
  }
  return s;
}

// An icon image of side n: colour rows of `bits` then the AND mask.
std::string IconImage(LONG n, WORD bits) {
  // An icon's header gives twice the real height, as it counts the colour rows and the mask rows
  // together.
  BITMAPINFOHEADER h{sizeof h, n, 2 * n, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
  std::string s = zf::BytesOf(h);
  if (bits <= 8) {
    for (unsigned i = 0; i < (1u << bits); ++i) s += zf::BytesOf(RGBQUAD{static_cast<BYTE>(i * 17), 0, 200, 0});
  }
  const std::size_t row_bytes = ((static_cast<std::size_t>(n) * bits + 31) / 32) * 4;
  for (std::size_t i = 0; i < row_bytes * n; ++i) s += static_cast<char>(bits == 32 && i % 4 == 3 ? (i % 8 ? 255 : 0) : i * 5);
  // The mask has one bit a pixel and its own padding to 32 bits: a side of 48 takes 8 bytes a row,
  // a side of 16 takes 4.
  const std::size_t mask_row = ((static_cast<std::size_t>(n) + 31) / 32) * 4;
  for (LONG y = 0; y < n; ++y) s += std::string(mask_row, static_cast<char>(y % 2 ? 0xA5 : 0x00));
  return s;
}

// An icon group naming images (side, bits, id).
std::string IconGroup(const std::vector<std::tuple<BYTE, WORD, WORD>>& entries) {
  // A 6-byte header (reserved, type 1 for icons, count), then 14 bytes an entry. The image size in
  // each entry is left at 0.
  std::string s = zf::BytesOf(std::array<WORD, 3>{0, 1, static_cast<WORD>(entries.size())});
  for (const auto& [side, bits, id] : entries) {
    s += std::string{static_cast<char>(side), static_cast<char>(side), 0, 0};
    s += zf::BytesOf(WORD{1}) + zf::BytesOf(bits) + zf::BytesOf(DWORD{0}) + zf::BytesOf(id);
  }
  return s;
}

std::string Resources(zf::ResourceParams p, const std::vector<std::string>& blocks) {
  std::string s = zf::BytesOf(p);
  for (const std::string& b : blocks) s += zf::ResourceBlock(b);
  return s;
}

// Blocks count by position: the strip, the group, then the images, with id n at index n + 1. Empty
// strings hold places, so the image with id 4 comes after three of them. Cutting the group to 20
// bytes leaves its header and one entry while the count still says three.
Seeds ResourceSeeds() {
  const zf::ResourceParams p{2, 0, 0, RGB(192, 192, 192)};
  const std::string group = IconGroup({{16, 4, 1}, {32, 32, 2}, {48, 8, 3}});
  const std::string strip = ToolbarStrip(8);
  return {
      {"toolbar_and_icons.res", Resources(p, {strip, group, IconImage(16, 4), IconImage(32, 32), IconImage(48, 8)})},
      {"icon_stretched.res", Resources({3, 20, 0, RGB(0, 0, 0)}, {ToolbarStrip(7), IconGroup({{2, 1, 4}}), "", "", "",
                                                                IconImage(2, 1)})},
      {"group_missing_image.res", Resources(p, {strip, IconGroup({{32, 4, 9}})})},
      {"bitmap_cut_short.res", Resources(p, {strip.substr(0, strip.size() - 3)})},
      {"icon_cut_short.res", Resources(p, {"", group, IconImage(16, 4).substr(0, 60), IconImage(32, 32).substr(0, 300)})},
      {"group_count_beyond.res", Resources(p, {"", group.substr(0, 20)})},
      {"odd_icon_height.res", Resources(p, {"", IconGroup({{3, 24, 1}}), Dib(Spec(3, 5, 24))})},
      {"bitmap_24.res", Resources({1, 0, 0, RGB(255, 255, 255)}, {Dib(Spec(6, 2, 24))})},
  };
}

zf::TextParams Text(UINT format, std::int16_t height, std::uint8_t style = 0, std::uint8_t escapement = 0) {
  zf::TextParams p{};
  p.format = format;
  p.font_height = height;
  p.escapement = escapement;
  p.style = style;
  p.left = 2, p.top = 1, p.right = 60, p.bottom = 30;
  p.stops[0] = 20, p.stops[1] = 44, p.stops[2] = 3;
  // Two of the three stops set above are counted; the third lies outside the count.
  p.stop_count = 2;
  p.tab_length = 4;
  p.x = 1, p.y = 2;
  return p;
}

Seeds TextSeeds() {
  // The length is given because the text holds zero bytes, at which a plain literal would end. It
  // is little-endian, two bytes a unit, ten units in all.
  const std::string utf16("D\0e\0p\0t\0h\0 \0\xB0\0=\0\x3D\xD8\x00\xDE", 20);  // ends in a surrogate pair
  return {
      {"word_break_tabs.txt", zf::BytesOf(Text(DT_WORDBREAK | DT_EXPANDTABS, -12)) + "Depth &Gain\tm\r\nLine two is long"},
      {"single_line_ellipsis.txt", zf::BytesOf(Text(DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS, -11, 1)) +
                                       "Temperature 25\xB0" "C && more text than fits"},
      {"calc_rect.txt", zf::BytesOf(Text(DT_CALCRECT | DT_NOPREFIX, 16, 2)) + "A&B\nC"},
      {"turned_bottom_opaque.txt", zf::BytesOf(Text(DT_RIGHT | DT_NOCLIP, -14, 8 | 16, 1)) + "Turned\t&"},
      {"update_cp.txt", zf::BytesOf(Text(DT_BOTTOM | DT_SINGLELINE | DT_HIDEPREFIX, -9, 32 | 4, 3)) + "&x\ty"},
      {"utf16.txt", zf::BytesOf(Text(DT_LEFT, -20, 0, 2)) + utf16},
      {"empty.txt", zf::BytesOf(Text(DT_CENTER, 0))},
  };
}

// Checks both directions: a seed marked invalid must be refused just as a valid one must be
// accepted. Only the DIBs, the strip and the three icon images are tried here, not the text seeds
// or the damaged resources.
TEST(GdiFuzzSeeds, ValidSeedsAreAccepted) {
  for (const DibSeed& seed : DibSeeds()) {
    const std::string dib = Dib(seed.spec);
    void* bits = nullptr;
    HBITMAP section =
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(section != nullptr, seed.valid) << seed.name;
    if (section) DeleteObject(section);
  }
  // The result points into the string, so it must not outlive it. A temporary argument lasts until
  // the end of the full call, which is enough below.
  const auto bytes = [](const std::string& s) {
    return Zav::gdi::ResourceBytes{reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  };
  HBITMAP strip = Zav::gdi::BitmapFromPackedDib(bytes(ToolbarStrip(8)), true);
  EXPECT_NE(strip, nullptr);
  DeleteObject(strip);
  const std::string images[3] = {IconImage(16, 4), IconImage(32, 32), IconImage(48, 8)};
  for (const std::string& image : images) {
    HICON icon = Zav::gdi::IconFromImageBytes(bytes(image));
    EXPECT_NE(icon, nullptr) << image.size();
    DestroyIcon(icon);
  }
}

// The DISABLED_ prefix keeps GoogleTest from running this in a normal pass, since it writes files;
// it needs --gtest_also_run_disabled_tests.
TEST(GdiFuzzSeeds, DISABLED_Write) {
  const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
  ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
  auto write_all = [&](const std::string& target, const Seeds& files) {
    const std::filesystem::path dir = std::filesystem::path(folder) / target;
    std::filesystem::create_directories(dir);
    // Binary mode keeps line feed bytes from being changed on Windows. An existing file of the
    // same name is replaced.
    for (const auto& [name, bytes] : files) std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  Seeds dib;
  for (const DibSeed& seed : DibSeeds()) dib.emplace_back(seed.name, zf::BytesOf(seed.params) + Dib(seed.spec));
  write_all("gdi_dib", dib);
  write_all("gdi_resource", ResourceSeeds());
  write_all("gdi_text", TextSeeds());
}

}  // namespace
