// One run of text onto a DC's surface: code points, widths, alignment in
// text space, the right-angle rotations of the escapement, the opaque cell,
// grey-scale glyph coverage blended into the pixels, and underlines.
#include "platform/gdi/text_render.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/code_page.h"

namespace Zav::gdi {
namespace {

// Converts text to code points, finds the font for a DC, and draws one line of glyphs into the
// DC's surface. ANSI text is first widened and then goes through WideText, so surrogate pairs are
// joined in one place. DrawRun lays the line out in upright text space, turns pixels and
// rectangles into device offsets through Rotation, and cuts all painting to the visible area. The
// order is background cell, then glyph by glyph its coverage, underline and strike-out.
Pixel Blend(Pixel d, Pixel t, unsigned a) {
  Pixel out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned dc = (d >> shift) & 0xFF, tc = (t >> shift) & 0xFF;
    // Adding 127 rounds to nearest: 200 blended towards 100 with coverage 64 gives 44727 / 255 =
    // 175, where plain truncation would give 174.
    out |= static_cast<Pixel>((dc * (255 - a) + tc * a + 127) / 255) << shift;
  }
  return out;
}

// Text-space pixel (u right along the baseline, v down) to a device offset
// from the reference point, for the four right-angle escapements.
struct Rotation {
  // Counter-clockwise quarter turns, 0 to 3.
  int quarter = 0;
  // Maps whole pixels, not edges, hence the -1 on each reversed axis: a run covering u 0 to 9
  // becomes dy -1 to -10 after one quarter turn. Without it turned text would sit one pixel off.
  void Map(std::int64_t u, std::int64_t v, std::int64_t* dx, std::int64_t* dy) const {
    switch (quarter) {
      case 1: *dx = v, *dy = -u - 1; return;       // 90° counter-clockwise
      case 2: *dx = -u - 1, *dy = -v - 1; return;  // 180°
      case 3: *dx = -v - 1, *dy = u; return;       // 270°
      default: *dx = u, *dy = v; return;
    }
  }
};

}  // namespace

std::u32string AnsiText(LPCSTR text, int count) {
  std::u32string out;
  if (!text) return out;
  const std::size_t n = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  if (n == 0) return out;
  std::wstring wide(n * 2 + 1, L'\0');
  const int units = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), wide.data(), static_cast<int>(wide.size()));
  // A failed conversion gives an empty string.
  return WideText(wide.data(), units > 0 ? units : 0);
}

std::u32string WideText(LPCWSTR text, int count) {
  std::u32string out;
  if (!text) return out;
  std::size_t n = 0;
  if (count < 0) {
    while (text[n]) ++n;
  } else {
    n = static_cast<std::size_t>(count);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto u = static_cast<char32_t>(text[i]);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
      const auto low = static_cast<char32_t>(text[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
        // extra step of i skips the low half; an unpaired half is kept as it stands.
        out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    out.push_back(u);
  }
  return out;
}

std::shared_ptr<const FontInstance> DcFont(const DcState& state) {
  const auto* font = static_cast<const FontObject*>(state.font.get());
  LOGFONTA lf{};
  if (font) lf = font->logfont;
  // The vertical scale is part of the request, so fetch the font again after the mapping changes.
  return InstanceFor(lf, ScaleY(state));
}

// The same sum DrawRun makes when the style has no advances, so measured and drawn widths agree.
int RunWidth(const FontInstance& font, std::u32string_view text) {
  int width = 0;
  for (char32_t c : text) width += font.glyph(c).advance;
  return width;
}

int DrawRun(DeviceContext& dc, const FontInstance& font, std::u32string_view text, std::int64_t x, std::int64_t y,
            const RunStyle& style) {
  const FontMetrics& m = font.metrics();
  // Character i spans pen[i] to pen[i + 1]: advances 7, 5 and 6 give 0, 7, 12, 18. The extra entry
  // is the total width, 0 for empty text.
  std::vector<int> pen(text.size() + 1, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    pen[i + 1] = pen[i] + (style.advances ? style.advances[i] : font.glyph(text[i]).advance);
  }
  const int width = pen.back();
  Target t(dc);
  // The width is returned even with nothing to draw on, so a caller can still move its position.
  if (!t.surface()) return width;
  Surface& s = *t.surface();
  DeviceRect visible = t.visible();
  if (style.clip) visible = visible.intersect(*style.clip);

  int u0 = 0;
  // TA_CENTER contains the TA_RIGHT bit, so it is tested first and against its full mask;
  // TA_BASELINE and TA_BOTTOM below are related in the same way.
  if ((style.align & TA_CENTER) == TA_CENTER) {
    u0 = -width / 2;
  } else if (style.align & TA_RIGHT) {
    u0 = -width;
  }
  int v0 = 0;
  if ((style.align & TA_BASELINE) == TA_BASELINE) {
    v0 = -m.ascent;
  } else if (style.align & TA_BOTTOM) {
    v0 = -m.height;
  }
  Rotation rot;
  // Brings negative angles into range: -900 becomes 2700, three quarter turns. Angles other than
  // the listed ones draw upright.
  switch (((style.escapement % 3600) + 3600) % 3600) {
    case 900: rot.quarter = 1; break;
    case 1800: rot.quarter = 2; break;
    case 2700: rot.quarter = 3; break;
    default: break;
  }
  auto fill_text_rect = [&](int u_begin, int v_begin, int u_end, int v_end, Pixel p) {
    // An empty span must stop here, since the corner sorting below would turn it into a visible
    // rectangle.
    if (u_end <= u_begin || v_end <= v_begin) return;
    std::int64_t ax, ay, bx, by;
    rot.Map(u_begin, v_begin, &ax, &ay);
    // Maps the last pixel inside the rectangle, then adds 1 after sorting the corners. One quarter
    // turn of a 10 by 16 cell at 0, 0 gives x 0 to 16 and y -10 to 0.
    rot.Map(u_end - 1, v_end - 1, &bx, &by);
    DeviceRect r{ClampInt(x + std::min(ax, bx)), ClampInt(y + std::min(ay, by)), ClampInt(x + std::max(ax, bx) + 1),
                 ClampInt(y + std::max(ay, by) + 1)};
    s.Fill(r.intersect(visible), p);
  };
  if (style.opaque) fill_text_rect(u0, v0, u0 + width, v0 + m.height, s.PixelFor(dc.state.bk_color));

  const Pixel ink = s.PixelFor(dc.state.text_color);
  const int baseline = v0 + m.ascent;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = font.glyph(text[i]);
    const int gu = u0 + pen[i] + g.left;
    const int gv = baseline - g.top;
    // A glyph wholly outside the visible part puts no pixel: its coverage is
    // not walked (a long run on a small surface is mostly such glyphs).
    bool shows = g.width > 0 && g.height > 0;
    if (shows) {
      std::int64_t ax, ay, bx, by;
      rot.Map(gu, gv, &ax, &ay);
      rot.Map(static_cast<std::int64_t>(gu) + g.width - 1, static_cast<std::int64_t>(gv) + g.height - 1, &bx, &by);
      shows = x + std::max(ax, bx) >= visible.left && x + std::min(ax, bx) < visible.right &&
              y + std::max(ay, by) >= visible.top && y + std::min(ay, by) < visible.bottom;
    }
    for (int row = 0; shows && row < g.height; ++row) {
      for (int col = 0; col < g.width; ++col) {
        const unsigned a = g.coverage[static_cast<std::size_t>(row) * g.width + col];
        if (a == 0) continue;
        std::int64_t dx, dy;
        rot.Map(gu + col, gv + row, &dx, &dy);
        const std::int64_t px = x + dx, py = y + dy;
        // A glyph may be partly visible, so each pixel is still checked before the row pointer is
        // used.
        if (px < visible.left || px >= visible.right || py < visible.top || py >= visible.bottom) continue;
        Pixel* p = s.row(static_cast<int>(py)) + px;
        if (s.monochrome()) {
          // Half coverage decides; blending would put greys on a surface that holds two values.
          if (a >= 128) *p = ink;
        } else {
          *p = a == 255 ? ink : Blend(*p & 0xFFFFFF, ink, a);
        }
      }
    }
    // The per-character flags may be shorter than the text; characters past their end are not
    // underlined.
    const bool underlined = style.underline_all || (style.underline && i < style.underline->size() && (*style.underline)[i]);
    if (underlined) {
      const int top = baseline + m.underline_offset;
      // Each piece spans the character's advance, so neighbouring pieces join without a gap.
      fill_text_rect(u0 + pen[i], top, u0 + pen[i + 1], top + m.underline_thickness, ink);
    }
    if (style.strike_out) {
      const int top = baseline - m.strikeout_offset;
      fill_text_rect(u0 + pen[i], top, u0 + pen[i + 1], top + m.underline_thickness, ink);
    }
  }
  return width;
}

}  // namespace Zav::gdi
