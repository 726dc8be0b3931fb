// Builders shared by the water-column image tests: canvases, pings of given
// beams and tracks of depth samples on a fixed day.
#pragma once

#include <memory>
#include <vector>

#include "display/app/display_sample_track.h"
#include "display/app/wcd_long.h"
#include "libraries/decode/water_column_ping.h"

namespace Zav::wcd_test {

// An 8-bit canvas of width x height pixels, cleared, rows covering top ... bottom.
inline std::unique_ptr<Zav::Wcd::CWcdLong> MakeCanvas(int width, int height, double top, double bottom) {
  auto canvas = std::make_unique<Zav::Wcd::CWcdLong>();
  canvas->dib.Create(width, height, 8);
  canvas->dib.Clear();
  canvas->meta.SetDepthRange(top, bottom);
  return canvas;
}

// Picture row r (from the top), column x.
inline int Pixel(const Zav::Wcd::CWcdLong& canvas, int x, int r) { return canvas.dib.Row(r)[x]; }

struct BeamSpec {
  double angle = 0.0;
  int startSample = 0;
  std::vector<float> samples;
  float rangeOffset = 0.0f;
};

inline void FillPing(WaterColumnPing& ping, double sampleRate, double soundSpeed, const std::vector<BeamSpec>& beams,
                     double time = 0.0) {
  ping.Clear();
  ping.sampleRate = sampleRate;
  ping.soundSpeed = soundSpeed;
  ping.time = time;
  ping.Resize(static_cast<int>(beams.size()), 0);
  for (std::size_t i = 0; i < beams.size(); ++i) {
    WaterColumnBeam& b = *ping.beams[i];
    b.beamAngle = beams[i].angle;
    b.startSample = beams[i].startSample;
    b.samples = beams[i].samples;
    b.rangeOffset = beams[i].rangeOffset;
    b.beamNumber = static_cast<int>(i) + 1;
  }
}

// A single vertical beam.
inline std::unique_ptr<WaterColumnPing> VerticalPing(double sampleRate, double soundSpeed, int startSample,
                                                     std::vector<float> samples, double time = 0.0) {
  auto ping = std::make_unique<WaterColumnPing>();
  FillPing(*ping, sampleRate, soundSpeed, {BeamSpec{0.0, startSample, std::move(samples)}}, time);
  return ping;
}

}  // namespace Zav::wcd_test
