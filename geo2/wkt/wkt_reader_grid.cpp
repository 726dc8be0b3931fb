// Grid-file shifts in WKT: the grid shift model PARAM_MT read into a shift
// grid (a PROJCS's correction grid, or the middle of a CONCAT_MT), and the
// CONCAT_MT that wraps such a grid between two projections (OSTN style)
// read into a grid transformation.
#include <cmath>

#include "foundation/text/string_compare.h"
#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/models/model_keys.h"
#include "geo2/engine/models/shift_grid.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/model_file_name.h"
#include "geo2/wkt/wkt_node_helpers.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2::wkt {
namespace {

// Coordinate kinds of a grid: projected metres, geographic degrees.
constexpr std::uint16_t kTopocentricKind = 0x1014;
constexpr std::uint16_t kGeographicKind = 0x212;
// Value kinds: a position shift, a height shift.
constexpr std::uint16_t kPositionValues = 15;
constexpr std::uint16_t kHeightValues = 240;
// The accuracy that stands for "none".
constexpr double kNoAccuracy = -1.0;

// Words of projection methods inside a CONCAT_MT.
constexpr std::string_view kProjectionWords[] = {keywords::mercator, keywords::lambert, keywords::stereographic,
                                                 keywords::new_zealand, keywords::cassini, keywords::tangent};
constexpr std::string_view kOstn15 = "ostn15";
constexpr std::string_view kOstn02 = "ostn02";

// The search is case-sensitive, so the caller passes the name through lower_case first. A word
// counts anywhere in the name, not just at its start.
bool is_projection_method(const std::string& lower_name)
{
    for (std::string_view word : kProjectionWords) {
        if (lower_name.find(word) != std::string::npos)
            return true;
    }
    return false;
}

// A grid counts as one of the named variants only when its x file and its y file both carry the
// word; a match in one file alone does not select it.
bool both_contain(const shift_grid& grid, std::string_view word)
{
    return str_contains(grid.x_file(), std::string(word), true) &&
           str_contains(grid.y_file(), std::string(word), true);
}

bool is_file_parameter(const std::string& name)
{
    constexpr std::string_view suffix = "_file";
    // The size test has to come first: for a name shorter than the suffix, such as "file" with 4
    // characters against 5, the unsigned subtraction would wrap and compare would throw
    // std::out_of_range.
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Values are collected in locals and stored in the grid only after the last parameter has been
// accepted, so a return of false leaves the caller's grid as it was. read_grid_transformation
// relies on this when it carries on after a failed model.
bool wkt_reader::read_grid_shift_model(const wkt_object& node, shift_grid& grid)
{
    if (node.value_count() == 0 || !is_horizontal_offset_model(node.name_text()))
        return false;
    const parameter_list parameters = read_parameters(node);
    if (parameters.empty())
        return false;

    // Names read from data are checked before anything looks for them.
    for (const parameter_entry& entry : parameters) {
        // A refused name fails the whole model before any parameter has been interpreted, and the
        // reason goes into the reader's messages.
        if (is_file_parameter(entry.name) && !model_file_name_accepted(entry.value)) {
            append(model_file_name_refused(entry.value));
            return false;
        }
    }

    // The locals start from what the grid already holds, so a parameter missing from the node
    // keeps the earlier setting. The scales are the exception: they start at 1, and a missing
    // factor therefore resets its axis.
    std::uint16_t value_kind = grid.value_kind();
    std::uint16_t coordinate_kind = grid.coordinate_kind();
    int interpolation = grid.interpolation();
    int format = grid.grid_format();
    std::string x_file = grid.x_file(), y_file = grid.y_file(), height_file = grid.height_file();
    shift::scale_triple scales{1.0, 1.0, 1.0};

    for (const parameter_entry& entry : parameters) {
        const std::string& name = entry.name;
        const std::string& value = entry.value;
        const auto required = [&]() { return !value.empty(); };
        if (begins_with(name, keywords::coordinates)) {
            if (value == keywords::topocentric)
                coordinate_kind = kTopocentricKind;
            else if (value == keywords::geographic)
                coordinate_kind = kGeographicKind;
            else
                return false;
        } else if (contains(name, keywords::difference_file)) {
            // The value kind follows the last file parameter in the list: a geoid model file after
            // a difference file turns it into a height grid, and the other way round.
            value_kind = kPositionValues;
            const bool x = begins_with(name, keywords::easting_difference_file) ||
                           begins_with(name, keywords::longitude_difference_file);
            const bool y = begins_with(name, keywords::northing_difference_file) ||
                           begins_with(name, keywords::latitude_difference_file);
            const bool both = begins_with(name, keywords::easting_and_northing_difference_file) ||
                              begins_with(name, keywords::latitude_and_longitude_difference_file);
            // Only the recognised prefixes demand a value. Another name containing the difference
            // file keyword sets the value kind but stores no file.
            if ((x || y || both) && !required())
                return false;
            if (x || both)
                x_file = value;
            if (y || both)
                y_file = value;
        } else if (begins_with(name, keywords::geoid_model_file)) {
            if (!required())
                return false;
            value_kind = kHeightValues;
            height_file = value;
        } else if (begins_with(name, keywords::interpolation_method)) {
            if (!required())
                return false;
            interpolation = interpolation_from_name(value);
        } else if (begins_with(name, keywords::file_format)) {
            if (!required())
                return false;
            format = grid_format_from_name(value);
        } else if (begins_with(name, keywords::x_factor) || begins_with(name, keywords::y_factor) ||
                   begins_with(name, keywords::z_factor)) {
            if (!required())
                return false;
            // The enclosing branch admits just the three factor names, so what is neither x nor y
            // must be z, at index 2.
            const std::size_t axis = begins_with(name, keywords::x_factor) ? 0
                                     : begins_with(name, keywords::y_factor) ? 1
                                                                             : 2;
            scales[axis] = to_double(value);
        }
    }

    // Nothing below can reject the model any more, so the grid receives its settings together.
    grid.set_value_kind(value_kind);
    grid.set_coordinate_kind(coordinate_kind);
    grid.set_interpolation(interpolation);
    grid.set_grid_format(format);
    grid.set_x_file(x_file);
    grid.set_y_file(y_file);
    grid.set_height_file(height_file);
    grid.set_scales(scales);
    return true;
}

// The flag and the result together tell three cases apart: false with present unset means there is
// no correction grid, false with present set means one was found but could not be read, and true
// means the grid is filled.
bool wkt_reader::find_correction_grid(const wkt_object& projcs, shift_grid& grid, bool& present)
{
    present = false;
    for (const wkt_object& child : projcs.children()) {
        if (!child.is_keyword(keywords::param_mt) || child.value_count() == 0 ||
            !is_horizontal_offset_model(child.name_text()))
            continue;
        // Set before the read, so that a model that fails is still reported as present. The first
        // matching child decides; later ones are not looked at.
        present = true;
        return read_grid_shift_model(child, grid);
    }
    return false;
}

// Collects two projections and a shift grid from the children of a CONCAT_MT and builds the
// transformation only when all three were found. Unusable children are skipped rather than ending
// the read, so a failure shows up at the final test. On failure t keeps what it held.
bool wkt_reader::read_grid_transformation(const wkt_object& node_in, std::unique_ptr<transformation>& t)
{
    const wkt_object& node = descend(node_in);
    std::unique_ptr<map_projection> before;
    std::unique_ptr<map_projection> after;
    shift_grid grid;
    bool grid_read = false;
    bool accuracy_given = false;
    double accuracy = 0.0;
    authority method_authority;
    bool authority_given = false;

    if (node.is_keyword(keywords::concat_mt)) {
        unit_of_measure linear_unit;
        if (const wkt_object* unit_node = first_child(node, keywords::unit)) {
            // An unusable UNIT falls back to a default-constructed unit and reading goes on,
            // whereas a GEOGCS with such a UNIT is refused.
            if (!read_usable_unit(*unit_node, linear_unit))
                linear_unit = unit_of_measure();
        }
        const unit_of_measure degree = unit_of_measure::degree();
        for (const wkt_object& child : node.children()) {
            // Both keywords are treated alike here: a projection's place before or after the grid
            // comes from its order among the children, not from its keyword.
            const bool method_node = child.is_keyword(keywords::param_mt) || child.is_keyword(keywords::inverse_mt);
            if (!method_node || child.value_count() == 0)
                continue;
            const std::string method = child.name_text();
            if (is_projection_method(lower_case(method))) {
                const parameter_list parameters = read_parameters(child);
                if (parameters.empty())
                    continue;
                const double a = parameter_value(find_parameter(parameters, keywords::semi_major),
                                                 unit_of_measure::metre());
                const double b = parameter_value(find_parameter(parameters, keywords::semi_minor),
                                                 unit_of_measure::metre());
                // A figure of no size, or a prolate one, would poison the grid's
                // projections; such a projection is not built.
                if (!(a > 0 && b > 0 && b <= a && std::isfinite(a))) {
                    // The condition is negated as a whole so that a NaN axis, which fails every
                    // comparison, also ends up here. b needs no finite test because b <= a bounds
                    // it. With a = 6378137 and b = 6356752 the figure passes; swapped, it is
                    // refused.
                    append("Invalid ellipsoid parameters. ");
                    continue;
                }
                const datum_ellipsoid figure(method, ellipsoid::from_semi_minor_axis(a, b));
                std::unique_ptr<map_projection> projection =
                    create_projection(figure, method, parameters, degree, linear_unit);
                if (!projection)
                    continue;
                authority projection_authority = projection->get_authority();
                if (read_authority(child, projection_authority))
                    projection->set_authority(projection_authority);
                // The first projection built goes before the grid and the second after it. A third
                // is dropped at the end of this pass.
                if (!before)
                    before = std::move(projection);
                else if (!after)
                    after = std::move(projection);
            } else if (is_horizontal_offset_model(method)) {
                if (!read_grid_shift_model(child, grid)) {
                    append("Grid shift was present, but could not be created.");
                    continue;
                }
                grid_read = true;
                const parameter_list parameters = read_parameters(child);
                // The presence test keeps a written accuracy of 0 apart from a missing one, since
                // the variable also starts at 0.
                if (has_parameter(parameters, keywords::transformation_accuracy)) {
                    accuracy_given = true;
                    accuracy = parameter_value(find_parameter(parameters, keywords::transformation_accuracy));
                }
                // The read stands on the left of the || so that it runs for each grid model; the
                // other way round, it would be skipped once an authority had been found.
                authority_given = read_authority(child, method_authority) || authority_given;
            }
        }
    }

    if (before && after && grid_read) {
        // The ostn15 test comes first and wins if the file names contain both words. Files with
        // neither word still give a transformation, with variant 0.
        const int variant = both_contain(grid, kOstn15)   ? grid_variant_ostn15
                            : both_contain(grid, kOstn02) ? grid_variant_ostn02
                                                          : 0;
        // The constructor gets plain pointers, so ownership stays here: both projections and the
        // grid are destroyed when this function returns.
        auto built = std::make_unique<transformation_grid>(variant, before.get(), &grid, after.get());
        if (accuracy_given && accuracy != kNoAccuracy)
            built->set_accuracy(accuracy, false);
        if (authority_given)
            built->set_method_authority(method_authority);
        t = std::move(built);
        return true;
    }
    // A node that is not a CONCAT_MT also arrives here, with nothing collected.
    append("Construction of grid transformation failed. ");
    return false;
}

}  // namespace Zav::geo2::wkt
