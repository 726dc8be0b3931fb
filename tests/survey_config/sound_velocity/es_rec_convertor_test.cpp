// The depth-record converter over a real settings buffer: which tables it
// reads, that it reads only under the caller's lock, and what it writes into
// the observation for modes 0 and 3.
#include "survey_config/sound_velocity/es_rec_convertor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/time/windows_time.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/records/live_records.h"
#include "survey_config/records/record_defaults.h"
#include "tests/survey_config/support/record_bytes.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace {

using zav_test::RecordBytes;

constexpr int kSystem = 4;

// Builds one 768-byte definition record: the system id at byte 8, the mode at 658, floats at 660
// and 664, the id of the velocity observation at 668 and the draft at 672. These offsets must stay
// in step with the layout the converter reads. A velocityObs of 0 suits the tests that don't use
// one.
RecordBytes EsDef(int systemId, std::uint16_t mode, float draft, int velocityObs = 0)
{
    RecordBytes r(768);
    r.Int32(0, 768).Int32(4, 1).Int32(8, systemId).Put<std::uint16_t>(658, mode).Float(660, 1500.0f);
    r.Float(664, 1480.0f).Int32(668, velocityObs).Float(672, draft);
    return r;
}

// name_ has to stay the first member: writer_ and reader_ are both initialised from it, and
// members are initialised in declaration order.
class EsRecConvertor : public ::testing::Test {
protected:
    EsRecConvertor() : name_(zav_test::ShortBufferName()), writer_(name_), reader_(CString(name_.c_str()), 0)
    {
        // Put hands its table number straight to AppendRecord and the result of AddTable is
        // dropped here, so the tables must be added in order from 1 without a gap.
        for (int t = 1; t <= 36; ++t) {
            // Record sizes match what the tests append: 768 for definitions, 136 for profile heads
            // and 32 for profile items.
            const std::uint32_t size = t == 15 || t == 25 ? 768u : t == 19 || t == 35 ? 136u : 32u;
            writer_.AddTable(t, 4, size);
        }
    }

    void Put(int table, const RecordBytes& r) { writer_.AppendRecord(table, r.data(), static_cast<std::uint32_t>(r.size())); }

    void Read(CEsRecConvertor& convertor)
    {
        // A failed lock ends only this helper, not the calling test, which then goes on with a
        // converter that has read nothing.
        ASSERT_TRUE(reader_.Lock());
        convertor.ReadConfiguration(&reader_);
        reader_.Unlock();
    }

    std::string name_;
    Zav::tools::TableWriter writer_;
    CIpcBuffer reader_;
};

TEST_F(EsRecConvertor, ReadsDefinitionsAndProfileFromTheirTables)
{
    Put(15, EsDef(kSystem, 0, 1.25f));
    Put(25, EsDef(kSystem + 1, 0, 9.0f));  // a computation table, not definitions
    Put(19, RecordBytes(136).Int32(0, 3));
    Put(20, RecordBytes(32).Int32(0, 3).Float(4, 10.0f).Float(8, 1490.0f));
    Put(20, RecordBytes(32).Int32(0, 3).Float(4, 20.0f).Float(8, 1495.0f));
    // A second complete profile, id 8, in tables 35 and 36. The id 3 and the two items expected
    // below show that only the pair 19 and 20 is read.
    Put(35, RecordBytes(136).Int32(0, 8));
    Put(36, RecordBytes(32).Int32(0, 8).Float(4, 1.0f).Float(8, 1400.0f));

    CEsRecConvertor convertor;
    convertor.ReadConfiguration(&reader_);  // not locked: nothing is read
    EXPECT_EQ(convertor.Definitions().GetCount(), 0);
    Read(convertor);
    ASSERT_EQ(convertor.Definitions().GetCount(), 1);
    EXPECT_NE(convertor.Definitions().Find(kSystem), nullptr);
    ASSERT_EQ(convertor.Profile().m_items.size(), 2u);
    EXPECT_EQ(convertor.Profile().m_id, 3);
}

TEST_F(EsRecConvertor, ProfileNeedsBothTables)
{
    Put(15, EsDef(kSystem, 0, 1.25f));
    // A head without items in table 20 is not enough: the profile keeps its unset id of -1 rather
    // than taking the 3 from here.
    Put(19, RecordBytes(136).Int32(0, 3));
    CEsRecConvertor convertor;
    Read(convertor);
    EXPECT_TRUE(convertor.Profile().m_items.empty());
    EXPECT_EQ(convertor.Profile().m_id, -1);
}

TEST_F(EsRecConvertor, ModeZeroWritesScaleOneAndTheDraft)
{
    Put(15, EsDef(kSystem, 0, 1.25f));
    CEsRecConvertor convertor;
    Read(convertor);
    sObsDef obs{};
    obs.SystemId = kSystem;
    // Starts away from zero so that the 0.0 expected below proves a write.
    obs.Offset1 = 7;
    sSinglebeamRecord record;
    InitSinglebeamRecord(&record);
    record.Depth = 12.0;
    double raw = 0;
    double draft = 0;
    convertor.ApplyToObservation(&obs, &record, &raw, &draft);
    EXPECT_EQ(obs.Offset1, 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(obs.Offset2), 1.25f);
    EXPECT_DOUBLE_EQ(obs.Scale, 1.0);
    EXPECT_FALSE(convertor.NeedsRefresh());
    // An observation of another system is left alone.
    sObsDef other{};
    other.SystemId = kSystem + 7;
    other.Scale = 3;
    convertor.ApplyToObservation(&other, &record, &raw, &draft);
    EXPECT_EQ(other.Scale, 3);
}

TEST_F(EsRecConvertor, ModeThreeRaisesTheRefreshFlagAndFirstFails)
{
    // Velocity observation 17 is named here but no reader for it exists yet, so the first
    // conversion has no velocity to work with.
    Put(15, EsDef(kSystem, 3, 1.25f, 17));
    CEsRecConvertor convertor;
    Read(convertor);
    sObsDef obs{};
    obs.SystemId = kSystem;
    // Nonzero starting values show that a conversion without a velocity clears the offsets and the
    // scale instead of leaving them as they were.
    obs.Offset2 = 5;
    obs.Scale = 2;
    sSinglebeamRecord record;
    InitSinglebeamRecord(&record);
    record.Depth = 12.0;
    convertor.ApplyToObservation(&obs, &record, nullptr, nullptr);
    EXPECT_TRUE(convertor.NeedsRefresh());
    EXPECT_EQ(obs.Offset1, 0.0);
    EXPECT_EQ(obs.Offset2, 0.0);
    EXPECT_EQ(obs.Scale, 0.0);
    CObsDefList observations;
    // The list is empty, so observation 17 can't be found, yet the refresh request is still
    // cleared.
    convertor.RefreshReaders(observations);
    EXPECT_FALSE(convertor.NeedsRefresh());
}

TEST_F(EsRecConvertor, ModeThreeUsesTheObservationsVelocityOnceFilled)
{
    Put(15, EsDef(kSystem, 3, 1.25f, 17));
    const std::string dataName = zav_test::ShortBufferName();
    Zav::tools::TableWriter data(dataName);
    const int t = data.AddTable(86, 4, 56);
    // Two samples of observation 17, ten seconds apart: the time at byte 0, the observation id at
    // 16 and the velocity at 24. The record below is timed at 15 s, halfway between them.
    for (auto [seconds, velocity] : {std::pair{10.0, 1500.0}, std::pair{20.0, 1510.0}}) {
        RecordBytes r(56);
        r.Put(0, TimeToSystemTime(CZAVTime(2024, 3, 1, 12, 0, seconds))).Int32(16, 17).Double(24, velocity);
        data.AppendRecord(t, r.data(), 56);
    }
    CObsDefList observations;
    sObsDef velocityObs{};
    velocityObs.Id = 17;
    velocityObs.Type = 86;
    velocityObs.QuantityType = 25;
    // The copy brings no terminator. The zeros from the {} initialisation provide it, which holds
    // only while the name is shorter than the field.
    std::memcpy(velocityObs.BufferName, dataName.data(), dataName.size());
    observations.AppendCopy(velocityObs);

    CEsRecConvertor convertor;
    Read(convertor);
    sObsDef obs{};
    obs.SystemId = kSystem;
    obs.QuantityType = 25;
    sSinglebeamRecord record;
    InitSinglebeamRecord(&record);
    record.Time = TimeToSystemTime(CZAVTime(2024, 3, 1, 12, 0, 15.0));
    record.Depth = 12.0;
    // The order of the calls matters: a conversion must come first to create the reader, then one
    // refresh attaches it and a second one fills it. Until then the scale stays 0.
    convertor.ApplyToObservation(&obs, &record, nullptr, nullptr);  // creates the reader
    convertor.RefreshReaders(observations);                           // attaches it
    convertor.ApplyToObservation(&obs, &record, nullptr, nullptr);
    EXPECT_EQ(obs.Scale, 0.0);
    convertor.RefreshReaders(observations);  // fills it
    double raw = 0;
    convertor.ApplyToObservation(&obs, &record, &raw, nullptr);
    // The dividend is the later sample, 1510, not the 1505 that interpolation at 15 s would give,
    // so the scale is about 1.00667.
    EXPECT_NEAR(obs.Scale, 1510.0 / 1500.0, 1e-12);
    EXPECT_FLOAT_EQ(static_cast<float>(obs.Offset2), 1.25f);
    observations.DeleteAll();
}

} // namespace
