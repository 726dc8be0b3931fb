// The ring buffers without shared memory: settings from the definitions,
// the time searches, brackets and weights, adding and reloading, and the
// value at a time across the angle wrap with calibration.
#include "survey_config/ringbuffers/nav_ring_buffer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "foundation/time/windows_time.h"
#include "survey_config/lists/node_def.h"
#include "survey_config/lists/obs_def.h"
#include "tests/survey_config/ringbuffers/buffer_test_time.h"

namespace {

using ringbuffer_test::At;

// Builds an entry whose fields not set here stay zero. The default quality of 1.0 counts as valid;
// a negative one makes Add report 0.
sNavBufEntry Entry(double seconds, double value, float quality = 1.0f)
{
    sNavBufEntry entry{};
    entry.Time = TimeToSystemTime(At(seconds));
    entry.ObsId = 7;
    entry.Value = value;
    entry.Quality = quality;
    return entry;
}

// Stores each time as its own value, so later checks can tell an entry by its Value. Times must
// ascend, because a new buffer refuses an entry that is not newer than the last. A failed
// assertion here leaves this helper but not the calling test, which then goes on with a partly
// filled buffer.
void Fill(CNavRingBuffer& buffer, std::initializer_list<double> times)
{
    for (double t : times) {
        ASSERT_EQ(buffer.Add(Entry(t, t)), 1) << t;
    }
}

// Copies the values out through GetAllEntries, which lists entries from oldest to newest and not
// by slot: after 1 to 6 in four slots the result is 3, 4, 5, 6.
std::vector<double> Values(const CNavRingBuffer& buffer)
{
    std::vector<const sNavBufEntry*> all;
    buffer.GetAllEntries(all);
    std::vector<double> values;
    for (const sNavBufEntry* e : all) {
        values.push_back(e->Value);
    }
    return values;
}

TEST(RingBufferSearch, FindIndexByMode)
{
    CNavRingBuffer buffer(10);
    Fill(buffer, {0, 1, 2, 3});
    // index is the value expected after the call; -9 means that FindIndex left the caller's
    // variable alone.
    struct Case {
        double t;
        int mode, result, index;
    };
    // The rows fix the modes: 0 finds the entry at or before the time, 1 at or after, 2 strictly
    // before and 3 strictly after. At 2.0 they give 2, 2, 1 and 3. For a time outside the span the
    // nearest end entry is still put in index; the result is 3 if that entry lies on the wanted
    // side and 0 if not, so 5.0 gives 3 in mode 0 but 0 in mode 1. At 0.0 in mode 2 no entry is
    // earlier and index stays untouched.
    const Case cases[] = {
        {1.5, 0, 2, 1}, {1.5, 1, 2, 2}, {1.5, 2, 2, 1}, {1.5, 3, 2, 2},
        {2.0, 0, 2, 2}, {2.0, 1, 2, 2}, {2.0, 2, 2, 1}, {2.0, 3, 2, 3},
        {5.0, 0, 3, 3}, {5.0, 1, 0, 3}, {5.0, 2, 3, 3}, {5.0, 3, 0, 3},
        {-1.0, 0, 0, 0}, {-1.0, 1, 3, 0}, {0.0, 2, 0, -9}, {3.0, 3, 0, -9},
    };
    for (const Case& c : cases) {
        // Set afresh for each row, so that an index left by the previous row cannot pass for a
        // result.
        int index = -9;
        EXPECT_EQ(buffer.FindIndex(At(c.t), index, c.mode), c.result) << c.t << " mode " << c.mode;
        EXPECT_EQ(index, c.index) << c.t << " mode " << c.mode;
    }
    int first = -1;
    int last = -1;
    // With 15 the range reaches out to the neighbours on both sides: nothing lies between 1.2 and
    // 1.8, yet entries 1 and 2 are returned.
    ASSERT_TRUE(buffer.FindRange(At(1.2), At(1.8), first, last, 15));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    EXPECT_FALSE(buffer.FindRange(At(1.2), At(1.8), first, last, 0));  // nothing strictly inside
    // A range whose end lies before its start is refused, even with the neighbours allowed.
    EXPECT_FALSE(buffer.FindRange(At(2), At(1), first, last, 15));
    std::vector<const sNavBufEntry*> between;
    // Start and end are both 2, and the neighbours on either side bring the count to three: 1, 2
    // and 3.
    EXPECT_EQ(buffer.GetEntriesBetween(At(2), At(2), between, 15), 3);
    EXPECT_EQ(between.front()->Value, 1.0);
    EXPECT_EQ(between.back()->Value, 3.0);
}

TEST(RingBufferSearch, EmptyOrUnsetFindsNothing)
{
    CNavRingBuffer buffer(4);
    int index = -9;
    CZAVTime a;
    CZAVTime b;
    int e = 0;
    int l = 0;
    EXPECT_EQ(buffer.FindIndex(At(1), index, 0), 0);
    EXPECT_EQ(buffer.FindBracketIndex(At(1), a, b, e, l), 0);
    // Starts with one null element so that the check for an empty vector proves the call clears
    // it, even when it finds nothing.
    std::vector<const sNavBufEntry*> out{nullptr};
    EXPECT_EQ(buffer.GetEntriesBetween(At(0), At(5), out, 15), 0);
    EXPECT_TRUE(out.empty());
    Fill(buffer, {1});
    // The buffer now holds an entry, so the 0 comes from the default-constructed time, which
    // counts as unset.
    EXPECT_EQ(buffer.FindIndex(CZAVTime(), index, 0), 0);
    EXPECT_EQ(buffer.FindBracketIndex(CZAVTime(), a, b, e, l), 0);
    double v = 42;
    // A failed read must leave the caller's value as it was, hence the 42.
    EXPECT_FALSE(buffer.GetValueAt(CZAVTime(), nullptr, v, 0, 0, -1));
    EXPECT_EQ(v, 42);
}

TEST(RingBufferSearch, BracketWithGap)
{
    // earlier and later are entry values, which equal their times in seconds because Fill stores
    // them so.
    struct Case {
        std::initializer_list<double> times;
        double t;
        int result;
        double earlier, later;
    };
    // The largest gap is 1 s. At 6 with entries 5 and 5.5, both lie within the gap and form the
    // pair, as 20 is too far off. With 4 in place of 5, the entry at 4 is 2 s away, so the pair is
    // 5.5 and 20. Result 2 is a plain bracket, and 1 means one entry serves as both ends. At 10
    // the nearest entry is 4.5 s away, and at 22 it is 2 s away, so both give 0.
    const Case cases[] = {
        {{5, 5.5, 20}, 6, 3, 5, 5.5},
        {{4, 5.5, 20}, 6, 3, 5.5, 20},
        {{4, 5.5, 20}, 5, 2, 4, 5.5},
        {{4, 5.5, 20}, 5.5, 1, 5.5, 5.5},
        {{4, 5.5, 20}, 20.5, 3, 5.5, 20},
        {{4, 5.5, 20}, 22, 0, 0, 0},
        {{4, 5.5, 20}, 10, 0, 0, 0},
        {{4}, 4.5, 1, 4, 4},
    };
    for (const Case& c : cases) {
        CNavRingBuffer buffer(8);
        buffer.SetMaxGap(1.0);
        Fill(buffer, c.times);
        CZAVTime tE;
        CZAVTime tL;
        const sNavBufEntry* e = nullptr;
        const sNavBufEntry* l = nullptr;
        ASSERT_EQ(buffer.FindBracket(At(c.t), tE, tL, e, l), c.result) << c.t;
        // Without a bracket the entry pointers may still be null, so they are read only when the
        // result is not 0.
        if (c.result != 0) {
            EXPECT_EQ(e->Value, c.earlier) << c.t;
            EXPECT_EQ(l->Value, c.later) << c.t;
            EXPECT_NEAR(tL - At(0), c.later, 1e-6);
        }
    }
}

TEST(RingBufferSearch, WeightsWithExtrapolationLimit)
{
    CNavRingBuffer buffer(4);
    double wE = 0;
    double wL = 0;
    // The later weight is (t - tE) / (tL - tE), and the earlier weight is the rest up to 1. Here
    // that is 2 / 1 = 2, cut to 1 because no extrapolation has been allowed yet, so the later
    // value is held.
    buffer.ComputeWeights(At(12), At(10), At(11), wE, wL);
    EXPECT_DOUBLE_EQ(wL, 1.0);
    EXPECT_DOUBLE_EQ(wE, 0.0);
    buffer.SetMaxExtrapolation(0.5);
    // The same 2 is now cut to 1 + 0.5. The weights still add up to 1, so the earlier one turns
    // negative.
    buffer.ComputeWeights(At(12), At(10), At(11), wE, wL);
    EXPECT_DOUBLE_EQ(wL, 1.5);
    EXPECT_DOUBLE_EQ(wE, -0.5);
    // The limit works on the other side too: -1 is cut to -0.5.
    buffer.ComputeWeights(At(9), At(10), At(11), wE, wL);
    EXPECT_DOUBLE_EQ(wL, -0.5);
    buffer.ComputeWeights(At(10.25), At(10), At(11), wE, wL);
    EXPECT_DOUBLE_EQ(wL, 0.25);
    EXPECT_DOUBLE_EQ(wE, 0.75);
}

TEST(RingBufferAdd, WrapsAndRefuses)
{
    CNavRingBuffer buffer(4);
    Fill(buffer, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Values(buffer), (std::vector<double>{3, 4, 5, 6}));
    // Entries 5 and 6 overwrote slots 0 and 1, so the next write goes to slot 2, which holds the
    // oldest entry.
    EXPECT_EQ(buffer.GetWriteIndex(), 2);
    // The value 99 differs from the stored 6, so an overwrite in place would show up in the values
    // below.
    EXPECT_EQ(buffer.Add(Entry(6, 99)), 0);  // same time as the newest
    EXPECT_EQ(buffer.Add(Entry(2, 2)), 0);   // older
    EXPECT_EQ(Values(buffer), (std::vector<double>{3, 4, 5, 6}));
    // This replaces the options and so drops the strictly-newer rule. An older entry is then
    // accepted, but it empties the buffer first, since times must stay ascending: 3 to 6 go and 2
    // remains alone.
    buffer.SetOptions(CRingBuffer::kOptionValidOnly);
    EXPECT_EQ(buffer.Add(Entry(2, 2)), 1);
    EXPECT_EQ(Values(buffer), (std::vector<double>{2}));
    // An invalid entry is stored with option 0x1, but reported as 0.
    EXPECT_EQ(buffer.Add(Entry(3, 3, -1.0f)), 0);
    EXPECT_EQ(Values(buffer), (std::vector<double>{2, 3}));
    // An entry with a zeroed time has no valid time stamp and is refused, whatever its value.
    sNavBufEntry unset{};
    buffer.SetOptions(CRingBuffer::kOptionStrictlyNewer);
    EXPECT_EQ(buffer.Add(unset), 0);
}

TEST(RingBufferAdd, ReloadWalkAndCoverage)
{
    CNavRingBuffer source(4);
    Fill(source, {1, 2, 3, 4, 5, 6});  // slots hold 5, 6, 3, 4
    CNavRingBuffer copy(4);
    // The copy takes over the write position as well as the entries; without it the order from
    // oldest to newest would be lost.
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.GetWriteIndex(), 2);
    EXPECT_EQ(Values(copy), (std::vector<double>{3, 4, 5, 6}));
    std::vector<double> walked;
    // From slot 3 the walk wraps at the capacity and stops at the write index.
    int i = 3;
    for (int k = 0; k < 3; ++k) {
        const sNavBufEntry* e = copy.NextEntry(i);
        ASSERT_NE(e, nullptr);
        walked.push_back(e->Value);
    }
    EXPECT_EQ(walked, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(copy.NextEntry(i), nullptr);  // at the write index
    // In a buffer that is not yet full the walk also ends at the write index, here 2, and so does
    // not reach the unused slots.
    CNavRingBuffer partial(4);
    Fill(partial, {1, 2});
    int j = 0;
    EXPECT_NE(partial.NextEntry(j), nullptr);
    EXPECT_NE(partial.NextEntry(j), nullptr);
    EXPECT_EQ(partial.NextEntry(j), nullptr);

    // With 3, 4, 5 and 6 stored, a second argument of 2 asks for two entries at or before the time
    // and two at or after it. At 4 there are 3 and 4 before, so it is covered; at 5.5 only 6
    // follows, so it is not. A buffer holding fewer entries than asked for can still cover a time,
    // as partial shows.
    EXPECT_TRUE(copy.IsTimeCovered(At(3)));
    EXPECT_FALSE(copy.IsTimeCovered(At(2.5)));
    EXPECT_FALSE(copy.IsTimeCovered(At(3.5), 2));
    EXPECT_TRUE(copy.IsTimeCovered(At(4), 2));
    EXPECT_TRUE(copy.IsTimeCovered(At(5), 2));
    EXPECT_FALSE(copy.IsTimeCovered(At(5.5), 2));
    EXPECT_TRUE(partial.IsTimeCovered(At(1.5), 3));

    sNavBufEntry out{};
    // The time is both input and output: 4.5 goes in and the time of the entry found, 4, comes
    // back.
    CZAVTime t = At(4.5);
    ASSERT_TRUE(copy.GetAtOrBefore(out, t));
    EXPECT_EQ(out.Value, 4);
    EXPECT_EQ(t, At(4));
    ASSERT_TRUE(copy.GetNewest(out));
    EXPECT_EQ(out.Value, 6);
    ASSERT_TRUE(copy.GetOldest(out));
    EXPECT_EQ(out.Value, 3);
    // Slots run from 0 to 3, so 4 is just past the end.
    EXPECT_FALSE(copy.GetEntry(out, 4));
    CZAVTime earliest;
    CZAVTime latest;
    EXPECT_EQ(copy.GetTimeSpan(earliest, latest), 4);
    EXPECT_EQ(earliest, At(3));
    EXPECT_EQ(latest, At(6));
    copy.Reset();
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_FALSE(copy.GetNewest(out));
}

TEST(RingBufferSetup, SettingsFromDefinitions)
{
    sObsDef obs{};
    obs.Type = 46;
    obs.RatioDenominator = 90;
    obs.Param104 = 5;
    obs.Setting92 = 1;
    // A negative gap or extrapolation asks for the default of the type. The denominator of 90 ends
    // as a mean window of 60, the same upper limit that SetMeanWindow applies.
    CNavRingBuffer motion(4, &obs, -1.0, -1.0, nullptr);
    EXPECT_EQ(motion.GetMeanWindow(), 60);
    EXPECT_EQ(motion.GetHeaveDelay(), 2);
    EXPECT_EQ(motion.GetMaxGap(), 1);
    EXPECT_EQ(motion.GetMaxExtrapolation(), 0);
    EXPECT_EQ(motion.GetRotationOrder(), 1);
    EXPECT_EQ(motion.GetOptions(), 3);

    obs = sObsDef{};
    obs.Type = 57;
    obs.Scale = 0.01;
    // Values that are not negative replace the defaults. The range is kept in raw units before
    // scaling, so a full circle is 360 / 0.01 = 36000.
    CNavRingBuffer course(4, &obs, 2.5, 0.5, nullptr);
    EXPECT_DOUBLE_EQ(course.GetRangeMin(), 0);
    EXPECT_DOUBLE_EQ(course.GetRangeMax(), 36000);
    EXPECT_EQ(course.GetMaxGap(), 2.5);
    EXPECT_EQ(course.GetMaxExtrapolation(), 0.5);

    obs.Type = 93;
    // A scale of 0 counts as 1, so the range stays in plain degrees; dividing by it would fail.
    obs.Scale = 0;
    CNavRingBuffer rotation(4, &obs, -1.0, -1.0, nullptr);
    EXPECT_DOUBLE_EQ(rotation.GetRangeMin(), -180);
    EXPECT_DOUBLE_EQ(rotation.GetRangeMax(), 180);
    EXPECT_DOUBLE_EQ(rotation.GetRangeWidth(), 360);

    // Default gaps by type, in seconds.
    const std::pair<int, double> gaps[] = {{59, 60}, {47, 1}, {11, 5}, {86, 0}, {2, 10}, {120, 10}};
    for (auto [type, gap] : gaps) {
        obs.Type = type;
        CNavRingBuffer b(2, &obs, -1.0, -1.0, nullptr);
        EXPECT_EQ(b.GetMaxGap(), gap) << type;
    }

    // A node with all offsets zero yields no lever arm, so the getter returns null rather than a
    // zero vector.
    sNodeDef node{};
    obs.Type = 32;
    CNavRingBuffer none(2, &obs, -1.0, -1.0, &node);
    EXPECT_EQ(none.GetLeverArm(), nullptr);
    node.Z = 2;
    // The node now has an offset, but type 11 still gets no lever arm; type 32 below does.
    obs.Type = 11;
    CNavRingBuffer noSense(2, &obs, -1.0, -1.0, &node);
    EXPECT_EQ(noSense.GetLeverArm(), nullptr);
    obs.Type = 32;
    CNavRingBuffer height(2, &obs, -1.0, -1.0, &node);
    ASSERT_NE(height.GetLeverArm(), nullptr);
    EXPECT_EQ(height.GetLeverArm()->z, 2);
    // Without a definition there is no type to choose by, so the node is ignored and the gap stays
    // 0.
    CNavRingBuffer noObs(2, nullptr, -1.0, -1.0, &node);
    EXPECT_EQ(noObs.GetLeverArm(), nullptr);
    EXPECT_EQ(noObs.GetMaxGap(), 0);
    // Re-initialising releases the lever arm (and the arrays) first.
    height.Init(3);
    EXPECT_EQ(height.GetLeverArm(), nullptr);
    EXPECT_EQ(height.GetCapacity(), 3);
}

TEST(RingBufferSetup, SettersClamp)
{
    CNavRingBuffer b(2);
    // The mean window is held between 0 and 60.
    b.SetMeanWindow(75);
    EXPECT_EQ(b.GetMeanWindow(), 60);
    b.SetMeanWindow(-1);
    EXPECT_EQ(b.GetMeanWindow(), 0);
    // The lower limit of the heave delay is -0.2, not 0, so a small negative delay is allowed.
    b.SetHeaveDelay(-3);
    EXPECT_EQ(b.GetHeaveDelay(), -0.2);
    b.SetMaxGap(-2);
    EXPECT_EQ(b.GetMaxGap(), 0);
    b.SetCenteredAngleRange(0, 360, 0);
    EXPECT_EQ(b.GetRangeMin(), -180);
    EXPECT_EQ(b.GetRangeMax(), 180);
    // Equal bounds do not produce a range of zero width.
    b.SetAngleRange(5, 5);
    EXPECT_EQ(b.GetRangeWidth(), 360);
}

TEST(NavValueAt, InterpolatesAcrossTheWrap)
{
    sObsDef bearing{};
    bearing.Type = 11;
    bearing.Scale = 1;
    CNavRingBuffer buffer(8, &bearing, -1.0, -1.0, nullptr);
    // From 359 to 1 the short way is +2 through north, not -358.
    ASSERT_EQ(buffer.Add(Entry(0, 359)), 1);
    ASSERT_EQ(buffer.Add(Entry(1, 1)), 1);
    // At 0.25 the value is 359 + 0.25 * 2 = 359.5. At 0.5 it is exactly 360, which is kept and not
    // folded to 0. At 0.75 it is 360.5, which is past the range and becomes 0.5.
    const std::pair<double, double> cases[] = {{0.5, 360}, {0.25, 359.5}, {0.75, 0.5}, {1, 1}};
    for (auto [t, expected] : cases) {
        double v = 0;
        ASSERT_TRUE(buffer.GetValueAt(At(t), nullptr, v, 0, 0, -1));
        EXPECT_NEAR(v, expected, 1e-9) << t;
    }

    sObsDef vertical{};
    // Type 49 wraps at 180 and -180: at 0.75 the sum 179 + 1.5 = 180.5 folds to -179.5.
    vertical.Type = 49;
    CNavRingBuffer angles(8, &vertical, -1.0, -1.0, nullptr);
    angles.Add(Entry(0, 179));
    angles.Add(Entry(1, -179));
    double v = 0;
    ASSERT_TRUE(angles.GetValueAt(At(0.25), nullptr, v, 0, 0, -1));
    EXPECT_NEAR(v, 179.5, 1e-9);
    ASSERT_TRUE(angles.GetValueAt(At(0.75), nullptr, v, 0, 0, -1));
    EXPECT_NEAR(v, -179.5, 1e-9);
}

TEST(NavValueAt, CalibrationScaleAndLever)
{
    sObsDef obs{};
    obs.Type = 86;
    CNavRingBuffer buffer(8, &obs, -1.0, -1.0, nullptr);
    buffer.Add(Entry(0, 8));
    buffer.Add(Entry(2, 12));
    // The definition passed to GetValueAt supplies the calibration, so changes made after the
    // buffer was built take effect. Both offsets are added before scaling: (10 + 0.5 + 0.25) * 2 =
    // 21.5.
    obs.Offset1 = 0.5;
    obs.Offset2 = 0.25;
    obs.Scale = 2;
    double v = 0;
    ASSERT_TRUE(buffer.GetValueAt(At(1), &obs, v, 0, 0, 0));
    EXPECT_DOUBLE_EQ(v, 21.5);
    obs.Scale = 0;
    ASSERT_TRUE(buffer.GetValueAt(At(1), &obs, v, 0, 0, 0));
    EXPECT_DOUBLE_EQ(v, 10.75);

    sObsDef height{};
    height.Type = 32;
    sNodeDef node{};
    node.Z = 2;
    CNavRingBuffer raised(8, &height, -1.0, -1.0, &node);
    raised.Add(Entry(0, 10));
    // The node's Z is subtracted from the measured height: 10 - 2 = 8.
    ASSERT_TRUE(raised.GetValueAt(At(0), &height, v, 0, 0, 0));
    EXPECT_DOUBLE_EQ(v, 8);
    ASSERT_TRUE(raised.GetValueAt(At(0), &height, v, 0, 0, -1));  // no lever movement
    EXPECT_DOUBLE_EQ(v, 10);
    // Without a definition the raw value is returned, though the buffer has a lever arm.
    ASSERT_TRUE(raised.GetValueAt(At(0), nullptr, v, 0, 0, 0));
    EXPECT_DOUBLE_EQ(v, 10);
}

TEST(NavRingBuffer, RuntimeClassNamesCObjectAsBase)
{
    // CreateObject allocates the object and hands it to the caller, hence the delete at the end.
    CObject* made = RUNTIME_CLASS(CNavRingBuffer)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CNavRingBuffer)));
    EXPECT_EQ(RUNTIME_CLASS(CNavRingBuffer)->m_pBaseClass, RUNTIME_CLASS(CObject));
    delete made;
}

} // namespace
