// Depth sample track: distances between samples, trimming in time and
// distance mode, and the along-track distance of given times.
#include "display/app/display_sample_track.h"

#include <gtest/gtest.h>

namespace {

const CZAVTime kTrackStart(2024, 5, 1, 12, 0, 0.0);

DisplaySample At(double seconds, double speed = 2.0) {
  DisplaySample s;
  s.time = kTrackStart + seconds;
  s.speed = speed;
  return s;
}

TEST(DisplaySampleTrack, DistancesBetweenSamples) {
  DisplaySampleTrack track;
  track.SetSpan(1000);
  ASSERT_TRUE(track.Append(At(0), false));
  EXPECT_EQ(track.GetRunningDistance(), 0);
  EXPECT_EQ(track.Samples().front().distance, 0);
  ASSERT_TRUE(track.Append(At(1), false));
  EXPECT_DOUBLE_EQ(track.Samples().front().distance, 2);
  EXPECT_DOUBLE_EQ(track.GetRunningDistance(), 2);
  // An older sample gives a negative distance.
  ASSERT_TRUE(track.Append(At(0.5), false));
  EXPECT_DOUBLE_EQ(track.GetRunningDistance(), 1);
  // Only-newer refuses an equal or older time.
  EXPECT_FALSE(track.Append(At(0.5), true));
  EXPECT_TRUE(track.Append(At(0.6), true));
  track.Clear();
  EXPECT_EQ(track.GetRunningDistance(), 0);
  EXPECT_EQ(track.GetNewestTime(), CZAVTime());
  track.Append(At(10), false);
  track.Append(At(11), false);
  EXPECT_DOUBLE_EQ(track.GetRunningDistance(), 2);
  EXPECT_EQ(track.GetNewestTime(), kTrackStart + 11.0);
}

TEST(DisplaySampleTrack, TimeModeKeepsSamplesWithinTheSpan) {
  DisplaySampleTrack track;
  track.SetSpan(66);
  track.Append(At(0), false);
  track.Append(At(0.5), false);
  track.Append(At(66.5), false);
  // 0 is 66.5 s older and goes; 0.5 is exactly 66 s older and stays.
  ASSERT_EQ(track.Samples().size(), 2u);
  EXPECT_EQ(track.Samples().front().time, kTrackStart + 0.5);
  EXPECT_DOUBLE_EQ(track.GetRunningDistance(), 132);
}

TEST(DisplaySampleTrack, DistanceModeTrimsUntilWithinTheSpan) {
  DisplaySampleTrack track;
  track.SetAxisMode(DisplaySampleTrack::kDistanceMode);
  track.SetSpan(0);
  for (int i = 0; i < 4; ++i) track.Append(At(i), false);
  EXPECT_EQ(track.Samples().size(), 1u);
  EXPECT_EQ(track.GetRunningDistance(), 0);
  track.SetSpan(5);
  for (int i = 4; i < 10; ++i) track.Append(At(i), false);
  EXPECT_EQ(track.Samples().size(), 3u);  // 4 and 2: each step is 2
  EXPECT_DOUBLE_EQ(track.GetRunningDistance(), 4);
}

TEST(DisplaySampleTrack, DistanceOfTimes) {
  DisplaySampleTrack track;
  track.SetSpan(1000);
  EXPECT_EQ(track.DistanceAt(kTrackStart), 0);
  track.Append(At(0, 1.0), false);
  track.Append(At(10, 2.0), false);
  track.Append(At(20, 3.0), false);  // distances 10, 20, 0: length 30
  // Later than the newest: its speed x the difference.
  EXPECT_DOUBLE_EQ(track.DistanceAt(kTrackStart + 25.0), 15);
  // Earlier than the oldest: whole length plus the oldest's speed x difference.
  EXPECT_DOUBLE_EQ(track.DistanceAt(kTrackStart - 4.0), 34);
  // Between: the distances of later segments plus the part of T's own
  // segment after T.
  EXPECT_DOUBLE_EQ(track.DistanceAt(kTrackStart + 15.0), 2.0 * 5);
  EXPECT_DOUBLE_EQ(track.DistanceAt(kTrackStart + 5.0), 20 + 1.0 * 5);
  EXPECT_DOUBLE_EQ(track.DistanceAt(kTrackStart + 12.0), 2.0 * 8);
  EXPECT_DOUBLE_EQ(track.DistanceAt(kTrackStart + 19.0), 2.0 * 1);
  EXPECT_DOUBLE_EQ(track.DistanceAt(kTrackStart + 10.0), 20);
  EXPECT_DOUBLE_EQ(track.DistanceAt(kTrackStart + 1.0), 20 + 1.0 * 9);
  EXPECT_DOUBLE_EQ(track.DistanceAt(kTrackStart + 20.0), 0);
  const std::vector<CZAVTime> fixes = {kTrackStart - 4.0, kTrackStart + 5.0, kTrackStart + 10.0, kTrackStart + 15.0, kTrackStart + 25.0};
  const std::vector<double> d = track.DistancesOf(fixes);
  ASSERT_EQ(d.size(), fixes.size());
  for (size_t i = 0; i < fixes.size(); ++i) EXPECT_DOUBLE_EQ(d[i], track.DistanceAt(fixes[i])) << i;
  EXPECT_TRUE(track.DistancesOf({}).empty());
}

}  // namespace
