// The long water-column picture: an 8-bit palette bitmap whose columns are
// pings and whose rows are depths, with the depth window its rows cover
// (Zav::Wcd::CWcdLong), and the painter that puts one water-column ping into
// a run of its columns (CWcdPingPainter).
#pragma once

#include <cstdint>
#include <string>

#include "display/app/win_dib.h"
#include "libraries/decode/water_column_ping.h"

namespace Zav::Wcd {

// The windows of a long picture. The label and the integer and distance
// fields are carried for the picture's other users; nothing here reads them.
class CWcdLongMetaData {
 public:
  CWcdLongMetaData() = default;
  virtual ~CWcdLongMetaData() = default;

  // Metres: depth of the top row and depth just below the bottom row.
  double GetDepthMin() const { return m_depthMin; }
  double GetDepthMax() const { return m_depthMax; }
  // Stores both as given, without ordering them.
  void SetDepthRange(double depthMin, double depthMax) {
    m_depthMin = depthMin;
    m_depthMax = depthMax;
  }
  // |depthMax - depthMin|.
  double GetDepthExtent() const;
  // Metres across track; samples of tilted beams further than half of it from
  // the vertical are not merged. 5.0 by default.
  double GetAcrossTrackWindow() const { return m_acrossTrackWindow; }

  std::string label;
  int reserved[2] = {0, 0};
  double furtherDistance = 10.0;
  int reservedTail[3] = {0, 0, 0};

 private:
  double m_acrossTrackWindow = 5.0;
  double m_depthMin = 0.0;
  double m_depthMax = 10.0;
};

// A picture: an empty bitmap and the default windows until its owner sets
// them up. The tag is -1 and unused here.
class CWcdLong {
 public:
  CWcdLong() = default;
  virtual ~CWcdLong() = default;

  int tag = -1;
  CWinDib dib;
  CWcdLongMetaData meta;
};

}  // namespace Zav::Wcd

// Paints one ping into a run of columns of a picture, only ever raising pixel
// values, so that overlapping columns and repeated paints need no clearing.
// One painter per painting call or repaint loop; its merged profile lives as
// long as the painter.
class CWcdPingPainter {
 public:
  // Results of PaintPing.
  static constexpr int kPaintedDirect = 1;  // the ping's own single vertical beam
  static constexpr int kPaintedMerged = 2;  // the vertical profile merged into Merged()
  static constexpr int kRefused = 3;        // nothing painted
  // Longest merged profile, in samples; a ping reaching further is refused.
  static constexpr std::int64_t kMaxMergedSamples = std::int64_t{1} << 20;

  // The argument is kept for the callers' habit of passing 0; it is unused.
  explicit CWcdPingPainter(int /*unused*/ = 0) {}

  // Paints `ping` into columns column ... column + columnCount - 1 of the
  // canvas's bitmap. A sample at range r (metres, its sample number times
  // soundSpeed / 2 / sampleRate) shows at depth depthOffset + depthScale x
  // (r - the beam's rangeOffset); a pixel receives the sample's palette index
  // (0 below -128 dB and for NaN, 255 above +127 dB, else (int)(v + 128))
  // where that is larger than its value, and the rows between two painted
  // samples are filled. Rows cover depthMin ... depthMax (strictly inside)
  // from the top; the bitmap stores them bottom-up.
  // A ping of exactly one beam with beamAngle 0.0 is painted directly
  // (kPaintedDirect); any other is first merged into one vertical profile of
  // GetMaxSampleExtent() samples (largest value per bin, bins never reached
  // stay at the most negative float; only samples inside the depth window
  // and within half the across-track window) and then painted
  // (kPaintedMerged).
  // kRefused, nothing painted: column < 0, column + columnCount >= the width
  // (so the last paintable column is width - 2), no beams, a bitmap without
  // one byte per pixel, a depth step (soundSpeed / 2 / sampleRate x
  // depthScale) that is 0 or not finite, a depth offset that gives no finite
  // first sample, or a merged profile of more than kMaxMergedSamples.
  int PaintPing(Zav::Wcd::CWcdLong& canvas, const WaterColumnPing& ping, int column, double depthOffset,
                int columnCount, float depthScale);

  // The profile of the last merging PaintPing.
  const WaterColumnPing& Merged() const { return m_merged; }

 private:
  // Merges the ping's beams into m_merged; false when the profile would be
  // longer than kMaxMergedSamples.
  bool Merge(const Zav::Wcd::CWcdLongMetaData& meta, const WaterColumnPing& ping, double step);

  WaterColumnPing m_merged;
};
