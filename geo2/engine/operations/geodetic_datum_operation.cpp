// The geodetic datum operation's conversions in both directions.
#include "geo2/engine/operations/geodetic_datum_operation.h"

#include "geo2/engine/datums/geodetic_datum.h"

namespace Zav::geo2 {

// Converts between a datum's geographic and geocentric coordinates, turning longitudes to or from
// Greenwich when the datum's prime meridian lies elsewhere. Both directions hand their formula to
// the base class's step, and the reverse undoes the forward's parts in opposite order.
geodetic_datum_operation::geodetic_datum_operation(const geodetic_datum& datum)
    : geodetic_datum_operation(datum.get_ellipsoid(), datum.name(), datum.get_meridian())
{
}

// The two rotations hold the same longitude with opposite signs, and a longitude of exactly 0
// switches both off.
geodetic_datum_operation::geodetic_datum_operation(const ellipsoid& figure, const std::string& name,
                                                   const prime_meridian& meridian)
    : operation(kind_geographic_radians, kind_geocentric_metres, name, name, operation_geodetic_datum),
      to_geocentric_(figure),
      to_geographic_(figure),
      to_prime_meridian_(-meridian.longitude()),
      from_prime_meridian_(meridian.longitude()),
      has_prime_meridian_(meridian.longitude() != 0)
{
}

// The rotation flag is worked out again from the copied offset, not taken from the other's flag.
geodetic_datum_operation::geodetic_datum_operation(const geodetic_datum_operation& other)
    : operation(other),
      to_geocentric_(other.to_geocentric_),
      to_geographic_(other.to_geographic_),
      to_prime_meridian_(other.to_prime_meridian_),
      from_prime_meridian_(other.from_prime_meridian_),
      has_prime_meridian_(other.from_prime_meridian_.rotation_offset().x != 0 ||
                          other.from_prime_meridian_.rotation_offset().y != 0 ||
                          other.from_prime_meridian_.rotation_offset().z != 0)
{
}

std::unique_ptr<operation> geodetic_datum_operation::clone() const
{
    return std::make_unique<geodetic_datum_operation>(*this);
}

coordinate_point geodetic_datum_operation::forward(const coordinate_point& point)
{
    return step(point, true, [&] {
        vertex out = point.position();
        // The rotation must precede the conversion, as it acts on a longitude: with a meridian at
        // 0.04 rad, 0.10 becomes 0.14 first.
        if (has_prime_meridian_)
            from_prime_meridian_.apply(out, out);
        to_geocentric_.apply(out, out);
        return out;
    });
}

coordinate_point geodetic_datum_operation::reverse(const coordinate_point& point)
{
    return step(point, false, [&] {
        vertex out;
        to_geographic_.apply(out, point.position());
        // A longitude exists only after to_geographic; here 0.14 goes back to 0.10.
        if (has_prime_meridian_)
            to_prime_meridian_.apply(out, out);
        return out;
    });
}

}  // namespace Zav::geo2
