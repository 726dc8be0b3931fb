// Coordinate managers from the GIGS 3200 object files: see gigs_objects.h.
#include "tests/geo2/support/gigs_objects.h"

#include <cmath>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/base/items/sexagesimal.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "tests/geo2/support/gigs_file.h"

namespace Zav::geo2::test {

namespace {

// Builds geodetic objects by joining rows of several GIGS tables: a CRS row leads to its datum
// row, which names an ellipsoid and a prime meridian. Each lookup reads its table afresh, and a
// missing file or row travels up as nullopt until the whole request fails. A numeric cell that
// does not parse throws instead. Ellipsoid axes and vertical offsets are scaled to metres and
// meridians to radians, while Helmert parameters keep their values and are passed on with their
// units.
constexpr double kDeg = 0.017453292519943295;

// Returns the first exact, case-sensitive match. The pointer refers into the file's own rows, so
// the file must outlive it.
const gigs_row* find_row(const gigs_file& file, std::size_t column, const std::string& value)
{
    for (const gigs_row& row : file.rows())
        if (row.cells.size() > column && row.text(column) == value)
            return &row;
    return nullptr;
}

std::optional<gigs_file> object_file(const std::string& stem)
{
    const auto path = find_gigs_file(stem);
    if (!path)
        return std::nullopt;
    return gigs_file::read(*path);
}

// Metres per unit; a name not listed, metre included, gives 1. An axis of 6378.137 kilometre
// becomes 6378137 metres.
double length_factor(const std::string& unit)
{
    if (unit == "kilometre")
        return 1000.0;
    if (unit == "US survey foot" || unit == "ftUS")
        return 1200.0 / 3937.0;
    if (unit == "foot")
        return 0.3048;
    return 1.0;
}

std::optional<datum_ellipsoid> ellipsoid_named(const std::string& name)
{
    const auto file = object_file("GIGS_user_3202_Ellipsoid");
    if (!file)
        return std::nullopt;
    const gigs_row* row = find_row(*file, 1, name);
    if (row == nullptr)
        return std::nullopt;
    const double f = length_factor(row->text(3));
    const double a = row->number(2) * f;
    const double rf = row->number(4);
    // All these numbers are parsed before a case is chosen, so cells 2, 4 and 5 must be numeric in
    // every row used.
    const double b = row->number(5) * f;
    // A sphere takes the semi-major axis for both axes, whatever the other cells hold.
    if (row->text(6) == "TRUE")
        return datum_ellipsoid(name, ellipsoid::from_semi_minor_axis(a, a));
    // A zero inverse flattening counts as not given; the semi-minor axis then defines the shape.
    if (rf != 0)
        return datum_ellipsoid(name, a, rf);
    return datum_ellipsoid(name, ellipsoid::from_semi_minor_axis(a, b));
}

std::optional<datum_meridian> meridian_named(const std::string& name)
{
    const auto file = object_file("GIGS_user_3203_PrimeMeridian");
    if (!file)
        return std::nullopt;
    const gigs_row* row = find_row(*file, 1, name);
    if (row == nullptr)
        return std::nullopt;
    const double value = row->number(2);
    const std::string unit = row->text(3);
    double degrees = value;
    // Sexagesimal values pack degrees, minutes and seconds into one number, so they need decoding,
    // not scaling. A grad is 0.9 degree: 2.5969213 grad gives 2.33722917 degrees.
    if (unit == "sexagesimal DMS")
        degrees = sexagesimal_dms_to_degrees(value);
    else if (unit == "grad")
        degrees = value * 0.9;
    return datum_meridian(name, degrees * kDeg);
}

// Unlisted names fall back to metre, so a new angle or scale unit has to be added here.
unit_of_measure unit_named(const std::string& unit)
{
    if (unit == "arc-second")
        return unit_of_measure::arcsecond();
    if (unit == "microradian")
        return unit_of_measure::microradian();
    if (unit == "parts per million")
        return unit_of_measure::part_per_million();
    return unit_of_measure::metre();
}

}  // namespace

std::optional<geodetic_datum> gigs_geodetic_datum(const std::string& crs_name)
{
    const auto crs = object_file("GIGS_user_3205_GeodeticCRS");
    const auto datums = object_file("GIGS_user_3204_GeodeticDatum");
    if (!crs || !datums)
        return std::nullopt;
    const gigs_row* crs_row = find_row(*crs, 2, crs_name);
    if (crs_row == nullptr)
        return std::nullopt;
    // The CRS row's cell 4 is the key into the datum table, whose cells 3 and 4 name the ellipsoid
    // and meridian.
    const gigs_row* datum_row = find_row(*datums, 0, crs_row->text(4));
    if (datum_row == nullptr)
        return std::nullopt;
    const auto e = ellipsoid_named(datum_row->text(3));
    const auto pm = meridian_named(datum_row->text(4));
    if (!e || !pm)
        return std::nullopt;
    return geodetic_datum(crs_name, *e, *pm);
}

std::optional<gigs_transformation> gigs_helmert(int code)
{
    const auto file = object_file("GIGS_user_3208_CoordTfm");
    if (!file)
        return std::nullopt;
    const gigs_row* row = find_row(*file, 0, std::to_string(code));
    if (row == nullptr)
        return std::nullopt;
    const std::string method = row->text(7);
    // The definition stays null until the method is recognised.
    gigs_transformation out{row->text(3), row->text(5), nullptr};
    const vertex t{row->number(9), row->number(13), row->number(16)};
    // The unit beside the first translation is applied to all three.
    const unit_of_measure metre = unit_named(row->text(10));
    // Returning here leaves the rotation and scale cells unread, so this method's rows may have
    // them empty.
    if (method.rfind("Geocentric translations", 0) == 0) {
        out.definition = std::make_unique<transformation_matrix>(t, metre);
        return out;
    }
    const bool position_vector = method.rfind("Position Vector", 0) == 0;
    const bool coordinate_frame = method.rfind("Coordinate Frame", 0) == 0;
    const bool badekas = method.rfind("Molodensky-Badekas", 0) == 0;
    if (!position_vector && !coordinate_frame && !badekas)
        return std::nullopt;
    const vertex r{row->number(19), row->number(22), row->number(25)};
    const double ds = row->number(28);
    const unit_of_measure angle = unit_named(row->text(20));
    const unit_of_measure scale = unit_named(row->text(29));
    // Position vector and coordinate frame rotations have opposite signs, so this flag must follow
    // the method. Molodensky-Badekas shares 0 with coordinate frame.
    const int convention = position_vector ? 1 : 0;
    if (badekas) {
        // Only this method rotates about a given point, so only here are these cells read.
        const vertex p{row->number(31), row->number(34), row->number(37)};
        out.definition = std::make_unique<transformation_matrix>(t, r, p, ds, metre, angle, scale, convention, 0);
    } else {
        out.definition = std::make_unique<transformation_matrix>(t, r, ds, metre, angle, scale, convention, 0);
    }
    return out;
}

std::optional<gigs_vertical_crs> gigs_vertical_crs_named(const std::string& name)
{
    const auto crs = object_file("GIGS_user_3210_VerticalCRS");
    const auto datums = object_file("GIGS_user_3209_VerticalDatum");
    if (!crs || !datums)
        return std::nullopt;
    const gigs_row* crs_row = find_row(*crs, 1, name);
    if (crs_row == nullptr)
        return std::nullopt;
    const gigs_row* datum_row = find_row(*datums, 0, crs_row->text(2));
    if (datum_row == nullptr)
        return std::nullopt;
    // Only the exact text "down" marks a depth.
    return gigs_vertical_crs{name, datum_row->text(1), length_factor(crs_row->text(7)), crs_row->text(6) == "down"};
}

std::optional<gigs_vertical_offset> gigs_vertical_offset_of(int code)
{
    const auto file = object_file("GIGS_user_3211_VertTfm");
    if (!file)
        return std::nullopt;
    const gigs_row* row = find_row(*file, 0, std::to_string(code));
    if (row == nullptr || row->text(6) != "Vertical offset")
        return std::nullopt;
    // The offset is scaled by its own unit cell, so 10 foot becomes 3.048.
    return gigs_vertical_offset{row->text(2), row->text(4), row->number(8) * length_factor(row->text(9))};
}

std::optional<coordinate_manager> gigs_manager(const std::string& main_crs, const std::vector<std::string>& others,
                                               const std::vector<int>& transformations)
{
    coordinate_manager m;
    const auto main = gigs_geodetic_datum(main_crs);
    if (!main)
        return std::nullopt;
    m.add_main_geodetic_datum(*main);
    for (const std::string& name : others) {
        const auto d = gigs_geodetic_datum(name);
        if (!d)
            return std::nullopt;
        m.add_geodetic_datum(*d);
    }
    for (const int code : transformations) {
        auto t = gigs_helmert(code);
        // The null test comes first, so an unknown code is never dereferenced. A negative result
        // counts as failure and discards the whole manager, not just this transformation.
        if (!t || m.add_transformation(t->source, t->target, std::move(t->definition)) < 0)
            return std::nullopt;
    }
    return m;
}

}  // namespace Zav::geo2::test
