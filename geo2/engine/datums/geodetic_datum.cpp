// Construction, assignment, equality and matching of geodetic datums, with
// the two start-up definitions every default datum copies.
#include "geo2/engine/datums/geodetic_datum.h"

#include <cmath>

#include "foundation/text/string_compare.h"
#include "foundation/text/string_conversion.h"
#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/base/items/world_area.h"
#include "geo2/engine/operations/geodetic_datum_operation.h"

namespace Zav::geo2 {

// Ties an ellipsoid to a prime meridian and decides whether two such datums are the same or close
// enough. Default datums copy two function-local statics, while the named WGS 84 and GRS 1980
// datums are built afresh on each call. Changing the ellipsoid or the meridian drops the cached
// operation, which constrains the order of steps in assignment. The matching methods turn their
// words into a single name result and share one function that combines it with the geometric
// tests.
const datum_ellipsoid& startup_ellipsoid()
{
    static const datum_ellipsoid ellipsoid = datum_ellipsoid::wgs84();
    return ellipsoid;
}

const datum_meridian& startup_meridian()
{
    // The ellipsoid is built first, so that no default datum sees one of the
    // two unbuilt.
    startup_ellipsoid();
    static const datum_meridian meridian;
    return meridian;
}

geodetic_datum::geodetic_datum()
    : geodetic_item(startup_ellipsoid().name()),
      datum_item(startup_ellipsoid().name()),
      ellipsoid_(startup_ellipsoid()),
      meridian_(startup_meridian())
{
    reset_unit();
}

geodetic_datum::geodetic_datum(const std::string& name, const datum_ellipsoid& ellipsoid,
                               const datum_meridian& meridian)
    : geodetic_item(name), datum_item(name), ellipsoid_(ellipsoid), meridian_(meridian)
{
    reset_unit();
}

geodetic_datum::geodetic_datum(const datum_ellipsoid& ellipsoid, const datum_meridian& meridian)
    : geodetic_datum(ellipsoid.name(), ellipsoid, meridian)
{
}

// The owned operation is cloned so that the two datums never delete the same object. The cached
// one is left out and gets rebuilt from the copy's own values.
geodetic_datum::geodetic_datum(const geodetic_datum& other)
    : operation_builder(),
      geodetic_item(other),
      datum_item(other),
      ellipsoid_(other.ellipsoid_),
      meridian_(other.meridian_),
      owned_(other.owned_ ? other.owned_->clone() : nullptr)
{
}

std::unique_ptr<operation> geodetic_datum::create_operation() const
{
    return std::make_unique<geodetic_datum_operation>(*this);
}

int geodetic_datum::operation_type() const
{
    return operation_geodetic_datum;
}

geodetic_datum& geodetic_datum::operator=(const geodetic_datum& other)
{
    if (this == &other)
        return *this;
    // Cloning comes before any member changes, so if the clone throws, this datum is still as it
    // was.
    std::unique_ptr<operation> owned = other.owned_ ? other.owned_->clone() : nullptr;
    // The item assignment below overwrites the unit, so its type has to be saved first. If this
    // unit has type 2 and the other's has type 0, the result has the other's unit with type 2.
    const std::int32_t type = unit_.type();
    geodetic_item::operator=(other);
    if (other.unit().type() == 0)
        unit_.set_type(type);
    datum_item::operator=(other);
    // Both setters reset the cached operation, so they must run before the builder's assignment;
    // in the reverse order they would throw away the operation just cloned.
    set_ellipsoid(other.ellipsoid_);
    set_meridian(other.meridian_);
    operation_builder::operator=(other);
    owned_ = std::move(owned);
    return *this;
}

bool geodetic_datum::equals(const geodetic_datum& other) const
{
    return ellipsoid_ == other.ellipsoid_ && meridian_ == other.meridian_;
}

void geodetic_datum::set_ellipsoid(const datum_ellipsoid& ellipsoid)
{
    ellipsoid_ = ellipsoid;
    operation_builder::reset();
}

void geodetic_datum::set_meridian(const datum_meridian& meridian)
{
    meridian_ = meridian;
    operation_builder::reset();
}

void geodetic_datum::reset_unit()
{
    assign_unit_keeping_type(unit_, unit_of_measure::degree());
    normalize_unit();
}

void geodetic_datum::reset_area()
{
    area_ = world_area();
    check_area();
}

// Mode 0 never gets here, because both callers answer it with equals(). Mode 2 ignores the name
// result, so callers may pass false for it.
bool geodetic_datum::matches_after_name(bool name_passed, const geodetic_datum& other, int mode,
                                        double tolerance) const
{
    if (mode == 1)
        return name_passed;
    const bool axes = ellipsoid_.axes_within(other.ellipsoid_, tolerance);
    if (mode == 2)
        return axes;
    if (mode == 3)
        return name_passed && axes;
    // Reached by every mode other than 1, 2 and 3. Only this datum's meridian is tested, against
    // zero longitude in radians; the other's is not read.
    return name_passed && axes && std::fabs(meridian_.longitude()) < kFactorThreshold;
}

bool geodetic_datum::matches(const std::string& word, const geodetic_datum& other, int mode,
                             double tolerance) const
{
    if (mode == 0)
        return equals(other);
    // The name searched is the reference-system one, and mode 2 skips the search because its
    // result would go unused.
    const bool name_passed = mode != 2 && str_contains(name(), word, true);
    return matches_after_name(name_passed, other, mode, tolerance);
}

bool geodetic_datum::matches(const std::vector<std::string>& words, const geodetic_datum& other, int mode,
                             double tolerance) const
{
    if (mode == 0)
        return equals(other);
    // The search uses the ellipsoid's name, so a datum with any name of its own passes for "WGS"
    // and "84" when its ellipsoid is called "WGS 84".
    const bool name_passed = mode != 2 && str_contains_any(ellipsoid_.name(), words, true, true);
    return matches_after_name(name_passed, other, mode, tolerance);
}

bool geodetic_datum::is_wgs84(int mode, double tolerance) const
{
    // The semi-minor axes of WGS 84 and GRS 1980 differ by only about 0.0001 m. In mode 2 with a
    // tolerance of 0.001 m, a GRS 1980 datum therefore passes as WGS 84 too; modes that test the
    // name tell them apart.
    return matches(std::vector<std::string>{"WGS", "84"}, predefined_datum_wgs84(), mode, tolerance);
}

bool geodetic_datum::is_grs80(int mode, double tolerance) const
{
    return matches(std::vector<std::string>{"GRS", "80"}, predefined_datum_grs1980(), mode, tolerance);
}

bool geodetic_datum::is_itrf(int mode, double tolerance) const
{
    // Passing a std::string selects the overload that searches the system name. "ITRF" names a
    // frame and does not occur in the ellipsoid name "GRS 1980".
    return matches(std::string("ITRF"), predefined_datum_grs1980(), mode, tolerance);
}

namespace {

geodetic_datum predefined_datum(const datum_ellipsoid& ellipsoid, const std::string& system_name,
                                const std::string& system_code, const std::string& datum_name,
                                const std::string& datum_code)
{
    // This constructor gives both naming levels the ellipsoid's name, so each level is then
    // overwritten with its own.
    geodetic_datum datum(ellipsoid, datum_meridian());
    datum.set_name(system_name);
    // The two set_authority overloads address different levels: an authority value sets the
    // reference system's code, here 4326 for WGS 84, and the pair of texts below sets the datum's,
    // 6326.
    datum.set_authority(authority("EPSG", str_to_int(system_code, 0)));
    datum.set_datum_name(datum_name);
    datum.set_authority("EPSG", datum_code);
    return datum;
}

}  // namespace

geodetic_datum predefined_datum_wgs84()
{
    return predefined_datum(datum_ellipsoid::wgs84(), "WGS 84", "4326", "World Geodetic System 1984", "6326");
}

geodetic_datum predefined_datum_grs1980()
{
    return predefined_datum(predefined_ellipsoid_grs1980(), "GRS 1980", "4019", "Geodetic Reference System 1980",
                            "6019");
}

}  // namespace Zav::geo2
