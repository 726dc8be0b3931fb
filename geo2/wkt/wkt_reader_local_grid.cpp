// Local engineering grids in WKT: the PARAM_MT["engineering", ...] that fits
// a grid to the map by one or two common points, and the FITTED_CS that puts
// such a grid over the systems it holds and becomes the manager's
// engineering datum.
#include "geo2/engine/datums/engineering_datum.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/engine/operations/tolerances.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/local_grid.h"

namespace Zav::geo2::wkt {
namespace {

// Degrees to radians as the dialect has always converted them.

double number(const parameter_list& parameters, std::string_view key)
{
    return wkt_reader::to_double(wkt_reader::find_parameter(parameters, key).value);
}

bool is_engineering_param_mt(const wkt_object& node)
{
    return node.is_keyword(keywords::param_mt) && node.value_count() > 0 && node.name_text() == keywords::engineering;
}

}  // namespace

// Fits the grid by two points when the list holds x_local_to, otherwise by one point with scales
// and azimuths. The grid is changed only after the node type and the parameter count have passed.
bool wkt_reader::read_engineering_grid(const wkt_object& node, engineering_grid& grid)
{
    if (!is_engineering_param_mt(node)) {
        append("Not of type param_mt and name of engineering grid. ");
        return false;
    }
    const parameter_list parameters = read_parameters(node);
    if (parameters.size() < 2) {
        append("Not enough parameters in engineering grid. ");
        return false;
    }
    const vertex local{number(parameters, keywords::x_local), number(parameters, keywords::y_local),
                       number(parameters, keywords::z_local)};
    const vertex global{number(parameters, keywords::x_global), number(parameters, keywords::y_global),
                        number(parameters, keywords::z_global)};
    if (!has_parameter(parameters, keywords::x_local_to)) {
        // Scales from the list go to the local side, while the map side stays at 1 and z is
        // unscaled.
        const vertex local_scales{number(parameters, keywords::x_scale), number(parameters, keywords::y_scale), 1.0};
        const vertex map_scales{1.0, 1.0, 1.0};
        // A local rotation is passed as the second angle with the first at 0, so 30 here gives the
        // same call as azimuth_local 0 and azimuth_global 30. The division turns degrees into
        // radians.
        if (has_parameter(parameters, keywords::local_rotation)) {
            grid.define_by_one_point(local, global, local_scales, map_scales, 0.0,
                                     number(parameters, keywords::local_rotation) / kDegreesPerRadian);
        } else {
            grid.define_by_one_point(local, global, local_scales, map_scales,
                                     number(parameters, keywords::azimuth_local) / kDegreesPerRadian,
                                     number(parameters, keywords::azimuth_global) / kDegreesPerRadian);
        }
    } else {
        // The second points are given height 0; just the first pair takes z from the list.
        const vertex local_to{number(parameters, keywords::x_local_to), number(parameters, keywords::y_local_to), 0.0};
        const vertex global_to{number(parameters, keywords::x_global_to), number(parameters, keywords::y_global_to),
                               0.0};
        grid.define_by_two_points(local, local_to, global, global_to);
    }
    authority own = grid.get_authority();
    if (read_authority(node, own))
        grid.set_authority(own);
    return true;
}

// Reads the systems a FITTED_CS holds into the manager, then sets the engineering datum from its
// fit. The children may come in any order, because the fit and DATUM nodes are just remembered in
// the loop and used after it.
bool wkt_reader::create_fitted_crs(const wkt_object& node, std::string& name, coordinate_manager& manager)
{
    if (!node.is_keyword(keywords::fitted_cs))
        return false;
    // An empty node counts as success and leaves manager and name untouched.
    if (node.children().empty())
        return true;

    bool result = true;
    const wkt_object* fit = nullptr;
    const wkt_object* datum_node = nullptr;
    for (const wkt_object& child : node.children()) {
        if (limit_reached_)
            break;
        if (child.is_keyword(keywords::projcs)) {
            // The call stands left of && so that a child is still read after an earlier one
            // failed; swapping the operands would skip it.
            result = create_projected_crs(child, name, manager) && result;
        } else if (child.is_keyword(keywords::compd_cs)) {
            result = create_compound_crs(child, name, manager) && result;
        } else if (child.is_keyword(keywords::geogcs)) {
            unit_of_measure angle_unit;
            result = create_geographic_crs(child, name, angle_unit, manager) && result;
        } else if (child.is_keyword(keywords::vert_cs)) {
            result = create_vertical_crs(child, name, manager) && result;
        } else if (is_engineering_param_mt(child)) {
            fit = &child;
        } else if (child.is_keyword(keywords::datum)) {
            datum_node = &child;
        }
    }
    // Reaching the limit fails the whole node, even if the children read so far succeeded.
    if (limit_reached_)
        return false;
    // Without a fit the result is that of the systems read above, and no engineering datum is set.
    if (fit == nullptr || !result)
        return result;

    engineering_grid grid;
    if (!read_engineering_grid(*fit, grid))
        return false;
    engineering_datum datum(node.name(), grid);
    if (datum_node != nullptr) {
        datum.set_datum_name(datum_node->name());
        read_datum_authority(*datum_node, datum);
    }
    // Reached after the fit has been read in full, so a fit that fails sets no datum.
    manager.set_engineering_datum(datum);
    return true;
}

}  // namespace Zav::geo2::wkt
