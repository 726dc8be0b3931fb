// The road of a water-column record into the picture: a raw-samples record
// built here through the beam-samples decoder into the image, and the
// multibeam 'k' pings of the sample .wcd files merged and painted.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "display/app/water_column_image.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "libraries/decode/em_water_column.h"
#include "tests/libraries/decode/support/sonar_files.h"

namespace {

// 1000 x 1000 pixels over 0 ... 20 m, span 100 s on the time axis, the track's
// newest sample one second after `pingTime`.
struct Road {
  explicit Road(const CZAVTime& newest) {
    track.SetSpan(100.0);
    DisplaySample s;
    s.time = newest;
    s.speed = 2.0;
    track.Append(s, false);
    image.Setup(0.0, 20.0, 1000, 1000, 100.0, 0, &track, false);
    image.Setup(0.0, 20.0, 1000, 1000, 100.0, 0, &track, false);
  }
  DisplaySampleTrack track;
  WaterColumnImage image;
};

TEST(WaterColumnRoad, RawSamplesRecordPaintsItsEchoAtTwelveMetres) {
  // 8-bit unsigned samples in dB of full scale, 20 000 Hz at 1500 m/s:
  // 0.0375 m a sample; 255 (0 dB) at the samples within 5 cm of 12 m.
  constexpr int kSamples = 600;
  std::vector<uint8_t> bytes(sizeof(sRawSamplesRecord) + kSamples, 0);
  for (int i = 319; i <= 321; ++i) bytes[sizeof(sRawSamplesRecord) + i] = 255;
  sRawSamplesRecord head{};
  head.Time.wYear = 2024;
  head.Time.wMonth = 5;
  head.Time.wDay = 1;
  head.Time.wHour = 12;
  head.PingNumber = 41;
  head.SoundSpeed = 1500.0;
  head.Scale = 0.0;
  head.SampleRate = 20000.0;
  head.FirstSample = 0;
  head.SampleCount = kSamples;
  head.SampleType = 1;
  std::memcpy(bytes.data(), &head, sizeof head);

  WaterColumnPing ping;
  ASSERT_EQ(BeamSamplesDecoder::kWaterColumnDecoded,
            BeamSamplesDecoder(&ping).DecodeRawSamples(reinterpret_cast<const sRawSamplesRecord*>(bytes.data()),
                                                       bytes.size()));
  ASSERT_EQ(1u, ping.beams.size());
  Road road(CZAVTime(ping.time) + 1.0);
  ASSERT_EQ(WaterColumnImage::kHandled, road.image.AddPing(&ping, 0.0, 1.0f, &road.track));
  ASSERT_EQ(1u, road.image.GetPaintedPings().size());
  const int column = road.image.GetPaintedPings().front().column;
  EXPECT_EQ(989, column);  // (int)(999 x 0.99)
  // 50 rows a metre: samples 319 ... 321 (11.96 ... 12.04 m) reach rows 598,
  // 600 and 601, each filling down from the row after the previous sample.
  for (int r = 0; r < 1000; ++r) {
    const int expected = r >= 597 && r <= 601 ? 128 : 0;
    ASSERT_EQ(expected, road.image.GetDib().Row(r)[column]) << "row " << r;
  }
  EXPECT_EQ(0, road.image.GetDib().Row(600)[column - 1]);
  EXPECT_EQ(0, road.image.GetDib().Row(600)[column + 1]);
}

TEST(WaterColumnRoad, MultibeamPingsOfTheSampleFilesAreMergedAndPainted) {
  using namespace Zav::decode::test;
  for (const char* name : {"em2040_0077_20221109_123655_Belgica.wcd", "em2040_simon_7287506659992808476.wcd"}) {
    SCOPED_TRACE(name);
    const auto path = sonar_file(name);
    if (!path)
      GTEST_SKIP() << "sample sonar file " << name
                   << " not found (../shared/data/sonar/ beside the project or $ZAV_SHARED_DATA)";
    const std::vector<uint8_t> file = read_file(*path);
    // Every 'k' datagram decoded, the newest time first to place the track.
    std::vector<datagram_span> waterColumn;
    double newest = 0.0;
    for (const datagram_span& d : em_datagrams(file)) {
      if (d.length < 2 || d.data[1] != 'k') continue;
      WaterColumnPing ping;
      ASSERT_TRUE(KongsbergEM::CWaterColumn(&ping).Decode(d.data, d.length));
      newest = std::max(newest, ping.time);
      waterColumn.push_back(d);
    }
    ASSERT_FALSE(waterColumn.empty());
    Road road(CZAVTime(newest) + 1.0);
    std::size_t painted = 0;
    for (const datagram_span& d : waterColumn) {
      WaterColumnPing ping;
      ASSERT_TRUE(KongsbergEM::CWaterColumn(&ping).Decode(d.data, d.length));
      const std::size_t before = road.image.GetPaintedPings().size();
      ASSERT_EQ(WaterColumnImage::kHandled, road.image.AddPing(&ping, 0.0, 1.0f, &road.track));
      if (road.image.GetPaintedPings().size() == before) continue;
      ++painted;
      // What is stored is the merged vertical profile.
      const PaintedPing& entry = road.image.GetPaintedPings().back();
      ASSERT_EQ(1u, entry.ping.beams.size());
      EXPECT_EQ(ping.GetMaxSampleExtent(), static_cast<int>(entry.ping.beams[0]->samples.size()));
      EXPECT_EQ(ping.pingNumber, entry.ping.pingNumber);
      int rows = 0;
      for (int r = 0; r < 1000; ++r) rows += road.image.GetDib().Row(r)[entry.column] != 0;
      EXPECT_GT(rows, 0) << "datagram of ping " << ping.pingNumber;
    }
    EXPECT_EQ(waterColumn.size(), painted);
    // A forced repaint from the stored profiles places every ping at its own
    // time's column again, its run filling from the previous ping's.
    road.image.Setup(0.0, 20.0, 1000, 1000, 100.0, 0, &road.track, true);
    for (const PaintedPing& entry : road.image.GetPaintedPings()) {
      EXPECT_EQ(road.image.ColumnOfTime(entry.time, &road.track), entry.timeColumn);
      EXPECT_EQ(entry.timeColumn, entry.column + entry.columnCount - 1);
      int rows = 0;
      for (int r = 0; r < 1000; ++r) rows += road.image.GetDib().Row(r)[entry.column] != 0;
      EXPECT_GT(rows, 0) << "column " << entry.column;
    }
    int low = 0, high = 0;
    road.image.ComputeAutoRange(&low, &high);
    EXPECT_LT(low, high);
  }
}

}  // namespace
