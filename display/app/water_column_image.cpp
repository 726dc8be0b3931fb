// The document's water-column image: placing pings on the focus track's
// axis, incremental painting with gap filling, scrolling with the track,
// full repaints from the stored pings, its colour table and the automatic
// dB range from the pixel histogram.
#include "display/app/water_column_image.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "display/app/rect_distribution.h"
#include "display/controls/s52_colors.h"
#include "foundation/math/interpolation.h"
#include "platform/suite/water_column_colors.h"

namespace {

constexpr int kDefaultSize = 1000;
constexpr double kDefaultDepthBottom = 20.0;
constexpr COLORREF kAboveRangeColour = 0xFFFFFF;
constexpr int kMonoPalette = 0;
constexpr int kEa400Palette = 1;
// The S-52 palette the monochrome colour is taken from.
constexpr int kS52PaletteForMono = 1;

bool IsUnset(const CZAVTime& t) { return t.Compare(t) == -999; }

bool IsEmptyTrack(const DisplaySampleTrack* track) { return !track || track->Samples().empty(); }

// A column position (a whole number or NaN) cut into the int range; NaN lies
// far outside, on the left.
int ClampColumn(double position) {
  if (std::isnan(position) || position <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (position >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(position);
}

int SaturatingAdd(int a, std::int64_t b) {
  const std::int64_t sum = a + b;
  return sum < INT_MIN ? INT_MIN : sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

}  // namespace

WaterColumnImage::WaterColumnImage() {
  m_canvas.meta.SetDepthRange(0.0, kDefaultDepthBottom);
  CWinDib& dib = m_canvas.dib;
  if (dib.Width() != kDefaultSize || dib.Height() != kDefaultSize || dib.BitCount() != 8)
    dib.Create(kDefaultSize, kDefaultSize, 8);
  if (!dib.IsEmpty()) dib.Clear();
  ApplyColourTable();
}

double WaterColumnImage::ColumnPosition(const CZAVTime& t, const DisplaySampleTrack* track) const {
  if (IsUnset(t) || IsEmptyTrack(track)) return 0.0;
  double along = 0.0;
  if (m_axisMode == DisplaySampleTrack::kDistanceMode)
    along = track->DistanceAt(t);
  else if (m_axisMode == 0)
    along = track->GetNewestTime() - t;
  else
    return 0.0;
  const double lastColumn = static_cast<double>(m_canvas.dib.Width() - 1);
  return std::trunc(InterpolateLinear(0.0, m_span, lastColumn, 0.0, along, true));
}

int WaterColumnImage::ColumnOfTime(const CZAVTime& t, const DisplaySampleTrack* track) const {
  return ClampColumn(ColumnPosition(t, track));
}

int WaterColumnImage::AddPing(const WaterColumnPing* ping, double depthOffset, float depthScale,
                              const DisplaySampleTrack* track) {
  if (IsUnset(m_time) || IsEmptyTrack(track)) return kNotReady;
  if (!ping) return kHandled;
  const CZAVTime t(ping->time);
  if (t > track->GetNewestTime()) return kTooNew;
  // A time that is no time (NaN, far beyond the calendar) has no column.
  if (IsUnset(t)) return kHandled;
  const double position = ColumnPosition(t, track);
  if (!(position >= static_cast<double>(INT_MIN) && position <= static_cast<double>(INT_MAX))) return kHandled;

  // Fill the columns since the previous ping's last one when they are few.
  std::int64_t c = static_cast<std::int64_t>(position);
  const std::int64_t d =
      m_paintedPings.empty() ? 0
                             : std::int64_t{m_paintedPings.back().column} + m_paintedPings.back().columnCount - 1;
  const std::int64_t gap = c - d < kMaxGapColumns ? c - d : 1;
  if (gap > 1) c = d + 1;

  const std::int64_t width = m_canvas.dib.Width();
  if (c == width) c = width - 1;
  if (c < 0 || c >= width) return kHandled;
  const std::int64_t n = std::max<std::int64_t>(1, std::min(width - c, gap));

  CWcdPingPainter painter(0);
  const int painted =
      painter.PaintPing(m_canvas, *ping, static_cast<int>(c), depthOffset, static_cast<int>(n), depthScale);
  if (painted == CWcdPingPainter::kRefused) return kHandled;

  PaintedPing& entry = m_paintedPings.emplace_back();
  entry.column = static_cast<int>(c);
  entry.columnCount = static_cast<int>(n);
  entry.time = t;
  entry.depthOffset = depthOffset;
  entry.depthScale = depthScale;
  entry.timeColumn = static_cast<int>(position);
  entry.ping.CopyFrom(painted == CWcdPingPainter::kPaintedMerged ? painter.Merged() : *ping);
  TrimToWidth();
  return kHandled;
}

void WaterColumnImage::Setup(double depthTop, double depthBottom, int widthPixels, int heightPixels, double span,
                             int axisMode, const DisplaySampleTrack* track, bool force) {
  const Zav::Wcd::CWcdLongMetaData& meta = m_canvas.meta;
  const bool unchanged = depthTop == meta.GetDepthMin() && depthBottom == meta.GetDepthMax() &&
                         widthPixels == m_canvas.dib.Width() && heightPixels == m_canvas.dib.Height() &&
                         axisMode == m_axisMode && span == m_span && m_depthScale == m_paintedScale && !force &&
                         !IsEmptyTrack(track);
  if (unchanged) {
    const CZAVTime newest = track->GetNewestTime();
    if (newest != m_time) {
      Scroll(track);
      m_time = newest;
    }
    return;
  }
  m_canvas.meta.SetDepthRange(depthTop, depthBottom);
  m_axisMode = axisMode;
  m_span = span;
  m_paintedScale = m_depthScale;
  Repaint(widthPixels, heightPixels, track);
}

void WaterColumnImage::SetDepthScale(float metresToAxis) {
  if (std::isfinite(metresToAxis) && metresToAxis > 0.0F) m_depthScale = metresToAxis;
}

void WaterColumnImage::Scroll(const DisplaySampleTrack* track) {
  if (m_paintedPings.empty()) return;
  CWinDib& dib = m_canvas.dib;
  const PaintedPing& oldest = m_paintedPings.front();
  const double shift = ColumnPosition(oldest.time, track) - oldest.timeColumn;
  if (std::isnan(shift)) {
    // The track gives the entries no place any more: nothing of them stays.
    if (!dib.IsEmpty()) dib.Clear();
    m_paintedPings.clear();
    return;
  }
  const auto moved = static_cast<std::int64_t>(std::clamp(shift, -4.0e18, 4.0e18));
  if (moved != 0 && !dib.IsEmpty()) {
    if (moved > dib.Width() || -moved > dib.Width())
      dib.Clear();  // the whole picture moved out
    else
      dib.ScrollHorizontal(static_cast<int>(moved), true);
  }
  // One pass: every entry moves; those wholly left of the bitmap never come
  // back on this axis and are dropped.
  for (auto it = m_paintedPings.begin(); it != m_paintedPings.end();) {
    it->column = SaturatingAdd(it->column, moved);
    it->timeColumn = SaturatingAdd(it->timeColumn, moved);
    if (std::int64_t{it->column} + it->columnCount - 1 < 0)
      it = m_paintedPings.erase(it);
    else
      ++it;
  }
}

void WaterColumnImage::Repaint(int widthPixels, int heightPixels, const DisplaySampleTrack* track) {
  CWinDib& dib = m_canvas.dib;
  const std::int64_t width = std::llabs(static_cast<long long>(widthPixels));
  const std::int64_t height = std::llabs(static_cast<long long>(heightPixels));
  if (width != dib.Width() || height != dib.Height()) dib.Create(width, height, 8);  // failure: empty
  if (!dib.IsEmpty()) dib.Clear();
  ApplyColourTable();
  TrimToWidth();

  CWcdPingPainter painter(0);
  const PaintedPing* previous = nullptr;
  for (PaintedPing& entry : m_paintedPings) {
    const int column = ColumnOfTime(entry.time, track);
    PlaceRepainted(entry, column, previous);
    // In the unit of the axis now: the offset was scaled with the factor the
    // ping came with. Entries outside the bitmap are refused by the painter
    // and stay stored.
    const double offset = entry.depthOffset / static_cast<double>(entry.depthScale) * m_depthScale;
    painter.PaintPing(m_canvas, entry.ping, entry.column, offset, entry.columnCount, m_depthScale);
    previous = &entry;
  }
}

void WaterColumnImage::PlaceRepainted(PaintedPing& entry, int column, const PaintedPing* previous) const {
  // At the new scale a ping covers the columns since the previous one's last
  // column, as it did when it first came; without that a stretched axis shows
  // single columns with gaps between them until new pings replace them.
  std::int64_t start = column;
  if (previous != nullptr) {
    const std::int64_t last = std::int64_t{previous->column} + previous->columnCount - 1;
    const std::int64_t gap = std::int64_t{column} - last;
    if (gap > 1 && gap < kMaxGapColumns) start = last + 1;
  }
  // A run that begins left of the bitmap keeps its visible part.
  if (start < 0 && column >= 0) start = 0;
  entry.column = static_cast<int>(start);
  entry.columnCount = static_cast<int>(std::int64_t{column} - start + 1);
  entry.timeColumn = column;
}

void WaterColumnImage::TrimToWidth() {
  const std::size_t limit = static_cast<std::size_t>(2 * std::max<std::int64_t>(m_canvas.dib.Width(), 0));
  while (m_paintedPings.size() > limit) m_paintedPings.pop_front();
}

void WaterColumnImage::Reset() {
  if (!m_canvas.dib.IsEmpty()) m_canvas.dib.Clear();
  m_paintedPings.clear();
  m_time = CZAVTime();
}

void WaterColumnImage::SetSettings(const sWcdSettings& settings) {
  m_settings = settings;
  ApplyColourTable();
}

void WaterColumnImage::ApplyColourTable() {
  // Wrapped to a byte as the table's indices are.
  auto lowIndex = static_cast<BYTE>(static_cast<unsigned>(m_settings.minIntensity) + 128u);
  auto highIndex = static_cast<BYTE>(static_cast<unsigned>(m_settings.maxIntensity) + 128u);
  // Both ends at one value (the range slider's thumbs pushed together): the
  // palettes colour only what lies above the low end, which would leave the
  // picture all background and above-range white. The range is a threshold
  // instead, as its ends are in a range that is not empty: its value and
  // all above it take the scale's top colour, all below it the bottom one
  // (index 0, which also marks unpainted pixels, stays the bottom). The two
  // colours are those of the whole scale's ends.
  const bool empty = lowIndex == highIndex;
  const BYTE threshold = std::max<BYTE>(lowIndex, 1);
  if (empty) {
    lowIndex = 0;
    highIndex = kWcdColourTableSize - 1;
  }
  RGBQUAD table[kWcdColourTableSize];
  if (m_settings.paletteMode == kMonoPalette)
    AddColorTableToDib(table, lowIndex, highIndex, m_backgroundColour,
                       GetS52Color(m_settings.palette, kS52PaletteForMono), kAboveRangeColour);
  else if (m_settings.paletteMode == kEa400Palette)
    AddEA400ColorTableToDib(table, lowIndex, highIndex, m_backgroundColour, kAboveRangeColour);
  else
    return;
  if (empty) {
    const RGBQUAD bottom = table[0];
    const RGBQUAD top = table[kWcdColourTableSize - 1];
    for (int i = 0; i < kWcdColourTableSize; ++i) table[i] = i < threshold ? bottom : top;
  }
  m_canvas.dib.SetColorTable(table, kWcdColourTableSize);
}

void WaterColumnImage::ComputeAutoRange(int* minIntensity, int* maxIntensity) const {
  const CWinDib& dib = m_canvas.dib;
  int low = -128;
  int high = 127;
  if (!dib.IsEmpty() && dib.BytesPerPixel() == 1) {
    CRectDistribution histogram(255, nullptr);
    for (std::int64_t r = 0; r < dib.Height(); ++r) {
      const BYTE* row = dib.Row(r);
      for (std::int64_t x = 0; x < dib.Width(); ++x) histogram.AddValue(row[x]);
    }
    double limits[2];
    histogram.GetLimits(limits, 10, 1, 1);
    low = static_cast<int>(limits[0] * 255 - 128);
    high = static_cast<int>(limits[1] * 255 - 128);
  }
  if (minIntensity) *minIntensity = low;
  if (maxIntensity) *maxIntensity = high;
}
