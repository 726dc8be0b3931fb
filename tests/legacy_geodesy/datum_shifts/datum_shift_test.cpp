// CDatumShift: rotation matrices of the five models, parameters from the
// setup records, inverses, the epoch rates, the text, the factory, and the
// GIGS Helmert, geocentric-translation and longitude-rotation series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <typeinfo>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "geo2/engine/datums/ellipsoid.h"
#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/geodetic_setup.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/legacy_geodesy/datum_shifts/shift_test_support.h"

namespace {

using legacy_shift_test::kDeg;
// Radians in one arc-second, π / 648000. ParametersFromARecord multiplies record rotations by it
// to predict the stored angles.
constexpr double kArcSec = 4.84813681109536e-6;

// Builds a setup record by writing each field at its offset into a zeroed byte buffer, so a field
// not named here reads as 0. Sign 0 is the position-vector convention and 1 the coordinate frame;
// unit 0 is arc-seconds and 1 micro-radians. The kind goes into kShiftExtra24, from which
// SetParameters takes m_nMethodKind.
sDatumShiftRecord ShiftRecord(double tx, double ty, double tz, double rx, double ry, double rz, double ppm,
                              int sign = 0, int unit = 0, int kind = 0)
{
    sDatumShiftRecord r{};
    WriteRecordField<std::int32_t>(r.Bytes, kShiftRotationConvention, sign);
    WriteRecordField<std::int32_t>(r.Bytes, kShiftRotationUnit, unit);
    WriteRecordField<std::int32_t>(r.Bytes, kShiftExtra24, kind);
    const double values[7] = {tx, ty, tz, rx, ry, rz, ppm};
    // The seven doubles lie side by side, 8 bytes apart from kShiftDx, in the order of the
    // arguments. A change of that layout breaks this loop without a compile error, since the
    // offsets are computed and not named one by one.
    for (int k = 0; k < 7; ++k)
        WriteRecordField<double>(r.Bytes, kShiftDx + 8 * k, values[k]);
    return r;
}

// Makes a spheroid from its semi-major axis and inverse flattening. The caller keeps ownership:
// the shifts and points below get raw pointers from get(), so the returned unique_ptr has to
// outlive them.
std::unique_ptr<CSpheroid> Figure(const char* name, double a, double inverse_flattening)
{
    return std::make_unique<CSpheroid>(name, a, 0.0, inverse_flattening, 1.0, 1.0);
}

// Compares nine row-major elements and prints the failing index. A tolerance of 0.0 makes
// EXPECT_NEAR demand equality.
void ExpectMatrix(const double* actual, const double* expected, double tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
}

class DatumShiftTest : public zav_test::LegacyGeodesyTest {};

TEST_F(DatumShiftTest, InitialValues)
{
    CDatumShift shift;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ExpectMatrix(shift.m_M, identity, 0.0);
    ExpectMatrix(shift.m_N, identity, 0.0);
    EXPECT_EQ(shift.m_dScale, 1.0);
    EXPECT_EQ(shift.m_dInverseScale, 1.0);
    EXPECT_EQ(shift.m_pFrom, nullptr);
    EXPECT_EQ(shift.m_nCoordinateForm, 0);
    EXPECT_EQ(shift.m_nInverseValid, 0);
    EXPECT_TRUE(shift.IsIdentity());
    // Without a grid the base class has nothing to prepare or load, and its calls answer 0, also
    // for a null argument.
    EXPECT_EQ(shift.Prepare(), 0);
    EXPECT_EQ(shift.Load(nullptr), 0);
    EXPECT_EQ(shift.SetVariant(53), 0);
}

TEST_F(DatumShiftTest, RotationMatricesByMethodKind)
{
    const double rx = 2e-3, ry = -3e-3, rz = 5e-3;
    const double cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry), cz = std::cos(rz),
                 sz = std::sin(rz);
    CDatumShift shift;
    shift.SetRotations(0, rx, ry, rz);  // radians, position vector, kind 0
    // This is Rz·Ry·Rx in row-major order, so the rotation about X acts first. Another order of
    // the three factors changes the terms with two sines: element [3] stays sz·cy here only
    // because Rz stands on the left.
    const double written_out[9] = {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx,
                                   sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx,
                                   -sy,     cy * sx,                cy * cx};
    ExpectMatrix(shift.m_M, written_out, 4e-16);

    for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        // The angles are given as radians × 1e6 with unit 1, so every kind gets the same rotations
        // as the radian call above.
        shift.SetRotations(kind, 0, 1, rx * 1e6, ry * 1e6, rz * 1e6);  // micro-radians
        // Row by column product N·M. It is the identity when N, the matrix of the reverse
        // direction, undoes M.
        double product[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                product[3 * i + j] = shift.m_N[3 * i] * shift.m_M[j] + shift.m_N[3 * i + 1] * shift.m_M[3 + j] +
                                     shift.m_N[3 * i + 2] * shift.m_M[6 + j];
        // The loop below also requires N to be the transpose of M for kind 2. A transpose is an
        // inverse only for an orthogonal matrix, and kind 2 is not held to that.
        if (kind != 2) {  // kind 2 inverts only approximately
            const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            ExpectMatrix(product, identity, 1e-15);
        }
        // Kind 1 has the linear matrix checked further down, which is not orthogonal: the first
        // element of its MᵀM is 1 + rz² + ry² = 1 + 2.5e-5 + 9e-6 = 1.000034. The transpose would
        // therefore fail the 1e-15 identity check above, and kind 1 needs a computed inverse.
        if (kind != 1) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_EQ(shift.m_N[3 * i + j], shift.m_M[3 * j + i]);
        }
    }
    shift.SetRotations(1, 0, 1, rx * 1e6, ry * 1e6, rz * 1e6);
    // The first-order form of the matrix: cosines become 1, sines become the angle and products of
    // angles drop out. With rz = 5e-3, element [1] is exactly −0.005.
    const double small[9] = {1, -rz, ry, rz, 1, -rx, -ry, rx, 1};
    ExpectMatrix(shift.m_M, small, 1e-18);
    shift.SetRotations(3, 0, 1, 0.0, 0.0, rz * 1e6);  // kinds 3 and 4 agree with 0 for one axis
    // The tolerance separates the sine from the angle: sin(0.005) is about 2.1e-8 less than 0.005,
    // so the linear matrix of kind 1 would fail here.
    EXPECT_NEAR(shift.m_M[1], -sz, 1e-16);
    shift.SetRotations(9, 0, 1, rx * 1e6, 0.0, 0.0);  // kind above 4 keeps 3
    EXPECT_EQ(shift.m_nMethodKind, 3);
}

TEST_F(DatumShiftTest, ParametersFromARecord)
{
    CDatumShift shift;
    shift.SetParameters(ShiftRecord(1, 2, 3, 0.5, -0.25, 1.0, 2.0, 1, 0, 2));
    EXPECT_EQ(shift.m_nMethodKind, 2);
    EXPECT_EQ(shift.m_nRotationSign, 1);
    // Sign 1 is turned into the position-vector sense when the angles are stored: 0.5" becomes
    // −0.5 × 4.848e-6 = −2.424e-6 radians, and −0.25" becomes positive.
    EXPECT_NEAR(shift.m_dRotation[0], -0.5 * kArcSec, 1e-20);
    EXPECT_NEAR(shift.m_dRotation[1], 0.25 * kArcSec, 1e-20);
    EXPECT_DOUBLE_EQ(shift.m_dScale, 1.000002);
    // The first-order inverse and the reciprocal differ by the square of the scale change: 2 −
    // 1.000002 = 0.999998, while 1 / 1.000002 is larger by about 4e-12. EXPECT_DOUBLE_EQ is fine
    // enough to tell the two apart.
    EXPECT_DOUBLE_EQ(shift.m_dInverseScale, 2.0 - 1.000002);  // kind 2: s' = 2 − s
    EXPECT_EQ(shift.m_dInverseT[0], -1.0);                   // T' = −T
    // Kind 2 has its inverse ready as soon as SetParameters returns, because it only changes
    // signs; no call of ComputeInverse is needed.
    EXPECT_EQ(shift.m_nInverseValid, 1);
    shift.ComputeInverse();  // the exact inverse replaces the sign change
    EXPECT_DOUBLE_EQ(shift.m_dInverseScale, 1.0 / 1.000002);
    // The exact inverse also rotates and rescales the translation, so its X part takes in a little
    // of Y and Z and is no longer −1.
    EXPECT_NE(shift.m_dInverseT[0], -1.0);

    // Micro-radians; a unit or kind out of range keeps the stored value; a scale of 0 is refused.
    shift.SetParameters(ShiftRecord(0, 0, 0, 1.0, 0, 0, -1e6, 0, 1, 7));
    EXPECT_EQ(shift.m_nMethodKind, 2);
    EXPECT_NEAR(shift.m_dRotation[0], 1e-6, 1e-20);
    // −1e6 ppm gives 1 − 1 = 0, a scale that has no inverse. The value 1.000002 from the first
    // record therefore stays, although the rotations of the same record were taken over.
    EXPECT_DOUBLE_EQ(shift.m_dScale, 1.000002);
    // Unit 5 is out of range and leaves micro-radians in force, while kind 0 is valid and replaces
    // 2. The 0 ppm sets the scale to 1, so this record does overwrite what the refused one had
    // left.
    shift.SetParameters(ShiftRecord(0, 0, 0, 1.0, 0, 0, 0, 0, 5, 0));
    EXPECT_EQ(shift.m_nRotationUnit, 1);
    EXPECT_EQ(shift.m_nMethodKind, 0);
    EXPECT_DOUBLE_EQ(shift.m_dInverseScale, 1.0);
    // With kind 0 the flag is 0 after SetParameters, whereas kind 2 had set it to 1 at the same
    // point.
    EXPECT_EQ(shift.m_nInverseValid, 0);
}

TEST_F(DatumShiftTest, TextPrintsRotationsWithTheSignsGiven)
{
    auto from = Figure("Airy 1830", 6377563.396, 299.3249646);
    auto to = Figure("WGS 84", 6378137.0, 298.257223563);
    CDatumShift shift;
    shift.SetDatums(from.get(), to.get());
    // With sign 1 the stored angles have the opposite sign and are in radians. The expected text
    // has RX: 0.15" again, so printing must undo both the sign change and the unit conversion.
    shift.SetParameters(ShiftRecord(446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489, 1));
    std::ostringstream text;
    text << shift;
    EXPECT_EQ(text.str(),
              "Datumshift From Airy 1830 To WGS 84\n dX: 446.448 dY: -125.157 dZ: 542.06\n"
              "Coordinate Frame Rotation:  RX: 0.15\" RY: 0.247\" RZ: 0.842\"\nscale: -20.489 ppm\n");
}

TEST_F(DatumShiftTest, CartesianDirectionsAndPointsOnNeitherDatum)
{
    // All three spheroids have the same axis and flattening. The shift therefore cannot tell by
    // shape which side a point is on; it has to recognise the datum itself.
    auto from = Figure("A", 6378137.0, 298.257223563);
    auto to = Figure("B", 6378137.0, 298.257223563);
    auto other = Figure("C", 6378137.0, 298.257223563);
    CDatumShift shift;
    shift.SetDatums(from.get(), to.get());
    shift.SetParameters(ShiftRecord(100, -50, 20, 1.0, -2.0, 0.5, 3.0));
    CCartesianPoint p(from.get());
    p.SetX(3900000), p.SetY(300000), p.SetZ(5000000);
    // An output point may start without a datum. The shift assigns the datum of the side it has
    // moved the point to, which the next check reads back.
    CCartesianPoint q(static_cast<CSpheroid*>(nullptr));
    shift.CartesianToCartesian(p, q);
    EXPECT_EQ(q.GetDatum(), to.get());
    CCartesianPoint back(static_cast<CSpheroid*>(nullptr));
    // The same call runs backwards here. The direction comes from the datum of the input: q is on
    // the target datum, so the inverse is applied and the result lands on the source datum.
    shift.CartesianToCartesian(q, back);
    EXPECT_EQ(back.GetDatum(), from.get());
    // Neighbouring doubles near 5,000,000 are about 9e-10 apart, so 1e-8 leaves room for only some
    // ten rounding steps over both directions.
    EXPECT_NEAR(back.GetX(), 3900000, 1e-8);
    EXPECT_NEAR(back.GetZ(), 5000000, 1e-8);

    // A point on neither datum has no direction to go in. The preset 7 and the output's own datum
    // show that the call returns without writing anything, and the geographic call below has to
    // behave alike, with latitude 0.25 as the preset.
    CCartesianPoint stranger(other.get());
    stranger.SetX(1), stranger.SetY(2), stranger.SetZ(3);
    CCartesianPoint untouched(other.get());
    untouched.SetX(7);
    shift.CartesianToCartesian(stranger, untouched);
    EXPECT_EQ(untouched.GetX(), 7.0);
    EXPECT_EQ(untouched.GetDatum(), other.get());
    CGeographicPoint geographic(other.get());
    CGeographicPoint output(to.get());
    output.SetLatitude(0.25);
    shift.GeographicToGeographic(geographic, output);
    EXPECT_EQ(output.GetLatitude(), 0.25);
    EXPECT_EQ(output.GetDatum(), to.get());
}

TEST_F(DatumShiftTest, TenParameterShiftMovesTheRotationPoint)
{
    auto from = Figure("A", 6377397.155, 299.1528128);
    auto to = Figure("B", 6378137.0, 298.257223563);
    CDatumShift shift;
    shift.SetDatums(from.get(), to.get());
    shift.SetParameters(ShiftRecord(593.0297, 26.0038, 478.7534, 0.4069, -0.3507, 1.8703, 4.0812, 1));
    // With a rotation point P the shift is q = P + T + s·M·(p − P), so only the offset from P is
    // rotated and scaled.
    shift.SetRotationPoint(1, 3903453.1482, 368135.3134, 5012970.3051);
    CCartesianPoint p(from.get());
    // The input is P itself, so p − P is zero and the result must be P + T. Without the rotation
    // point the scale alone would move Z by a further 4.0812e-6 × 5012970 = 20.5 m, far outside
    // the 1e-6 tolerance.
    p.SetX(3903453.1482), p.SetY(368135.3134), p.SetZ(5012970.3051);
    CCartesianPoint q(static_cast<CSpheroid*>(nullptr));
    shift.CartesianToCartesian(p, q);
    EXPECT_NEAR(q.GetX(), 3903453.1482 + 593.0297, 1e-6);
    EXPECT_NEAR(q.GetY(), 368135.3134 + 26.0038, 1e-6);
    EXPECT_NEAR(q.GetZ(), 5012970.3051 + 478.7534, 1e-6);
    // The reverse has to use P as well. Inverting only T, the matrix and the scale would turn the
    // point about the geocentre and miss the start by metres.
    CCartesianPoint back(static_cast<CSpheroid*>(nullptr));
    shift.CartesianToCartesian(q, back);
    EXPECT_NEAR(back.GetX(), 3903453.1482, 1e-6);
    EXPECT_NEAR(back.GetZ(), 5012970.3051, 1e-6);

    CCartesianPoint vector(from.get()), inverted(static_cast<CSpheroid*>(nullptr));
    vector.SetX(1), vector.SetY(2), vector.SetZ(3);
    // The input is taken as a difference of coordinates, not as a position: it only changes sign
    // and moves to the other datum. No translation, rotation or scale enters, hence the exact −1.
    shift.InvertShiftVector(vector, inverted);
    EXPECT_EQ(inverted.GetX(), -1.0);
    EXPECT_EQ(inverted.GetDatum(), to.get());
}

TEST_F(DatumShiftTest, IdentityIsExact)
{
    CDatumShift shift;
    EXPECT_TRUE(shift.IsIdentity());
    // The test for identity has no tolerance: a translation of 1e-300 m is enough to fail it. Each
    // parameter is set back before the next is tried, so that one value at a time is responsible
    // for the answer.
    shift.SetTranslations(0, 0, 1e-300);
    EXPECT_FALSE(shift.IsIdentity());
    shift.SetTranslations(0, 0, 0);
    // 1e-9 ppm is a scale of 1 + 1e-15, still several rounding steps away from 1.0. A value of
    // 1e-10 ppm would round to exactly 1.0 and would not show the difference.
    shift.SetScalePpm(1e-9);
    EXPECT_FALSE(shift.IsIdentity());
    shift.SetScale(1.0);
    // The cosine of 1e-20 is exactly 1 in double precision, so this rotation leaves the diagonal
    // of the matrix untouched and can be seen only in the angle or the off-diagonal elements.
    shift.SetRotations(0, 0.0, 1e-20, 0.0);
    EXPECT_FALSE(shift.IsIdentity());
}

TEST_F(DatumShiftTest, ShiftRatesByEpochKind)
{
    const sDatumShiftRecord parameters = ShiftRecord(1, 2, 3, 0.1, 0.2, 0.3, 1.0);
    const sDatumShiftRecord rates = ShiftRecord(0.01, 0.02, 0.03, 0.001, 0.002, 0.003, 0.1);
    // Kind 1 moves the parameters from the reference epoch to the fixed one, kind 2 to the dynamic
    // one. The rates are per year, so the years applied are that epoch minus the reference.
    auto epoch = [](int kind, double reference, double fixed, double dynamic) {
        sDatumEpochRecord r{};
        WriteRecordField<std::int32_t>(r.Bytes, kEpochKind, kind);
        WriteRecordField<double>(r.Bytes, kEpochReference, reference);
        WriteRecordField<double>(r.Bytes, kEpochFixed, fixed);
        WriteRecordField<double>(r.Bytes, kEpochDynamic, dynamic);
        return r;
    };
    // The result repeats the epoch kind, except that 4 reports a kind 1 whose epochs cannot be
    // used. Years is 0 wherever the parameters must come through unchanged.
    struct Case {
        sDatumEpochRecord epoch;
        int result;
        double years;  // applied to the parameters
    } cases[] = {
        {epoch(1, 2000.0, 2010.0, 2020.0), 1, 10.0},
        {epoch(2, 2000.0, 2010.0, 2020.0), 2, 20.0},
        {epoch(2, 2000.0, 2010.0, 1900.0), 2, 10.0},  // second epoch <= 1900: the first
        {epoch(1, 1899.0, 2010.0, 0.0), 4, 0.0},      // reference before 1900
        {epoch(1, 2000.0, 2000.0, 0.0), 4, 0.0},      // t = reference
        {epoch(1, 2000.0, 1900.0, 0.0), 4, 0.0},      // t not above 1900
        {epoch(0, 2000.0, 2010.0, 0.0), 0, 0.0},
        {epoch(3, 2000.0, 2010.0, 0.0), 3, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Both outputs start as zeros, so the checks also prove that the parameters are copied
        // when no rate is applied, as for results 0, 3 and 4.
        sDatumShiftRecord copy{};
        sRotationPointRecord point_copy{};
        sRotationPointRecord point{};
        WriteRecordField<double>(point.Bytes, kRotationPointX, 42.0);
        EXPECT_EQ(ApplyShiftRates(&copy, &point_copy, &parameters, &point, &rates, &c.epoch), c.result);
        // For kind 2 with 2000 and 2020 this is 1 + 0.01 × 20 = 1.2 m. The same 20 years give a Z
        // rotation of 0.36 and a scale of 3 ppm.
        EXPECT_DOUBLE_EQ(ReadRecordField<double>(copy.Bytes, kShiftDx), 1 + 0.01 * c.years);
        EXPECT_DOUBLE_EQ(ReadRecordField<double>(copy.Bytes, kShiftRz), 0.3 + 0.003 * c.years);
        EXPECT_DOUBLE_EQ(ReadRecordField<double>(copy.Bytes, kShiftScalePpm), 1.0 + 0.1 * c.years);
        // The rotation point has no rates and is copied as it stands, whatever the epoch kind.
        EXPECT_EQ(ReadRecordField<double>(point_copy.Bytes, kRotationPointX), 42.0);
    }
}

TEST_F(DatumShiftTest, FactoryClassesAndSetupBlock)
{
    auto from = Figure("A", 6378137.0, 298.257223563);
    auto to = Figure("B", 6378137.0, 298.257223563);
    const sDatumShiftRecord record = ShiftRecord(10, 20, 30, 0, 0, 0, 0);
    for (int type : {0, 4, 5, 8, 10, 20, 30, 8900}) {
        // The factory returns a raw pointer that the caller owns; the unique_ptr deletes it at the
        // end of each pass.
        std::unique_ptr<CDatumShift> shift(
            CreateDatumShift(0, type, &record, nullptr, nullptr, nullptr, from.get(), to.get(), nullptr));
        ASSERT_NE(shift, nullptr) << type;
        // typeid compares the exact dynamic class. A dynamic_cast to CDatumShift would also
        // succeed for a derived class and so prove nothing here.
        EXPECT_EQ(typeid(*shift), typeid(CDatumShift)) << type;
        EXPECT_EQ(shift->m_dT[2], 30.0);
        EXPECT_EQ(shift->m_pTo, to.get());
    }
    for (int type : {2, 3}) {
        std::unique_ptr<CDatumShift> shift(
            CreateDatumShift(0, type, &record, nullptr, nullptr, nullptr, from.get(), to.get(), nullptr));
        ASSERT_NE(shift, nullptr);
        EXPECT_NE(dynamic_cast<CNadConShift*>(shift.get()), nullptr);
        // Form 1 marks a shift that works on geographic coordinates; a new CDatumShift has 0. The
        // NADCON class comes with it set, even though no grid is loaded yet.
        EXPECT_EQ(shift->m_nCoordinateForm, 1);
        EXPECT_EQ(shift->Prepare(), 0);  // no grid
    }
    // Types the factory does not build give null, and so there is nothing to delete. 19, 21, 29,
    // 31 and 8901 are direct neighbours of the accepted 20, 30 and 8900, which shows that those
    // are matched as single values and not as ranges.
    for (int type : {-1, 9, 13, 14, 15, 17, 19, 21, 29, 31, 8901})
        EXPECT_EQ(CreateDatumShift(0, type, &record, nullptr, nullptr, nullptr, from.get(), to.get(), nullptr),
                  nullptr)
            << type;

    // A HARN datum record marks the shift as geographic.
    sDatumEntry harn{};
    // The shift type passed below is 0, which alone gives form 0. The 3 in the datum entry is what
    // changes the form to 1.
    WriteRecordField<std::int16_t>(harn.Bytes, kDatumEntryTransformationType, 3);
    std::unique_ptr<CDatumShift> marked(
        CreateDatumShift(0, 0, &record, nullptr, nullptr, &harn, from.get(), to.get(), nullptr));
    EXPECT_EQ(marked->m_nCoordinateForm, 1);

    sGeodeticSetup setup{};
    sDatumShiftRecord slot = ShiftRecord(1, 2, 3, 0, 0, 0, 0);
    WriteRecordField<std::int32_t>(slot.Bytes, kShiftTransformationType, 10);
    // The array counts from 0 and the slot argument from 1, so this record is slot 2 in the calls
    // below. The rotation point has to sit at the same index to be used with it.
    setup.ShiftRecords[1] = slot;
    WriteRecordField<std::int32_t>(setup.RotationPointRecords[1].Bytes, kRotationPointDefined, 1);
    WriteRecordField<double>(setup.RotationPointRecords[1].Bytes, kRotationPointX, 5.0);
    std::unique_ptr<CDatumShift> from_block(CreateDatumShiftFromSetupBlock(&setup, 2, 0, from.get(), to.get()));
    ASSERT_NE(from_block, nullptr);
    EXPECT_EQ(from_block->m_dT[1], 2.0);
    EXPECT_EQ(from_block->m_nRotationPointKind, 1);
    EXPECT_EQ(from_block->m_dP[0], 5.0);
    // Slot numbers 0 and 5 are refused, so an unset slot number gives null instead of an element
    // outside the array. With a valid slot, 9 and −1 in the next argument are refused too.
    EXPECT_EQ(CreateDatumShiftFromSetupBlock(&setup, 0, 0, from.get(), to.get()), nullptr);
    EXPECT_EQ(CreateDatumShiftFromSetupBlock(&setup, 5, 0, from.get(), to.get()), nullptr);
    EXPECT_EQ(CreateDatumShiftFromSetupBlock(&setup, 1, 9, from.get(), to.get()), nullptr);
    EXPECT_EQ(CreateDatumShiftFromSetupBlock(&setup, 1, -1, from.get(), to.get()), nullptr);
    // The 9s are presets: if the call for slot 5 wrote anything before it returned −1, the check
    // on dx would show it.
    sDatumShiftRecord copy = ShiftRecord(9, 9, 9, 0, 0, 0, 0);
    sRotationPointRecord point_copy{};
    EXPECT_EQ(ShiftParametersAtEpoch(&copy, &point_copy, &setup, 5), -1);
    EXPECT_EQ(ReadRecordField<double>(copy.Bytes, kShiftDx), 9.0);  // no copies
    // Slot 2 is found, so the copy now takes dx = 1 from index 1 in place of the preset 9.
    EXPECT_EQ(ShiftParametersAtEpoch(&copy, &point_copy, &setup, 2), 0);
    EXPECT_EQ(ReadRecordField<double>(copy.Bytes, kShiftDx), 1.0);
}

// --- GIGS series --------------------------------------------------------------

struct GigsTransformation {
    // Held in the order of ShiftRecord's first seven arguments, so Run can pass them on by index.
    double values[7] = {};  // tx, ty, tz (m), rx, ry, rz, scale (ppm)
    int unit = 0;           // 0 arc-seconds, 1 micro-radians
    int sign = 0;           // 0 position vector, 1 coordinate frame
    // Stays false for seven-parameter methods; Run then leaves the shift without a rotation point.
    bool has_point = false;
    double point[3] = {};
};

// Looks up one transformation by its code in the tab-separated GIGS definition file. Nothing is
// returned either when the file is absent or when no row has the code, and Run skips the series in
// both cases.
std::optional<GigsTransformation> ReadGigsTransformation(int code)
{
    const auto path = Zav::geo2::test::find_gigs_file("GIGS_user_3208_CoordTfm");
    if (!path)
        return std::nullopt;
    std::ifstream in(*path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream stream(line);
        for (std::string cell; std::getline(stream, cell, '\t');)
            cells.push_back(cell);
        // The first cell is compared as text, so heading and comment lines drop out without being
        // parsed as numbers.
        if (cells.empty() || cells[0] != std::to_string(code))
            continue;
        GigsTransformation t;
        const char* names[7] = {"X-axis translation", "Y-axis translation", "Z-axis translation", "X-axis rotation",
                                "Y-axis rotation",    "Z-axis rotation",    "Scale difference"};
        const char* point_names[3] = {"Ordinate 1 of evaluation point", "Ordinate 2 of evaluation point",
                                      "Ordinate 3 of evaluation point"};
        // Parameters are found by their label and not by column: the label is followed by its
        // value and then its unit. The bound covers both reads ahead, and writing it as i + 2 <
        // size avoids the unsigned wrap that size − 2 would have on a row of one cell.
        for (std::size_t i = 0; i + 2 < cells.size(); ++i) {
            for (int k = 0; k < 7; ++k)
                if (cells[i] == names[k]) {
                    t.values[k] = std::stod(cells[i + 1]);
                    // The unit is read from the X rotation alone, because a shift record has a
                    // single unit for all three angles. Anything other than microradian counts as
                    // arc-seconds.
                    if (k == 3 && cells[i + 2] == "microradian")
                        t.unit = 1;
                }
            for (int k = 0; k < 3; ++k)
                if (cells[i] == point_names[k]) {
                    t.point[k] = std::stod(cells[i + 1]);
                    t.has_point = true;
                }
            // The method name decides the sign convention. Molodensky-Badekas rows are taken in
            // the coordinate-frame sense, and a row with neither text keeps the position-vector
            // default of 0.
            if (cells[i].find("Coordinate Frame") != std::string::npos ||
                cells[i].find("Molodensky-Badekas") != std::string::npos)
                t.sign = 1;
        }
        return t;
    }
    return std::nullopt;
}

// One GIGS output file with the code of its transformation and the source ellipsoid. The code is 0
// where a test sets the parameters itself and looks nothing up.
struct GigsSeries {
    const char* stem;
    int code;
    double a;
    double inverse_flattening;
    bool three_d;
};

class GigsHelmertTest : public DatumShiftTest {
protected:
    // Runs every row of a series through a shift of `kind`; kinds 0 and 1
    // check the forward rows and round-trip the calculation point.
    void Run(const GigsSeries& series_in, int kind)
    {
        // A copy is taken because three_d is set from the file's own headings further down,
        // whatever the table says.
        GigsSeries series = series_in;
        const auto path = Zav::geo2::test::find_gigs_file(series.stem);
        const auto transformation = ReadGigsTransformation(series.code);
        if (!path || !transformation)
            GTEST_SKIP() << "the shared GIGS data folder is missing";
        const auto file = Zav::geo2::test::gigs_file::read(*path);
        // A failed ASSERT or a GTEST_SKIP leaves only this function, so the calling tests go on
        // with their next series.
        ASSERT_TRUE(file.has_value());
        const double tolerance = file->tolerance("Cartesian Tolerance")->value;
        const double round_trip_tolerance = file->tolerance("Round Trip Cartesian Tolerance")->value;
        series.three_d = file->field("Ellipsoidal height").has_value();
        auto source = Figure("Source", series.a, series.inverse_flattening);
        auto target = Figure("WGS 84", 6378137.0, 298.257223563);
        CDatumShift shift;
        shift.SetDatums(source.get(), target.get());
        const GigsTransformation& t = *transformation;
        shift.SetParameters(ShiftRecord(t.values[0], t.values[1], t.values[2], t.values[3], t.values[4], t.values[5],
                                        t.values[6], t.sign, t.unit, kind));
        // The rotation point belongs to the ten-parameter method. For the others the rotation must
        // stay about the geocentre, so a point of zeros is not passed on either.
        if (t.has_point)
            shift.SetRotationPoint(1, t.point[0], t.point[1], t.point[2]);

        // Coordinates per side of a row. Column 0 names the point, the source starts at column 1
        // and the target at 1 + n: in 2D latitude and longitude are in 1, 2 and 3, 4, in 3D with
        // heights in 1 to 3 and 4 to 6.
        const int n = series.three_d ? 3 : 2;
        const Zav::geo2::ellipsoid wgs84(6378137.0, 298.257223563);
        const Zav::geo2::ellipsoid source_figure(series.a, series.inverse_flattening);
        // Shifts one side of a row. The direction follows from the datum given to the input point,
        // so the caller chooses forward or reverse by passing the source or the target spheroid.
        // Without heights in the file the point is put on the ellipsoid.
        auto convert = [&](CSpheroid* datum, const Zav::geo2::test::gigs_row& row, int first) {
            CGeographicPoint in(datum);
            in.SetLatitude(row.number(first) * kDeg);
            in.SetLongitude(row.number(first + 1) * kDeg);
            in.SetHeight(series.three_d ? row.number(first + 2) : 0.0);
            CGeographicPoint out(static_cast<CSpheroid*>(nullptr));
            shift.GeographicToGeographic(in, out);
            return out;
        };
        // Distance on the ground between the expected columns and a computed point. The rows give
        // latitude first but ground_distance takes longitude first, hence first + 1 before first.
        // In 2D the same h is passed for both points, so the computed height cannot add to the
        // difference.
        auto ground = [&](const Zav::geo2::ellipsoid& figure, const Zav::geo2::test::gigs_row& row, int first,
                          const CGeographicPoint& actual) {
            const double h = series.three_d ? row.number(first + 2) : 0.0;
            auto d = Zav::geo2::test::ground_distance(figure, row.number(first + 1) * kDeg, row.number(first) * kDeg,
                                                      h, actual.GetLongitude(), actual.GetLatitude(),
                                                      series.three_d ? actual.GetHeight() : h);
            return d.largest();
        };
        int checked = 0;
        for (const auto& row : file->rows()) {
            SCOPED_TRACE(row.text(0));
            const bool forward = file->direction(row) == "FORWARD";
            // Reverse rows are compared only for kind 2, whose inverse is a change of signs. Kinds
            // 0 and 1 invert their matrix exactly and have their reverse direction checked by the
            // round trip below.
            if (kind == 2 || forward) {
                if (forward) {
                    const CGeographicPoint out = convert(source.get(), row, 1);
                    EXPECT_EQ(out.GetDatum(), target.get());
                    // The result is measured on the ellipsoid it lies on: WGS 84 against the
                    // target columns here, the source figure against column 1 in the reverse
                    // branch.
                    EXPECT_LE(ground(wgs84, row, 1 + n, out), tolerance);
                } else {
                    const CGeographicPoint out = convert(target.get(), row, 1 + n);
                    EXPECT_EQ(out.GetDatum(), source.get());
                    EXPECT_LE(ground(source_figure, row, 1, out), tolerance);
                }
                ++checked;
            }
            if (kind != 2 && file->round_trip(row)) {
                // A thousand trips must stay within the same tolerance as one, so a small error
                // that adds up in one direction on each trip is caught even when a single trip
                // hides it.
                for (int trips : {1, 1000}) {
                    CGeographicPoint p(source.get());
                    p.SetLatitude(row.number(1) * kDeg);
                    p.SetLongitude(row.number(2) * kDeg);
                    p.SetHeight(series.three_d ? row.number(3) : 0.0);
                    // Each result starts the next trip, and since r is back on the source datum
                    // the first call goes forward again. The height that the forward shift
                    // produces stays in q also for 2D files; setting it to 0 would start the
                    // reverse from a different point.
                    for (int k = 0; k < trips; ++k) {
                        CGeographicPoint q(static_cast<CSpheroid*>(nullptr));
                        shift.GeographicToGeographic(p, q);
                        CGeographicPoint r(static_cast<CSpheroid*>(nullptr));
                        shift.GeographicToGeographic(q, r);
                        p = r;
                    }
                    if (!series.three_d)
                        p.SetHeight(0.0);
                    EXPECT_LE(ground(source_figure, row, 1, p), round_trip_tolerance) << trips;
                }
            }
        }
        // Without this a file with no rows, or with direction texts that match nothing, would pass
        // with no comparison made.
        EXPECT_GT(checked, 0);
    }
};

// Both parts of a series use the same transformation code and source ellipsoid. Run replaces the
// last value, so a part that does have heights is still checked in 3D.
const GigsSeries kHelmertSeries[] = {
    {"GIGS_tfm_5203_PosVec_output_part1", 61314, 6377563.396, 299.3249646, false},
    {"GIGS_tfm_5203_PosVec_output_part2", 61314, 6377563.396, 299.3249646, false},
    {"GIGS_tfm_5204_CoordFrame_output_part1", 15929, 6378388.0, 297.0, false},
    {"GIGS_tfm_5204_CoordFrame_output_part2", 15929, 6378388.0, 297.0, false},
    {"GIGS_tfm_5205_MolBad_output_part1", 61003, 6377397.155, 299.1528128, false},
    {"GIGS_tfm_5205_MolBad_output_part2", 61003, 6377397.155, 299.1528128, false},
};

TEST_F(GigsHelmertTest, SmallAngleKindEveryRowInItsDirection)
{
    // Kind 2 is the only kind for which Run compares both forward and reverse rows with the
    // published coordinates.
    for (const GigsSeries& series : kHelmertSeries) {
        SCOPED_TRACE(series.stem);
        Run(series, 2);
    }
}

TEST_F(GigsHelmertTest, ExactInverseKindsForwardAndRoundTrip)
{
    for (int kind : {0, 1})
        for (const GigsSeries& series : kHelmertSeries) {
            SCOPED_TRACE(testing::Message() << series.stem << " kind " << kind);
            Run(series, kind);
        }
}

TEST_F(GigsHelmertTest, GeocentricTranslations)
{
    const auto path = Zav::geo2::test::find_gigs_file("GIGS_tfm_5211_3trnslt_Geocen_output");
    if (!path)
        GTEST_SKIP() << "the shared GIGS data folder is missing";
    const auto file = Zav::geo2::test::gigs_file::read(*path);
    const double tolerance = file->tolerance("Cartesian Tolerance")->value;
    auto source = Figure("Airy 1830", 6377563.396, 299.3249646);
    auto target = Figure("WGS 84", 6378137.0, 298.257223563);
    CDatumShift shift;
    shift.SetDatums(source.get(), target.get());
    shift.SetParameters(ShiftRecord(371, -112, 434, 0, 0, 0, 0));
    for (const auto& row : file->rows()) {
        SCOPED_TRACE(row.text(0));
        const bool forward = file->direction(row) == "FORWARD";
        // Columns 1 to 3 hold the source X, Y, Z and 4 to 6 the target, so a reverse row reads
        // from 4 and compares with 1.
        const int from = forward ? 1 : 4, to = forward ? 4 : 1;
        CCartesianPoint in(forward ? source.get() : target.get());
        in.SetX(row.number(from)), in.SetY(row.number(from + 1)), in.SetZ(row.number(from + 2));
        CCartesianPoint out(static_cast<CSpheroid*>(nullptr));
        // With no rotation and no scale change the shift is a plain sum: forward adds 371, −112
        // and 434 m, reverse subtracts them. The datum of the input selects which.
        shift.CartesianToCartesian(in, out);
        EXPECT_NEAR(out.GetX(), row.number(to), tolerance);
        EXPECT_NEAR(out.GetY(), row.number(to + 1), tolerance);
        EXPECT_NEAR(out.GetZ(), row.number(to + 2), tolerance);
    }
}

TEST_F(GigsHelmertTest, ConcatenatedTranslationsIn3DAnd2D)
{
    const GigsSeries series[] = {
        {"GIGS_tfm_5212_3trnslt_Geog3D_output_EPSGconcat", 0, 6377563.396, 299.3249646, true},
        {"GIGS_tfm_5213_3trnslt_Geog2D_output_EPSGconcat", 0, 6377563.396, 299.3249646, false},
    };
    for (const GigsSeries& s : series) {
        SCOPED_TRACE(s.stem);
        const auto path = Zav::geo2::test::find_gigs_file(s.stem);
        if (!path)
            GTEST_SKIP() << "the shared GIGS data folder is missing";
        const auto file = Zav::geo2::test::gigs_file::read(*path);
        // The 3D file gives a horizontal and a vertical tolerance; the 2D file
        // one "Cartesian Tolerance" and no heights to compare.
        const auto horizontal_tolerance =
            file->tolerance(s.three_d ? "Horizontal Cartesian Tolerance" : "Cartesian Tolerance");
        ASSERT_TRUE(horizontal_tolerance.has_value()) << "no horizontal tolerance in the file";
        const double horizontal = horizontal_tolerance->value;
        double vertical = 0.0;
        if (s.three_d) {
            const auto vertical_tolerance = file->tolerance("Vertical Cartesian Tolerance");
            ASSERT_TRUE(vertical_tolerance.has_value()) << "no vertical tolerance in the file";
            vertical = vertical_tolerance->value;
        }
        auto source = Figure("Airy 1830", s.a, s.inverse_flattening);
        auto target = Figure("WGS 84", 6378137.0, 298.257223563);
        CDatumShift shift;
        shift.SetDatums(source.get(), target.get());
        // One shift stands for the whole chain in the file: GeographicToGeographic converts to
        // geocentric coordinates, adds the translation and converts back on the other ellipsoid.
        shift.SetParameters(ShiftRecord(371, -112, 434, 0, 0, 0, 0));
        const int n = s.three_d ? 3 : 2;
        const Zav::geo2::ellipsoid wgs84(6378137.0, 298.257223563);
        const Zav::geo2::ellipsoid airy(s.a, s.inverse_flattening);
        for (const auto& row : file->rows()) {
            SCOPED_TRACE(row.text(0));
            const bool forward = file->direction(row) == "FORWARD";
            // With n = 3 a forward row reads from column 1 and compares with column 4; with n = 2
            // it compares with column 3. A reverse row swaps the two.
            const int from = forward ? 1 : 1 + n, to = forward ? 1 + n : 1;
            CGeographicPoint in(forward ? source.get() : target.get());
            in.SetLatitude(row.number(from) * kDeg);
            in.SetLongitude(row.number(from + 1) * kDeg);
            in.SetHeight(s.three_d ? row.number(from + 2) : 0.0);
            CGeographicPoint out(static_cast<CSpheroid*>(nullptr));
            shift.GeographicToGeographic(in, out);
            const double h = s.three_d ? row.number(to + 2) : 0.0;
            // The distance is measured on the ellipsoid of the output side. For 2D rows h is 0 for
            // both points, which leaves no vertical part.
            const auto d = Zav::geo2::test::ground_distance(forward ? wgs84 : airy, row.number(to + 1) * kDeg,
                                                            row.number(to) * kDeg, h, out.GetLongitude(),
                                                            out.GetLatitude(), s.three_d ? out.GetHeight() : h);
            // North and east are held to the tolerance separately, and the height to its own,
            // because the 3D file gives different limits for the two.
            EXPECT_LE(std::max(std::fabs(d.north), std::fabs(d.east)), horizontal);
            if (s.three_d) {
                EXPECT_LE(std::fabs(d.up), vertical);
            }
        }
    }
}

TEST_F(GigsHelmertTest, LongitudeRotationThroughThePrimeMeridian)
{
    const auto path = Zav::geo2::test::find_gigs_file("GIGS_tfm_5208_LonRot_output");
    if (!path)
        GTEST_SKIP() << "the shared GIGS data folder is missing";
    const auto file = Zav::geo2::test::gigs_file::read(*path);
    auto ntf = Figure("Clarke 1880 (IGN)", 6378249.2, 293.4660213);
    // The Paris meridian is given in grads, and 0.9 degrees make one grad: 2.5969213 × 0.9 =
    // 2.33722917 degrees, the angle used in the geocentric checks below.
    ntf->SetPrimeMeridian(std::make_shared<CPrimeMeridian>("Paris", 2.5969213 * 0.9, 8900));
    const double grad = M_PI / 200.0;
    for (const auto& row : file->rows()) {
        SCOPED_TRACE(row.text(0));
        CGeographicPoint p(ntf.get());
        // Column 2 is in degrees and column 4 in grads. Modes 0 and 1 of ApplyPrimeMeridian are
        // opposite directions, one for each row direction.
        if (file->direction(row) == "FORWARD") {
            p.SetLongitude(row.number(2) * kDeg);
            ntf->ApplyPrimeMeridian(p, 0);
            EXPECT_NEAR(p.GetLongitude() / grad, row.number(4), 3e-7);
        } else {
            p.SetLongitude(row.number(4) * grad);
            ntf->ApplyPrimeMeridian(p, 1);
            // The comparison is made in grads as in the forward branch, so the expected degrees
            // are divided by 0.9 and the tolerance of 3e-7 means the same angle in both.
            EXPECT_NEAR(p.GetLongitude() / grad, row.number(2) / 0.9, 3e-7);
        }
    }
    // The geocentric form counts longitudes from the prime meridian.
    CGeographicPoint zero(ntf.get());
    CCartesianPoint cartesian(static_cast<CSpheroid*>(nullptr));
    ntf->GeographicToCartesian(zero, cartesian);
    // Longitude 0 on this datum is the Paris meridian, yet the point does not have Y = 0: its
    // geocentric direction is 2.33722917 degrees east of the X axis. The conversion back has to
    // take the angle off again to return 0.
    EXPECT_NEAR(cartesian.GetY() / cartesian.GetX(), std::tan(2.33722917 * kDeg), 1e-9);
    CGeographicPoint back(static_cast<CSpheroid*>(nullptr));
    ntf->CartesianToGeographic(cartesian, back);
    EXPECT_NEAR(back.GetLongitude(), 0.0, 1e-15);
    // Turning back brings the Paris meridian onto the X axis, so Y vanishes. With X near 6,378,249
    // m, 1e-6 m is an angle of about 1.6e-13 radians. The opposite call then restores the first
    // direction.
    cartesian.RotateBackByPrimeMeridian();
    EXPECT_NEAR(cartesian.GetY(), 0.0, 1e-6);
    cartesian.RotateByPrimeMeridian();
    EXPECT_NEAR(cartesian.GetY() / cartesian.GetX(), std::tan(2.33722917 * kDeg), 1e-9);
}

}  // namespace
