// A geodetic datum: an ellipsoid tied to a prime meridian, named at the level
// of the geographic reference system that uses it ("WGS 84", EPSG 4326) and
// as the datum itself ("World Geodetic System 1984", EPSG 6326).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_item.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/base/items/geodetic_item.h"
#include "geo2/engine/operations/operation_builder.h"

namespace Zav::geo2 {

/// The start-up WGS 84 ellipsoid, built once on first use.
const datum_ellipsoid& startup_ellipsoid();
/// The start-up Greenwich meridian, built once on first use, after the
/// start-up ellipsoid.
const datum_meridian& startup_meridian();

/// Also the builder of the datum's geographic ↔ geocentric operation
/// (geodetic_datum_operation, type 1), created on first use and cached.
class geodetic_datum : public operation_builder, public geodetic_item, public datum_item {
public:
    /// Both names "WGS 84" (the start-up ellipsoid's), copies of the start-up
    /// ellipsoid and meridian, no codes at either level, the degree unit.
    geodetic_datum();
    /// Both names the given one; item defaults; the degree unit.
    geodetic_datum(const std::string& name, const datum_ellipsoid& ellipsoid, const datum_meridian& meridian);
    /// Both names the ellipsoid's.
    geodetic_datum(const datum_ellipsoid& ellipsoid, const datum_meridian& meridian);
    /// Both naming levels, ellipsoid, meridian and a clone of the owned
    /// operation; no cached operation (the copy builds its own on first use).
    geodetic_datum(const geodetic_datum& other);
    /// Both naming levels (the unit type only when the source's is non-zero),
    /// then the ellipsoid and the meridian; the cached operation becomes a
    /// clone of the other's, the owned one a clone of the other's (none when
    /// it has none). Nothing on self-assignment.
    virtual geodetic_datum& operator=(const geodetic_datum& other);
    ~geodetic_datum() override = default;

    /// A new geodetic_datum_operation built from this datum, owned by the
    /// caller.
    std::unique_ptr<operation> create_operation() const override;
    /// 1 (operation_geodetic_datum).
    int operation_type() const override;
    /// The optional operation the datum owns (none in every datum the system
    /// builds); taking one over replaces the previous.
    operation* owned_operation() const noexcept { return owned_.get(); }
    void set_owned_operation(std::unique_ptr<operation> owned) noexcept { owned_ = std::move(owned); }
    /// Deletes the owned operation and leaves none.
    void release_owned_operation() noexcept { owned_.reset(); }

    /// Equal ellipsoids (axes within 0.0001 m) and equal meridians (within
    /// 1.5696105811844188e-11 rad); names, codes, units and areas do not count.
    virtual bool equals(const geodetic_datum& other) const;

    const datum_ellipsoid& get_ellipsoid() const noexcept { return ellipsoid_; }
    const datum_meridian& get_meridian() const noexcept { return meridian_; }
    /// The ellipsoid and the meridian change only here; each change drops
    /// the cached operation, which was built on the old values.
    void set_ellipsoid(const datum_ellipsoid& ellipsoid);
    void set_meridian(const datum_meridian& meridian);

    /// The degree (EPSG 9102), then normalize_unit().
    void reset_unit() override;
    /// The World area, then check_area().
    void reset_area() override;

    /// Both authorities: the reference-system level by value, the datum level
    /// from text.
    using geodetic_item::set_authority;
    using datum_item::set_authority;

    /// Mode 0: equality. The name test (this reference-system-level name
    /// contains the word, case ignored) for every mode but 2. Mode 1: the
    /// name test; 2: the ellipsoids' axes within the tolerance (metres); 3:
    /// both; any other: both, and this datum's own meridian at Greenwich.
    bool matches(const std::string& word, const geodetic_datum& other, int mode, double tolerance) const;
    /// The same with the name test on this datum's ellipsoid name, which must
    /// contain every word of the list (an empty list passes).
    bool matches(const std::vector<std::string>& words, const geodetic_datum& other, int mode,
                 double tolerance) const;

    /// "WGS" and "84" (ellipsoid name) against the predefined WGS 84 datum.
    bool is_wgs84(int mode, double tolerance) const;
    /// "GRS" and "80" (ellipsoid name) against the predefined GRS 1980 datum.
    bool is_grs80(int mode, double tolerance) const;
    /// "ITRF" (reference-system name) against the predefined GRS 1980 datum.
    bool is_itrf(int mode, double tolerance) const;

    friend bool operator==(const geodetic_datum& x, const geodetic_datum& y) { return x.equals(y); }
    friend bool operator!=(const geodetic_datum& x, const geodetic_datum& y) { return !x.equals(y); }

private:
    bool matches_after_name(bool name_passed, const geodetic_datum& other, int mode, double tolerance) const;

    datum_ellipsoid ellipsoid_;
    datum_meridian meridian_;
    std::unique_ptr<operation> owned_;
};

/// "WGS 84" ("EPSG" 4326) on WGS 84 and Greenwich; datum "World Geodetic
/// System 1984" ("EPSG" 6326).
geodetic_datum predefined_datum_wgs84();
/// "GRS 1980" ("EPSG" 4019) on GRS 1980 and Greenwich; datum "Geodetic
/// Reference System 1980" ("EPSG" 6019).
geodetic_datum predefined_datum_grs1980();

}  // namespace Zav::geo2
