// Logical fonts, text metrics and extents, and the single-line text calls:
// TextOut, ExtTextOut, TabbedTextOut and GrayString.
#include "platform/gdi/text.h"

#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/system_look.h"
#include "platform/gdi/text_render.h"

using namespace Zav::gdi;

namespace {

// Device lengths back to logical units along each axis.
int LogicalWidth(const DcState& s, int pixels) {
  // The product is formed in 128 bits so large extents cannot overflow it, and abs drops the sign
  // a reversed axis brings in. With a window extent of 1440 over a viewport extent of 96, 10
  // pixels become 150 units.
  return static_cast<int>(std::abs(RoundDiv(static_cast<__int128>(pixels) * s.window_ext.cx, s.viewport_ext.cx)));
}
int LogicalHeight(const DcState& s, int pixels) {
  return static_cast<int>(std::abs(RoundDiv(static_cast<__int128>(pixels) * s.window_ext.cy, s.viewport_ext.cy)));
}
int DeviceWidth(const DcState& s, int logical) {
  // The inverse of LogicalWidth, used for tab stops and caller-supplied advances: with the same
  // extents, 150 units become 10 pixels.
  return static_cast<int>(std::abs(RoundDiv(static_cast<__int128>(logical) * s.viewport_ext.cx, s.window_ext.cx)));
}

// With no font selected this returns a zeroed LOGFONTA, so callers read its fields without a null
// check. Otherwise the reference points into the font object held by the DC state and must not
// outlive it.
const LOGFONTA& LogFontOf(const DcState& s) {
  static const LOGFONTA none{};
  const auto* f = static_cast<const FontObject*>(s.font.get());
  return f ? f->logfont : none;
}

// Whether the mapping turns the coordinate system over: its x and y scales
// differ in sign, as where the y axis points up the page.
bool TurnedOver(const DcState& s) {
  // An axis is reversed when its two extents differ in sign. Window (1, 1) with viewport (1, -1)
  // reverses y alone and returns true; reversing both axes is a half turn, not a mirror, and
  // returns false.
  const bool x_reversed = (s.viewport_ext.cx < 0) != (s.window_ext.cx < 0);
  const bool y_reversed = (s.viewport_ext.cy < 0) != (s.window_ext.cy < 0);
  return x_reversed != y_reversed;
}

// Collects what DrawRun needs from the DC state. Advances and clip are left for the caller to set,
// since they belong to a single call.
RunStyle StyleOf(const DcState& s) {
  RunStyle style;
  style.align = s.text_align;
  style.opaque = s.bk_mode == OPAQUE;
  style.underline_all = LogFontOf(s).lfUnderline != 0;
  style.strike_out = LogFontOf(s).lfStrikeOut != 0;
  // An outline font turns with the coordinate system: counter-clockwise on
  // the device where the y axis points down, clockwise where the mapping
  // turns the system over. The glyphs stay unmirrored either way.
  style.escapement = TurnedOver(s) ? -LogFontOf(s).lfEscapement : LogFontOf(s).lfEscapement;
  return style;
}

// Tab expansion for TabbedTextOut and GetTabbedTextExtent: the runs between
// tabs and the device x where each starts.
struct TabbedRun {
  // The characters between two tabs; empty where two tabs are adjacent.
  std::u32string text;
  // Device pixels from the start of the line, not from the tab origin.
  int x;
};

// Walks the text once, adding up glyph advances and opening a new run at each tab. The result ends
// with an extra empty run whose x is the total width, so it has at least two entries; callers take
// the width from back() and stop drawing one short. The origin_offset is the start of the line
// minus the tab origin, in pixels.
std::vector<TabbedRun> LayoutTabs(const DcState& s, const FontInstance& font, const std::u32string& text,
                                  int stop_count, const INT* stops, int origin_offset) {
  // At least 1, because it is used as a divisor below.
  const int default_tab = std::max(1, 8 * font.metrics().average_width);
  std::vector<TabbedRun> runs(1, TabbedRun{{}, 0});
  int x = 0;
  for (char32_t c : text) {
    if (c != U'\t') {
      runs.back().text.push_back(c);
      x += font.glyph(c).advance;
      continue;
    }
    // The next stop after x (relative to the tab origin).
    const int rel = x + origin_offset;
    int next = 0;
    if (stop_count <= 0 || !stops) {
      // A tab always moves on, even from exactly on a stop: with a default of 48, rel 47 goes to
      // 48 and rel 48 goes to 96.
      next = (rel / default_tab + 1) * default_tab;
    } else if (stop_count == 1) {
      // A single stop is a repeating interval rather than one position; the lower bound of 1
      // prevents a division by zero.
      const int every = std::max(1, DeviceWidth(s, std::abs(stops[0])));
      next = (rel / every + 1) * every;
    } else {
      // -1 marks that no stop lies beyond rel. The first larger stop in array order is taken, so
      // the array is expected in ascending order; past the last one the default spacing applies.
      next = -1;
      for (int i = 0; i < stop_count; ++i) {
        const int stop = DeviceWidth(s, std::abs(stops[i]));
        if (stop > rel) {
          next = stop;
          break;
        }
      }
      if (next < 0) next = (rel / default_tab + 1) * default_tab;
    }
    // Turns the stop back into a line position. With origin_offset 10 and x 30, rel is 40, the
    // next default stop of 48 is chosen, and x becomes 38.
    x = next - origin_offset;
    runs.push_back(TabbedRun{{}, x});
  }
  runs.push_back(TabbedRun{{}, x});  // the end
  return runs;
}

// Measures with the tab origin at the start of the line. The result keeps 16 bits of each size:
// 300 wide and 16 high gives 0x0010012C.
DWORD TabbedExtent(HDC dc, const std::u32string& text, int stop_count, const INT* stops) {
  auto d = FindDc(dc);
  if (!d) return 0;
  auto font = DcFont(d->state);
  const auto runs = LayoutTabs(d->state, *font, text, stop_count, stops, 0);
  const int width = runs.back().x;
  const int cx = LogicalWidth(d->state, width);
  const int cy = LogicalHeight(d->state, font->metrics().height);
  return (static_cast<DWORD>(cy & 0xFFFF) << 16) | static_cast<DWORD>(cx & 0xFFFF);
}

LONG TabbedOut(HDC dc, int x, int y, const std::u32string& text, int stop_count, const INT* stops, int tab_origin) {
  auto d = FindDc(dc);
  if (!d) return 0;
  auto font = DcFont(d->state);
  const DPoint ref = ToDevice(d->state, x, y);
  // Tab stops count from tab_origin, not from x. If the text starts at device x 50 and the origin
  // maps to 10, the offset is 40.
  const int origin_offset = static_cast<int>(ref.x - DeviceX(d->state, tab_origin));
  const auto runs = LayoutTabs(d->state, *font, text, stop_count, stops, origin_offset);
  RunStyle style = StyleOf(d->state);
  // Each run is placed by its own left edge, so right or centre alignment would shift every run
  // separately. The vertical alignment bits stay in force.
  style.align &= ~(TA_RIGHT | TA_CENTER | TA_UPDATECP);
  // Run offsets are added to x alone, which fits upright text and no other direction.
  style.escapement = 0;
  if (style.opaque) {
    // One opaque cell across the whole line, tab gaps included.
    RunStyle cell = style;
    cell.advances = nullptr;
    // A single space whose advance is the full line width makes DrawRun fill the whole cell. The
    // vector must live until that call returns, as the style holds a bare pointer.
    std::vector<INT> widths(1, runs.back().x);
    cell.advances = widths.data();
    DrawRun(*d, *font, U" ", ref.x, ref.y, cell);
    // The runs are then drawn without their own background, which has already been painted.
    style.opaque = false;
  }
  // Stops before the final entry, which only marks the end of the line.
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) DrawRun(*d, *font, runs[i].text, ref.x + runs[i].x, ref.y, style);
  const int cx = LogicalWidth(d->state, runs.back().x);
  const int cy = LogicalHeight(d->state, font->metrics().height);
  return static_cast<LONG>((static_cast<DWORD>(cy & 0xFFFF) << 16) | static_cast<DWORD>(cx & 0xFFFF));
}

// Shared by the TextOut and ExtTextOut forms. The rectangle is filled first, so the text and its
// own opaque cell land on top of it.
BOOL ExtOut(HDC dc, int x, int y, UINT options, const RECT* rect, const std::u32string& text, const INT* dx) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  DcState& s = d->state;
  DeviceRect clip;
  if (rect) clip = DeviceRectOf(s, rect->left, rect->top, rect->right, rect->bottom);
  if ((options & ETO_OPAQUE) && rect) {
    Target t(*d);
    if (t.surface()) t.surface()->Fill(clip.intersect(t.visible()), t.surface()->PixelFor(s.bk_color));
  }
  // No text (FillSolidRect's form) draws nothing more and needs no font;
  // only a current position to update still goes through the run.
  if (text.empty() && (s.text_align & TA_UPDATECP) == 0) return TRUE;
  // Declared at function level because style.advances points into it until DrawRun has finished;
  // the same holds for clip.
  std::vector<INT> advances;
  if (dx) {
    for (std::size_t i = 0; i < text.size(); ++i) advances.push_back(DeviceWidth(s, dx[i]));
  }
  RunStyle style = StyleOf(s);
  style.advances = dx ? advances.data() : nullptr;
  if ((options & ETO_CLIPPED) && rect) style.clip = &clip;
  const bool update_cp = (s.text_align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the x and y arguments are ignored and the stored position is used.
  const POINT at = update_cp ? s.current : POINT{x, y};
  const DPoint ref = ToDevice(s, at.x, at.y);
  const auto font = DcFont(s);
  const int width = DrawRun(*d, *font, text, ref.x, ref.y, style);
  if (update_cp) {
    // DrawRun returns device pixels, so the move is made in device space and mapped back to
    // logical units. The current y stays as it was.
    const DPoint moved = ToLogical(s, ref.x + width, ref.y);
    s.current.x = ClampInt(moved.x);
  }
  return TRUE;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<FontObject>();
  object->logfont = *font;
  // Ends the copied name even if the caller filled all the bytes, so later string reads stay
  // inside the array.
  object->logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(InsertObject(std::move(object)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD char_set, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strike_out);
  lf.lfCharSet = static_cast<BYTE>(char_set);
  lf.lfOutPrecision = static_cast<BYTE>(out_precision);
  lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  // The structure starts zeroed and the last byte is never written, so a longer name is cut and
  // still terminated.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// Scales the pixel metrics of the DC's font to logical units, so the answer changes with the
// mapping as well as with the font.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
  auto d = FindDc(dc);
  if (!d || !tm) return FALSE;
  auto font = DcFont(d->state);
  const FontMetrics& m = font->metrics();
  const DcState& s = d->state;
  *tm = TEXTMETRICA{};
  tm->tmHeight = LogicalHeight(s, m.height);
  tm->tmAscent = LogicalHeight(s, m.ascent);
  tm->tmDescent = LogicalHeight(s, m.descent);
  tm->tmInternalLeading = LogicalHeight(s, m.internal_leading);
  tm->tmExternalLeading = LogicalHeight(s, m.external_leading);
  tm->tmAveCharWidth = LogicalWidth(s, m.average_width);
  tm->tmMaxCharWidth = LogicalWidth(s, m.max_width);
  // The weight is one of two values, taken from the font instance in use; a requested weight such
  // as 600 is not echoed back. Italic, underline and strike-out below do come from the request.
  tm->tmWeight = font->bold() ? FW_BOLD : FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = LogFontOf(s).lfItalic;
  tm->tmUnderlined = LogFontOf(s).lfUnderline;
  tm->tmStruckOut = LogFontOf(s).lfStrikeOut;
  tm->tmPitchAndFamily = 0x07 | FF_SWISS;  // variable pitch, vector, TrueType
  tm->tmCharSet = ANSI_CHARSET;
  return TRUE;
}

namespace {

// Empty text gives width 0 but still the full font height.
BOOL Extent(HDC dc, const std::u32string& text, LPSIZE size) {
  auto d = FindDc(dc);
  if (!d || !size) return FALSE;
  auto font = DcFont(d->state);
  size->cx = LogicalWidth(d->state, RunWidth(*font, text));
  size->cy = LogicalHeight(d->state, font->metrics().height);
  return TRUE;
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  // A negative count must be refused here, because AnsiText would read it as "up to the
  // terminating zero".
  if (count < 0 || (!text && count > 0)) return FALSE;
  return Extent(dc, AnsiText(text, count), size);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  return Extent(dc, WideText(text, count), size);
}

DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int count, int stop_count, const INT* stops) {
  // Null text is not refused: it converts to an empty string, giving width 0 with the font height
  // in the high word.
  if (count < 0) return 0;
  return TabbedExtent(dc, AnsiText(text, count), stop_count, stops);
}

DWORD GetTabbedTextExtentW(HDC dc, LPCWSTR text, int count, int stop_count, const INT* stops) {
  if (count < 0) return 0;
  return TabbedExtent(dc, WideText(text, count), stop_count, stops);
}

LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int count, int stop_count, const INT* stops, int tab_origin) {
  if (count < 0) return 0;
  return TabbedOut(dc, x, y, AnsiText(text, count), stop_count, stops, tab_origin);
}

LONG TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int count, int stop_count, const INT* stops,
                    int tab_origin) {
  if (count < 0) return 0;
  return TabbedOut(dc, x, y, WideText(text, count), stop_count, stops, tab_origin);
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  return ExtOut(dc, x, y, 0, nullptr, AnsiText(text, count), nullptr);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  return ExtOut(dc, x, y, 0, nullptr, WideText(text, count), nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  if (!text && count > 0) return FALSE;
  return ExtOut(dc, x, y, options, rect, AnsiText(text, static_cast<int>(count)), dx);
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  if (!text && count > 0) return FALSE;
  return ExtOut(dc, x, y, options, rect, WideText(text, static_cast<int>(count)), dx);
}

BOOL GrayStringA(HDC dc, HBRUSH, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int, int) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  // The callback draws with the DC's current colours; the grey colour is not selected for it.
  if (output) return output(dc, data, count);
  const auto* text = reinterpret_cast<LPCSTR>(data);
  if (!text) return FALSE;
  const COLORREF old_color = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  // TextOutA takes a count of 0 literally, so the length is measured here.
  const BOOL ok = TextOutA(dc, x, y, text, count == 0 ? static_cast<int>(std::strlen(text)) : count);
  // The mode and colour are put back whether or not the drawing succeeded.
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_color);
  return ok;
}
