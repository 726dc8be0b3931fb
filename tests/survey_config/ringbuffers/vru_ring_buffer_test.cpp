// The motion ring buffer: window means and weighted heave as the buffer
// fills, validity of entries, the attitude at a time with calibration, heave
// delay and lever-arm correction, and single-record and whole-table reads
// from real shared-memory buffers written by the table writer.
#include "survey_config/ringbuffers/vru_ring_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/time/windows_time.h"
#include "survey_config/lists/node_def.h"
#include "survey_config/lists/obs_def.h"
#include "tests/survey_config/support/record_bytes.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"
#include "tests/survey_config/ringbuffers/buffer_test_time.h"

namespace {

using zav_test::RecordBytes;
using ringbuffer_test::At;

// Builds an entry with one quality for all three values. Flags 7 sets the three presence bits for
// pitch, roll and heave. The mean fields start at zero, so a mean seen later was written by the
// buffer.
sVruBufEntry Motion(double seconds, double pitch, double roll, double heave, std::uint32_t flags = 7,
                    float quality = 0.5f)
{
    sVruBufEntry e{};
    e.Time = TimeToSystemTime(At(seconds));
    e.PitchObsId = 5;
    e.Pitch = pitch;
    e.PitchQuality = quality;
    e.Roll = roll;
    e.RollQuality = quality;
    e.Heave = heave;
    e.HeaveQuality = quality;
    e.Flags = flags;
    return e;
}

// The scale defaults to 0, which calibration treats as 1, so a definition made from a type alone
// passes values through unchanged.
sObsDef Obs(int type, double offset = 0.0, double scale = 0.0)
{
    sObsDef obs{};
    obs.Type = type;
    obs.Offset1 = offset;
    obs.Scale = scale;
    return obs;
}

TEST(VruMeans, WindowMeansAndWeightedHeaveWhileFilling)
{
    CVRURingBuffer buffer(10);
    buffer.SetMeanWindow(2.0);
    double pitchSum = 0.0;
    double heaveSum = 0.0;
    for (int k = 0; k < 5; ++k) {
        // The entries run from 0 to 2.0 s, just filling the 2 s window, so all five count towards
        // the means.
        sVruBufEntry e = Motion(0.5 * k, k + 1.0, 2.0 * k, 0.1 * (k + 1));
        pitchSum += e.Pitch;
        heaveSum += e.Heave;
        ASSERT_EQ(1, buffer.Add(e));
        // The caller's entry receives the newest means.
        EXPECT_DOUBLE_EQ(2.0, e.MeanWindow);
    }
    double mp = 0, mr = 0, mh = 0, w = 0;
    EXPECT_EQ(5, buffer.GetNewestMeans(mp, mr, mh, w));
    EXPECT_DOUBLE_EQ(pitchSum / 5, mp);
    EXPECT_DOUBLE_EQ(4.0, mr);  // (0 + 2 + 4 + 6 + 8) / 5
    // The mean heave is weighted by 1 - (count - 1) / (capacity - 1). With 5 of 10 entries the
    // factor is 5/9, so the plain mean of 0.3 becomes about 0.167.
    EXPECT_NEAR(heaveSum / 5 * (1.0 - 4.0 / 9.0), mh, 1e-12);
    EXPECT_DOUBLE_EQ(2.0, w);

    // Later entries push the oldest out of the 2 s window.
    sVruBufEntry e = Motion(2.5, 100.0, 0.0, 0.0);
    buffer.Add(e);
    // The entry exactly one window length back still counts, while the one at 0 s has dropped out:
    // 114 / 5 = 22.8.
    EXPECT_DOUBLE_EQ((2.0 + 3.0 + 4.0 + 5.0 + 100.0) / 5, e.MeanPitch);  // 0.5 .. 2.5
}

TEST(VruMeans, FullBufferHasNoWeightedHeaveAndNoWindowNoMeans)
{
    CVRURingBuffer buffer(4);
    buffer.SetMeanWindow(10.0);
    for (int k = 0; k < 4; ++k) {
        sVruBufEntry e = Motion(k, 1.0, 1.0, 2.0);
        buffer.Add(e);
    }
    // The heave mean starts at -1 so that the 0 below must have been written. With 4 of 4 entries
    // the weight is 1 - 3/3 = 0, whatever the heave values are.
    double mp = 0, mr = 0, mh = -1, w = 0;
    buffer.GetNewestMeans(mp, mr, mh, w);
    EXPECT_DOUBLE_EQ(0.0, mh);
    EXPECT_DOUBLE_EQ(1.0, mp);

    CVRURingBuffer noWindow(4);
    sVruBufEntry e = Motion(0, 3.0, 3.0, 3.0);
    // A mean already in the entry must not survive: without a window, Add overwrites it with 0.
    e.MeanPitch = 9.0;
    noWindow.Add(e);
    EXPECT_DOUBLE_EQ(0.0, e.MeanPitch);
    EXPECT_DOUBLE_EQ(0.0, e.MeanWindow);

    CVRURingBuffer empty(4);
    // Both are preset to non-zero values to show the difference on an empty buffer: the means are
    // cleared, but the window is not written.
    w = 7.0;
    mp = 1.0;
    EXPECT_EQ(0, empty.GetNewestMeans(mp, mr, mh, w));
    EXPECT_DOUBLE_EQ(0.0, mp);
    EXPECT_DOUBLE_EQ(7.0, w);  // left as it was
}

TEST(VruValidity, HeaveWithNegativeQualityIsNotValid)
{
    CVRURingBuffer buffer(4);
    // Heave is the one value marked present, so its negative quality decides the validity of the
    // entry.
    sVruBufEntry e = Motion(0, 1, 1, 1, kVruHeavePresent);
    e.HeaveQuality = -1.0f;
    EXPECT_EQ(0, buffer.Add(e));  // stored all the same
    EXPECT_EQ(1, buffer.GetCount());
    // One present value of good quality is enough; pitch and heave are not needed.
    sVruBufEntry f = Motion(1, 1, 1, 1, kVruRollPresent);
    EXPECT_EQ(1, buffer.Add(f));
}

// Gives each test a fresh buffer whose values are linear in time t: pitch t, roll -t and heave
// 10t. An interpolated result can thus be checked by hand.
class VruAttitude : public ::testing::Test {
protected:
    VruAttitude() : buffer_(10)
    {
        // Wide enough for the 1 s spacing of the entries, yet small enough that a time far past
        // the last one fails.
        buffer_.SetMaxGap(5.0);
        // Pitch 0, 1, 2, 3; roll 0, -1, -2, -3; heave 0, 10, 20, 30 at 0..3 s.
        for (int k = 0; k < 4; ++k) {
            // Add writes the means back into its argument, so it needs a named entry and not a
            // temporary.
            sVruBufEntry e = Motion(k, k, -k, 10.0 * k);
            buffer_.Add(e);
        }
    }
    CVRURingBuffer buffer_;
    const sObsDef pitchObs_ = Obs(46, 0.5, 2.0);  // (x + 0.5) * 2
    const sObsDef rollObs_ = Obs(47);
    const sObsDef heaveObs_ = Obs(48);
};

TEST_F(VruAttitude, AtARecordTimeGivesThatRecordCalibrated)
{
    double pitch = 0, roll = 0, heave = 0, pq = 0;
    // The order starts at 9 so that the 0 expected below proves it was written.
    int order = 9, mask = 0;
    // Null is passed for each output that is not wanted. The time matches a stored entry, so no
    // neighbour has any influence.
    ASSERT_TRUE(buffer_.GetAttitudeAt(At(2.0), &pitchObs_, &rollObs_, &heaveObs_, &pitch, &roll, &heave, nullptr,
                                      nullptr, nullptr, &order, &mask, &pq, nullptr, nullptr));
    // The stored pitch 2 becomes (2 + 0.5) * 2 = 5.
    EXPECT_DOUBLE_EQ(5.0, pitch);
    EXPECT_DOUBLE_EQ(-2.0, roll);
    EXPECT_DOUBLE_EQ(20.0, heave);
    EXPECT_DOUBLE_EQ(1.0, pq);  // |scale| 2 x 0.5
    EXPECT_EQ(7, mask);
    EXPECT_EQ(0, order);
}

TEST_F(VruAttitude, InterpolatesAndMasksWhatWasAsked)
{
    // The outputs start at -1 to show that values without a definition are set to 0 and not left
    // alone.
    double pitch = -1, roll = -1, heave = -1;
    int mask = 0;
    ASSERT_TRUE(buffer_.GetAttitude(At(1.25), nullptr, &rollObs_, nullptr, &pitch, &roll, &heave, nullptr, &mask));
    EXPECT_DOUBLE_EQ(0.0, pitch);
    EXPECT_DOUBLE_EQ(-1.25, roll);
    EXPECT_DOUBLE_EQ(0.0, heave);
    // The mask holds just the roll bit, so a caller can tell a measured 0 from a value that was
    // not asked for.
    EXPECT_EQ(0x2, mask);
    // 20 s is 17 s after the newest entry at 3 s, and the limit is 5 s.
    EXPECT_FALSE(buffer_.GetAttitude(At(20.0), &pitchObs_, &rollObs_, &heaveObs_, &pitch, &roll, &heave, nullptr,
                                     &mask));  // beyond the largest gap
    // An unset time is refused before the missing outputs can matter.
    EXPECT_FALSE(buffer_.GetAttitude(CZAVTime(), &pitchObs_, nullptr, nullptr, &pitch, nullptr, nullptr, nullptr,
                                     nullptr));
}

TEST_F(VruAttitude, HeaveDelayReadsHeaveEarlierAndAttitudeAtTheTime)
{
    buffer_.SetHeaveDelay(0.5);
    double pitch = 0, roll = 0, heave = 0;
    // The roll definition also stands in for pitch because it has no offset or scale, so pitch
    // comes back as stored.
    ASSERT_TRUE(buffer_.GetAttitude(At(2.25), &rollObs_, &rollObs_, &heaveObs_, &pitch, &roll, &heave, nullptr,
                                    nullptr));
    EXPECT_DOUBLE_EQ(2.25, pitch);
    EXPECT_DOUBLE_EQ(-2.25, roll);
    // Heave is read at 2.25 - 0.5 = 1.75 s, which gives 10 * 1.75 = 17.5, while pitch and roll
    // keep the requested time.
    EXPECT_DOUBLE_EQ(17.5, heave);  // at 1.75 s
}

TEST_F(VruAttitude, LeverArmCorrectsHeaveOnlyWithBothAngleDefinitions)
{
    sNodeDef node{};
    node.X = 1.0;
    node.Y = 2.0;
    node.Z = 3.0;
    // Set up without definitions or a node, so the lever arm checked below can come only from
    // SetLeverArm.
    buffer_.Setup(nullptr, 0.0, 0.0, nullptr);
    buffer_.SetLeverArm(node.X, node.Y, node.Z, &heaveObs_);
    ASSERT_NE(nullptr, buffer_.GetLeverArm());
    double pitch = 0, roll = 0, heave = 0;
    ASSERT_TRUE(buffer_.GetAttitude(At(3.0), &rollObs_, &rollObs_, &heaveObs_, &pitch, &roll, &heave, nullptr,
                                    nullptr));
    // Calls the correction directly with the stored attitude at 3 s: pitch 3, roll -3 and heave
    // 30. The test therefore checks that the buffer passes on the right values, not the formula
    // itself.
    const double expected =
        CorrectHeaveForLeverArm(*buffer_.GetLeverArm(), 3.0, -3.0, 30.0, 0.0, 0.0, 0.0, -1);
    EXPECT_DOUBLE_EQ(expected, heave);
    // Rules out a correction of zero, with which the comparison above would also hold for a buffer
    // that corrects nothing.
    EXPECT_NE(30.0, heave);
    // Without a roll definition the heave stays as measured.
    ASSERT_TRUE(buffer_.GetAttitude(At(3.0), &rollObs_, nullptr, &heaveObs_, &pitch, &roll, &heave, nullptr,
                                    nullptr));
    EXPECT_DOUBLE_EQ(30.0, heave);

    // The same attitude in a buffer without a lever arm leaves heave as measured, even with both
    // angle definitions.
    CVRURingBuffer plain(10);
    sVruBufEntry e = Motion(0, 3, -3, 30);
    plain.Add(e);
    ASSERT_TRUE(plain.GetAttitude(At(0.0), &rollObs_, &rollObs_, &heaveObs_, &pitch, &roll, &heave, nullptr,
                                  nullptr));
    EXPECT_DOUBLE_EQ(30.0, heave);
}

TEST(VruRuntimeClass, DynamicallyCreatableOverCObject)
{
    const CRuntimeClass* rc = RUNTIME_CLASS(CVRURingBuffer);
    // The caller owns the object that CreateObject returns, so the smart pointer takes it over at
    // once.
    std::unique_ptr<CObject> created(rc->CreateObject());
    ASSERT_NE(nullptr, created);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CObject)));
    // An object created this way has no slots; it needs Init with a capacity before it can store
    // entries.
    EXPECT_EQ(0, static_cast<CVRURingBuffer*>(created.get())->GetCapacity());
}

// ---- Shared memory -----------------------------------------------------------

RecordBytes MotionRecord(std::size_t size, double seconds, std::int32_t id, double pitch, std::uint32_t flags = 7,
                         float heaveQuality = 0.5f)
{
    // The size must be at least 72, since the flags take the four bytes from 68.
    RecordBytes r(size);
    r.Put(0, TimeToSystemTime(At(seconds)));
    r.Int32(16, id).Double(24, pitch).Float(32, 0.5f).Double(40, 1.0).Float(48, 0.5f);
    r.Double(56, 2.0).Float(64, heaveQuality).Put<std::uint32_t>(68, flags);
    // Bytes 104 to 119 are 0x11 and those from 120 on are 0xEE, so a copy that runs past the
    // 120-byte entry or stops short of it can be seen. Records of 72 bytes skip this loop.
    for (std::size_t i = 104; i < size; ++i) r.Byte(i, i < 120 ? 0x11 : 0xEE);
    return r;
}

// Joins a writer and a reader through one shared buffer name. Members are built in the order they
// are declared, so the name must come first and the writer must exist before the reader opens the
// buffer.
class VruSharedMemory : public ::testing::Test {
protected:
    VruSharedMemory() : name_(zav_test::ShortBufferName()), writer_(name_), reader_(CString(name_.c_str()), 0) {}

    // Shows that the reader has let go of the lock after a call. It unlocks straight away, so the
    // check itself does not block later reads.
    bool WriterCanLock() { return writer_.Buffer().Lock(100) && writer_.Buffer().Unlock(); }

    std::string name_;
    Zav::tools::TableWriter writer_;
    CIpcBuffer reader_;
};

TEST_F(VruSharedMemory, FindsTheRecordByItsPitchIdWithin120Bytes)
{
    // A table of another type comes first, so the search has to go past it to find the motion
    // records.
    const int other = writer_.AddTable(11, 2, 56);
    writer_.AppendRecord(other, RecordBytes(56).Int32(16, 5).data(), 56);
    const int t = writer_.AddTable(40, 4, 200);
    for (int k = 0; k < 3; ++k) {
        // The records carry ids 10, 11 and 12 with pitch 0, 1.5 and 3.0, so the pitch shows which
        // one was read.
        const RecordBytes r = MotionRecord(200, k, 10 + k, k * 1.5);
        writer_.AppendRecord(t, r.data(), 200);
    }
    sVruBufEntry out{};
    ASSERT_TRUE(CVRURingBuffer::ReadFromSharedMemory(12, reader_, out));
    EXPECT_DOUBLE_EQ(3.0, out.Pitch);
    EXPECT_EQ(0x11, out.Carried104[15]);  // all 120 bytes, and none beyond (the entry is 120)
    // The table has four slots but three records; the search must stop at the count and not look
    // into the free slot.
    EXPECT_FALSE(CVRURingBuffer::ReadFromSharedMemory(13, reader_, out));  // past the record count
    EXPECT_FALSE(CVRURingBuffer::ReadFromSharedMemory(0, reader_, out));
    EXPECT_TRUE(WriterCanLock());

    CVRURingBuffer buffer(10);
    sVruBufEntry added{};
    EXPECT_EQ(1, buffer.AddFromSharedMemory(11, reader_, added));
    EXPECT_EQ(1, buffer.GetCount());
    EXPECT_TRUE(WriterCanLock());
}

TEST_F(VruSharedMemory, ShortRecordsLeaveTheRestOfTheEntryZero)
{
    // A record of 72 bytes ends just after the flags, so the means and the carried bytes have no
    // source in shared memory.
    const int t = writer_.AddTable(40, 2, 72);
    writer_.AppendRecord(t, MotionRecord(72, 0, 8, 2.5).data(), 72);
    sVruBufEntry out{};
    // These leftovers must be gone after the read: the part of the entry that the record does not
    // reach is set to zero.
    out.MeanPitch = 5.0;
    out.Carried104[0] = 9;
    ASSERT_TRUE(CVRURingBuffer::ReadFromSharedMemory(8, reader_, out));
    EXPECT_DOUBLE_EQ(2.5, out.Pitch);
    EXPECT_EQ(7u, out.Flags);
    EXPECT_DOUBLE_EQ(0.0, out.MeanPitch);
    EXPECT_EQ(0, out.Carried104[0]);
}

TEST_F(VruSharedMemory, RefusesAnInvalidRecordUnderOptionValidOnly)
{
    const int t = writer_.AddTable(40, 2, 120);
    // Only heave is marked present and its quality is negative, so the record as a whole is
    // invalid.
    const RecordBytes r = MotionRecord(120, 0, 21, 1.0, kVruHeavePresent, -1.0f);
    writer_.AppendRecord(t, r.data(), 120);
    CVRURingBuffer buffer(10);
    sVruBufEntry out{};
    // Unlike a plain Add, which stores an invalid entry and reports 0, this path refuses it before
    // it reaches the buffer, so the count stays 0.
    EXPECT_EQ(0, buffer.AddFromSharedMemory(21, reader_, out));
    EXPECT_EQ(0, buffer.GetCount());
    EXPECT_DOUBLE_EQ(1.0, out.Pitch);  // the copy is handed out all the same
    // Setting this option alone drops the validity rule, and the same record is now stored.
    buffer.SetOptions(CRingBuffer::kOptionStrictlyNewer);
    EXPECT_EQ(1, buffer.AddFromSharedMemory(21, reader_, out));
    EXPECT_TRUE(WriterCanLock());
}

TEST_F(VruSharedMemory, UnlockableBufferGivesFalse)
{
    // No writer has created a buffer under this longer name, so the lock cannot be taken and the
    // three calls below must report failure.
    CIpcBuffer missing(CString((name_ + "x").c_str()), 0);
    sVruBufEntry out{};
    EXPECT_FALSE(CVRURingBuffer::ReadFromSharedMemory(5, missing, out));
    CVRURingBuffer buffer(4);
    EXPECT_EQ(0, buffer.AddFromSharedMemory(5, missing, out));
    EXPECT_EQ(0, buffer.UpdateFromSharedMemory(5, missing, false));
}

TEST_F(VruSharedMemory, TableRefillCopies120BytesAndKeepsTheirMeans)
{
    const int t = writer_.AddTable(49, 6, 200);
    for (int k = 0; k < 5; ++k) {
        RecordBytes r = MotionRecord(200, k, 30, k);
        // Offset 72 holds the mean pitch, just after the flags. The values 40 to 44 are far from
        // any mean of the pitches 0 to 4, so their origin is plain.
        r.Double(72, 40.0 + k);  // the record's own mean pitch
        writer_.AppendRecord(t, r.data(), 200);
    }
    // With room for three of the five records, the refill has to end with the latest ones.
    CVRURingBuffer buffer(3);
    buffer.SetMeanWindow(10.0);
    ASSERT_EQ(1, buffer.UpdateFromSharedMemory(30, reader_, false));
    EXPECT_EQ(3, buffer.GetCount());
    sVruBufEntry newest{};
    ASSERT_TRUE(buffer.GetNewest(newest));
    EXPECT_DOUBLE_EQ(4.0, newest.Pitch);
    // The mean from the record is kept although a window is set; computed from the stored pitches
    // 2, 3 and 4 it would be 3.
    EXPECT_DOUBLE_EQ(44.0, newest.MeanPitch);
    EXPECT_EQ(0x11, newest.Carried104[15]);
    EXPECT_TRUE(WriterCanLock());
}

}  // namespace
