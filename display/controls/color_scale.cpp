// Colour-map reading, lookup, rescaling and drawing of CColorScale.
#include "display/controls/color_scale.h"

#include <filesystem>
#include <string>

#include "display/controls/color_map_file.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/gdi_object.h"
#include "platform/win32/path_mapping.h"

namespace {

// Turns a colour-map file into a scale from values to colours and paints it as a bar with a
// legend. Loading lets the reader judge the whole file first, then copies its ranges and takes the
// limits from them. Lookup interpolates with the derived fields of each range, so whoever moves a
// boundary must derive them again. Drawing walks from the lower limit one pixel at a time through
// that lookup, and the legend places its ticks by the limits and the orientation that the last
// drawing stored.
void Derive(GRADIENT& g) {
  g.inverseSpan = (g.end == g.start) ? 0.0 : 1.0 / (g.end - g.start);
  g.deltaRed = g.endRed - g.startRed;
  g.deltaGreen = g.endGreen - g.startGreen;
  g.deltaBlue = g.endBlue - g.startBlue;
}

// Channel value as the low byte of start + trunc(delta x t); the cast of the
// sum to unsigned keeps the low byte for negative sums too.
BYTE Channel(int start, int delta, double t) {
  const double product = delta * t;
  // Converting a double outside the integer's range is undefined, so a huge product or a NaN
  // counts as no step. The conversion cuts toward zero: start 255, delta -255 and t 0.5 give
  // -127.5, hence -127 and a channel of 128.
  const long long step = (product > -2e9 && product < 2e9) ? static_cast<long long>(product) : 0;
  // Values wrap and are not clamped: a sum of 300 becomes 44, and -1 becomes 255.
  return static_cast<BYTE>(static_cast<unsigned long long>(start + step) & 0xFFu);
}

}  // namespace

CColorScale::~CColorScale() { Clear(); }

// The below and above colours and the orientation are left alone, so they outlive a change of
// file.
void CColorScale::Clear() {
  m_ranges.RemoveAll();
  m_min = m_max = 0;
  m_rect = RECT{};
}

BOOL CColorScale::Load(const CString& path) {
  // LoadOrKeep changes nothing on refusal, so without this the former ranges would survive a
  // failed Load.
  Clear();
  return LoadOrKeep(path);
}

BOOL CColorScale::LoadOrKeep(const CString& path, std::string* why) {
  // The path chosen is the path opened; only an older backslash-form path is mapped.
  const Zav::display::ColorMapRead read =
      Zav::display::ReadColorMapFile(Zav::platform::OutsidePathToDisk(path.GetString()));
  // The scale is untouched up to here, which is what lets a refusal keep it. `why` is written only
  // on refusal; after a success it still holds what the caller had in it.
  if (!read.Read()) {
    if (why != nullptr) *why = read.refused;
    return FALSE;
  }
  Take(read.ranges.data(), read.ranges.size());
  return TRUE;
}

// `ranges` must not point into m_ranges, which Clear empties before the copy.
void CColorScale::Take(const GRADIENT* ranges, std::size_t count) {
  Clear();
  m_ranges.SetSize(static_cast<INT_PTR>(count));
  for (std::size_t i = 0; i < count; ++i) m_ranges[static_cast<INT_PTR>(i)] = ranges[i];
  if (count > 0) {
    // The limits follow file order and are not searched for: the first start and the last end,
    // whatever lies between.
    m_min = ranges[0].start;
    m_max = ranges[count - 1].end;
  }
}

// Uses the error_code form of status, so a bad path gives false and no exception. True does not
// promise that a load succeeds, as the reader also checks the kind, size and content.
bool CColorScale::FileAt(const CString& path) {
  if (path.IsEmpty()) return false;
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(Zav::platform::OutsidePathToDisk(path.GetString()), error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

void CColorScale::Rescale(double newMin, double newMax) {
  // Moving limits 0 to 10 onto 100 to 300 gives f = 0.1, and a boundary of 5 becomes 5 * 0.1 * 200
  // + 100 = 200.
  const double f = (m_max == m_min) ? 0.0 : 1.0 / (m_max - m_min);
  for (INT_PTR i = 0; i < m_ranges.GetSize(); ++i) {
    GRADIENT& g = m_ranges[i];
    g.start = (g.start - m_min) * f * (newMax - newMin) + newMin;
    g.end = (g.end - m_min) * f * (newMax - newMin) + newMin;
    // The span has changed, and GetColor would otherwise interpolate with the old inverseSpan.
    Derive(g);
  }
  // Replaced only after the loop, because each boundary is measured from the old limits.
  m_min = newMin;
  m_max = newMax;
}

COLORREF CColorScale::GetColor(double value) const {
  if (value < m_min) return m_belowColor;
  if (value >= m_max) return m_aboveColor;
  for (INT_PTR i = 0; i < m_ranges.GetSize(); ++i) {
    const GRADIENT& g = m_ranges[i];
    // A boundary shared by two ranges belongs to the one that starts there: with 0 to 10 and 10 to
    // 20, the value 10 takes the second range's start colour. A range of no width never matches.
    if (g.start <= value && value < g.end) {
      const double t = (value - g.start) * g.inverseSpan;
      return RGB(Channel(g.startRed, g.deltaRed, t), Channel(g.startGreen, g.deltaGreen, t),
                 Channel(g.startBlue, g.deltaBlue, t));
    }
  }
  // Reached in a gap between ranges, and by a NaN, which fails every comparison above.
  return 0;
}

void CColorScale::Draw(CDC* dc, RECT rect, int orientation, BOOL legend, COLORREF textColor) {
  if (orientation < 0 || orientation > 3) orientation = 0;
  m_rect = rect;
  // Stored before the early returns, so a later DrawLegend follows this call even if no strip was
  // painted.
  m_orientation = orientation;
  if (m_ranges.GetSize() == 0) {
    dc->FillSolidRect(&rect, 0x808080);
    return;
  }
  const bool rows = orientation <= 1;
  const int n = rows ? rect.bottom - rect.top : rect.right - rect.left;
  if (n <= 0) {
    if (legend) DrawLegend(dc, rect, textColor);
    return;
  }
  // Strips show the value at their near edge: 100 pixels over 0 to 50 step by 0.5 and end at 49.5,
  // since m_max itself would give the above colour.
  const double step = (m_max - m_min) / n;
  double v = m_min;
  for (int i = 0; i < n; ++i, v += step) {
    const COLORREF color = GetColor(v);
    switch (orientation) {
      case 0: dc->FillSolidRect(rect.left, rect.top + i, rect.right - rect.left, 1, color); break;
      // The bottom and right edges of a RECT lie outside it, hence the -1 when counting back from
      // them.
      case 1: dc->FillSolidRect(rect.left, rect.bottom - 1 - i, rect.right - rect.left, 1, color); break;
      case 2: dc->FillSolidRect(rect.left + i, rect.top, 1, rect.bottom - rect.top, color); break;
      default: dc->FillSolidRect(rect.right - 1 - i, rect.top, 1, rect.bottom - rect.top, color); break;
    }
  }
  if (legend) DrawLegend(dc, rect, textColor);
}

void CColorScale::DrawLegend(CDC* dc, RECT rect, COLORREF textColor) {
  const INT_PTR n = m_ranges.GetSize();
  if (n == 0) return;
  const int orientation = (m_orientation < 0 || m_orientation > 3) ? 0 : m_orientation;
  const double range = m_max - m_min;
  // Pixels per unit of value, negative where values grow upward or leftward, so that edge plus
  // offset fits all four orientations. It stays 0 when the limits are equal, which puts the ticks
  // on the edge.
  double k = 0;
  if (range != 0) {
    switch (orientation) {
      case 0: k = (rect.bottom - rect.top) / range; break;
      case 1: k = (rect.bottom - rect.top) / -range; break;
      case 2: k = (rect.right - rect.left) / range; break;
      default: k = (rect.right - rect.left) / -range; break;
    }
  }
  const int edge = orientation == 0 ? rect.top : orientation == 1 ? rect.bottom : orientation == 2 ? rect.left : rect.right;

  const int saved = dc->SaveDC();
  CFont font;
  // The size is in tenths of a point, so this is 8 points.
  font.CreatePointFont(80, "MS Sans Serif", dc);
  dc->SelectStockObject(BLACK_PEN);
  dc->SelectObject(&font);
  dc->SetTextColor(textColor);
  dc->SetBkMode(TRANSPARENT);

  CString sizeText;
  // One box size serves all labels. The negated span is the sample, so it has room for a minus
  // sign: limits 0 to 100 measure "-100.00".
  sizeText.Format("%.2lf", m_min - m_max);
  const CSize box = dc->GetTextExtent(sizeText.GetString(), sizeText.GetLength());

  // Neighbouring ranges share a tick, so n ranges have n + 1: the start of each, then the end of
  // the last.
  for (INT_PTR i = 0; i <= n; ++i) {
    const double tick = (i == n) ? m_ranges[n - 1].end : m_ranges[i].start;
    const double offset = (tick - m_min) * k;
    const int p = edge + ((offset > -2e9 && offset < 2e9) ? static_cast<int>(offset) : 0);
    COLORREF lower, upper;  // lower faces the lower values
    if (i == 0) {
      lower = upper = GetRangeStartColor(0);
    } else if (i == n) {
      lower = upper = GetRangeEndColor(static_cast<int>(n - 1));
    } else {
      lower = GetRangeEndColor(static_cast<int>(i - 1));
      upper = GetRangeStartColor(static_cast<int>(i));
    }
    POINT first[3], second[3];  // upper/left half, lower/right half
    COLORREF firstColor, secondColor;
    if (orientation <= 1) {
      // Two triangles share the line running out from the bar at p and form one marker, 6 pixels
      // deep, with its tip on the bar. Their two colours show the jump between neighbouring
      // ranges.
      first[0] = {rect.left, p}, first[1] = {rect.left - 6, p - 6}, first[2] = {rect.left - 6, p};
      second[0] = {rect.left, p}, second[1] = {rect.left - 6, p + 6}, second[2] = {rect.left - 6, p};
      // Lower values lie above in orientation 0, below in 1.
      firstColor = orientation == 0 ? lower : upper;
      secondColor = orientation == 0 ? upper : lower;
    } else {
      first[0] = {p, rect.bottom}, first[1] = {p - 6, rect.bottom + 6}, first[2] = {p, rect.bottom + 6};
      second[0] = {p, rect.bottom}, second[1] = {p + 6, rect.bottom + 6}, second[2] = {p, rect.bottom + 6};
      // Lower values lie left in orientation 2, right in 3.
      firstColor = orientation == 2 ? lower : upper;
      secondColor = orientation == 2 ? upper : lower;
    }
    for (int half = 0; half < 2; ++half) {
      CBrush brush;
      brush.CreateSolidBrush(half == 0 ? firstColor : secondColor);
      CBrush* old = dc->SelectObject(&brush);
      dc->Polygon(half == 0 ? first : second, 3);
      // The brush must be out of the device context before it is destroyed at the end of this
      // block.
      dc->SelectObject(old);
    }
    CString label;
    // The outer labels print the limits themselves, so rounding left in the boundaries by Rescale
    // does not show.
    label.Format("%.2lf", i == 0 ? m_min : i == n ? m_max : tick);
    RECT box_rect;
    if (orientation <= 1) {
      box_rect.right = rect.left - 12;
      box_rect.left = box_rect.right - box.cx;
      box_rect.top = p - box.cy / 2;
      box_rect.bottom = box_rect.top + box.cy;
      dc->DrawText(label, &box_rect, DT_RIGHT | DT_VCENTER);
    } else {
      box_rect.left = p - box.cx / 2;
      box_rect.right = box_rect.left + box.cx;
      box_rect.top = rect.bottom + 12;
      box_rect.bottom = box_rect.top + box.cy;
      dc->DrawText(label, &box_rect, DT_CENTER | DT_VCENTER);
    }
  }
  // Also takes the font out of the device context before `font` is destroyed on return.
  dc->RestoreDC(saved);
}

double CColorScale::GetRangeStart(int i) const { return ValidIndex(i) ? m_ranges[i].start : 0.0; }
double CColorScale::GetRangeEnd(int i) const { return ValidIndex(i) ? m_ranges[i].end : 0.0; }

COLORREF CColorScale::GetRangeStartColor(int i) const {
  if (!ValidIndex(i)) return 0;
  const GRADIENT& g = m_ranges[i];
  // Keeps the low byte as Channel does, so a file value of 256 reads as 0 here too.
  return RGB(static_cast<BYTE>(g.startRed), static_cast<BYTE>(g.startGreen), static_cast<BYTE>(g.startBlue));
}

COLORREF CColorScale::GetRangeEndColor(int i) const {
  if (!ValidIndex(i)) return 0;
  const GRADIENT& g = m_ranges[i];
  return RGB(static_cast<BYTE>(g.endRed), static_cast<BYTE>(g.endGreen), static_cast<BYTE>(g.endBlue));
}
