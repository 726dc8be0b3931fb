// The operation of a geodetic datum (type 1): the datum's geographic
// coordinates (0x0112, longitudes from its prime meridian) to its geocentric
// ones (0x1011) and back, with the rotation onto Greenwich when the prime
// meridian lies elsewhere. Datum chains pass through it to reach the
// geocentric form in which datum transformations work.
#pragma once

#include <string>

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/datums/prime_meridian.h"
#include "geo2/engine/operations/geographic_geocentric.h"
#include "geo2/engine/operations/longitude_rotation.h"
#include "geo2/engine/operations/operation.h"

namespace Zav::geo2 {

class geodetic_datum;

class geodetic_datum_operation final : public operation {
public:
    /// From the datum: its reference-system-level name on both sides, its
    /// ellipsoid and its prime meridian's longitude.
    explicit geodetic_datum_operation(const geodetic_datum& datum);
    /// From an ellipsoid and the datum's name and prime meridian.
    geodetic_datum_operation(const ellipsoid& figure, const std::string& name, const prime_meridian& meridian);
    /// Copies every field; the rotation is on when its offset is not 0.
    geodetic_datum_operation(const geodetic_datum_operation& other);

    /// The transforms are members: nothing to drop.
    void release() override {}
    std::unique_ptr<operation> clone() const override;
    /// Geographic → geocentric: λ + λ0 (when λ0 ≠ 0), then to_geocentric. A
    /// source point whose position did not change returns the cached target;
    /// a foreign point goes through the input policy.
    coordinate_point forward(const coordinate_point& point) override;
    /// Geocentric → geographic: to_geographic, then λ − λ0 (when λ0 ≠ 0).
    coordinate_point reverse(const coordinate_point& point) override;

    const geographic_to_geocentric& to_geocentric_transform() const noexcept { return to_geocentric_; }
    const geocentric_to_geographic& to_geographic_transform() const noexcept { return to_geographic_; }
    /// The prime meridian's longitude in radians.
    double meridian_longitude() const noexcept { return from_prime_meridian_.rotation_offset().x; }
    bool has_prime_meridian() const noexcept { return has_prime_meridian_; }

private:
    geographic_to_geocentric to_geocentric_;
    geocentric_to_geographic to_geographic_;
    longitude_rotation to_prime_meridian_;
    longitude_rotation from_prime_meridian_;
    bool has_prime_meridian_;
};

}  // namespace Zav::geo2
