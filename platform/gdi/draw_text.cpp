// DrawText and DrawTextEx: prefix underlines, line breaks, tabs, alignment in
// the rectangle, end ellipsis, measuring (DT_CALCRECT) and clipping.
#include <algorithm>

#include "platform/gdi/text.h"
#include "platform/gdi/text_render.h"

using namespace Zav::gdi;

namespace {

// `underline` runs parallel to `text`, one flag per character. Code that changes the length of one
// must change the other, because DrawTextCore slices both with the same indexes.
struct Line {
  std::u32string text;
  std::vector<bool> underline;
  int width = 0;
};

// Splits into lines and removes prefix marks. Tabs become runs of spaces'
// width later; here they are kept.
std::vector<Line> SplitLines(const std::u32string& text, UINT format) {
  // Starts with one line, so empty text still counts as one line high, and a break at the end of
  // the text adds an empty line.
  std::vector<Line> lines(1);
  const bool prefix = !(format & DT_NOPREFIX);
  const bool show_underline = !(format & DT_HIDEPREFIX);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      if (format & DT_SINGLELINE) continue;
      // CR LF is one break, so the LF is skipped here; a lone CR or LF also breaks.
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      lines.emplace_back();
      continue;
    }
    bool underline = false;
    if (prefix && c == U'&') {
      if (i + 1 >= text.size()) break;  // a lone '&' at the end draws nothing
      c = text[++i];
      // "&&" yields a plain '&'. Any other marked character stays in the text, underlined unless
      // DT_HIDEPREFIX is set.
      underline = c != U'&' && show_underline;
    }
    lines.back().text.push_back(c);
    lines.back().underline.push_back(underline);
  }
  return lines;
}

// Measures with the same tab arithmetic as the drawing loop in DrawTextCore; the two must stay in
// step, or centred and right-aligned lines shift.
int LineWidth(const FontInstance& font, const Line& line, int tab_width, bool expand_tabs) {
  int x = 0;
  for (char32_t c : line.text) {
    if (c == U'\t') {
      // Moves to the next stop, even from exactly on one: with stops every 48 pixels, 50 and 48
      // both go to 96. Without DT_EXPANDTABS a tab has no width.
      if (expand_tabs) x = (x / tab_width + 1) * tab_width;
      continue;
    }
    x += font.glyph(c).advance;
  }
  return x;
}

// Cuts the line and appends "..." so that it fits `width` pixels.
void Ellipsize(const FontInstance& font, Line& line, int width, int tab_width, bool expand_tabs) {
  if (LineWidth(font, line, tab_width, expand_tabs) <= width) return;
  const std::u32string dots = U"...";
  const int dots_width = RunWidth(font, dots);
  // Drops one character at a time and measures again, since tabs make the width depend on
  // position. If nothing fits, the line ends up as the dots alone, which may still be wider than
  // `width`.
  while (!line.text.empty()) {
    line.text.pop_back();
    line.underline.pop_back();
    if (LineWidth(font, line, tab_width, expand_tabs) + dots_width <= width) break;
  }
  line.text += dots;
  line.underline.resize(line.text.size(), false);
}

// Works in device pixels: maps the rectangle, splits and measures the lines, then either reports
// the size or draws. Measuring comes first because alignment needs each line's width and the total
// height.
int DrawTextCore(HDC dc, const std::u32string& text, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  auto d = FindDc(dc);
  if (!d || !rect) return 0;
  DcState& s = d->state;
  auto font = DcFont(s);
  const FontMetrics& m = font->metrics();
  const int tab_chars = params && params->iTabLength > 0
                            ? params->iTabLength
                            : ((format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8);
  const int tab_width = std::max(1, tab_chars * m.average_width);
  const bool expand_tabs = (format & DT_EXPANDTABS) != 0;
  // With DT_TABSTOP, bits 8-15 hold the tab size, not flags. They must go before the tests below:
  // a tab size of 4 is 0x400, which would otherwise read as DT_CALCRECT.
  if (format & DT_TABSTOP) format &= ~0xFF00u;

  DeviceRect box = DeviceRectOf(s, rect->left, rect->top, rect->right, rect->bottom);
  const int left_margin = params ? std::max(0, params->iLeftMargin) : 0;
  const int right_margin = params ? std::max(0, params->iRightMargin) : 0;
  box.left += left_margin;
  box.right -= right_margin;
  std::vector<Line> lines = SplitLines(text, format);
  const int line_height = m.height + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
  for (Line& line : lines) {
    if (format & DT_END_ELLIPSIS) Ellipsize(*font, line, box.right - box.left, tab_width, expand_tabs);
    line.width = LineWidth(*font, line, tab_width, expand_tabs);
  }
  if (params) params->uiLengthDrawn = static_cast<UINT>(text.size());
  const int total = line_height * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    // box.left already includes the left margin, so only the right one is added. The left and top
    // of the rectangle stay as given, and nothing is drawn.
    for (const Line& line : lines) widest = std::max(widest, line.width);
    // Back to logical units through the inverse mapping of the device box.
    const DPoint a = ToLogical(s, box.left + widest + right_margin, box.top + total);
    rect->right = ClampInt(a.x);
    rect->bottom = ClampInt(a.y);
    return total;
  }

  int y = box.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      y = box.top + ((box.bottom - box.top) - total) / 2;
    } else if (format & DT_BOTTOM) {
      y = box.bottom - total;
    }
  }
  const int first_y = y;
  RunStyle style;
  // Only the vertical alignment of the DC is passed on; the horizontal position is worked out per
  // line below.
  style.align = s.text_align & (TA_BOTTOM | TA_BASELINE);
  style.opaque = s.bk_mode == OPAQUE;
  const auto* logfont = static_cast<const FontObject*>(s.font.get());
  style.underline_all = logfont && logfont->logfont.lfUnderline;
  style.strike_out = logfont && logfont->logfont.lfStrikeOut;
  // Widens the box back over the margins, so they move the text but do not cut it. `style` keeps a
  // pointer to this local, which must outlive the drawing loop.
  DeviceRect clip{box.left - left_margin, box.top, box.right + right_margin, box.bottom};
  if (!(format & DT_NOCLIP)) style.clip = &clip;

  for (const Line& line : lines) {
    int x = box.left;
    if (format & DT_CENTER) {
      // A line wider than the box gives a negative offset and sticks out on both sides, where the
      // clip cuts it unless DT_NOCLIP is set.
      x = box.left + ((box.right - box.left) - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = box.right - line.width;
    }
    // Tabs split a line into runs drawn at their tab positions.
    std::size_t start = 0;
    int run_x = 0;
    // Runs one step past the last character so that the final run is drawn too.
    for (std::size_t i = 0; i <= line.text.size(); ++i) {
      if (i < line.text.size() && line.text[i] != U'\t') continue;
      const std::u32string_view run(line.text.data() + start, i - start);
      std::vector<bool> underline(line.underline.begin() + static_cast<std::ptrdiff_t>(start),
                                  line.underline.begin() + static_cast<std::ptrdiff_t>(i));
      style.underline = &underline;
      run_x += DrawRun(*d, *font, run, x + run_x, y, style);
      // Stops are counted from the start of the line, not from the box, so an aligned line keeps
      // its measured width.
      if (i < line.text.size() && expand_tabs) run_x = (run_x / tab_width + 1) * tab_width;
      start = i + 1;
    }
    y += line_height;
  }
  // The distance from the top of the box to the bottom of the text: 16 pixels centred in a box of
  // 40 start at 12 and give 28.
  return (first_y - box.top) + total;
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  // Null text is accepted only with a count of 0. Any negative count is passed on as -1.
  if (!text && count != 0) return 0;
  return DrawTextCore(dc, AnsiText(text, count < 0 ? -1 : count), rect, format, nullptr);
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!text && count != 0) return 0;
  return DrawTextCore(dc, WideText(text, count < 0 ? -1 : count), rect, format, nullptr);
}

int DrawTextExA(HDC dc, LPSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  if (!text && count != 0) return 0;
  // The size must match exactly before a field of the structure is used. Null `params` is allowed
  // and gives the defaults of DrawTextA.
  if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  return DrawTextCore(dc, AnsiText(text, count < 0 ? -1 : count), rect, format, params);
}

int DrawTextExW(HDC dc, LPWSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  if (!text && count != 0) return 0;
  if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  return DrawTextCore(dc, WideText(text, count < 0 ? -1 : count), rect, format, params);
}
