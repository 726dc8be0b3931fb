// The New Zealand Map Grid: latitude difference to isometric latitude by a
// real series, then z = Σ B_k·ζ^k in complex arithmetic; the inverse starts
// from Σ C_k·z^k and refines with two Newton steps.
#include "legacy_geodesy/projections/proj_nzmg.h"

#include <numbers>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// Latitude differences are series variables in units of 10^5 arc seconds.
constexpr double kSeriesUnit = 0.036;

// kA[i] belongs to the power i + 1; the missing constant term makes a zero latitude difference
// give exactly zero.
constexpr double kA[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                           -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
constexpr sComplex kB[6] = {{0.7557853228, 0},          {0.249204646, 0.003371507}, {-0.001541739, 0.04105856},
                            {-0.10162907, 0.01727609},  {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
constexpr sComplex kC[6] = {{1.3231270439, 0},         {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
                            {-0.15094762, 0.18200602}, {1.01418179, 1.64497696},     {1.9660549, 2.5127645}};
// The opposite series to kA, from isometric difference back to latitude difference, with the same
// indexing.
constexpr double kD[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                          0.007317,     0.0122,       0.00394,     -0.0013};

// Σ_{k=1..6} c_k·z^k by Horner's rule.
sComplex ComplexSeries(const sComplex (&c)[6], const sComplex& z)
{
    sComplex sum = c[5];
    for (int k = 4; k >= 0; --k) {
        // The result is written over an operand here and in Inverse, so the complex helpers must
        // read their inputs before they store.
        ComplexMultiply(&sum, &sum, &z);
        ComplexAdd(&sum, &sum, &c[k]);
    }
    // The loop ends with c[0] as a constant; this last factor raises every term by one power, so z
    // = 0 gives 0.
    ComplexMultiply(&sum, &sum, &z);
    return sum;
}

} // namespace

ProjNZMG::ProjNZMG(CSpheroid* spheroid) : CProjection(spheroid) {}

const char* ProjNZMG::GetName() const
{
    return "New Zealand Map Grid";
}

int ProjNZMG::IsConformal() const
{
    return 1;
}

CGridPoint& ProjNZMG::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    // Radians to degrees to series units: a point 1° north of the origin gives 0.036, one south of
    // it a negative value.
    const double dPhi = (in.GetLatitude() - originLatitude_) / kDegree * kSeriesUnit;
    double dPsi = kA[9];
    for (int i = 8; i >= 0; --i)
        dPsi = dPsi * dPhi + kA[i];
    dPsi *= dPhi;
    // The real part is in isometric latitude, the imaginary part in radians of longitude. With a
    // central meridian of 173° a longitude given as −179° enters as −352°, not 8°, so input has to
    // be on the same side of the date line as the meridian.
    const sComplex zeta{dPsi, in.GetLongitude() - centralMeridian_};
    const sComplex z = ComplexSeries(kB, zeta);
    const double a = spheroid_->GetSemiMajorAxis();
    // The real axis points north and the imaginary axis east; Inverse builds z in the same order.
    out.SetNorthing(a * z.Re + falseNorthing_);
    out.SetEasting(a * z.Im + falseEasting_);
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjNZMG::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    const double a = spheroid_->GetSemiMajorAxis();
    const sComplex z{(grid.GetNorthing() - falseNorthing_) / a, (grid.GetEasting() - falseEasting_) / a};
    // The kC series gives only an approximate start; the steps below solve the kB series itself,
    // so the result agrees with Forward.
    sComplex zeta = ComplexSeries(kC, z);
    for (int step = 0; step < 2; ++step) {
        // ζ := (z + Σ_{k=2..6} (k − 1)·B_k·ζ^k) / (Σ_{k=1..6} k·B_k·ζ^(k−1)).
        sComplex numerator = z;
        // The k = 1 term adds B_1 to the denominator and, with its factor k − 1 = 0, nothing to
        // the numerator, so the loop can start at 2.
        sComplex denominator = kB[0];
        sComplex power = zeta;  // ζ^(k−1) for k = 2
        for (int k = 2; k <= 6; ++k) {
            sComplex term;
            ComplexScale(&term, &kB[k - 1], k);
            ComplexMultiply(&term, &term, &power);
            ComplexAdd(&denominator, &denominator, &term);
            // The order matters: the denominator term above needs ζ^(k−1), the numerator term
            // below ζ^k, which then serves as the lower power for the next k.
            ComplexMultiply(&power, &power, &zeta);  // ζ^k
            ComplexScale(&term, &kB[k - 1], k - 1);
            ComplexMultiply(&term, &term, &power);
            ComplexAdd(&numerator, &numerator, &term);
        }
        // Numerator and denominator are complete before zeta changes, so each step uses one
        // consistent ζ.
        ComplexDivide(&zeta, &numerator, &denominator);
    }
    const double dPsi = zeta.Re;
    double dPhi = kD[8];
    for (int i = 7; i >= 0; --i)
        dPhi = dPhi * dPsi + kD[i];
    dPhi *= dPsi;
    // Reverses the unit change of Forward: 0.036 becomes 1° and then radians.
    out.SetLatitude(originLatitude_ + dPhi / kSeriesUnit * kDegree);
    out.SetLongitude(centralMeridian_ + zeta.Im);
    out.SetHeight(in.GetHeight());
    return out;
}
