// The value histogram behind the water-column image's automatic dB range:
// binning, the peak and the fall-off limits around it, and its bar graph.
#include "display/app/rect_distribution.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/mfc/gdi_object.h"

namespace {

// A double cut into the int range (NaN gives 0).
int ClampToInt(double v) {
  // NaN has to be tested first, since it fails both range comparisons and would reach the cast,
  // where a value that does not fit an int is undefined.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

CRectDistribution::CRectDistribution(int maxValue, const RECT* rectangle) {
  Reset(static_cast<double>(maxValue), rectangle);
}

void CRectDistribution::Reset(double maxValue, const RECT* rectangle) {
  if (rectangle)
    CopyRect(rectangle);
  else
    SetRect(0, 0, ClampToInt(std::ceil(maxValue)), 100);
  // Swaps reversed edges so that the width is never negative. Without it, the cast to size_t below
  // would ask for a huge count array.
  NormalizeRect();
  const std::int64_t width = std::int64_t{right} - left;
  m_maxValue = maxValue;
  m_binWidth = maxValue / static_cast<double>(width);
  m_counts.assign(static_cast<std::size_t>(width), 0);
}

int CRectDistribution::AddValue(double v) {
  const int bins = GetBinCount();
  if (bins == 0) return -1;
  // With 50 bins over 0 to 100 each bin is 2 wide, so 7.5 gives 3.75 and counts in bin 3, while
  // 100 gives 50 and is held in bin 49. NaN fails both comparisons and stays in bin 0.
  const double q = v / m_binWidth;
  int bin = 0;
  if (q >= static_cast<double>(bins))
    bin = bins - 1;
  else if (q > 0.0)
    bin = static_cast<int>(static_cast<unsigned>(q));
  ++m_counts[static_cast<std::size_t>(bin)];
  return bin;
}

int CRectDistribution::PeakBin(int firstBin) const {
  int peak = 0;
  std::int32_t best = 0;
  // The mask turns 256 into 0 and -1 into 255. A start past the last bin skips the loop and
  // returns 0.
  for (int i = firstBin & 0xFF; i < GetBinCount(); ++i) {
    if (m_counts[static_cast<std::size_t>(i)] > best) {
      best = m_counts[static_cast<std::size_t>(i)];
      peak = i;
    }
  }
  return peak;
}

void CRectDistribution::GetLimits(double out[2], int lowPercent, int highPercent, int firstBin) const {
  if (lowPercent < 1 || lowPercent > 99 || highPercent < 1 || highPercent > 99 || GetBinCount() == 0) {
    out[0] = 0.0;
    out[1] = 1.0;
    return;
  }
  const int peak = PeakBin(firstBin);
  // If the peak count is 200, a percentage of 10 puts the threshold at 20. If it is 0, no count
  // lies below the threshold, so the limits become 1 / bins and 1.0.
  const double c = m_counts[static_cast<std::size_t>(peak)];
  out[1] = FractionAbove(peak, highPercent / 100.0 * c);
  out[0] = FractionBelow(peak, lowPercent / 100.0 * c);
}

double CRectDistribution::FractionBelow(int bin, double threshold) const {
  const int bins = GetBinCount();
  for (int i = std::min(bin, bins - 1); i >= 1; --i)
    if (m_counts[static_cast<std::size_t>(i)] < threshold) return BinFraction(i);
  return 1.0 / bins;
}

double CRectDistribution::FractionAbove(int bin, double threshold) const {
  const int bins = GetBinCount();
  for (int i = std::max(bin, 0); i < bins; ++i)
    if (m_counts[static_cast<std::size_t>(i)] < threshold) return BinFraction(i);
  return 1.0;
}

double CRectDistribution::BinFraction(int bin) const {
  return (static_cast<double>(bin) + 1.0) / GetBinCount();
}

void CRectDistribution::AutoScale() {
  if (m_counts.empty()) return;
  const std::int32_t largest = *std::max_element(m_counts.begin(), m_counts.end());
  if (largest == 0) return;
  // Makes the tallest bar exactly as high as the rectangle: height 100 and a largest count of 250
  // give 0.4, so a count of 50 is drawn 20 pixels high. Counts added later do not change the scale
  // until this runs again.
  m_barScale = static_cast<double>(Height()) / largest;
}

void CRectDistribution::Draw(CDC* dc) const {
  if (!dc) return;
  const int saved = dc->SaveDC();
  dc->FillSolidRect(this, RGB(0, 0, 0));
  CRgn clip;
  clip.CreateRectRgnIndirect(this);
  dc->SelectClipRgn(&clip);
  CPen pen(PS_SOLID, 1, RGB(10, 255, 10));
  CPen* old = dc->SelectObject(&pen);
  for (int i = 0; i < GetBinCount(); ++i) {
    const int x = ClampToInt(static_cast<double>(left) + i);
    dc->MoveTo(x, bottom);
    dc->LineTo(x, ClampToInt(bottom - std::trunc(m_counts[static_cast<std::size_t>(i)] * m_barScale)));
  }
  // The pen must be out of the context before its destructor deletes it.
  dc->SelectObject(old);
  dc->RestoreDC(saved);
}
