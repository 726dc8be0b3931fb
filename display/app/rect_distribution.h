// CRectDistribution: a histogram of values in equal bins over 0 ... a
// maximum, drawn as a bar graph into its own rectangle (one bin per pixel
// column), which derives value limits from the shape of the counts around
// their peak. The water-column image proposes its dB range with it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/dc.h"
#include "platform/mfc/point_size_rect.h"

class CRectDistribution : public CRect {
 public:
  // An empty rectangle, no bins, maximum 0, bar scale 1.0.
  CRectDistribution() = default;
  // Reset(maxValue, rectangle).
  CRectDistribution(int maxValue, const RECT* rectangle);
  virtual ~CRectDistribution() = default;

  // The rectangle is the one given, or (0, 0, ceil(maxValue), 100), then
  // normalised; one bin per pixel of its width, each maxValue / width wide;
  // every count 0.
  void Reset(double maxValue, const RECT* rectangle);
  // Counts v into bin (unsigned)(v / binWidth), at most the last bin; a
  // negative value (or NaN) counts into bin 0. Returns the bin; -1 (nothing
  // counted) when there are no bins.
  int AddValue(double v);
  // The bin from firstBin (taken modulo 256) on with the largest count, the
  // first of equal maxima; 0 when every count from there on is 0.
  int PeakBin(int firstBin) const;
  // Limits as fractions of the value range. lowPercent or highPercent outside
  // 1 ... 99 (or no bins): {0.0, 1.0}. Otherwise, around peak =
  // PeakBin(firstBin) with count c: out[1] = FractionAbove(peak, highPercent %
  // of c), out[0] = FractionBelow(peak, lowPercent % of c).
  void GetLimits(double out[2], int lowPercent, int highPercent, int firstBin) const;
  // From bin down to 1, the first bin whose count is below threshold gives
  // (that bin + 1) / bins; none (or bin 0): 1 / bins.
  double FractionBelow(int bin, double threshold) const;
  // From bin up to the last, the first bin whose count is below threshold
  // gives (that bin + 1) / bins; none: 1.0.
  double FractionAbove(int bin, double threshold) const;
  // (bin + 1) / bins.
  double BinFraction(int bin) const;
  // The rectangle's width.
  int GetBinCount() const { return static_cast<int>(m_counts.size()); }
  // maxValue / the rectangle's width.
  double GetValuePerBin() const { return m_binWidth; }
  // Bar scale = rectangle height / the largest count; all counts 0 leave it.
  void AutoScale();
  void SetScale(double scale) { m_barScale = scale; }
  double GetScale() const { return m_barScale; }
  const std::vector<std::int32_t>& Counts() const { return m_counts; }
  // The rectangle filled black and made the clip region; each bin i a
  // vertical line in RGB(10, 255, 10) from (left + i, bottom) up by
  // count x bar scale pixels. The context's state is restored afterwards.
  void Draw(CDC* dc) const;

 private:
  std::vector<std::int32_t> m_counts;
  double m_maxValue = 0.0;
  double m_binWidth = 0.0;
  double m_barScale = 1.0;
};
