// COSIOSNIShift: the Irish grid shift (type 7) between the Irish datum on the
// modified Airy figure and ETRS89 on GRS 1980: latitude and longitude by a
// fixed polynomial in arc-seconds (inverted by iteration in reverse), heights
// by the object's own seven-parameter part when that is not the identity.
#pragma once

#include "legacy_geodesy/datum_shifts/datum_shift.h"

class COSIOSNIShift : public CDatumShift {
public:
    // The polynomial's box: points outside take the value at its edge.
    static constexpr double kSouth = 51.38333333333333;
    static constexpr double kNorth = 55.416666666666664;
    static constexpr double kWest = -10.55;
    static constexpr double kEast = -5.333333333333333;
    // The most polynomial evaluations of one reverse step.
    static constexpr int kMaxInverseSteps = 10;

    // Variant 0, geographic points.
    COSIOSNIShift();

    // The Irish datum (Airy 1849 test 2) and the GRS 1980 one (test 2) among
    // from and to; variant 1 when the seven-parameter part is not the
    // identity. 1 when both were found.
    int Prepare() override;

    // Slot 7: the polynomial one way or the other by the input's datum; with
    // variant 1 the height by the seven-parameter part, averaged with the
    // height of the way back.
    void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    // Slots 8 to 10: slot 7 on the geographic forms.
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

    // Irish datum to ETRS89 on radians in place: the shift of the point
    // clamped into the box, added to the point as it was.
    static void IrishPolynomial(double& latitude, double& longitude);
    // ETRS89 to the Irish datum: repeats the polynomial until it lands
    // within 1e-10 rad of `in`, at most kMaxInverseSteps evaluations, and
    // writes the last estimate (latitude, folded longitude) onto the Irish
    // datum. Heights are not touched.
    void InverseIrishPolynomial(const CGeographicPoint& in, CGeographicPoint& out) const;
    // The polynomial at `in` into `out` (latitude, folded longitude), datum
    // GRS 1980. Heights are not touched.
    void ApplyIrishPolynomial(const CGeographicPoint& in, CGeographicPoint& out) const;

    CSpheroid* GetIrishDatum() const { return m_pIrish; }
    CSpheroid* GetGrs80Datum() const { return m_pGrs80; }

private:
    CSpheroid* m_pIrish = nullptr;
    CSpheroid* m_pGrs80 = nullptr;
};

// [(c0 + c1 Qx + c2 Qy + c3 Qz) + (c4 + c5 Qx + c6 Qy + c7 Qz)·Px +
//  (c8 + ...)·Py + (c12 + ...)·Pz] / 3600, with P and Q three values each.
double EvaluatePolynomial3(const double* p, const double* q, const double* coefficients);
