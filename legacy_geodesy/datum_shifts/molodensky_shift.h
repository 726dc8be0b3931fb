// CMolodensky: the abridged Molodensky shift (type 11) between two datums by
// three translations and the differences of the two figures; the formulas
// are evaluated at the start and at the first result on the other datum and
// the mean is applied. Rotations and scale of the record are not used.
#pragma once

#include "legacy_geodesy/datum_shifts/datum_shift.h"

class CMolodensky : public CDatumShift {
public:
    // Variant 0, geographic points; every figure term 0 until Prepare.
    CMolodensky();

    // Variant 3 (the two-pass mean) whatever the code; returns 1.
    int SetVariant(int code) override;
    // da, df, the arc-second factor and the K terms from the two datums; 0
    // when either datum is missing.
    int Prepare() override;
    // On the from datum: the mean of the pass at the start (from figure) and
    // the pass at the first result (to figure), added. On the to datum: the
    // same with the roles swapped, subtracted. On any other datum the values
    // pass through. Sets latitude, folded longitude and height of `out`.
    void Apply(const CGeographicPoint& in, CGeographicPoint& out) const;

    void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

    double GetDa() const { return m_dDa; }
    double GetDf() const { return m_dDf; }

private:
    struct Pass {
        double dphi, dlambda, dh;
    };
    // One evaluation at (phi, lambda) with the radii of `datum` and `k`.
    Pass Evaluate(double phi, double lambda, const CSpheroid& datum, double k) const;

    double m_dDa = 0;
    double m_dDf = 0;
    double m_dFullTerms[8] = {};  // room for the full formulas; stays 0
    double m_dB = 0;
    double m_dKFrom = 0;
    double m_dKTo = 0;
};
