// CED50WGS84Sea: the North Sea shift (type 1) between WGS 84 and ED50 via an
// intermediate realisation on the International 1924 figure: a fixed
// seven-parameter step between WGS 84 and the intermediate datum, then a
// fixed polynomial south of 62°N and fixed seven-parameter shifts further
// north (blended with the polynomial between 62° and 65° in variant 1). The
// variant comes from the catalogue id: 1 interpolation, 101 the polynomial
// everywhere, any other the switch at 62°.
#pragma once

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datums/spheroid.h"

class CED50WGS84Sea : public CDatumShift {
public:
    static constexpr int kBlend = 1;
    static constexpr int kPolynomialOnly = 2;
    static constexpr int kSwitchAt62 = 3;
    static constexpr double k62Degrees = 1.0821041362364843;
    static constexpr double k65Degrees = 1.1344640137963142;

    // Variant 0, geographic points; the intermediate "International 1924" in
    // the current survey unit.
    CED50WGS84Sea();
    CED50WGS84Sea(const CED50WGS84Sea&) = delete;
    CED50WGS84Sea& operator=(const CED50WGS84Sea&) = delete;

    // 1 for codes up to 1, 2 for 101, 3 for any other; returns the variant.
    int SetVariant(int code) override;
    // Finds WGS 84 (figure test above 0) and ED50 (International 1924 test 2)
    // among the two datums and sets the three fixed transforms, the main one
    // oriented by where WGS 84 is and under the record's method kind. The
    // record's own values never change them. 1 when both datums were found.
    int Prepare() override;

    // Slot 7: a point not on WGS 84 goes ED50 → WGS 84, else WGS 84 → ED50.
    void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    // Slot 8: ED50 geographic to WGS 84 geocentric.
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    // Slot 9: WGS 84 geocentric to ED50 geographic.
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    // Slot 10: by the input's datum, through slot 8 or slot 9.
    void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

    // The intermediate ↔ ED50 polynomial on radians in place: flag 0 adds the
    // shift (intermediate to ED50), flag 1 subtracts it.
    static void NorthSeaPolynomial(double& latitude, double& longitude, int flag);

    CSpheroid& GetIntermediateDatum() { return m_Intermediate; }
    CSpheroid* GetWgs84Datum() const { return m_pWgs84; }
    CSpheroid* GetEd50Datum() const { return m_pEd50; }

private:
    // Intermediate (φ, λ, h) to ED50 geographic by the variant's rule, and the
    // mirror; `geocentric` is the same point in geocentric form.
    void IntermediateToEd50(const CGeographicPoint& intermediate, CGeographicPoint& out);
    void Ed50ToIntermediate(const CGeographicPoint& ed50, CGeographicPoint& out);
    // The rule of both: polynomial (flag 0 towards ED50, 1 from it) up to
    // 62°, beyond it Helmert or the blend, from datum `from` to `to`.
    void ShiftByVariant(const CGeographicPoint& in, CGeographicPoint& out, CSpheroid* from, CSpheroid* to,
                        int polynomialFlag);
    bool Ready() const { return m_pWgs84 != nullptr && m_pEd50 != nullptr; }

    CSpheroid m_Intermediate;
    CSpheroid* m_pWgs84 = nullptr;
    CSpheroid* m_pEd50 = nullptr;
    CDatumShift m_ShiftA;  // ED50 → intermediate, variant 1 north of 62°
    CDatumShift m_ShiftB;  // ED50 → intermediate, variant 3 north of 62°
    CDatumShift m_Main;    // this object's own parameters between WGS 84 and the intermediate
};

// c0 + c1 x + c2 y + c3 x² + c4 xy + c5 y² + c6 x³ + c7 x²y + c8 xy² + c9 y³ +
// c10 x⁴ + c11 x³y + c12 x²y² + c13 xy³ + c14 y⁴, from the powers x..x⁴ and
// y..y⁴ and the 15 coefficients.
double EvaluatePolynomial2(const double* xPowers, const double* yPowers, const double* coefficients);
