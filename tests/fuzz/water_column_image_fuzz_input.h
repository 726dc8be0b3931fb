// The byte layout of the water-column image fuzz input, shared by the fuzz
// target and the test that writes its seeds: a fixed block of painting
// parameters, then one raw-samples record ('d') as another process wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/app/water_column_image.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"

namespace zav_fuzz::wcd {

#pragma pack(push, 1)
struct ImageParams {
  double depthOffset;      // metres, handed to AddPing
  float depthScale;        // handed to AddPing
  float trackLead;         // seconds from the ping to the track's newest sample
  double beamAngle;        // degrees, given to the decoded beam (0: painted directly)
  std::int16_t extraBeams; // 0 ... 3 copies of the beam at +-(k + 1) x beamAngle (taken modulo 4)
  std::int16_t rows;       // bitmap height: |rows| modulo 64, plus 1
  float advance;           // seconds the track moves on before the scroll
};
#pragma pack(pop)
static_assert(sizeof(ImageParams) == 32, "ImageParams is 32 bytes");

// Decodes the record, paints it twice (the second half a second later),
// scrolls with the advanced track, repaints on the distance axis with the
// painting's scale as the axis's factor and takes the automatic range.
inline void RunImage(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(ImageParams)) return;
  ImageParams p;
  std::memcpy(&p, data, sizeof p);
  // The record in a buffer of its own, aligned as the shared table's records are.
  std::vector<std::uint64_t> words((size - sizeof p + 7) / 8 + 1, 0);
  std::memcpy(words.data(), data + sizeof p, size - sizeof p);
  WaterColumnPing ping;
  if (BeamSamplesDecoder(&ping).DecodeRawSamples(reinterpret_cast<const sRawSamplesRecord*>(words.data()),
                                                  size - sizeof p) != BeamSamplesDecoder::kWaterColumnDecoded)
    return;
  ping.beams[0]->beamAngle = p.beamAngle;
  const int extra = (p.extraBeams % 4 + 4) % 4;
  if (extra > 0) {
    const WaterColumnBeam first = *ping.beams[0];
    ping.Resize(1 + extra, -1);
    for (int k = 1; k <= extra; ++k) {
      *ping.beams[k] = first;
      ping.beams[k]->beamAngle = (k % 2 ? -1.0 : 1.0) * ((k + 1) / 2 + 1) * p.beamAngle;
    }
  }

  const int height = std::abs(p.rows % 64) + 1;
  DisplaySampleTrack track;
  track.SetSpan(100.0);
  DisplaySample sample;
  sample.time = CZAVTime(ping.time) + static_cast<double>(p.trackLead);
  sample.speed = 2.0;
  track.Append(sample, false);
  // One image per process: a new one starts with a cleared 1000 x 1000
  // bitmap, and making and zeroing that megabyte per input took nearly all of
  // the target's time. Reset leaves it as a new one stands but for the
  // bitmap's size, and the first Setup below repaints either way (its axis
  // mode differs from the one the image was left with).
  static WaterColumnImage* const kept = new WaterColumnImage();
  WaterColumnImage& image = *kept;
  image.Reset();
  image.SetDepthScale(1.0f);  // the factor an earlier input left
  image.Setup(0.0, 20.0, 64, height, 100.0, 0, &track, false);
  image.Setup(0.0, 20.0, 64, height, 100.0, 0, &track, false);
  image.AddPing(&ping, p.depthOffset, p.depthScale, &track);
  ping.time += 0.5;
  image.AddPing(&ping, p.depthOffset, p.depthScale, &track);

  sample.time = sample.time + static_cast<double>(p.advance);
  track.Append(sample, false);
  image.Setup(0.0, 20.0, 64, height, 100.0, 0, &track, false);
  image.SetDepthScale(p.depthScale);
  image.Setup(-5.0, 40.0, 64, height + 1, 50.0, 1, &track, false);
  int low = 0, high = 0;
  image.ComputeAutoRange(&low, &high);
}

}  // namespace zav_fuzz::wcd
