// CDatumShift: the legacy datum shift between two spheroids by a seven- or
// ten-parameter similarity transform (optionally time-dependent through the
// epoch records), base of every shift class; and the factory that makes the
// right class for a catalogue shift type from the geodetic setup's records.
// The engine owns the shifts it makes and deletes them through the base.
#pragma once

#include <iosfwd>

#include "legacy_geodesy/engine/setup_records.h"

class CSpheroid;
class CGeographicPoint;
class CCartesianPoint;
class CGridPoint;
struct sGeodeticSetup;

class CDatumShift {
public:
    // Rotation models of SetRotations / SetParameters.
    enum eMethodKind {
        kExactZyx = 0,        // M = Rz Ry Rx, N = Mᵀ
        kSmallAngleExact = 1, // small-angle M, N its exact inverse
        kSmallAngle = 2,      // small-angle M, N = Mᵀ; inverse by sign change
        kExactXyz = 3,        // M = Rx Ry Rz
        kExactZxy = 4,        // M = Rz Rx Ry
    };
    static constexpr double kArcSecond = 4.84813681109536e-6;  // radians
    static constexpr double kMicroRadian = 1e-6;

    // Identity shift without datums: variant, form and kinds 0, M = N = I,
    // s = s' = 1, rotations, T, P, T', P' zero, inverse not valid.
    CDatumShift();
    CDatumShift(const CDatumShift&) = default;
    CDatumShift& operator=(const CDatumShift&) = default;
    // Slot 0: every shift is deleted through its base.
    virtual ~CDatumShift() = default;

    // Slot 1: reads what the shift needs from the projection parameters of
    // the setup (OSTN); the base does nothing and returns 0.
    virtual int Load(const double* projectionParameters);
    // Slot 2: selects a variant by transformation code; base 0.
    virtual int SetVariant(int code);
    // Slot 3: whether the shift is usable; base 0.
    virtual int Prepare();
    // Slot 4: takes one value and has no effect in any class.
    virtual void Reserved(int value);
    // Slots 5 and 6: national grid to geographic and back (OSTN only; no
    // effect here).
    virtual void GridToGeographic(const CGridPoint& in, CGeographicPoint& out);
    virtual void GeographicToGrid(const CGeographicPoint& in, CGridPoint& out);
    // Slots 7 to 10: the conversions. The geographic forms take the input
    // off its datum's grid, convert it to geocentric on its datum, run slot
    // 10, and convert back onto the result's datum and its grid. A point on
    // neither datum leaves the output unchanged.
    virtual void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out);
    virtual void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out);
    virtual void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out);
    // On the from datum: s M (X − P) + T + P onto the to datum. On the to
    // datum: s' N (X − P') + T' + P' onto the from datum (the inverse computed
    // first when not valid). On neither: the output is left as it is.
    virtual void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out);
    // Slot 11: a shift vector in reverse: −(s' N v) for a seven-parameter
    // shift of kinds other than 2, −v for kind 2 or a ten-parameter shift;
    // the output's datum becomes the to datum.
    virtual void InvertShiftVector(const CCartesianPoint& in, CCartesianPoint& out);
    // Slot 12: s' = 1/s and, seven-parameter: T' = −s' N T, P' = 0;
    // ten-parameter: T' = −T, P' = P + T. Marks the inverse valid.
    virtual void ComputeInverse();
    // Slot 13: s exactly 1 and T and the rotations exactly 0.
    virtual bool IsIdentity() const;

    // Two operations that take one value and do nothing.
    void ReservedA(int) {}
    void ReservedB(int) {}

    // From a 88-byte shift parameter record: T (and T' = −T), the method
    // kind (24; 0..4, else kept), rotation unit (12; 0 arc-seconds, 1
    // micro-radians, else kept), sign (bit 0 of 8: coordinate frame), the
    // rotations (56..72) times the unit's factor (negated for the coordinate
    // frame), the scale 1 + ppm·1e-6 (80; kept when exactly 0), s' = 2 − s for
    // kind 2 else 1/s; rotation-point kind 0 with P = P' = 0. The inverse is
    // valid only for kind 2.
    void SetParameters(const sDatumShiftRecord& record);
    // From a 40-byte rotation-point record: kind (8; 0, 1, else kept) and
    // X, Y, Z (16..32).
    void SetRotationPointFromRecord(const sRotationPointRecord& record);
    // Kind 0 or 1 (others keep the stored kind) and the rotation point; with
    // kind 2's sign-change inverse also P' = P + T (ten-parameter).
    void SetRotationPoint(int kind, double x, double y, double z);
    void SetDatums(CSpheroid* from, CSpheroid* to);
    // T = (tx, ty, tz), T' = −T, inverse valid = (kind is 2).
    void SetTranslations(double tx, double ty, double tz);
    // Rotations in the unit (0 arc-seconds, 1 micro-radians; radians for the
    // last form) with the sign (0 position vector, 1 coordinate frame);
    // a kind above 4 or a sign or unit above 1 keeps the stored value. Each
    // recomputes the matrices.
    void SetRotations(int kind, int sign, int unit, double rx, double ry, double rz);
    void SetRotations(int sign, int unit, double rx, double ry, double rz);
    void SetRotations(int sign, double rx, double ry, double rz);
    // s (refused when exactly 0), with s' = 2 − s for kind 2 else 1/s.
    void SetScale(double scale);
    void SetScalePpm(double ppm);
    // Coordinate form 1 when the datum record's datum-bound shift type (46)
    // is 3 (a HARN grid: the shift works on geographic points).
    void MarkDatumRecord(const sDatumEntry& record);
    // M and N from the rotations by the method kind.
    void ComputeRotationMatrices();

    // Stores `longitude` folded by one turn into ±(π + 1e-8) in `*target`;
    // beyond ±3π nothing is stored (false).
    static bool FoldLongitude(double longitude, double* target);
    // Sets latitude, folded longitude, height and datum of a point.
    static void FoldLongitude(CGeographicPoint& point, double latitude, double longitude, double height,
                              CSpheroid* datum);

    // "Datumshift From <from> To <to>", the translations, the rotations in
    // arc-seconds with their convention, and the scale in ppm.
    friend std::ostream& operator<<(std::ostream& out, const CDatumShift& shift);

    // Fields, public as the subclasses and the engine read them.
    CSpheroid* m_pFrom = nullptr;  // not owned
    CSpheroid* m_pTo = nullptr;    // not owned
    int m_nVariant = 0;
    int m_nCoordinateForm = 0;     // 0 cartesian points, 1 or 2 geographic points
    int m_nMethodKind = 0;
    int m_nRotationUnit = 0;       // 0 arc-seconds, 1 micro-radians
    int m_nRotationSign = 0;       // 0 position vector, 1 coordinate frame
    int m_nRotationPointKind = 0;  // 0 seven-parameter, 1 ten-parameter
    double m_M[9];                 // forward rotation, row-major
    double m_N[9];                 // inverse rotation, row-major
    double m_dScale = 1.0;
    double m_dRotation[3] = {0.0, 0.0, 0.0};  // rx, ry, rz in radians, sign included
    double m_dT[3] = {0.0, 0.0, 0.0};
    double m_dP[3] = {0.0, 0.0, 0.0};
    int m_nInverseValid = 0;
    double m_dInverseScale = 1.0;
    double m_dInverseT[3] = {0.0, 0.0, 0.0};
    double m_dInverseP[3] = {0.0, 0.0, 0.0};

protected:
    // With kind 2's sign-change inverse: P' = P + T for a ten-parameter
    // shift, 0 otherwise.
    void KeepSignChangeInverse();
    // The geocentric form of a geographic input taken off its datum grid
    // (false when the point has no datum).
    static bool ToCartesianOffGrid(const CGeographicPoint& in, CCartesianPoint& out);
    // The geographic form of a geocentric point on its datum, put onto that
    // datum's grid.
    static void ToGeographicOnGrid(const CCartesianPoint& in, CGeographicPoint& out);
};

// Copies the 88-byte parameter and 40-byte rotation-point records. With epoch
// kind 1 or 2 (epoch record byte 8) the seven parameters of the copy gain
// rate × (t − t0): t is the fixed epoch (kind 1) or the dynamic epoch when
// above 1900, else the fixed one (kind 2). A reference epoch below 1900, t
// not above 1900 or t equal to it returns 4 (no rates applied); otherwise the
// kind is returned. Other kinds only copy and are returned as they are; a
// null epoch record counts as kind 0, a null rate record applies no rates.
int ApplyShiftRates(sDatumShiftRecord* parameterCopy, sRotationPointRecord* rotationPointCopy,
                    const sDatumShiftRecord* parameters, const sRotationPointRecord* rotationPoint,
                    const sDatumShiftRecord* rates, const sDatumEpochRecord* epoch);

// A new shift of the class of `type`, prepared from the records (each may be
// null), or null. Types 0, 4, 5, 8, 10, 20, 30 and 8900 give CDatumShift, 2
// and 3 CNadConShift (the NADCON grid loaded onto the shift, or the HARN grid
// hung on both spheroids), 6 and 16 COSTNShift, 1 CED50WGS84Sea, 7
// COSIOSNIShift, 11 CMolodensky and 12 CNTv2Shift (with the NTv2 grid of the
// code's catalogue entry); every other type gives null. The caller owns the
// result.
CDatumShift* CreateDatumShift(int code, int type, const sDatumShiftRecord* parameters,
                              const sRotationPointRecord* rotationPoint, const sDatumEntry* fromDatum,
                              const sDatumEntry* toDatum, CSpheroid* from, CSpheroid* to,
                              const double* projectionParameters);
// ApplyShiftRates into copies, then CreateDatumShift with the copies.
CDatumShift* CreateDatumShiftFromSetup(int code, int type, const sDatumShiftRecord* parameters,
                                       const sRotationPointRecord* rotationPoint, const sDatumShiftRecord* rates,
                                       const sDatumEpochRecord* epoch, const sDatumEntry* fromDatum,
                                       const sDatumEntry* toDatum, CSpheroid* from, CSpheroid* to,
                                       const double* projectionParameters);
// The same with the records of a setup block: the parameter record at byte
// 792 + 88 i, the rates at 1144 + 88 i, the rotation point at 1544 + 40 i, the
// epoch at 1704 + 40 i, the datum records at 232 + 72 i (from) and 232 + 72 j
// (to); code and type from the parameter record; the projection parameters
// (byte 8) as the resource. Null for a null block, i outside 1..4 or j
// outside 0..8.
CDatumShift* CreateDatumShiftFromSetupBlock(const sGeodeticSetup* setup, int i, int j, CSpheroid* from,
                                            CSpheroid* to);
// Only the two copies of ApplyShiftRates for entry i (1..4) of the block;
// returns its result, or -1 with no copies for a null block or i outside 1..4.
int ShiftParametersAtEpoch(sDatumShiftRecord* parameterCopy, sRotationPointRecord* rotationPointCopy,
                           const sGeodeticSetup* setup, int i);
