// PROJCS nodes: the geographic CRS they stand on, the map projection the
// projection factory builds from the PROJECTION name and the PARAMETER list,
// the linear unit, an optional correction grid and the projected system's
// names, all handed to the coordinate manager, which holds one projection.
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/base/geo_error.h"
#include "geo2/engine/models/shift_grid.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/projection_factory.h"
#include "geo2/wkt/wkt_reader.h"

namespace Zav::geo2::wkt {

bool wkt_reader::create_projected_crs(const const_wkt_object_node& node, std::string& name,
                                      coordinate_manager& manager)
{
    return create_projected_crs(editable_node(node), name, manager);
}

bool wkt_reader::create_projected_crs(const wkt_object& node_in, std::string& name, coordinate_manager& manager)
{
    const wkt_object& node = node_in.is_root() && !node_in.children().empty() ? node_in.children().front() : node_in;
    if (!node.is_keyword(keywords::projcs)) {
        append("Not of type proj_cs. ");
        return false;
    }

    // Only the first GEOGCS counts; without one the system read before (for
    // example by the enclosing COMPD_CS) carries the projection.
    unit_of_measure angle_unit;
    bool own_geographic = false;
    if (const wkt_object* geogcs = first_child(node, keywords::geogcs)) {
        own_geographic = true;
        if (!create_geographic_crs(*geogcs, name, angle_unit, manager)) {
            append("Geographic CRS failure inside a Projected CRS. ");
            return false;
        }
    }
    const geodetic_datum* datum = manager.find_geodetic_datum(name);
    if (datum == nullptr) {
        append("Not of type proj_cs. ");
        return false;
    }
    // A bare PROJCS reads its angles in the unit of the system it stands on;
    // an unnamed unit would take degrees (or grads) for radians.
    if (!own_geographic)
        angle_unit = datum->unit();

    std::unique_ptr<map_projection> projection = read_projection(datum->get_ellipsoid(), angle_unit, node);
    if (!projection) {
        append("Projection could not be created. ");
        return false;
    }
    const unit_of_measure linear_unit = projection->length_unit();
    manager.set_map_projection(std::move(projection));
    manager.set_length_unit(unit_of_measure::resolve(linear_unit, unit_of_measure::length));

    shift_grid grid;
    bool present = false;
    if (find_correction_grid(node, grid, present))
        manager.set_shift_grid(grid);
    else if (present)
        append("Correction grid shift was present, but could not be created.");

    manager.set_name(node.name_text());
    manager.set_name(crs_part::projected, node.name_text());
    authority projected_authority;
    if (read_authority(node, projected_authority))
        manager.set_authority(crs_part::projected, projected_authority);
    return true;
}

std::unique_ptr<map_projection> wkt_reader::read_projection(const datum_ellipsoid& ellipsoid,
                                                            const unit_of_measure& angle_unit,
                                                            const wkt_object& projcs)
{
    const parameter_list parameters = read_parameters(projcs);
    if (parameters.empty() || projcs.children().empty())
        return nullptr;
    const wkt_object* method = first_child(projcs, keywords::projection);
    if (method == nullptr || method->value_count() == 0)
        return nullptr;
    unit_of_measure linear_unit = unit_of_measure::metre();
    if (const wkt_object* unit_node = first_child(projcs, keywords::unit)) {
        if (!read_usable_unit(*unit_node, linear_unit))
            linear_unit = unit_of_measure::metre();
    }

    std::unique_ptr<map_projection> projection =
        create_projection(ellipsoid, method->name_text(), parameters, angle_unit, linear_unit);
    if (!projection)
        return nullptr;
    // PROJECTION itself passes the PROJECTION_NAME test, so whichever of the
    // two comes first names the projection.
    if (const wkt_object* naming = first_child(projcs, keywords::projection_name)) {
        projection->set_name(naming->name_text());
        authority method_authority = projection->get_authority();
        if (read_authority(*naming, method_authority))
            projection->set_authority(method_authority);
    }
    return projection;
}

std::unique_ptr<map_projection> wkt_reader::create_projection(const datum_ellipsoid& ellipsoid,
                                                              const std::string& method,
                                                              const parameter_list& parameters,
                                                              const unit_of_measure& angle_unit,
                                                              const unit_of_measure& linear_unit)
{
    std::unique_ptr<map_projection> projection;
    try {
        const unit_of_measure unity = unit_of_measure::unity();
        projection = projection_factory(ellipsoid, method, parameters, angle_unit, linear_unit, unity).create();
    } catch (const geo_error& e) {
        append(e.what());
        append(" ");
    }
    if (!projection) {
        append("Projection could not be created. ");
        return nullptr;
    }
    projection->set_name(method);
    projection->set_angle_unit(angle_unit);
    projection->set_length_unit(linear_unit);
    return projection;
}

}  // namespace Zav::geo2::wkt
