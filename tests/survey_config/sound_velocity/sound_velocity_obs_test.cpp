// Sound-velocity observation readers over a real data buffer (named by a
// short unique name at byte 190, samples in a type-86 table): attach, refill,
// bracket and interpolate, the plausibility window and missing buffers.
#include "survey_config/sound_velocity/sv_obs_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/time/windows_time.h"
#include "survey_config/lists/obs_def_list.h"
#include "tests/survey_config/support/record_bytes.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace {

using zav_test::RecordBytes;

constexpr int kObsId = 17;

CZAVTime At(double seconds) { return CZAVTime(2024, 3, 1, 12, 0, 0.0) + seconds; }

sObsDef SvObs(const std::string& bufferName, int quantityType = 0, double scale = 0.0)
{
    sObsDef obs{};
    obs.Id = kObsId;
    obs.Type = 86;
    obs.QuantityType = quantityType;
    obs.Scale = scale;
    std::memcpy(obs.BufferName, bufferName.data(), std::min<std::size_t>(bufferName.size(), 13));
    return obs;
}

class SoundVelocityObs : public ::testing::Test {
protected:
    SoundVelocityObs() : name_(zav_test::ShortBufferName()), writer_(name_) {}

    // The samples as (seconds, raw value) in one type-86 table.
    void Samples(std::initializer_list<std::pair<double, double>> samples)
    {
        const int t = writer_.AddTable(86, 16, 56);
        for (auto [s, v] : samples) {
            RecordBytes r(56);
            r.Put(0, TimeToSystemTime(At(s))).Int32(16, kObsId).Double(24, v).Float(32, 0.1f);
            writer_.AppendRecord(t, r.data(), 56);
        }
    }

    std::string name_;
    Zav::tools::TableWriter writer_;
};

TEST_F(SoundVelocityObs, InterpolatesBetweenPlausibleSamples)
{
    Samples({{10, 1500}, {20, 1510}});
    const sObsDef obs = SvObs(name_);
    CSoundVelocityObs reader;
    EXPECT_FALSE(reader.IsValid());
    reader.Attach(&obs, 1.0);
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetVelocityAt(At(15)), 0.0);  // not filled yet
    ASSERT_TRUE(reader.Refresh());
    EXPECT_DOUBLE_EQ(reader.GetVelocityAt(At(15)), 1505);
    EXPECT_DOUBLE_EQ(reader.GetVelocityAt(At(17.5)), 1507.5);  // within the bracket
    EXPECT_DOUBLE_EQ(reader.GetVelocityAt(At(40)), 1507.5);    // after the last: the last value stays
    EXPECT_DOUBLE_EQ(reader.GetLastVelocity(), 1507.5);
    EXPECT_EQ(reader.GetObservationId(), kObsId);
    reader.ClearSamples();
    EXPECT_EQ(reader.GetVelocityAt(At(15)), 0.0);
    EXPECT_EQ(reader.GetLastVelocity(), 1510);  // last reset, vb stays
}

TEST_F(SoundVelocityObs, ImplausibleSamplesAreNeverUsed)
{
    Samples({{10, 1500}, {15, 2500}, {20, 1510}});
    const sObsDef obs = SvObs(name_);
    CSoundVelocityObs reader;
    reader.Attach(&obs, 1.0);
    ASSERT_TRUE(reader.Refresh());
    // Around 12 s only 10 s and 15 s are gathered: the 2500 is dropped and
    // the nearest plausible sample answers.
    EXPECT_DOUBLE_EQ(reader.GetVelocityAt(At(12)), 1500);
    // At 15 s the neighbours on both sides bracket it.
    EXPECT_DOUBLE_EQ(reader.GetVelocityAt(At(15)), 1505);
    // 18 s lies inside the kept 10..20 s bracket.
    EXPECT_DOUBLE_EQ(reader.GetVelocityAt(At(18)), 1508);
}

TEST_F(SoundVelocityObs, UnitFactorMovesTheWindow)
{
    Samples({{10, 5000}, {20, 5000}});
    const sObsDef feet = SvObs(name_, 0, 0.3048);
    CSoundVelocityObs reader;
    reader.Attach(&feet, 0.3048);
    ASSERT_TRUE(reader.Refresh());
    EXPECT_NEAR(reader.GetVelocityAt(At(15)), 1524, 1e-9);
    CSoundVelocityObs metres;
    metres.Attach(&feet, 1.0);
    ASSERT_TRUE(metres.Refresh());
    EXPECT_EQ(metres.GetVelocityAt(At(15)), 0.0);
}

TEST_F(SoundVelocityObs, MissingBufferGivesNothing)
{
    const sObsDef obs = SvObs(zav_test::ShortBufferName());
    CSoundVelocityObs reader;
    reader.Attach(&obs, 1.0);
    EXPECT_FALSE(reader.Refresh());
    EXPECT_EQ(reader.GetVelocityAt(At(15)), 0.0);
    // A name filling all 14 bytes is read as its first 13 characters.
    sObsDef unterminated = SvObs(name_);
    std::memset(unterminated.BufferName, 'x', sizeof unterminated.BufferName);
    unterminated.Id = kObsId + 1;
    reader.Attach(&unterminated, 1.0);
    EXPECT_EQ(reader.GetObservationId(), kObsId + 1);
    EXPECT_FALSE(reader.Refresh());
    reader.Attach(nullptr, 1.0);
    EXPECT_FALSE(reader.IsValid());
}

TEST_F(SoundVelocityObs, ReadersAnswerAfterAttachAndFill)
{
    Samples({{10, 1500}, {20, 1510}});
    CObsDefList observations;
    observations.AppendCopy(SvObs(name_));
    CSvObsReaders readers;
    EXPECT_EQ(readers.GetSoundVelocity(0, At(15)), 0.0);
    EXPECT_EQ(readers.GetSoundVelocity(kObsId, At(15)), 0.0);  // creates the reader
    ASSERT_NE(readers.Find(kObsId), nullptr);
    EXPECT_FALSE(readers.Find(kObsId)->IsValid());
    EXPECT_EQ(readers.GetSoundVelocity(kObsId, At(15)), 0.0);  // still detached
    readers.SetObsDefinitions(observations);  // attach
    EXPECT_EQ(readers.GetSoundVelocity(kObsId, At(15)), 0.0);
    readers.SetObsDefinitions(observations);  // fill
    EXPECT_DOUBLE_EQ(readers.GetSoundVelocity(kObsId, At(15)), 1510);
    EXPECT_DOUBLE_EQ(readers.Find(kObsId)->GetLastVelocity(), 1505);
    observations.DeleteAll();
}

TEST_F(SoundVelocityObs, SameIdChangesOnlyTheFactorAndDeviationIsScaled)
{
    sObsDef obs = SvObs(name_, 0, 0.5);
    obs.StdDev = 3.0f;
    CSoundVelocityObs reader;
    reader.Attach(&obs, 1.0);
    EXPECT_DOUBLE_EQ(reader.GetScaledStandardDeviation(), 1.5);
    sObsDef changed = obs;
    changed.StdDev = 9.0f;
    reader.Attach(&changed, 0.3048);  // same id: the copy stays
    EXPECT_DOUBLE_EQ(reader.GetScaledStandardDeviation(), 1.5);
    obs.Scale = 0;
    CSoundVelocityObs unscaled;
    unscaled.Attach(&obs, 1.0);
    EXPECT_EQ(unscaled.GetScaledStandardDeviation(), 0.0);
}

TEST_F(SoundVelocityObs, SecondsSince1970)
{
    EXPECT_EQ(SoundVelocitySeconds(CZAVTime()), 0.0);
    EXPECT_DOUBLE_EQ(SoundVelocitySeconds(CZAVTime(1970, 1, 2, 0, 0, 1.5)), 86401.5);
}

} // namespace
