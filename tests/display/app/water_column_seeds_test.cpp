// Writes the seed corpus of the water-column image fuzz target: run by hand
// with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. Each seed also runs through
// the target's driver here, and its record must decode.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "tests/fuzz/water_column_image_fuzz_input.h"

namespace {

using zav_fuzz::wcd::ImageParams;

// A record of `count` samples of `type` (1, 2 or 4 bytes, unsigned), the
// bytes at 12 m set to their largest value; 20 000 Hz at 1500 m/s.
std::vector<std::uint8_t> Record(int type, int count, double rate, double scale) {
  // The header comes first and the samples follow it directly, so sample i starts at
  // sizeof(sRawSamplesRecord) + i * type. Everything begins as zero, and only the echo is written
  // below.
  std::vector<std::uint8_t> bytes(sizeof(sRawSamplesRecord) + static_cast<std::size_t>(type) * count, 0);
  // At 20 000 Hz and 1500 m/s a sample is 1500 / (2 x 20 000) = 0.0375 m, so sample 320 lies at 12
  // m. The test against count keeps the memset inside the buffer: records of 50 or 30 samples end
  // before 319 and stay all zero.
  for (int i = 319; i <= 321 && i < count; ++i)
    std::memset(bytes.data() + sizeof(sRawSamplesRecord) + static_cast<std::size_t>(i) * type, 0xFF, type);
  // Fields not set below, FirstSample among them, stay zero. SampleCount and SampleType have to
  // agree with the size of the buffer allocated above.
  sRawSamplesRecord head{};
  head.Time.wYear = 2024;
  head.Time.wMonth = 5;
  head.Time.wDay = 1;
  head.Time.wHour = 12;
  head.PingNumber = 7;
  head.SoundSpeed = 1500.0;
  head.Scale = scale;
  head.SampleRate = rate;
  head.SampleCount = static_cast<std::uint32_t>(count);
  head.SampleType = type;
  std::memcpy(bytes.data(), &head, sizeof head);
  return bytes;
}

// A seed is the raw bytes of ImageParams followed directly by the record. DecodeAndRun splits it
// at sizeof(ImageParams), so a change to that struct's layout makes seeds already written stale.
std::vector<std::uint8_t> Seed(const ImageParams& p, const std::vector<std::uint8_t>& record) {
  std::vector<std::uint8_t> out(sizeof p);
  std::memcpy(out.data(), &p, sizeof p);
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Seeds() {
  // The values are given by position, so reordering the fields of ImageParams silently changes
  // what they mean.
  const ImageParams vertical{0.0, 1.0f, 1.0f, 0.0, 0, 40, 10.0f};
  ImageParams tilted = vertical;
  tilted.beamAngle = 20.0;
  tilted.extraBeams = 3;
  ImageParams offset = vertical;
  offset.depthOffset = 4.5;
  offset.depthScale = 1.02f;
  offset.advance = 500.0f;
  ImageParams hostile = vertical;
  hostile.depthScale = std::numeric_limits<float>::quiet_NaN();
  hostile.trackLead = -0.5f;
  return {
      {"vertical.bin", Seed(vertical, Record(1, 600, 20000.0, 0.0))},
      {"tilted_beams.bin", Seed(tilted, Record(1, 600, 20000.0, 0.0))},
      {"offset_16bit_scaled.bin", Seed(offset, Record(2, 400, 20000.0, 0.01))},
      {"rate_zero.bin", Seed(vertical, Record(1, 50, 0.0, 0.0))},
      {"nan_scale_too_new.bin", Seed(hostile, Record(4, 30, 20000.0, 0.0))},
  };
}

TEST(WaterColumnFuzzSeeds, DecodeAndRun) {
  const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
  for (const auto& [name, bytes] : Seeds()) {
    SCOPED_TRACE(name);
    // The record is copied into 64-bit words because its place behind the parameters need not be
    // aligned for sRawSamplesRecord. The extra word covers the remainder of the division: 20 bytes
    // give 20 / 8 + 1 = 3 words.
    std::vector<std::uint64_t> words(bytes.size() / 8 + 1, 0);
    std::memcpy(words.data(), bytes.data() + sizeof(ImageParams), bytes.size() - sizeof(ImageParams));
    WaterColumnPing ping;
    EXPECT_EQ(4, BeamSamplesDecoder(&ping).DecodeRawSamples(reinterpret_cast<const sRawSamplesRecord*>(words.data()),
                                                              bytes.size() - sizeof(ImageParams)));
    zav_fuzz::wcd::RunImage(bytes.data(), bytes.size());
    // Without the variable the seeds are still decoded and run, but nothing is written.
    if (!folder) continue;
    const boost::filesystem::path dir = boost::filesystem::path(folder) / "water_column_image";
    boost::filesystem::create_directories(dir);
    std::ofstream out((dir / name).string(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
  }
}

}  // namespace
