// The WKT writer's CRS nodes: SPHEROID, PRIMEM, DATUM, GEOGCS, the
// PROJECTION nodes with their parameters, PROJCS, VERT_CS, the two COMPD_CS
// forms, FITTED_CS with its "engineering" PARAM_MT and the default name of
// an unnamed local grid.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <typeinfo>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/engine/datums/engineering_datum.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/base/wkt/precision.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/engine/operations/tolerances.h"
#include "geo2/wkt/wkt_node_helpers.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/operations/local_grid.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/map_projection.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/projection.h"
#include "geo2/engine/projections/transverse_mercator_south.h"

namespace Zav::geo2::wkt {

namespace {

using pid = projection_parameter_id_t;

// Radians in one degree, pi / 180. Dividing an angle held in radians by it gives degrees:
// 1.5707963 / 0.0174532925 is 90.
constexpr double kDegreeFactor = 0.017453292519943295;
constexpr int kPlainAxisDigits = 4;
constexpr int kExtendedAxisDigits = 6;
constexpr int kInverseFlatteningDigits = 10;
constexpr std::string_view kNameJoiner = " / ";
constexpr std::string_view kCompoundJoiner = " + ";
constexpr std::string_view kHeightAxis = "height";
constexpr std::string_view kLocalGridPrefix = "Local Grid ";

/// The exact class: derived classes (the reverse twins among them) do not
/// answer for their base.
template <class T>
bool is_exactly(const transform& t)
{
    return t.type_descriptor() == typeid(T);
}

/// The projection's own stored name, else its class's.
std::string map_projection_name(const map_projection& p)
{
    // Both bases have a name(), so the casts choose between them: named_item's is the stored name
    // and comes first, transform's is the fallback when that string is empty.
    const std::string& stored = static_cast<const named_item&>(p).name();
    return stored.empty() ? static_cast<const transform&>(p).name() : stored;
}

/// The stored method name, else the class's default.
std::string projection_method_name(const map_projection& p)
{
    std::string stored = p.method_item::method_name();
    return stored.empty() ? static_cast<const transform&>(p).name() : stored;
}

/// The stored method authority when it has a code >= 0 and a text, else
/// "EPSG" with the class's method code.
authority projection_method_authority(const map_projection& p)
{
    authority stored = p.method_item::get_method_authority();
    // Code 0 counts as stored. A code of -1, or a code whose authority text is empty, falls
    // through to the EPSG pair, so a half-filled authority does not reach the output.
    if (stored.code() >= 0 && !stored.name().empty())
        return stored;
    return authority(std::string(keywords::epsg), p.epsg_code());
}

/// The ids a projection PARAMETER can stand for, in increasing order.
constexpr int kProjectionIds[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 25};

// True for a parameter that is set and whose value kind is not 0. write_projection and
// numeric_parameters both filter with it, so they agree on what counts as numeric; text_parameters
// tests only whether the parameter is set, and therefore also lists those of kind 0.
bool has_unit_kind(const map_projection& p, int id)
{
    return p.is_parameter_set(static_cast<pid>(id)) && p.parameter_value_kind(static_cast<pid>(id)) != 0;
}

}  // namespace

// ---- SPHEROID, PRIMEM, DATUM, GEOGCS ---------------------------------------------------

bool wkt_writer::write_ellipsoid(const datum_ellipsoid& ellipsoid, wkt_object& node) const
{
    node = keyword_node(keywords::spheroid, ellipsoid.name());
    const unit_of_measure& unit = ellipsoid.unit();
    // Mode 0 writes the axis as it is stored and adds no UNIT. The other modes divide it by the
    // unit's factor and append that UNIT further down, so the number and its unit have to change
    // together: 6378137 with a factor of 0.3048 is written as about 20925646.325.
    if (output_mode_ == 0) {
        node.add_plain_value(wkt::format_number(ellipsoid.semi_major_axis(), kPlainAxisDigits, 0));
    } else {
        // A factor at or below the threshold is replaced by 1, which keeps the division away from
        // zero and leaves the axis in its stored unit.
        const double factor = unit.factor() > kFactorThreshold ? unit.factor() : 1.0;
        node.add_plain_value(wkt::format_number(ellipsoid.semi_major_axis() / factor, kExtendedAxisDigits, 0));
    }
    const double f = ellipsoid.flattening();
    // SPHEROID carries the inverse flattening: 0.0033528107 becomes about 298.257. A sphere has
    // flattening 0 and is written as 0, because 1 / f would be infinite.
    node.add_plain_value(wkt::format_number(f == 0 ? 0.0 : 1.0 / f, kInverseFlatteningDigits, 0));
    if (output_mode_ != 0)
        add_unit(unit, node);
    add_authority(ellipsoid.get_authority(), node);
    return true;
}

std::string wkt_writer::ellipsoid_to_string(const datum_ellipsoid& ellipsoid) const
{
    return node_text([&](wkt_object& node) { return write_ellipsoid(ellipsoid, node); });
}

// The angle unit is accepted but has no effect: the longitude is held in radians and comes out in
// degrees whatever unit the caller passes. A stored 0.0407923 is written as about 2.3372.
bool wkt_writer::write_prime_meridian(const datum_meridian& meridian, const unit_of_measure& /*angle_unit*/,
                                      wkt_object& node) const
{
    node = keyword_node(keywords::primem, meridian.name());
    node.add_plain_value(balanced(meridian.longitude() / kDegreeFactor));
    add_authority(meridian.get_authority(), node);
    return true;
}

std::string wkt_writer::prime_meridian_to_string(const datum_meridian& meridian,
                                                 const unit_of_measure& angle_unit) const
{
    return node_text([&](wkt_object& node) { return write_prime_meridian(meridian, angle_unit, node); });
}

// Builds DATUM in the order name, SPHEROID, optional transformation, AUTHORITY. A null
// transformation, or one that write_transformation turns down, is left out and the datum is still
// written, so the result is true either way.
bool wkt_writer::write_datum(const geodetic_datum& datum, const transformation* t, wkt_object& node)
{
    node = keyword_node(keywords::datum, datum.datum_name());
    wkt_object child;
    write_ellipsoid(datum.get_ellipsoid(), child);
    node.add_child(child);
    if (t != nullptr && write_transformation(t, true, child))
        node.add_child(child);
    // The datum object inside the geodetic datum supplies this authority, just as datum_name()
    // supplies the node's name. The authority and name() of the geodetic datum itself belong to
    // the enclosing GEOGCS, so the two pairs must not be swapped.
    add_authority(datum.datum().get_authority(), node);
    return true;
}

std::string wkt_writer::datum_to_string(const geodetic_datum& datum, const transformation* t)
{
    return node_text([&](wkt_object& node) { return write_datum(datum, t, node); });
}

// Without children the node has just its name and authority. With them, DATUM, PRIMEM and UNIT
// follow in that order, and a transformation given here ends up inside DATUM. The same child
// variable serves DATUM and PRIMEM, which works because both writers assign a whole new node to
// it.
bool wkt_writer::write_geographic_crs(const geodetic_datum& datum, const transformation* t, wkt_object& node,
                                      bool with_children)
{
    node = keyword_node(keywords::geogcs, datum.name());
    if (with_children) {
        wkt_object child;
        write_datum(datum, t, child);
        node.add_child(child);
        write_prime_meridian(datum.get_meridian(), datum.unit(), child);
        node.add_child(child);
        add_unit(datum.unit(), node);
    }
    add_authority(datum.get_authority(), node);
    return true;
}

std::string wkt_writer::geographic_crs_to_string(const geodetic_datum& datum, const transformation* t)
{
    return node_text([&](wkt_object& node) { return write_geographic_crs(datum, t, node, true); });
}

// ---- PROJECTION and its PARAMETERs -----------------------------------------------------

bool wkt_writer::write_projection(const map_projection* p, wkt_object& parent, bool with_method) const
{
    // Unlike the writers that assign a whole node, this one appends to the parent it is given, so
    // a PROJCS keeps the GEOGCS already in it and gets PROJECTION and its PARAMETERs as direct
    // children. A null projection returns false with the parent untouched.
    if (p == nullptr)
        return false;
    if (with_method) {
        // Mode 1 puts a node with the projection's own name and authority ahead of PROJECTION,
        // which itself names the method. The two come from different lookups and can differ.
        if (output_mode_ == 1) {
            wkt_object name_node = keyword_node(keywords::projection_name, map_projection_name(*p));
            add_authority(p->get_authority(), name_node);
            parent.add_child(name_node);
        }
        wkt_object method = keyword_node(keywords::projection, projection_method_name(*p));
        add_authority(projection_method_authority(*p), method);
        parent.add_child(method);
    }
    // Looks for at least one numeric parameter before anything is appended, since the fallback
    // below applies only when the whole id list yields none.
    bool any = false;
    for (int id : kProjectionIds)
        any = any || has_unit_kind(*p, id);
    if (!any) {
        // A method without parameters of its own (the plate carrée) still
        // names its false origin: a PROJCS without PARAMETER cannot be read.
        write_projection_parameter(*p, static_cast<int>(pid::false_easting), p->false_origin().x, parent);
        write_projection_parameter(*p, static_cast<int>(pid::false_northing), p->false_origin().y, parent);
        return true;
    }
    // The id list fixes the order in which the PARAMETERs appear. An id that passes the filter may
    // still add nothing, because write_projection_parameter drops some parameters for certain
    // projection classes and variants.
    for (int id : kProjectionIds)
        if (has_unit_kind(*p, id))
            write_projection_parameter(*p, id, p->get_parameter_value(static_cast<pid>(id)), parent);
    return true;
}

std::string wkt_writer::projection_to_string(const map_projection* p) const
{
    return node_text([&](wkt_object& node) { return write_projection(p, node, true); });
}

// Works in stages: the id selects keyword, kind and sign, the kind selects the unit, then the
// value is converted and appended. Returning early from the switch is how a parameter is left out,
// so the parent gains no child and the caller gets no other signal.
void wkt_writer::write_projection_parameter(const map_projection& p, int id, double value, wkt_object& parent) const
{
    enum class kind { angle, length, scale };
    // These tests match the exact class, so a class derived from one of these gets the general
    // keywords unless it is tested by its own type.
    const bool hotine = is_exactly<hotine_oblique_mercator>(p);
    const bool mercator_class = is_exactly<mercator>(p);
    std::string_view name;
    kind k = kind::angle;
    bool negate = false;
    switch (static_cast<pid>(id)) {
    case pid::latitude_of_origin:
        // Three keywords share this id: the exact Hotine class writes a latitude of center,
        // Mercator variant 3 a latitude of false origin, and the rest a latitude of origin.
        name = hotine ? keywords::latitude_of_center
               : (mercator_class && p.variant() == 3) ? keywords::latitude_of_false_origin
                                                       : keywords::latitude_of_origin;
        break;
    case pid::longitude_of_origin:
        name = hotine ? keywords::longitude_of_center : keywords::central_meridian;
        break;
    case pid::false_easting:
        name = keywords::false_easting;
        k = kind::length;
        // Only the orientations that store the false origin negated write it
        // back with its sign turned; the reader's forms store it as given.
        negate = (is_exactly<lambert_conic_conformal_1sp_west>(p) && p.orientation() == 3) ||
                 (is_exactly<transverse_mercator_south>(p) && p.orientation() == 2);
        break;
    case pid::false_northing:
        name = keywords::false_northing;
        k = kind::length;
        // The northing is turned for the south-oriented transverse Mercator alone; the
        // west-oriented conic turns just its easting. With orientation 2 a stored northing of
        // -10000 is written as 10000.
        negate = is_exactly<transverse_mercator_south>(p) && p.orientation() == 2;
        break;
    case pid::scale_factor:
        // An exact Mercator describes its scale in one of two ways: variant 1 writes the scale
        // factor here, the other variants write standard parallel 1 instead. The standard parallel
        // case holds the opposite test, so change both together or a Mercator could end up with
        // both parameters or neither.
        if (mercator_class && p.variant() != 1)
            return;
        // For these two classes a scale of 1, within kNegligible, is left out because it scales
        // nothing. A value further from 1 is kept, so a real scale is not lost.
        if ((is_exactly<lambert_azimuthal_equal_area>(p) || is_exactly<lambert_conic_conformal_2sp>(p)) &&
            std::fabs(value - 1.0) <= kNegligible)
            return;
        name = keywords::scale_factor;
        k = kind::scale;
        break;
    case pid::standard_parallel_1:
        // The one-parallel conics and Mercator variant 1 do not write this parallel. Both conic
        // classes are listed because the test is on the exact type.
        if ((mercator_class && p.variant() == 1) || is_exactly<lambert_conic_conformal_1sp>(p) ||
            is_exactly<lambert_conic_conformal_1sp_west>(p))
            return;
        name = keywords::standard_parallel_1;
        break;
    case pid::standard_parallel_2:
        name = keywords::standard_parallel_2;
        break;
    case pid::azimuth:
        name = keywords::azimuth;
        break;
    case pid::rectified_grid_angle:
        name = keywords::rectified_grid_angle;
        break;
    case pid::extra_angle:
        name = keywords::zone_width;
        break;
    case pid::auxiliary_sphere_radius:
        name = keywords::radius_of_auxiliary_sphere;
        k = kind::length;
        break;
    case pid::origin_height:
        name = keywords::vertical_offset;
        k = kind::length;
        break;
    case pid::extra_length:
        name = keywords::accuracy;
        k = kind::length;
        break;
    default:
        // An id without a keyword adds nothing. A new parameter therefore needs a case here as
        // well as an entry in kProjectionIds before write_projection can write it.
        return;
    }

    unit_of_measure unit;
    switch (k) {
    case kind::angle:
        unit = choose_unit(p.angle_unit(), unit_of_measure::degree());
        break;
    case kind::length:
        // A length unit without a name is looked up in the catalogue; a named one is used as it
        // is. The unit chosen here both converts the value and goes out with the parameter, so the
        // two stay in step.
        unit = p.length_unit().name().empty()
                   ? unit_of_measure::find_catalogue_unit(p.length_unit(), unit_of_measure::length)
                   : p.length_unit();
        break;
    case kind::scale:
        unit = unit_of_measure::unity();
        break;
    }
    // Values arrive in base units and are divided by the unit's factor: an angle of 0.0174532925
    // in degrees becomes 1, and a length of 500000 with a factor of 0.3048 becomes about
    // 1640419.948. A factor of 1 would change nothing and a factor of 0 cannot be divided by, so
    // both skip the step; a scale has no unit to convert to.
    if (k != kind::scale && unit.factor() != 1.0 && unit.factor() != 0.0)
        value /= unit.factor();
    if (negate)
        value = -value;
    add_mode_unit_parameter(name, value, unit, parent);
}

std::string wkt_writer::projection_parameter_to_string(const map_projection& p, int id, double value) const
{
    // write_projection_parameter returns nothing, so success is read from the node: no child means
    // that the parameter was left out for this projection.
    return node_text([&](wkt_object& node) {
        write_projection_parameter(p, id, value, node);
        return !node.children().empty();
    });
}

// Replaces the contents of out with (id, value) pairs in increasing id order. It scans the full id
// range, not just kProjectionIds, and hands the values over unconverted, without the unit division
// or sign change of the PARAMETER writer. False means that the list is empty.
bool wkt_writer::numeric_parameters(const map_projection& p, std::vector<numeric_parameter>& out)
{
    out.clear();
    for (int id = 0; id < kProjectionParameterCount; ++id)
        if (has_unit_kind(p, id))
            out.emplace_back(id, p.get_parameter_value(static_cast<pid>(id)));
    return !out.empty();
}

// Like numeric_parameters, but takes any set parameter, whatever its value kind, and returns its
// text. drop_id_0 starts the scan at 1, so id 0 is missing even when it is set.
bool wkt_writer::text_parameters(const map_projection& p, std::vector<text_parameter>& out, bool drop_id_0)
{
    out.clear();
    for (int id = drop_id_0 ? 1 : 0; id < kProjectionParameterCount; ++id)
        if (p.is_parameter_set(static_cast<pid>(id)))
            out.emplace_back(id, p.get_parameter_text(static_cast<pid>(id)));
    return !out.empty();
}

// ---- PROJCS, VERT_CS, COMPD_CS ---------------------------------------------------------

bool wkt_writer::write_projected_crs(coordinate_manager* manager, const projection& definition,
                                     const geodetic_datum& datum, const transformation* t, wkt_object& node,
                                     bool with_children)
{
    // The node is cleared first, so a definition without a map projection returns false and leaves
    // an empty node, not what an earlier call put there.
    node.clear();
    const map_projection* p = definition.get_map_projection();
    if (p == nullptr)
        return false;
    // The manager's stored name wins. Otherwise the name is built from the datum and projection
    // names, as in "WGS 84 / UTM zone 32N", and stored in the manager. Writing a CRS can thus
    // change the manager, and later lookups find the same name.
    std::string name = manager != nullptr ? manager->name(crs_part::projected, false) : std::string();
    if (name.empty()) {
        name = datum.name() + std::string(kNameJoiner) + map_projection_name(*p);
        if (manager != nullptr)
            manager->set_name(crs_part::projected, name);
    }
    node = keyword_node(keywords::projcs, name);
    if (with_children) {
        wkt_object child;
        write_geographic_crs(datum, t, child, true);
        node.add_child(child);
        write_projection(p, node, true);
        // The shift grid is optional and is added only when it was written. The child variable
        // still holds the GEOGCS at this point, so adding it without that check would put a second
        // GEOGCS into the node.
        if (const shift_grid* grid = definition.get_shift_grid(); grid != nullptr && write_shift_grid(*grid, child))
            node.add_child(child);
        // The linear UNIT comes from the manager, so a PROJCS written without one has no UNIT.
        if (manager != nullptr)
            add_unit(manager->resolved_length_unit(), node);
    }
    add_authority(definition.get_authority(), node);
    return true;
}

std::string wkt_writer::projected_crs_to_string(coordinate_manager* manager, const projection& definition,
                                                const geodetic_datum& datum, const transformation* t)
{
    return node_text([&](wkt_object& node) {
        // The manager also decides the form: without it, just the name and authority are written,
        // since the linear unit would be missing from the full form.
        return write_projected_crs(manager, definition, datum, t, node, manager != nullptr);
    });
}

// Without children the node has just its name and authority. The full form adds VERT_DATUM, one
// axis and the unit, in that order; VERT_DATUM takes its name and authority from the inner datum,
// VERT_CS from the outer object.
bool wkt_writer::write_vertical_crs(const vertical_datum& datum, wkt_object& node, bool with_children) const
{
    node = keyword_node(keywords::vert_cs, datum.name());
    if (with_children) {
        wkt_object vert_datum = keyword_node(keywords::vert_datum, datum.datum_name());
        vert_datum.add_plain_value(std::string(keywords::vert_datum_2005));
        add_authority(datum.datum().get_authority(), vert_datum);
        node.add_child(vert_datum);
        // The axis direction is derived from the datum's name, not from a stored flag: a name
        // containing the depth keyword gets an axis pointing down, any other a height axis
        // pointing up. The search is case-sensitive and looks at datum_name(), not at the CRS
        // name.
        if (datum.datum_name().find(keywords::depth) != std::string::npos)
            add_axis(keywords::depth, keywords::axis_down, node);
        else
            add_axis(kHeightAxis, keywords::axis_up, node);
        add_unit(datum.unit(), node);
    }
    add_authority(datum.get_authority(), node);
    return true;
}

std::string wkt_writer::vertical_crs_to_string(const vertical_datum& datum) const
{
    return node_text([&](wkt_object& node) { return write_vertical_crs(datum, node, true); });
}

bool wkt_writer::write_compound_projected_crs(coordinate_manager* manager, const vertical_datum& vertical,
                                              const projection& definition, const geodetic_datum& datum,
                                              const transformation* t, wkt_object& node)
{
    // Needs a manager, which supplies the compound name and authority and keeps a name built here.
    // Without one the node stays empty and the result is false.
    node.clear();
    if (manager == nullptr)
        return false;
    std::string name = manager->name(crs_part::all, false);
    if (name.empty()) {
        // The built name joins up to three parts, as in "WGS 84 / UTM zone 32N + EGM96 height".
        // The projection part uses the definition's name, whereas the PROJCS inside builds its own
        // from the map projection's name, so the two texts can differ.
        name = datum.name();
        if (definition.get_map_projection() != nullptr)
            name += std::string(kNameJoiner) + definition.name();
        if (!vertical.name().empty())
            name += std::string(kCompoundJoiner) + vertical.name();
        manager->set_name(crs_part::all, name);
    }
    node = keyword_node(keywords::compd_cs, name);
    wkt_object child;
    // This call can also store a name in the manager, for the projected part. It fails only when
    // there is no map projection, which write_crs rules out before it chooses this form.
    if (write_projected_crs(manager, definition, datum, t, child, true))
        node.add_child(child);
    if (write_vertical_crs(vertical, child, true))
        node.add_child(child);
    add_authority(manager->authority(crs_part::all, false), node);
    return true;
}

std::string wkt_writer::compound_projected_crs_to_string(coordinate_manager* manager, const vertical_datum& vertical,
                                                         const projection& definition, const geodetic_datum& datum,
                                                         const transformation* t)
{
    return node_text([&](wkt_object& node) {
        return write_compound_projected_crs(manager, vertical, definition, datum, t, node);
    });
}

bool wkt_writer::write_compound_geographic_crs(coordinate_manager& manager, const vertical_datum& vertical,
                                               const geodetic_datum& datum, const transformation* t,
                                               wkt_object& node)
{
    // Same naming rule as the projected form, but without a projection part, as in "WGS 84 + EGM96
    // height". The built name is stored in the manager under crs_part::all.
    std::string name = manager.name(crs_part::all, false);
    if (name.empty()) {
        name = datum.name() + std::string(kCompoundJoiner) + vertical.name();
        manager.set_name(crs_part::all, name);
    }
    node = keyword_node(keywords::compd_cs, name);
    wkt_object child;
    const bool geographic = write_geographic_crs(datum, t, child, true);
    if (geographic)
        node.add_child(child);
    const bool vertical_written = write_vertical_crs(vertical, child, true);
    if (vertical_written)
        node.add_child(child);
    add_authority(manager.authority(crs_part::all, false), node);
    return geographic && vertical_written;
}

std::string wkt_writer::compound_geographic_crs_to_string(coordinate_manager& manager, const vertical_datum& vertical,
                                                          const geodetic_datum& datum, const transformation* t)
{
    return node_text(
        [&](wkt_object& node) { return write_compound_geographic_crs(manager, vertical, datum, t, node); });
}

// ---- FITTED_CS and the engineering PARAM_MT ------------------------------------------

bool wkt_writer::write_fitted_crs(coordinate_manager* manager, const engineering_datum& datum, const wkt_object& base,
                                  wkt_object& node)
{
    node.clear();
    // Three sources are tried in turn: the manager's name, the engineering datum's own, and one
    // derived from the grid's parameters. Just the derived one is stored back in the manager.
    std::string name = manager != nullptr ? manager->name(crs_part::engineering, false) : std::string();
    if (name.empty())
        name = datum.name();
    if (name.empty()) {
        name = local_grid_default_name(datum);
        if (manager != nullptr)
            manager->set_name(crs_part::engineering, name);
    }
    // The grid is written before the node gets its keyword, so a missing grid or an unsupported
    // method returns false and leaves the node empty. Since the node is cleared at the start, base
    // must not refer to the same object.
    wkt_object grid_node;
    if (!write_local_grid(datum.grid(), grid_node))
        return false;
    node = keyword_node(keywords::fitted_cs, name);
    // Mode 1 alone adds a DATUM with the engineering datum's name and authority. The grid and then
    // the base CRS follow in every mode.
    if (output_mode_ == 1) {
        wkt_object datum_node = keyword_node(keywords::datum, datum.datum_name());
        add_authority(datum.datum().get_authority(), datum_node);
        node.add_child(datum_node);
    }
    node.add_child(grid_node);
    node.add_child(base);
    return true;
}

std::string wkt_writer::fitted_crs_to_string(coordinate_manager* manager, const engineering_datum& datum,
                                             const wkt_object& base)
{
    return node_text([&](wkt_object& node) { return write_fitted_crs(manager, datum, base, node); });
}

bool wkt_writer::write_local_grid(const engineering_grid* grid, wkt_object& node) const
{
    // Fails for a null grid or a method other than one-point and two-point. The result is built in
    // a local node and moved out at the end, so a failed call leaves the caller's node as it was.
    if (grid == nullptr)
        return false;
    const std::int32_t method = grid->method();
    if (method != local_grid_one_point && method != local_grid_two_points)
        return false;
    wkt_object out = keyword_node(keywords::param_mt, std::string(keywords::engineering));
    const vertex& local = grid->local_origin();
    const vertex& map = grid->map_origin();
    add_number_parameter(keywords::x_local, local.x, out);
    add_number_parameter(keywords::y_local, local.y, out);
    add_number_parameter(keywords::z_local, local.z, out);
    add_number_parameter(keywords::x_global, map.x, out);
    add_number_parameter(keywords::y_global, map.y, out);
    add_number_parameter(keywords::z_global, map.z, out);
    // The two methods share the origin pair above and differ from here on. One point needs its
    // rotation and scale spelled out, as two azimuths and two scales; the azimuths are held in
    // radians and written in degrees, so 1.5707963 becomes 90.
    if (method == local_grid_one_point) {
        const unit_of_measure degree = unit_of_measure::degree();
        add_unit_parameter(keywords::azimuth_local, grid->local_azimuth() * kDegreesPerRadian, degree, out);
        add_unit_parameter(keywords::azimuth_global, grid->map_azimuth() * kDegreesPerRadian, degree, out);
        const vertex scales = normalised_scales(grid->local_scales());
        add_number_parameter(keywords::x_scale, scales.x, out);
        add_number_parameter(keywords::y_scale, scales.y, out);
    } else {
        // Two points write a second point pair instead of azimuths and scales, because two pairs
        // already fix a rotation and a scale in the plane. The second pair has no z.
        const vertex& local_2 = grid->local_point_2();
        const vertex& map_2 = grid->map_point_2();
        add_number_parameter(keywords::x_local_to, local_2.x, out);
        add_number_parameter(keywords::y_local_to, local_2.y, out);
        add_number_parameter(keywords::x_global_to, map_2.x, out);
        add_number_parameter(keywords::y_global_to, map_2.y, out);
    }
    node = std::move(out);
    return true;
}

std::string wkt_writer::local_grid_to_string(const engineering_grid* grid) const
{
    return node_text([&](wkt_object& node) { return write_local_grid(grid, node); });
}

std::string wkt_writer::local_grid_default_name(const engineering_datum& datum) const
{
    // The name is a hash of the grid's own WKT, so equal text gives an equal name. Any change to
    // the keywords, the number format, the parameter order or the erased words changes the names
    // that are generated.
    std::string text = local_grid_to_string(datum.grid());
    // The words every engineering PARAM_MT shares are dropped, so the name
    // hashes what tells one grid from another.
    static constexpr std::string_view kErased[] = {
        keywords::parameter, keywords::param_mt, keywords::open_bracket, keywords::close_bracket, "local", "global",
        "scale", keywords::rotation, keywords::joiner, keywords::engineering, keywords::quote, keywords::comma};
    // Each search resumes where the last word was cut out. The words must not be empty: find would
    // match an empty one at the same place again and again, and the loop would not end.
    for (std::string_view word : kErased)
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
            text.erase(at, word.size());
    // 32-bit FNV-1a: start from the offset basis, then for each byte XOR first and multiply by the
    // prime second. The product wraps modulo 2^32, which unsigned arithmetic defines. An empty
    // text would keep the starting value, 811c9dc5 in hex.
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        // Plain char may be signed; without the cast a byte above 127 would be sign-extended and
        // give another hash on such platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // Eight hex digits and the terminating null. The format pads with zeros, so a hash of 0x1a2b
    // is written as 00001a2b and the names keep one length.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
    return std::string(kLocalGridPrefix) + hex;
}

}  // namespace Zav::geo2::wkt
