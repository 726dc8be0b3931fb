// Fuzz target of the projection parameters as a WKT reader or the EPSG
// dataset hands them over: each input line "id text" sets one numbered
// parameter of a transverse Mercator (with or without notification), which
// then projects and unprojects a few points and answers its convergence and
// scale. Only the library's own errors may leave; nothing may crash, hang
// or leak.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "foundation/text/string_conversion.h"
#include "geo2/base/geo_error.h"
#include "geo2/engine/operations/projection_operation.h"
#include "geo2/engine/projections/projection.h"
#include "geo2/engine/projections/transverse_mercator.h"

using namespace Zav::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    transverse_mercator tm(datum_ellipsoid(), {0.05, 0, 0}, {500000, 0, 0}, 0.9996);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto blank = line.find(' ');
        const std::string head = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        const auto id = static_cast<projection_parameter_id_t>(::str_to_int(head, -1));
        tm.set_parameter_text(id, rest, (rest.size() & 1) != 0);
        (void)tm.get_parameter_text(id);
        (void)tm.is_parameter_set(id);
    }
    tm.parameters_changed();
    const auto reverse = tm.inverse();
    const vertex points[] = {{0.1, 0.5, 0}, {1.7, -0.2, 0}, {-3.0, 1.5707963267948966, 0}, {0.05, 0, 0}};
    for (const vertex& p : points) {
        try {
            vertex grid, back;
            tm.apply(grid, p);
            reverse->apply(back, grid);
            (void)tm.meridian_convergence(p);
            (void)tm.point_scale_factors(p);
            (void)tm.line_scale_factor(p, {p.x + 0.01, p.y, 0});
        } catch (const geo_error&) {
            // a point outside the projection
        }
    }
    projection definition("fuzz");
    definition.set_map_projection(tm);
    if (operation* op = definition.get_operation()) {
        try {
            (void)op->forward(coordinate_point("WGS 84", kind_geographic_radians, {0.1, 0.5, 0}));
        } catch (const geo_error&) {
        }
    }
    return 0;
}
