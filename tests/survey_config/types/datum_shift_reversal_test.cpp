// Tests of the datum-shift reversal: inversion by each method, the modes of
// the translation record, the swapped pair, the clean-up of tiny values and
// the single-record form.
#include <gtest/gtest.h>

#include <cstring>

#include "survey_config/types/datum_shift_reversal.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::Bytes;
using zav_test::RecordBytes;

// Plain inputs for one 88-byte shift record. The defaults already make a usable shift from 1 to 2
// with all values zero, so a test sets only the fields it looks at. Source and target differ on
// purpose of the checks: a swapped pair reads 2, 1.
struct sShift {
    std::int32_t source = 1, target = 2, sign = 0, unit = 0;
    std::int32_t method = 2;
    double t[3] = {0, 0, 0};
    double r[3] = {0, 0, 0};
    double s = 0;
};

// Writes the fields at fixed offsets: the translations at 32, 40 and 48, the rotations at 56, 64
// and 72, and the scale at 80, which ends the record at byte 88. The expectations below use these
// same numbers, so a moved field must be changed in both places.
Bytes Shift(const sShift& v)
{
    RecordBytes record(88);
    record.Int32(0, v.source).Int32(4, v.target).Int32(8, v.sign).Int32(12, v.unit).Int32(24, v.method);
    // Nonzero marks in two words that the reversal has to leave alone. With zeros here, a stray
    // clearing of these bytes would go unnoticed.
    record.Int32(16, 0x5A5A).Int32(28, 0x6B6B);
    for (std::size_t i = 0; i < 3; ++i) {
        record.Double(32 + 8 * i, v.t[i]).Double(56 + 8 * i, v.r[i]);
    }
    record.Double(80, v.s);
    return record.bytes();
}

// Builds the 40-byte translation record. Its pair is fixed at 1, 2, so a swap shows as 2, 1 and a
// cleared pair as 0, 0.
Bytes Translation(std::int32_t mode, double x, double y, double z)
{
    return RecordBytes(40).Int32(0, 1).Int32(4, 2).Int32(8, mode).Double(16, x).Double(24, y).Double(32, z).bytes();
}

// Copies the bytes out instead of casting the pointer, because a byte buffer promises no alignment
// for a double. The offset is not checked, so offset plus 8 must stay within the record.
double D(const Bytes& record, std::size_t offset)
{
    double value = 0;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

std::int32_t I(const Bytes& record, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

TEST(DatumShiftReversal, NegatingMethodSwapsAndNegates)
{
    sShift v;
    v.method = 2;
    v.t[0] = 10;
    v.s = 2;
    v.r[0] = 1;
    v.r[1] = 2;
    v.r[2] = 3;
    Bytes shift = Shift(v);
    // Starts at 0, 0, so the 2, 1 expected below can only have been written by the call.
    std::int32_t pair[2] = {0, 0};
    ReverseDatumShiftRecords(shift.data(), nullptr, nullptr, pair);
    EXPECT_EQ(D(shift, 32), -10.0);
    EXPECT_EQ(D(shift, 80), -2.0);
    EXPECT_EQ(D(shift, 56), -1.0);
    EXPECT_EQ(D(shift, 64), -2.0);
    EXPECT_EQ(D(shift, 72), -3.0);
    EXPECT_EQ(I(shift, 0), 2);
    EXPECT_EQ(I(shift, 4), 1);
    EXPECT_EQ(pair[0], 2);
    EXPECT_EQ(pair[1], 1);
    EXPECT_EQ(I(shift, 16), 0x5A5A);
    EXPECT_EQ(I(shift, 28), 0x6B6B);
}

TEST(DatumShiftReversal, SmallAngleScale)
{
    sShift v;
    v.method = -1;
    v.s = 10;
    Bytes shift = Shift(v);
    ReverseDatumShiftRecords(shift.data(), nullptr, nullptr, nullptr);
    // With the scale counted in millionths, -10 + 10 * 10 * 1e-6 gives -9.9999. The full quotient
    // -10 / (1 + 1e-5) is about -9.999900001, which lies outside the few units in the last place
    // that this comparison allows, so the second-order form is what is pinned here.
    EXPECT_DOUBLE_EQ(D(shift, 80), -9.9999);
}

TEST(DatumShiftReversal, SmallAngleTranslations)
{
    sShift v;
    v.method = -1;
    v.unit = 1;   // micro-radians
    v.t[0] = 100;
    v.t[1] = 200;
    v.t[2] = 300;
    v.r[0] = 1;
    v.r[1] = 2;
    v.r[2] = 3;
    Bytes shift = Shift(v);
    ReverseDatumShiftRecords(shift.data(), nullptr, nullptr, nullptr);
    const double rX = 1e-6, rY = 2e-6, rZ = 3e-6;
    // The three expectations are the cross product of rotation and translation, minus the
    // translation. For x that is 0.0006 - (100 + 0.0006), about -100. The cross terms cancel in y
    // and z too, leaving about -200 and -300.
    EXPECT_DOUBLE_EQ(D(shift, 32), rY * 300 - (100 + rZ * 200));
    EXPECT_DOUBLE_EQ(D(shift, 40), rZ * 100 - 200 - rX * 300);
    EXPECT_DOUBLE_EQ(D(shift, 48), rX * 200 - rY * 100 - 300);
}

TEST(DatumShiftReversal, ExactMethodWithoutRotationNegatesExactly)
{
    sShift v;
    v.method = 0;
    v.t[0] = 1.25;
    v.t[1] = -3.5;
    v.t[2] = 7.0;
    Bytes shift = Shift(v);
    Bytes translation = Translation(0, 4, 5, 6);
    // The call hands back the translation pointer it was given, and the shift and translation
    // records are both changed in place.
    EXPECT_EQ(ReverseDatumShiftRecords(shift.data(), translation.data(), nullptr, nullptr), translation.data());
    EXPECT_EQ(D(shift, 32), -1.25);
    EXPECT_EQ(D(shift, 40), 3.5);
    EXPECT_EQ(D(shift, 48), -7.0);
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so this check does not depend on the sign of the
    // zero.
    EXPECT_EQ(D(shift, 80), 0.0);
    // Mode 0: the extra translation is folded away.
    EXPECT_EQ(D(translation, 16), 0.0);
    EXPECT_EQ(I(translation, 0), 2);
    EXPECT_EQ(I(translation, 4), 1);
}

TEST(DatumShiftReversal, ExactMethodRoundTrip)
{
    sShift v;
    v.method = 3;
    v.t[0] = 100;
    v.t[1] = -50;
    v.t[2] = 20;
    v.r[0] = 1.5;
    v.r[1] = -0.5;
    v.r[2] = 2.0;
    v.s = 3.0;
    const Bytes original = Shift(v);
    Bytes shift = original;
    ReverseDatumShiftRecords(shift.data(), nullptr, nullptr, nullptr);
    ReverseDatumShiftRecords(shift.data(), nullptr, nullptr, nullptr);
    // Steps through the seven doubles from offset 32 to 80: three translations, three rotations
    // and the scale.
    for (std::size_t offset = 32; offset < 88; offset += 8) {
        // The inverse rotation is taken as the rotation of the negated
        // angles, exact only to the square of the (tiny) angles.
        EXPECT_NEAR(D(shift, offset), D(original, offset), 1e-7) << offset;
    }
}

TEST(DatumShiftReversal, NegatingTwiceGivesTheOriginalBytes)
{
    sShift v;
    v.method = 1;
    v.t[0] = 1;
    v.t[1] = 2;
    v.t[2] = 3;
    v.r[0] = 0.5;
    v.s = 1.5;
    const Bytes original = Shift(v);
    Bytes shift = original;
    ReverseDatumShiftRecords(shift.data(), nullptr, nullptr, nullptr);
    ReverseDatumShiftRecords(shift.data(), nullptr, nullptr, nullptr);
    // Compares whole records, so the pair must be swapped back, the marks kept, and no zero left
    // as -0.0, which differs from 0.0 in its bytes.
    EXPECT_EQ(shift, original);
}

TEST(DatumShiftReversal, TranslationModes)
{
    // Mode 1 without a shift: nothing is added, the pair becomes (0, 0).
    Bytes translation = Translation(1, 4, 5, 6);
    // Nonzero start values prove that the call writes the zeros expected below.
    std::int32_t pair[2] = {9, 9};
    ReverseDatumShiftRecords(nullptr, translation.data(), nullptr, pair);
    EXPECT_EQ(D(translation, 16), 4.0);
    EXPECT_EQ(D(translation, 32), 6.0);
    EXPECT_EQ(I(translation, 0), 0);
    EXPECT_EQ(I(translation, 4), 0);
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 0);

    // Mode 1 with a shift: its translations move into the record, its own
    // translations and scale are negated.
    sShift v;
    v.method = 0;
    v.t[0] = 1;
    v.s = 2;
    Bytes shift = Shift(v);
    translation = Translation(1, 4, 5, 6);
    ReverseDatumShiftRecords(shift.data(), translation.data(), nullptr, nullptr);
    // The record's own 4 plus the shift's 1 gives 5, so the shift's translation is added before
    // its sign is turned.
    EXPECT_EQ(D(translation, 16), 5.0);
    EXPECT_EQ(D(shift, 32), -1.0);
    EXPECT_EQ(D(shift, 80), -2.0);

    // Mode 3: values stay, only pairs swap and rotations turn.
    v.r[1] = 4;
    shift = Shift(v);
    // A third record with the same values, passed as the rates. It shows that its pair and
    // rotations are turned together with those of the shift.
    Bytes rates = Shift(v);
    translation = Translation(3, 4, 5, 6);
    ReverseDatumShiftRecords(shift.data(), translation.data(), rates.data(), nullptr);
    EXPECT_EQ(D(shift, 32), 1.0);
    EXPECT_EQ(D(shift, 80), 2.0);
    EXPECT_EQ(D(shift, 64), -4.0);
    EXPECT_EQ(D(rates, 64), -4.0);
    EXPECT_EQ(I(rates, 0), 2);
    EXPECT_EQ(D(translation, 16), 4.0);
    EXPECT_EQ(I(translation, 0), 2);
}

// Each value is small enough to be cleared to zero rather than merely negated. A plain negation
// would leave -5e-10, -5e-7 and -1e-10, and the exact comparisons would fail.
TEST(DatumShiftReversal, TinyValuesAreCleared)
{
    sShift v;
    v.method = 2;
    v.r[0] = 0.0000000005;
    v.t[0] = 0.0000005;
    v.s = 0.0000000001;
    Bytes shift = Shift(v);
    ReverseDatumShiftRecords(shift.data(), nullptr, nullptr, nullptr);
    EXPECT_EQ(D(shift, 56), 0.0);
    EXPECT_EQ(D(shift, 32), 0.0);
    EXPECT_EQ(D(shift, 80), 0.0);
}

TEST(DatumShiftReversal, SingleRecordEqualsTheFourRecordCall)
{
    for (const int method : {-1, 0, 1}) {
        sShift v;
        v.method = method;
        v.sign = 1;
        v.t[0] = 12;
        v.t[1] = -4;
        v.t[2] = 9;
        v.r[0] = 0.3;
        v.r[2] = -1.2;
        v.s = 0.7;
        Bytes single = Shift(v);
        std::int32_t singlePair[2] = {};
        ReverseSingleDatumShift(single.data(), singlePair);

        Bytes record = Shift(v);
        Bytes built(88, 0);
        // Copies only the first 32 bytes, which hold the pair, sign, unit and method. The
        // translations, rotations and scale of this record stay zero.
        std::memcpy(built.data(), record.data(), 32);
        Bytes translation(40, 0);
        // Takes over the pair alone, so the mode at byte 8 stays 0.
        std::memcpy(translation.data(), record.data(), 8);
        std::int32_t pair[2] = {};
        // The full record goes in as the third argument and is changed in place. That is why it,
        // and not the built shift, is compared with the result of the single-record form.
        ReverseDatumShiftRecords(built.data(), translation.data(), record.data(), pair);
        EXPECT_EQ(single, record) << method;
        EXPECT_EQ(singlePair[0], pair[0]);
        EXPECT_EQ(singlePair[1], 1);
    }
    // Null for both arguments must simply return. There is no result to check, so the test passes
    // by not crashing.
    ReverseSingleDatumShift(nullptr, nullptr);
}

} // namespace
