// GEOGCS nodes with their DATUM, SPHEROID, PRIMEM and TOWGS84 children become
// geodetic datums of the coordinate manager; a TOWGS84 links the new datum to
// the manager's WGS 84 datum. The same readers serve GEOGCS nodes at the top
// of a document and inside compound, projected and transformation nodes.
#include <cmath>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/base/geo_error.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/wkt_node_helpers.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/transformation_matrix.h"

namespace Zav::geo2::wkt {
namespace {

// A bare container (no keyword, no values, children) stands for its first
// child.

// Value 2 of a SPHEROID as written, above which it is a semi-minor axis.
constexpr double kSemiMinorThreshold = 1000.0;

}  // namespace

bool wkt_reader::create_geographic_crs(const const_wkt_object_node& node, std::string& name,
                                       coordinate_manager& manager)
{
    limit_reached_ = false;
    unit_of_measure angle_unit;
    return create_geographic_crs(editable_node(node), name, angle_unit, manager);
}

bool wkt_reader::create_geographic_crs(const wkt_object& node, std::string& name, unit_of_measure& angle_unit,
                                       coordinate_manager& manager)
{
    geodetic_datum datum;
    std::unique_ptr<transformation> t;
    bool read = false;
    try {
        read = read_geographic_crs(node, datum, angle_unit, t);
    } catch (const geo_error& e) {
        append(e.what());
        append(" ");
    }
    if (!read) {
        append("Could not construct Geographic CRS");
        return false;
    }

    // A datum already held by name is not added again; a TOWGS84 may need a
    // WGS 84 datum and always one definition.
    const std::size_t new_datums = (manager.find_datum_index(datum.name()) < 0 ? 1 : 0) + (t ? 1 : 0);
    if (!room_for(manager, new_datums, t ? 1 : 0))
        return false;

    manager.add_geodetic_datum(datum);
    name = datum.name();
    manager.set_angle_unit(unit_of_measure::resolve(angle_unit, unit_of_measure::angle));
    if (!t)
        return true;

    std::string wgs84_name;
    const int wgs84 = manager.find_wgs84_datum(true);
    if (wgs84 >= 0) {
        wgs84_name = manager.geodetic_datum(wgs84)->name();
    } else {
        const geodetic_datum added(datum_ellipsoid::wgs84(), datum_meridian());
        manager.add_geodetic_datum(added);
        wgs84_name = added.name();
    }
    if (wgs84_name != datum.name())
        manager.add_transformation(datum.name(), wgs84_name, t.get());
    return true;
}

bool wkt_reader::read_geographic_crs(const wkt_object& node_in, geodetic_datum& datum, unit_of_measure& angle_unit,
                                     std::unique_ptr<transformation>& t)
{
    const wkt_object& node = descend(node_in);
    if (!node.is_keyword(keywords::geogcs)) {
        append("Not of type geog_cs. ");
        return false;
    }
    authority crs_authority = datum.get_authority();
    if (read_authority(node, crs_authority))
        datum.set_authority(crs_authority);
    if (node.value_count() > 0)
        datum.set_name(node.name_text());

    // A UNIT that gives no usable unit fails the system: taking it as a
    // factor of 1 would read degrees as radians.
    if (const wkt_object* unit_node = first_child(node, keywords::unit)) {
        if (!read_usable_unit(*unit_node, angle_unit))
            return false;
    } else {
        angle_unit = unit_of_measure::degree();
    }

    bool result = true;
    for (const wkt_object& child : node.children()) {
        if (!result)
            break;
        if (child.is_keyword(keywords::datum)) {
            result = read_datum(child, datum, t);
        } else if (child.is_keyword(keywords::primem)) {
            datum_meridian meridian;
            result = read_prime_meridian(child, meridian, angle_unit);
            if (result)
                datum.set_meridian(meridian);
        }
    }
    datum.set_unit(angle_unit);
    return result;
}

bool wkt_reader::read_datum(const wkt_object& node_in, geodetic_datum& datum, std::unique_ptr<transformation>& t)
{
    const wkt_object& node = descend(node_in);
    if (!node.is_keyword(keywords::datum)) {
        append("Not of type datum");
        return false;
    }
    read_datum_authority(node, datum);
    if (node.value_count() > 0)
        datum.set_datum_name(node.name_text());

    bool result = true;
    for (const wkt_object& child : node.children()) {
        if (!result)
            break;
        if (child.is_keyword(keywords::spheroid)) {
            datum_ellipsoid ellipsoid = datum.get_ellipsoid();
            result = read_ellipsoid(child, ellipsoid);
            if (result)
                datum.set_ellipsoid(ellipsoid);
        } else if (child.is_keyword(keywords::towgs84)) {
            result = read_towgs84(child, t);
        } else if (child.is_keyword(keywords::concat_mt)) {
            result = read_grid_transformation(child, t);
        } else if (child.is_keyword(keywords::param_mt)) {
            // The Helmert forms TOWGS84 cannot carry (time-dependent,
            // Molodensky-Badekas), towards WGS 84.
            const geodetic_datum wgs84(datum_ellipsoid::wgs84(), datum_meridian());
            result = read_param_mt_transformation(child, t, datum, wgs84);
        }
    }
    return result;
}

bool wkt_reader::read_ellipsoid(const wkt_object& node_in, datum_ellipsoid& target)
{
    const wkt_object& node = descend(node_in);
    if (!node.is_keyword(keywords::spheroid)) {
        append("Not of type spheroid. ");
        return false;
    }
    if (node.value_count() <= 2) {
        append("Not enough parameters in ellipsoid. ");
        return false;
    }
    authority read_authority_value;
    const bool has_authority = read_authority(node, read_authority_value);
    unit_of_measure length_unit = unit_of_measure::metre();
    const wkt_object* unit_node = first_child(node, keywords::unit);
    // A UNIT without a usable positive factor cannot scale the axes.
    const bool unit_usable = unit_node == nullptr || read_usable_unit(*unit_node, length_unit);

    const double a = value_as_double(node, 1) * length_unit.factor();
    const double second = value_as_double(node, 2);
    const bool semi_minor = second > kSemiMinorThreshold;
    const double b = semi_minor ? second * length_unit.factor() : 0.0;
    // Zero or negative sizes, f >= 1 and prolate figures are refused: each
    // would poison every conversion on the datum.
    const bool usable = unit_usable && std::isfinite(a) && a > 0 &&
                        (second == 0 || (second > 1 && second <= kSemiMinorThreshold) ||
                         (semi_minor && std::isfinite(b) && b > 0 && b <= a));
    if (!usable) {
        append("Invalid ellipsoid parameters. ");
        return false;
    }
    const ellipsoid figure = semi_minor ? ellipsoid::from_semi_minor_axis(a, b) : ellipsoid(a, second);
    target = datum_ellipsoid(node.name_text(), figure);
    target.set_unit(length_unit);
    if (has_authority)
        target.set_authority(read_authority_value);
    return true;
}

bool wkt_reader::read_prime_meridian(const wkt_object& node_in, datum_meridian& target,
                                     const unit_of_measure& angle_unit)
{
    const wkt_object& node = descend(node_in);
    if (!node.is_keyword(keywords::primem)) {
        append("Not of type meridian. ");
        return false;
    }
    if (node.value_count() <= 1) {
        append("Not enough parameters in meridian. ");
        return false;
    }
    // The longitude is written in degrees whatever the system's unit.
    const double longitude = value_as_double(node, 1) * unit_of_measure::degree().factor();
    authority read_authority_value;
    const bool has_authority = read_authority(node, read_authority_value);
    target = datum_meridian(node.name_text(), longitude);
    target.set_unit(angle_unit);
    if (has_authority)
        target.set_authority(read_authority_value);
    return true;
}

bool wkt_reader::read_towgs84(const wkt_object& node_in, std::unique_ptr<transformation>& t)
{
    const wkt_object& node = descend(node_in);
    if (!node.is_keyword(keywords::towgs84)) {
        append("Not of type towgs84. ");
        return false;
    }
    if (node.value_count() == 7) {
        try {
            const vertex translation{value_as_double(node, 0), value_as_double(node, 1), value_as_double(node, 2)};
            const vertex rotation{value_as_double(node, 3), value_as_double(node, 4), value_as_double(node, 5)};
            t = std::make_unique<transformation_matrix>(translation, rotation, value_as_double(node, 6),
                                                        unit_of_measure::metre(), unit_of_measure::arcsecond(),
                                                        unit_of_measure::part_per_million(), 1, 0);
            return true;
        } catch (const geo_error& e) {
            append(e.what());
            append(" ");
        }
    }
    append("Construction of matrix transformation from towgs84 failed. ");
    return false;
}

}  // namespace Zav::geo2::wkt
