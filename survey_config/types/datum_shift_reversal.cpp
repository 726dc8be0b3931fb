// Datum-shift reversal: working values from the records as they stand on
// entry, the inversion by method (negation, small-angle or exact rotation
// matrix), then the swapped direction and the clean-up of tiny values.
#include "survey_config/types/datum_shift_reversal.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "foundation/math/math_constants.h"
#include "survey_config/types/record_fields.h"

namespace {

// Byte offsets into the untyped records, which are read and written through RecordField and
// SetRecordField. The source and target words at 0 and 4 are common to the shift, rates and
// translation records, but offset 8 is the rotation sign convention in a shift or rates record and
// the mode in a translation record. The last double of a shift starts at 80 and ends at
// kShiftSize, 88.
constexpr std::size_t kSourceOffset = 0;
constexpr std::size_t kTargetOffset = 4;
constexpr std::size_t kSignOffset = 8;
constexpr std::size_t kRotationUnitOffset = 12;
constexpr std::size_t kMethodOffset = 24;
constexpr std::size_t kTranslationsOffset = 32;
constexpr std::size_t kRotationsOffset = 56;
constexpr std::size_t kScaleOffset = 80;
constexpr std::size_t kShiftSize = 88;
constexpr std::size_t kModeOffset = 8;
constexpr std::size_t kExtraTranslationsOffset = 16;
constexpr std::size_t kTranslationSize = 40;

constexpr double kTranslationFloor = 0.000001;
constexpr double kRotationFloor = 0.000000001;

// The defaults describe no rotation and no scale change, which is what a null record yields.
struct sWorking {
    double R[3] = {0.0, 0.0, 0.0};  // rotations in radians, signed for the inversion
    double K = 1.0;                 // 1 / (1 + s ppm)
};

sWorking WorkingValues(const void* record)
{
    sWorking w;
    if (record == nullptr) {
        return w;
    }
    // A unit word of 1 means micro-radians; any other value is taken as arc-seconds, so a stored
    // 3600 becomes one degree, about 0.01745 radians.
    const bool microRadians = RecordField<std::int32_t>(record, kRotationUnitOffset) == 1;
    const bool opposite = RecordField<std::int32_t>(record, kSignOffset) == 1;
    for (std::size_t i = 0; i < 3; ++i) {
        const double r = RecordField<double>(record, kRotationsOffset + 8 * i);
        w.R[i] = microRadians ? r * 0.000001 : r / 3600.0 * kDegToRad;
        // The two rotation sign conventions differ only in sign, so flipping here lets Invert use
        // one set of formulas for both.
        if (opposite) {
            w.R[i] = -w.R[i];
        }
    }
    w.K = 1.0 / (RecordField<double>(record, kScaleOffset) * 0.000001 + 1.0);
    return w;
}

// The stored rotations are left alone on purpose: SwapAndNegateRotations negates them later for
// every method, and doing it here too would cancel out.
void NegateTranslationsAndScale(void* record)
{
    for (std::size_t i = 0; i < 3; ++i) {
        SetRecordField(record, kTranslationsOffset + 8 * i, -RecordField<double>(record, kTranslationsOffset + 8 * i));
    }
    SetRecordField(record, kScaleOffset, -RecordField<double>(record, kScaleOffset));
}

// Methods 1 and 2 only change signs, -1 uses small angles, and every other method value takes the
// exact matrix. All three translations are read before the first is written back, since each
// output depends on all of them.
void Invert(void* record, const sWorking& w)
{
    const std::int32_t method = RecordField<std::int32_t>(record, kMethodOffset);
    if (method == 1 || method == 2) {
        NegateTranslationsAndScale(record);
        return;
    }
    const double dX = RecordField<double>(record, kTranslationsOffset);
    const double dY = RecordField<double>(record, kTranslationsOffset + 8);
    const double dZ = RecordField<double>(record, kTranslationsOffset + 16);
    const double s = RecordField<double>(record, kScaleOffset);
    const double rX = w.R[0];
    const double rY = w.R[1];
    const double rZ = w.R[2];
    const double k = w.K;
    double out[3];
    double scale = 0.0;
    // This is the matrix of the exact branch with sin r taken as r, cos r as 1 and products of
    // angles dropped; k is applied to the diagonal terms only.
    if (method == -1) {
        out[0] = rY * dZ - (k * dX + rZ * dY);
        out[1] = rZ * dX - k * dY - rX * dZ;
        out[2] = rX * dY - rY * dX - k * dZ;
        // The series of 1 / (1 + s) up to the square, in ppm: s = 100 gives -100 + 0.01 = -99.99.
        const double t = -s;
        scale = t * t * 0.000001 + t;
    } else {
        const double sX = std::sin(rX), cX = std::cos(rX);
        const double sY = std::sin(rY), cY = std::cos(rY);
        const double sZ = std::sin(rZ), cZ = std::cos(rZ);
        const double m[3][3] = {
            {cZ * cY, sZ * cY, -sY},
            {cZ * sY * sX - sZ * cX, cZ * cX + sZ * sY * sX, cY * sX},
            {cZ * sY * cX + sZ * sX, sZ * sY * cX - cZ * sX, cY * cX},
        };
        // With zero rotations the matrix is the identity, so dX = 100 and s = 10 ppm give about
        // -99.999.
        for (int row = 0; row < 3; ++row) {
            out[row] = -k * (m[row][0] * dX + m[row][1] * dY + m[row][2] * dZ);
        }
        scale = (k - 1.0) * 1000000.0;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SetRecordField(record, kTranslationsOffset + 8 * i, out[i]);
    }
    SetRecordField(record, kScaleOffset, scale);
}

// Both words come from the arguments, not from the record, so a rates record receives the shift's
// pair whatever it held before.
void SwapAndNegateRotations(void* record, std::int32_t source, std::int32_t target)
{
    SetRecordField(record, kSourceOffset, source);
    SetRecordField(record, kTargetOffset, target);
    for (std::size_t i = 0; i < 3; ++i) {
        SetRecordField(record, kRotationsOffset + 8 * i, -RecordField<double>(record, kRotationsOffset + 8 * i));
    }
}

void ClearBelow(void* record, std::size_t offset, double floor)
{
    // Negating a stored 0.0 leaves -0.0, which also falls below the floor and becomes plain 0.0. A
    // value exactly at the floor stays.
    if (std::fabs(RecordField<double>(record, offset)) < floor) {
        SetRecordField(record, offset, 0.0);
    }
}

void ClearSmallValues(void* record)
{
    for (std::size_t i = 0; i < 3; ++i) {
        ClearBelow(record, kTranslationsOffset + 8 * i, kTranslationFloor);
        ClearBelow(record, kRotationsOffset + 8 * i, kRotationFloor);
    }
    // The scale shares the finer rotation floor, not the translation one.
    ClearBelow(record, kScaleOffset, kRotationFloor);
}

} // namespace

void* ReverseDatumShiftRecords(void* shift, void* translation, void* rates, std::int32_t* pair)
{
    // Taken first, because the steps below overwrite the records these values come from.
    const sWorking shiftWorking = WorkingValues(shift);
    const sWorking ratesWorking = WorkingValues(rates);
    // The pair is read from the shift alone; with a null shift both words are 0, and those zeros
    // go into the other records and the pair.
    const std::int32_t a = shift != nullptr ? RecordField<std::int32_t>(shift, kSourceOffset) : 0;
    const std::int32_t b = shift != nullptr ? RecordField<std::int32_t>(shift, kTargetOffset) : 0;

    const std::int32_t mode = translation != nullptr ? RecordField<std::int32_t>(translation, kModeOffset) : 0;
    // Mode 1 must add the shift's translations before they are negated: an extra of 5 and a shift
    // of 100 end as 105 and -100. The method is ignored here. A mode other than 0 or 1 skips both
    // branches, keeping translations and scale, yet still gets the swap, the negated rotations and
    // the clean-up below.
    if (translation != nullptr && mode == 1) {
        for (std::size_t i = 0; i < 3; ++i) {
            const double added = shift != nullptr ? RecordField<double>(shift, kTranslationsOffset + 8 * i) : 0.0;
            SetRecordField(translation, kExtraTranslationsOffset + 8 * i,
                           RecordField<double>(translation, kExtraTranslationsOffset + 8 * i) + added);
        }
        for (void* record : {shift, rates}) {
            if (record != nullptr) {
                NegateTranslationsAndScale(record);
            }
        }
    } else if (translation == nullptr || mode == 0) {
        if (shift != nullptr) {
            Invert(shift, shiftWorking);
        }
        if (rates != nullptr) {
            Invert(rates, ratesWorking);
        }
        if (translation != nullptr) {
            for (std::size_t i = 0; i < 3; ++i) {
                SetRecordField(translation, kExtraTranslationsOffset + 8 * i, 0.0);
            }
        }
    }

    for (void* record : {shift, rates}) {
        if (record != nullptr) {
            SwapAndNegateRotations(record, b, a);
            ClearSmallValues(record);
        }
    }
    if (translation != nullptr) {
        SetRecordField(translation, kSourceOffset, b);
        SetRecordField(translation, kTargetOffset, a);
        for (std::size_t i = 0; i < 3; ++i) {
            ClearBelow(translation, kExtraTranslationsOffset + 8 * i, kTranslationFloor);
        }
    }
    if (pair != nullptr) {
        pair[0] = b;
        pair[1] = a;
    }
    return translation;
}

void ReverseSingleDatumShift(void* record, std::int32_t* pair)
{
    // The record itself is passed as the rates, so it is inverted by its own method. The temporary
    // shift holds only the 32 header bytes and serves to supply the datum pair; both temporaries
    // are dropped afterwards.
    unsigned char built[kShiftSize] = {};
    unsigned char translation[kTranslationSize] = {};
    if (record != nullptr) {
        std::memcpy(built, record, 32);
        // Copying only the pair leaves the mode at 0, which selects the inverting branch.
        std::memcpy(translation, record, 8);
    }
    ReverseDatumShiftRecords(built, translation, record, pair);
}
