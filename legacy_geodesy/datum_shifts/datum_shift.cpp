// CDatumShift: the similarity transforms (seven and ten parameters, five
// rotation models), the geographic slots around them, the epoch rates and
// the shift factory.
#include "legacy_geodesy/datum_shifts/datum_shift.h"

#include <cmath>
#include <cstring>
#include <ostream>

#include "legacy_geodesy/datum_shifts/irish_shift.h"
#include "legacy_geodesy/datum_shifts/molodensky_shift.h"
#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "legacy_geodesy/datum_shifts/north_sea_shift.h"
#include "legacy_geodesy/datum_shifts/ntv2_shift.h"
#include "legacy_geodesy/datum_shifts/ostn_shift.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/longitude_window.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/geodetic_setup.h"

namespace {

// Moves points between two spheroids with a similarity transform on geocentric coordinates and
// builds the shift object that suits a setup's records. Geographic input is taken off its datum
// grid, made geocentric, sent through the virtual CartesianToCartesian and converted back, so
// overriding that one step also redirects the base's geographic forms. The input point's datum
// pointer picks the direction. Setters store the parameters and rebuild the matrices, while
// m_nInverseValid tells whether the reverse terms still have to be computed. The factory adds
// epoch rates to copies of the records, then fills the object in a fixed order.
constexpr double kSecondsPerRadian = 57.29577951308232 * 3600.0;
constexpr double kEpochLimit = 1900.0;
constexpr int kEpochNotApplied = 4;
constexpr int kParameterDoubles = 7;  // tx, ty, tz, rx, ry, rz, scale

void SetIdentity(double* m)
{
    for (int i = 0; i < 9; ++i)
        m[i] = (i % 4 == 0) ? 1.0 : 0.0;
}

// Builds the product in a local array first, so out may be the same array as a or b;
// ComputeRotationMatrices depends on this for m_M.
void Multiply(const double* a, const double* b, double* out)
{
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    std::memcpy(out, r, sizeof r);
}

// Needs two different arrays: in place, m[3] would be overwritten with m[1] before it is read.
void Transpose(const double* m, double* out)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[3 * j + i] = m[3 * i + j];
}

// out = s·R·(x − p) + t + p
void Transform(const double* r, double s, const double* t, const double* p, const double* x, double* out)
{
    const double d[3] = {x[0] - p[0], x[1] - p[1], x[2] - p[2]};
    for (int i = 0; i < 3; ++i)
        out[i] = s * (r[3 * i] * d[0] + r[3 * i + 1] * d[1] + r[3 * i + 2] * d[2]) + t[i] + p[i];
}

// Folds unit and sign into one multiplier, so 1 arc-second in the coordinate frame convention
// becomes −4.848e-6 radians. The stored angles carry the sign from then on, and the matrix code
// knows a single convention.
double AngleFactor(int unit, int sign)
{
    const double factor = unit == 0 ? CDatumShift::kArcSecond : unit == 1 ? CDatumShift::kMicroRadian : 1.0;
    return sign == 1 ? -factor : factor;
}

}  // namespace

// m_M and m_N are the two fields without an initialiser in the class, so they have to be filled
// here.
CDatumShift::CDatumShift()
{
    SetIdentity(m_M);
    SetIdentity(m_N);
}

// The factory calls Load, SetVariant and Prepare on each shift it makes and does not examine the
// result, so the base can answer 0.
int CDatumShift::Load(const double*) { return 0; }
int CDatumShift::SetVariant(int) { return 0; }
int CDatumShift::Prepare() { return 0; }
void CDatumShift::Reserved(int) {}
void CDatumShift::GridToGeographic(const CGridPoint&, CGeographicPoint&) {}
void CDatumShift::GeographicToGrid(const CGeographicPoint&, CGridPoint&) {}

bool CDatumShift::ToCartesianOffGrid(const CGeographicPoint& in, CCartesianPoint& out)
{
    CSpheroid* datum = in.GetDatum();
    if (datum == nullptr)
        return false;
    CGeographicPoint point(in);
    datum->ApplyDatumGrid(point, 0);
    datum->GeographicToCartesian(point, out);
    return true;
}

void CDatumShift::ToGeographicOnGrid(const CCartesianPoint& in, CGeographicPoint& out)
{
    CSpheroid* datum = in.GetDatum();
    if (datum == nullptr)
        return;
    datum->CartesianToGeographic(in, out);
    datum->ApplyDatumGrid(out, 1);
}

void CDatumShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    CCartesianPoint cartesian(static_cast<CSpheroid*>(nullptr));
    if (!ToCartesianOffGrid(in, cartesian))
        return;
    // The null datum serves as a marker: CartesianToCartesian leaves its output alone when the
    // input is on neither datum, so a datum that is still null afterwards means nothing was
    // shifted and out must stay as it is.
    CCartesianPoint shifted(static_cast<CSpheroid*>(nullptr));
    CartesianToCartesian(cartesian, shifted);
    if (shifted.GetDatum() == nullptr)
        return;
    ToGeographicOnGrid(shifted, out);
}

void CDatumShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    CCartesianPoint cartesian(static_cast<CSpheroid*>(nullptr));
    if (!ToCartesianOffGrid(in, cartesian))
        return;
    CartesianToCartesian(cartesian, out);
}

void CDatumShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    CCartesianPoint shifted(static_cast<CSpheroid*>(nullptr));
    CartesianToCartesian(in, shifted);
    if (shifted.GetDatum() == nullptr)
        return;
    ToGeographicOnGrid(shifted, out);
}

// Compares datum pointers, so object identity counts, not equal spheroid constants. The from end
// is tested first, which makes a shift with the same object at both ends run forward.
void CDatumShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    CSpheroid* datum = in.GetDatum();
    if (datum == nullptr)
        return;
    const double x[3] = {in.GetX(), in.GetY(), in.GetZ()};
    double y[3];
    if (datum == m_pFrom) {
        Transform(m_M, m_dScale, m_dT, m_dP, x, y);
        out.SetDatum(m_pTo);
    } else if (datum == m_pTo) {
        // Reverse terms are worked out on the first reverse call and then reused. Kind 2 has the
        // flag set by its setters, which keeps the sign-change inverse instead of the one
        // ComputeInverse would derive.
        if (!m_nInverseValid)
            ComputeInverse();
        Transform(m_N, m_dInverseScale, m_dInverseT, m_dInverseP, x, y);
        out.SetDatum(m_pFrom);
    } else {
        return;
    }
    out.SetX(y[0]);
    out.SetY(y[1]);
    out.SetZ(y[2]);
}

void CDatumShift::InvertShiftVector(const CCartesianPoint& in, CCartesianPoint& out)
{
    out.SetDatum(m_pTo);
    const double v[3] = {in.GetX(), in.GetY(), in.GetZ()};
    // Matches the reverse translation of these cases: T' is −T for kind 2 and for a ten-parameter
    // shift, so the vector only changes sign.
    if (m_nMethodKind == kSmallAngle || m_nRotationPointKind == 1) {
        out.SetX(-v[0]);
        out.SetY(-v[1]);
        out.SetZ(-v[2]);
        return;
    }
    if (m_nRotationPointKind != 0)
        return;
    // A difference vector has no origin to move, so zero translation and rotation point reduce
    // Transform to s'·N·v. SetScale and ComputeRotationMatrices already store s' and N, so
    // ComputeInverse need not have run.
    const double zero[3] = {0.0, 0.0, 0.0};
    double r[3];
    Transform(m_N, m_dInverseScale, zero, zero, v, r);
    out.SetX(-r[0]);
    out.SetY(-r[1]);
    out.SetZ(-r[2]);
}

void CDatumShift::ComputeInverse()
{
    m_nInverseValid = 1;
    // Solving y = s·R·x + T for x gives s'·N·y − s'·N·T, so T itself passes through the reverse
    // rotation and scale. With s = 2, no rotation and Tx = 10, x = 5 goes to 20; the reverse has
    // s' = 0.5 and T'x = −5 and returns 0.5 · 20 − 5 = 5.
    if (m_nRotationPointKind == 0) {
        m_dInverseScale = 1.0 / m_dScale;
        const double zero[3] = {0.0, 0.0, 0.0};
        double nt[3];
        Transform(m_N, m_dInverseScale, zero, zero, m_dT, nt);
        for (int i = 0; i < 3; ++i) {
            m_dInverseT[i] = -nt[i];
            m_dInverseP[i] = 0.0;
        }
    } else if (m_nRotationPointKind == 1) {
        // Here the rotation point moves with the translation. With s = 2, no rotation, Px = 100
        // and Tx = 10, x = 103 goes to 2 · 3 + 110 = 116; the reverse has P'x = 110 and T'x = −10
        // and gives 0.5 · 6 − 10 + 110 = 103.
        m_dInverseScale = 1.0 / m_dScale;
        for (int i = 0; i < 3; ++i) {
            m_dInverseT[i] = -m_dT[i];
            m_dInverseP[i] = m_dP[i] + m_dT[i];
        }
    }
}

// Compares without a tolerance. The rotation point is left out because it cancels when nothing is
// scaled or rotated. A zero angle negated by the coordinate frame sign is −0.0, which still equals
// 0.0.
bool CDatumShift::IsIdentity() const
{
    return m_dScale == 1.0 && m_dT[0] == 0.0 && m_dT[1] == 0.0 && m_dT[2] == 0.0 && m_dRotation[0] == 0.0 &&
           m_dRotation[1] == 0.0 && m_dRotation[2] == 0.0;
}

// Order matters: SetRotations must store the method kind before SetScalePpm chooses between 2 − s
// and 1/s. The rotation point is reset here, so a ten-parameter point has to be set after this
// call, as CreateDatumShift does.
void CDatumShift::SetParameters(const sDatumShiftRecord& record)
{
    const unsigned char* bytes = record.Bytes;
    SetTranslations(ReadRecordField<double>(bytes, kShiftDx), ReadRecordField<double>(bytes, kShiftDy),
                    ReadRecordField<double>(bytes, kShiftDz));
    const int sign = ReadRecordField<std::int32_t>(bytes, kShiftRotationConvention) & 1;
    SetRotations(ReadRecordField<std::int32_t>(bytes, kShiftExtra24), sign,
                 ReadRecordField<std::int32_t>(bytes, kShiftRotationUnit), ReadRecordField<double>(bytes, kShiftRx),
                 ReadRecordField<double>(bytes, kShiftRy), ReadRecordField<double>(bytes, kShiftRz));
    SetScalePpm(ReadRecordField<double>(bytes, kShiftScalePpm));
    m_nRotationPointKind = 0;
    for (int i = 0; i < 3; ++i) {
        m_dP[i] = 0.0;
        m_dInverseP[i] = 0.0;
    }
    // SetTranslations set this flag from the method kind of the previous parameters, so it is
    // decided again now that the new kind is stored.
    m_nInverseValid = m_nMethodKind == kSmallAngle ? 1 : 0;
}

void CDatumShift::SetRotationPointFromRecord(const sRotationPointRecord& record)
{
    const unsigned char* bytes = record.Bytes;
    SetRotationPoint(ReadRecordField<std::int32_t>(bytes, kRotationPointDefined),
                     ReadRecordField<double>(bytes, kRotationPointX), ReadRecordField<double>(bytes, kRotationPointY),
                     ReadRecordField<double>(bytes, kRotationPointZ));
}

// The coordinates are stored even when the kind is refused and the old kind stays.
void CDatumShift::SetRotationPoint(int kind, double x, double y, double z)
{
    if (kind == 0 || kind == 1)
        m_nRotationPointKind = kind;
    m_dP[0] = x;
    m_dP[1] = y;
    m_dP[2] = z;
    KeepSignChangeInverse();
}

void CDatumShift::KeepSignChangeInverse()
{
    // The sign-change inverse of kind 2 is only valid with the reverse
    // rotation point of a ten-parameter shift, P' = P + T (the rotation point
    // in target coordinates); with P' = 0 the reverse is off by the rotation
    // of the whole position (tens of metres).
    if (m_nMethodKind != kSmallAngle || !m_nInverseValid)
        return;
    for (int i = 0; i < 3; ++i)
        m_dInverseP[i] = m_nRotationPointKind == 1 ? m_dP[i] + m_dT[i] : 0.0;
}

void CDatumShift::SetDatums(CSpheroid* from, CSpheroid* to)
{
    m_pFrom = from;
    m_pTo = to;
}

void CDatumShift::SetTranslations(double tx, double ty, double tz)
{
    m_dT[0] = tx;
    m_dT[1] = ty;
    m_dT[2] = tz;
    for (int i = 0; i < 3; ++i)
        m_dInverseT[i] = -m_dT[i];
    // Must precede KeepSignChangeInverse, which does nothing while the flag is 0. For kinds other
    // than 2 the cleared flag makes the next reverse conversion recompute T'.
    m_nInverseValid = m_nMethodKind == kSmallAngle ? 1 : 0;
    KeepSignChangeInverse();
}

// The kind is stored first because the five-argument form rebuilds the matrices from it.
void CDatumShift::SetRotations(int kind, int sign, int unit, double rx, double ry, double rz)
{
    if (kind >= 0 && kind <= 4)
        m_nMethodKind = kind;
    SetRotations(sign, unit, rx, ry, rz);
}

void CDatumShift::SetRotations(int sign, int unit, double rx, double ry, double rz)
{
    if (unit == 0 || unit == 1)
        m_nRotationUnit = unit;
    if (sign == 0 || sign == 1)
        m_nRotationSign = sign;
    // Reads the stored unit and sign, not the arguments, so a refused argument falls back to the
    // last accepted value.
    const double factor = AngleFactor(m_nRotationUnit, m_nRotationSign);
    m_dRotation[0] = factor * rx;
    m_dRotation[1] = factor * ry;
    m_dRotation[2] = factor * rz;
    ComputeRotationMatrices();
}

void CDatumShift::SetRotations(int sign, double rx, double ry, double rz)
{
    if (sign == 0 || sign == 1)
        m_nRotationSign = sign;
    // This form takes radians, so only the sign is applied, and the stored unit is neither used
    // nor changed.
    const double factor = m_nRotationSign == 1 ? -1.0 : 1.0;
    m_dRotation[0] = factor * rx;
    m_dRotation[1] = factor * ry;
    m_dRotation[2] = factor * rz;
    ComputeRotationMatrices();
}

void CDatumShift::SetScale(double scale)
{
    if (scale == 0.0)
        return;
    m_dScale = scale;
    // For 5 ppm, s is 1.000005, 2 − s is 0.999995 and 1/s is about 0.999995000025. The gap of
    // 2.5e-11 amounts to about 0.16 mm on a coordinate of 6,400 km, so exchanging the two forms
    // changes results.
    m_dInverseScale = m_nMethodKind == kSmallAngle ? 2.0 - scale : 1.0 / scale;
}

void CDatumShift::SetScalePpm(double ppm) { SetScale(ppm * 1e-6 + 1.0); }

void CDatumShift::MarkDatumRecord(const sDatumEntry& record)
{
    // Sets the form to 1 but does not clear it, so when the factory passes both datums one match
    // is enough.
    if (ReadRecordField<std::int16_t>(record.Bytes, kDatumEntryTransformationType) == 3)
        m_nCoordinateForm = 1;
}

void CDatumShift::ComputeRotationMatrices()
{
    const double rx = m_dRotation[0];
    const double ry = m_dRotation[1];
    const double rz = m_dRotation[2];
    if (m_nMethodKind == kSmallAngleExact || m_nMethodKind == kSmallAngle) {
        const double m[9] = {1.0, -rz, ry, rz, 1.0, -rx, -ry, rx, 1.0};
        std::memcpy(m_M, m, sizeof m);
        if (m_nMethodKind == kSmallAngle) {
            // The transpose inverts this linearised matrix only to first order: its product with M
            // differs from the identity by terms in the squares of the angles, about 2.4e-11 for 1
            // arc-second.
            Transpose(m_M, m_N);
            return;
        }
        // Closed-form inverse of I + K, with K the cross-product matrix of w = (rx, ry, rz): (I −
        // K + w·wᵀ) / (1 + |w|²). With rz = 0.1 and the others 0, k is 1/1.01, N[0] = k, N[1] =
        // 0.1·k and N[8] = 1.
        const double k = 1.0 / (1.0 + rx * rx + ry * ry + rz * rz);
        const double n[9] = {1.0 + rx * rx, rx * ry + rz,  rx * rz - ry,  //
                             rx * ry - rz,  1.0 + ry * ry, ry * rz + rx,  //
                             rx * rz + ry,  ry * rz - rx,  1.0 + rz * rz};
        for (int i = 0; i < 9; ++i)
            m_N[i] = k * n[i];
        return;
    }
    // Rotations about different axes do not commute, so the same three angles give a different M
    // for each product order below.
    const double cx = std::cos(rx), sx = std::sin(rx);
    const double cy = std::cos(ry), sy = std::sin(ry);
    const double cz = std::cos(rz), sz = std::sin(rz);
    const double mx[9] = {1.0, 0.0, 0.0, 0.0, cx, -sx, 0.0, sx, cx};
    const double my[9] = {cy, 0.0, sy, 0.0, 1.0, 0.0, -sy, 0.0, cy};
    const double mz[9] = {cz, -sz, 0.0, sz, cz, 0.0, 0.0, 0.0, 1.0};
    switch (m_nMethodKind) {
    case kExactXyz:
        Multiply(mx, my, m_M);
        Multiply(m_M, mz, m_M);
        break;
    case kExactZxy:
        Multiply(mz, mx, m_M);
        Multiply(m_M, my, m_M);
        break;
    // Rz·Ry·Rx multiplied out. Kind 0 comes here, as would a value outside the enumeration.
    default: {
        const double m[9] = {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx,  //
                             sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx,  //
                             -sy,     cy * sx,                cy * cx};
        std::memcpy(m_M, m, sizeof m);
        break;
    }
    }
    // A product of pure rotations is orthogonal, so the transpose is the inverse for each order
    // above.
    Transpose(m_M, m_N);
}

bool CDatumShift::FoldLongitude(double longitude, double* target) { return StoreFoldedLongitude(longitude, target); }

void CDatumShift::FoldLongitude(CGeographicPoint& point, double latitude, double longitude, double height,
                                CSpheroid* datum)
{
    point.SetLatitude(latitude);
    point.SetLongitude(longitude);
    point.SetHeight(height);
    point.SetDatum(datum);
}

std::ostream& operator<<(std::ostream& out, const CDatumShift& shift)
{
    auto name = [](const CSpheroid* s) { return s != nullptr && s->GetName() != nullptr ? s->GetName() : ""; };
    out << "Datumshift From " << name(shift.m_pFrom) << " To " << name(shift.m_pTo) << std::endl;
    out << " dX: " << shift.m_dT[0] << " dY: " << shift.m_dT[1] << " dZ: " << shift.m_dT[2] << "\n";
    if (shift.m_nRotationSign == 0 || shift.m_nRotationSign == 1) {
        // The stored angles already include the sign, and applying it again restores the values as
        // entered: a coordinate frame rotation of 1 arc-second is stored as −4.848e-6 and printed
        // as 1.
        const double sign = shift.m_nRotationSign == 1 ? -1.0 : 1.0;
        out << (shift.m_nRotationSign == 0 ? "Position Vector Rotation: " : "Coordinate Frame Rotation: ");
        out << " RX: " << shift.m_dRotation[0] * kSecondsPerRadian * sign << '"';
        out << " RY: " << shift.m_dRotation[1] * kSecondsPerRadian * sign << '"';
        out << " RZ: " << shift.m_dRotation[2] * kSecondsPerRadian * sign << '"' << "\n";
    }
    out << "scale: " << (shift.m_dScale - 1.0) * 1000000.0 << " ppm" << std::endl;
    return out;
}

// --- Epoch rates and the factory ---------------------------------------------

int ApplyShiftRates(sDatumShiftRecord* parameterCopy, sRotationPointRecord* rotationPointCopy,
                    const sDatumShiftRecord* parameters, const sRotationPointRecord* rotationPoint,
                    const sDatumShiftRecord* rates, const sDatumEpochRecord* epoch)
{
    // The copies are filled before the epoch is looked at, so the early returns below still leave
    // defined records: the source values, or zeros for a null source.
    if (parameterCopy != nullptr) {
        if (parameters != nullptr)
            *parameterCopy = *parameters;
        else
            std::memset(parameterCopy, 0, sizeof *parameterCopy);
    }
    if (rotationPointCopy != nullptr) {
        if (rotationPoint != nullptr)
            *rotationPointCopy = *rotationPoint;
        else
            std::memset(rotationPointCopy, 0, sizeof *rotationPointCopy);
    }
    const int kind = epoch != nullptr ? ReadRecordField<std::int32_t>(epoch->Bytes, kEpochKind) : 0;
    if (kind != 1 && kind != 2)
        return kind;
    const double reference = ReadRecordField<double>(epoch->Bytes, kEpochReference);
    if (reference < kEpochLimit)
        return kEpochNotApplied;
    const double fixed = ReadRecordField<double>(epoch->Bytes, kEpochFixed);
    const double dynamic = ReadRecordField<double>(epoch->Bytes, kEpochDynamic);
    const double t = kind == 1 ? fixed : (dynamic > kEpochLimit ? dynamic : fixed);
    // The negated comparison refuses a NaN epoch too. An epoch equal to the reference would add
    // nothing.
    if (!(t > kEpochLimit) || t == reference)
        return kEpochNotApplied;
    if (parameterCopy != nullptr && rates != nullptr) {
        for (int k = 0; k < kParameterDoubles; ++k) {
            // The seven doubles lie 8 bytes apart from tx on, and the rate record has the same
            // layout: k = 3 is 24 bytes past tx, which is rx.
            const std::size_t offset = kShiftDx + 8 * static_cast<std::size_t>(k);
            // A rate of 0.5 with reference 2000 and t = 2010 adds 5. Rates must be in the
            // parameter's own unit and sign convention, because both are applied later, in
            // SetParameters.
            const double value = ReadRecordField<double>(parameterCopy->Bytes, offset) +
                                 ReadRecordField<double>(rates->Bytes, offset) * (t - reference);
            WriteRecordField<double>(parameterCopy->Bytes, offset, value);
        }
    }
    return kind;
}

// Picks the class by type, then runs one setup sequence for all classes through the virtual hooks.
// The hooks' results are not passed on, so a non-null return says that the type is known, not that
// a grid was found.
CDatumShift* CreateDatumShift(int code, int type, const sDatumShiftRecord* parameters,
                              const sRotationPointRecord* rotationPoint, const sDatumEntry* fromDatum,
                              const sDatumEntry* toDatum, CSpheroid* from, CSpheroid* to,
                              const double* projectionParameters)
{
    CDatumShift* shift = nullptr;
    switch (type) {
    case 0: case 4: case 5: case 8: case 10: case 20: case 30: case 8900:
        shift = new CDatumShift;
        break;
    case 2: {
        auto* nadcon = new CNadConShift;
        if (fromDatum != nullptr)
            AttachNadConGrid(code, *fromDatum, nadcon);
        if (toDatum != nullptr)
            AttachNadConGrid(code, *toDatum, nadcon);
        shift = nadcon;
        break;
    }
    // Type 3 hangs the grids on the spheroids instead of the shift, so each end needs both its
    // record and its spheroid.
    case 3:
        shift = new CNadConShift;
        if (fromDatum != nullptr && from != nullptr)
            AttachNadConGrid(code, *fromDatum, from);
        if (toDatum != nullptr && to != nullptr)
            AttachNadConGrid(code, *toDatum, to);
        break;
    case 6:
    case 16:
        shift = new COSTNShift;
        break;
    case 1:
        shift = new CED50WGS84Sea;
        break;
    case 7:
        shift = new COSIOSNIShift;
        break;
    case 11:
        shift = new CMolodensky;
        break;
    case 12: {
        auto* ntv2 = new CNTv2Shift;
        AttachNTv2Grid(code, ntv2);
        shift = ntv2;
        break;
    }
    default:
        return nullptr;
    }
    shift->SetDatums(from, to);
    if (fromDatum != nullptr)
        shift->MarkDatumRecord(*fromDatum);
    if (toDatum != nullptr)
        shift->MarkDatumRecord(*toDatum);
    shift->SetVariant(code);
    // Has to come before the rotation point, because SetParameters resets the shift to seven
    // parameters with P = 0.
    if (parameters != nullptr)
        shift->SetParameters(*parameters);
    if (rotationPoint != nullptr) {
        const int kind = ReadRecordField<std::int32_t>(rotationPoint->Bytes, kRotationPointDefined);
        shift->SetRotationPoint(kind == 0 || kind == 1 ? kind : shift->m_nRotationPointKind,
                                ReadRecordField<double>(rotationPoint->Bytes, kRotationPointX),
                                ReadRecordField<double>(rotationPoint->Bytes, kRotationPointY),
                                ReadRecordField<double>(rotationPoint->Bytes, kRotationPointZ));
    }
    // These hooks run last, when datums, variant, parameters and rotation point are in place for a
    // subclass to use.
    shift->Load(projectionParameters);
    shift->Prepare();
    return shift;
}

CDatumShift* CreateDatumShiftFromSetup(int code, int type, const sDatumShiftRecord* parameters,
                                       const sRotationPointRecord* rotationPoint, const sDatumShiftRecord* rates,
                                       const sDatumEpochRecord* epoch, const sDatumEntry* fromDatum,
                                       const sDatumEntry* toDatum, CSpheroid* from, CSpheroid* to,
                                       const double* projectionParameters)
{
    // Rates are added to local copies, so the setup's records keep their reference-epoch values
    // and can serve another epoch.
    sDatumShiftRecord parameterCopy{};
    sRotationPointRecord rotationPointCopy{};
    ApplyShiftRates(&parameterCopy, &rotationPointCopy, parameters, rotationPoint, rates, epoch);
    // ApplyShiftRates turns a missing record into zeros, so null is passed on according to the
    // original pointers; otherwise the zeros would be applied as real parameters.
    return CreateDatumShift(code, type, parameters ? &parameterCopy : nullptr,
                            rotationPoint ? &rotationPointCopy : nullptr, fromDatum, toDatum, from, to,
                            projectionParameters);
}

CDatumShift* CreateDatumShiftFromSetupBlock(const sGeodeticSetup* setup, int i, int j, CSpheroid* from,
                                            CSpheroid* to)
{
    // i counts from 1 and j from 0. For i = 2 the shift, rate, rotation point and epoch records
    // are at index 1, but the from datum is DatumEntries[2].
    if (setup == nullptr || i < 1 || i > kSetupShiftSlotCount || j < 0 || j >= kSetupDatumEntryCount)
        return nullptr;
    const sDatumShiftRecord& parameters = setup->ShiftRecords[i - 1];
    const int code = ReadRecordField<std::int32_t>(parameters.Bytes, kShiftTransformationCode);
    const int type = ReadRecordField<std::int32_t>(parameters.Bytes, kShiftTransformationType);
    return CreateDatumShiftFromSetup(code, type, &parameters, &setup->RotationPointRecords[i - 1],
                                     &setup->EpochRateRecords[i - 1], &setup->EpochRecords[i - 1],
                                     &setup->DatumEntries[i], &setup->DatumEntries[j], from, to,
                                     setup->ProjectionParameters);
}

// Gives a caller the same epoch-adjusted numbers the factory would use, without building a shift.
int ShiftParametersAtEpoch(sDatumShiftRecord* parameterCopy, sRotationPointRecord* rotationPointCopy,
                           const sGeodeticSetup* setup, int i)
{
    if (setup == nullptr || i < 1 || i > kSetupShiftSlotCount)
        return -1;
    return ApplyShiftRates(parameterCopy, rotationPointCopy, &setup->ShiftRecords[i - 1],
                           &setup->RotationPointRecords[i - 1], &setup->EpochRateRecords[i - 1],
                           &setup->EpochRecords[i - 1]);
}
