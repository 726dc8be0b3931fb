// The Norway offshore transforms and their fixed Helmert matrices.
#include "geo2/engine/operations/norway_offshore.h"

#include "geo2/engine/operations/helmert.h"
#include "geo2/engine/operations/polynomial_transform.h"
#include "geo2/engine/operations/tolerances.h"
#include "geo2/engine/operations/transformation_polynomial.h"

namespace Zav::geo2 {

namespace {

// Moves geocentric points between the two offshore datums. An apply() finds a latitude on the
// International 1924 ellipsoid, then lets that latitude and the variant choose between a
// polynomial shift in degrees, a Helmert matrix and, in the 1991 scheme, a blend of the two.
// Forward and reverse classes keep their matrices under the same member names, but the reverse
// classes hold the inverses, so the order of the steps differs between directions while the names
// do not. The fixed matrices and the polynomial are function-local statics, from which each object
// fills its own matrices.
const ellipsoid& international_1924()
{
    // Semi-major axis in metres, then the inverse flattening.
    static const ellipsoid figure(6378388.0, 297.0);
    return figure;
}

affine inverse_of(const affine& a)
{
    return affine(inverse_matrix(a.matrix()));
}

const polynomial_4& north_sea_polynomial()
{
    static const polynomial_4 p(north_sea_coefficients_a().data(), north_sea_coefficients_b().data());
    return p;
}

// Linear in each component and not clamped: t = 0 gives p and t = 1 gives q. The 1991 callers
// reach it only with t strictly between the two.
vertex blend(const vertex& p, const vertex& q, double t) noexcept
{
    return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)};
}

// Turns the out-parameter form of apply() into a returned value, so that steps can be nested in
// one expression.
vertex through(const affine& a, const vertex& v)
{
    vertex out;
    return a.apply(out, v);
}

}  // namespace

// The rotations and ds go on unconverted, so they must already be in the units helmert_affine
// takes.
affine make_helmert_affine(const vertex& t, const vertex& r, double ds, int form)
{
    return helmert_affine(t, r.x, r.y, r.z, ds, form);
}

// Built on first use (thread-safe), not at program start: no dependence on
// the order in which translation units are initialised.
const affine& norway_helmert_main()
{
    // Both schemes use this matrix; the two northern ones belong to one scheme each.
    static const affine a =
        make_helmert_affine({-82.981, -99.719, -110.709}, {5.076e-7, -1.503e-7, -3.898e-7}, -3.143e-7, 0);
    return a;
}

const affine& norway_helmert_north_1991()
{
    static const affine a = make_helmert_affine({-1.51, -0.84, -3.5}, {1.893e-6, 6.87e-7, 2.764e-6}, 6.09e-7, 0);
    return a;
}

const affine& norway_helmert_north_2001()
{
    // Applied to the input alone in the 2001 scheme, without the main matrix after it, unlike its
    // 1991 counterpart.
    static const affine a =
        make_helmert_affine({-116.641, -56.931, -110.559}, {-4.3294e-6, -4.4651e-6, 4.4457e-6}, -3.52e-6, 0);
    return a;
}

const affine& norway_helmert_approximation()
{
    // For norway_approximation this single matrix replaces both the polynomial shift and the main
    // matrix at 62° and below.
    static const affine a =
        make_helmert_affine({-90.365, -101.13, -123.384}, {-1.6144e-6, -3.733e-7, -4.3342e-6}, 1.994e-6, 0);
    return a;
}

// --- norway_offshore_base ------------------------------------------------------

norway_offshore_base::norway_offshore_base(int variant)
    : variant_(variant), to_geocentric_1924_(international_1924()), to_geographic_1924_(international_1924())
{
}

vertex norway_offshore_base::to_geographic(const vertex& v) const
{
    vertex out;
    return to_geographic_1924_.apply(out, v);
}

vertex norway_offshore_base::to_geocentric(const vertex& v) const
{
    vertex out;
    return to_geocentric_1924_.apply(out, v);
}

vertex norway_offshore_base::north_sea_shift(const vertex& geographic, bool add)
{
    // A vertex holds longitude in x and latitude in y, both in radians, while the polynomial works
    // in degrees.
    const double lat = geographic.y * kDegreesPerRadian, lon = geographic.x * kDegreesPerRadian;
    vertex d;
    // The polynomial takes latitude first, counted from 55°, and also returns the latitude shift
    // first. A point at 60° N, 3° E is evaluated at (5, 3); with d.x = 0.001 its latitude becomes
    // 60.001° when adding and 59.999° when subtracting.
    north_sea_polynomial().apply(d, {lat - 55.0, lon, 0.0});
    const double dlat = add ? d.x : -d.x, dlon = add ? d.y : -d.y;
    return {(lon + dlon) / kDegreesPerRadian, (lat + dlat) / kDegreesPerRadian, geographic.z};
}

// --- 1991 ------------------------------------------------------------------------

norway_offshore_1991_matrices::norway_offshore_1991_matrices(int variant, bool inverted)
    : norway_offshore_base(variant),
      helmert_north_(inverted ? inverse_of(norway_helmert_north_1991()) : norway_helmert_north_1991()),
      helmert_main_(inverted ? inverse_of(norway_helmert_main()) : norway_helmert_main())
{
}

// Inverts the matrices the twin actually holds instead of starting again from the fixed ones; the
// base copy brings over the variant and the conversions.
norway_offshore_1991_matrices::norway_offshore_1991_matrices(const norway_offshore_1991_matrices& twin,
                                                             norway_twin_inverse)
    : norway_offshore_base(twin),
      helmert_north_(inverse_of(twin.helmert_north_)),
      helmert_main_(inverse_of(twin.helmert_main_))
{
}

vertex& norway_offshore_1991::apply(vertex& out, const vertex& in) const
{
    const vertex g = to_geographic(in);
    vertex r;
    // The polynomial variant takes this branch at every latitude, so it must be tested before the
    // 65° limit.
    if (variant_ == norway_north_sea_polynomial || g.y <= latitude_62) {
        r = to_geocentric(north_sea_shift(g, true));
    } else if (g.y >= latitude_65) {
        r = through(helmert_north_, in);
    } else {
        // Latitude 63.5° gives t = 1.5 / 3 = 0.5. Both ends are evaluated on the point's own
        // meridian and height, at exactly 62° and 65°, so the result meets the neighbouring
        // branches at the limits.
        const double t = (g.y - latitude_62) / blend_width;
        const vertex p = north_sea_shift({g.x, latitude_62, g.z}, true);
        const vertex q = to_geographic(through(helmert_north_, to_geocentric({g.x, latitude_65, g.z})));
        // Blending whole positions also interpolates the latitude itself: ends at 62.001° and
        // 65.002° with t = 0.5 give 63.5015°.
        r = to_geocentric(blend(p, q, t));
    }
    // Every branch leaves r geocentric, and the main matrix completes the transformation for all
    // of them.
    return helmert_main_.apply(out, r);
}

vertex& reverse_norway_offshore_1991::apply(vertex& out, const vertex& in) const
{
    // The main matrix was the last forward step, so its inverse comes first here, and the latitude
    // limits are tested on its result.
    const vertex v = through(helmert_main_, in);
    const vertex g = to_geographic(v);
    vertex b;
    if (variant_ == norway_north_sea_polynomial || g.y <= latitude_62) {
        b = north_sea_shift(g, false);
    } else if (g.y >= latitude_65) {
        b = to_geographic(through(helmert_north_, v));
    } else {
        const double t = (g.y - latitude_62) / blend_width;
        const vertex p = north_sea_shift({g.x, latitude_62, g.z}, false);
        const vertex q = to_geographic(through(helmert_north_, to_geocentric({g.x, latitude_65, g.z})));
        b = blend(p, q, t);
    }
    out = to_geocentric(b);
    return out;
}

// --- 2001 ------------------------------------------------------------------------

norway_offshore_2001_matrices::norway_offshore_2001_matrices(int variant, bool inverted)
    : norway_offshore_base(variant),
      helmert_main_(inverted ? inverse_of(norway_helmert_main()) : norway_helmert_main()),
      helmert_north_(inverted ? inverse_of(norway_helmert_north_2001()) : norway_helmert_north_2001()),
      helmert_approximation_(inverted ? inverse_of(norway_helmert_approximation()) : norway_helmert_approximation())
{
}

norway_offshore_2001_matrices::norway_offshore_2001_matrices(const norway_offshore_2001_matrices& twin,
                                                             norway_twin_inverse)
    : norway_offshore_base(twin),
      helmert_main_(inverse_of(twin.helmert_main_)),
      helmert_north_(inverse_of(twin.helmert_north_)),
      helmert_approximation_(inverse_of(twin.helmert_approximation_))
{
}

vertex& norway_offshore_2001::apply(vertex& out, const vertex& in) const
{
    // Exactly 62° falls to the southern rules, because the comparison is strict.
    const vertex g = to_geographic(in);
    if (g.y > latitude_62)
        return helmert_north_.apply(out, in);
    if (variant_ == norway_approximation)
        return helmert_approximation_.apply(out, in);
    return helmert_main_.apply(out, to_geocentric(north_sea_shift(g, true)));
}

vertex& reverse_norway_offshore_2001::apply(vertex& out, const vertex& in) const
{
    // v serves the latitude test and the polynomial path. The northern and approximation matrices
    // are complete in themselves and must be given the original input.
    const vertex v = through(helmert_main_, in);
    const vertex g = to_geographic(v);
    if (g.y > latitude_62)
        return helmert_north_.apply(out, in);
    if (variant_ == norway_approximation)
        return helmert_approximation_.apply(out, in);
    out = to_geocentric(north_sea_shift(g, false));
    return out;
}

}  // namespace Zav::geo2
