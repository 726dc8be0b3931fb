// The painter of the long water-column picture: one ping (directly, or merged
// into a vertical profile) into a run of bitmap columns. Every number that
// comes from the ping is checked before it converts or indexes, since pings
// are decoded from records another process wrote.
#include "display/app/wcd_long.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Integers up to this size are exact in a double.
constexpr double kExactLimit = 9007199254740992.0;  // 2^53

// The palette index of a sample in dB: 0 for -128 dB and below (and NaN),
// 255 above +127 dB.
BYTE IndexOf(float v) {
  if (std::isnan(v) || v < -128.0f) return 0;
  if (v > 127.0f) return 255;
  return static_cast<BYTE>(static_cast<int>(static_cast<double>(v) + 128.0));
}

}  // namespace

namespace Zav::Wcd {

double CWcdLongMetaData::GetDepthExtent() const { return std::fabs(m_depthMax - m_depthMin); }

}  // namespace Zav::Wcd

bool CWcdPingPainter::Merge(const Zav::Wcd::CWcdLongMetaData& meta, const WaterColumnPing& ping, double step) {
  const std::int64_t extent = ping.GetMaxSampleExtent();
  if (extent > kMaxMergedSamples) return false;
  m_merged.pingNumber = ping.pingNumber;
  m_merged.time = ping.time;
  m_merged.sampleRate = ping.sampleRate;
  m_merged.soundSpeed = ping.soundSpeed;
  m_merged.Resize(1, static_cast<int>(extent));
  WaterColumnBeam& profile = *m_merged.beams[0];
  profile.FillSamples(-FLT_MAX);
  profile.startSample = 0;

  const double depthMin = meta.GetDepthMin();
  const double depthMax = meta.GetDepthMax();
  const double halfWindow = meta.GetAcrossTrackWindow() * 0.5;
  for (const WaterColumnBeam* beam : ping.beams) {
    const double s = std::sin(beam->beamAngle * kPi / 180.0);
    const double c = std::sqrt(1.0 - s * s);
    const std::size_t count = beam->samples.size();
    for (std::size_t k = 0; k < count; ++k) {
      // The sample number as an unsigned 32-bit value: a negative start
      // lies far beyond any window.
      const auto n = static_cast<double>(
          static_cast<std::uint32_t>(static_cast<std::uint32_t>(beam->startSample) + static_cast<std::uint32_t>(k)));
      const double vertical = n * c * step;
      const double across = n * s * step;
      if (!(depthMin < vertical && vertical < depthMax && std::fabs(across) < halfWindow)) continue;
      const double bin = std::floor(n * c + 0.5);
      if (!(bin >= 0.0 && bin < static_cast<double>(extent))) continue;
      float& slot = profile.samples[static_cast<std::size_t>(bin)];
      const float v = beam->samples[k];
      if (v > slot) slot = v;
    }
  }
  return true;
}

int CWcdPingPainter::PaintPing(Zav::Wcd::CWcdLong& canvas, const WaterColumnPing& ping, int column,
                               double depthOffset, int columnCount, float depthScale) {
  CWinDib& dib = canvas.dib;
  const std::int64_t width = dib.Width();
  const std::int64_t height = dib.Height();
  if (column < 0 || std::int64_t{column} + columnCount >= width || ping.beams.empty() || dib.IsEmpty() ||
      dib.BytesPerPixel() != 1 || height <= 0)
    return kRefused;

  const double step = ping.soundSpeed * 0.5 / ping.sampleRate;
  const double stepScaled = step * static_cast<double>(depthScale);
  if (!std::isfinite(stepScaled) || stepScaled == 0.0) return kRefused;

  const Zav::Wcd::CWcdLongMetaData& meta = canvas.meta;
  const WaterColumnBeam* profile = nullptr;
  int result = kPaintedDirect;
  if (ping.beams.size() == 1 && ping.beams[0]->beamAngle == 0.0) {
    profile = ping.beams[0];
  } else {
    if (!Merge(meta, ping, step)) return kRefused;
    profile = m_merged.beams[0];
    result = kPaintedMerged;
  }

  // The first sample's number on the depth axis, truncated toward zero; the
  // range offset is scaled in float as the depths of the display are.
  const float offsetScaled = profile->rangeOffset * depthScale;
  const double first = std::trunc((depthOffset - static_cast<double>(offsetScaled)) / stepScaled);
  if (!std::isfinite(first) || std::fabs(first) > kExactLimit / 2) return kRefused;
  const double u0 = first + profile->startSample;

  const double depthMin = meta.GetDepthMin();
  const double depthMax = meta.GetDepthMax();
  const double rowsPerMetre = static_cast<double>(height) / meta.GetDepthExtent();
  const std::int64_t lastColumn = std::int64_t{column} + columnCount;  // exclusive
  std::int64_t prevRow = -1;
  const std::size_t count = profile->samples.size();
  for (std::size_t i = 0; i < count; ++i) {
    const double depth = (u0 + static_cast<double>(i)) * stepScaled;
    if (!(depthMin < depth && depth < depthMax)) continue;
    // Inside the window the row lies in 0 ... height - 1; the clamp only
    // guards against rounding at the bottom edge.
    const auto row = std::clamp<std::int64_t>(static_cast<std::int64_t>((depth - depthMin) * rowsPerMetre), 0,
                                              height - 1);
    const BYTE index = IndexOf(profile->samples[i]);
    for (std::int64_t r = prevRow == -1 ? row : prevRow + 1; r <= row; ++r) {
      BYTE* line = dib.Row(r);
      for (std::int64_t x = column; x < lastColumn; ++x)
        if (line[x] < index) line[x] = index;
    }
    prevRow = row;
  }
  return result;
}
