// Helpers shared by the coordinate manager tests: one degree in radians, a
// datum on the Greenwich meridian and a translation along x.
#pragma once

#include <memory>
#include <string>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/engine/operations/transformation_matrix.h"

namespace Zav::geo2::test {

constexpr double kDeg = 0.017453292519943295;

// A datum of the name on the ellipsoid (International 1924 unless given) and Greenwich.
inline geodetic_datum Datum(const std::string& name,
                            const datum_ellipsoid& e = predefined_ellipsoid_international1924())
{
    return geodetic_datum(name, e, predefined_meridian_greenwich());
}

// A translation of dx metres along x.
inline std::unique_ptr<transformation> Shift(double dx)
{
    return std::make_unique<transformation_matrix>(vertex{dx, 0, 0}, unit_of_measure::metre());
}

}  // namespace Zav::geo2::test
