// Small helpers of the legacy projection tests: spheroids, parameter arrays
// in degrees, and forward/inverse on bare numbers.
#pragma once

#include <array>
#include <memory>
#include <numbers>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/projections/projection.h"
#include "legacy_geodesy/projections/projection_factory.h"

namespace legacy_projection_test {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDeg = kPi / 180;

// The caller owns the spheroid and must keep it alive for as long as any projection made from it.
inline std::unique_ptr<CSpheroid> Wgs84()
{
    return std::make_unique<CSpheroid>("WGS 84", 6378137, 0, 298.257223563, 1.0, 1.0);
}

inline std::unique_ptr<CSpheroid> Airy1830()
{
    return std::make_unique<CSpheroid>("Airy 1830", 6377563.396, 0, 299.3249646, 1.0, 1.0);
}

// Parameter array: origin latitude and central meridian in degrees, false
// origin, scale factor, entries 5 and 6 as given.
inline std::array<double, 7> Parameters(double lat0, double lon0, double fe, double fn, double k0,
                                        double p5 = 0, double p6 = 0)
{
    // Only the first two entries are converted, so 46.75 becomes about 0.8159. Angles in entries 5
    // and 6 must be multiplied by kDeg by the caller, because those entries can also be lengths.
    return {lat0 * kDeg, lon0 * kDeg, fe, fn, k0, p5, p6};
}

inline std::unique_ptr<CProjection> Make(int type, const std::array<double, 7>& parameters, CSpheroid* spheroid,
                                         int kind = 0, const double* localGrid = nullptr)
{
    // The factory hands over a raw pointer that the unique_ptr now owns; null for a refused type
    // is passed on for the caller to check.
    return std::unique_ptr<CProjection>(
        CreateProjection(type, kind, 0, 0, parameters.data(), localGrid, spheroid));
}

struct Grid {
    double easting;
    double northing;
};
struct Geo {
    double latitude;   // radians
    double longitude;  // radians
};

inline Grid Forward(const CProjection& projection, double latitude, double longitude)
{
    CGeographicPoint in(static_cast<CSpheroid*>(nullptr));
    in.SetLatitude(latitude);
    in.SetLongitude(longitude);
    // A grid point can be built from a projection or a spheroid pointer, so a bare nullptr would
    // be ambiguous; the cast picks the spheroid constructor.
    CGridPoint out(static_cast<CSpheroid*>(nullptr));
    projection.Forward(in, out);
    return {out.GetEasting(), out.GetNorthing()};
}

inline Geo Inverse(const CProjection& projection, double easting, double northing)
{
    CGridPoint in(static_cast<CSpheroid*>(nullptr));
    in.SetEasting(easting);
    in.SetNorthing(northing);
    CGeographicPoint out(static_cast<CSpheroid*>(nullptr));
    projection.Inverse(in, out);
    // Both angles are in radians, exactly as the projection left them. The longitude is not
    // normalised here, so comparisons near 180 degrees must allow for a full turn.
    return {out.GetLatitude(), out.GetLongitude()};
}

} // namespace legacy_projection_test
