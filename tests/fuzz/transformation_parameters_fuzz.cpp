// Fuzz target of the transformation parameters as a WKT reader hands them
// over: each input line "id text" sets one numbered parameter of a matrix
// definition, which is then completed, reversed and built into its transform
// and operation; the input read as WKT gives its AUTHORITY nodes. Nothing may
// crash or leak.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "foundation/text/string_conversion.h"
#include "geo2/base/geo_error.h"
#include "geo2/base/wkt/const_wkt_object.h"
#include "geo2/engine/operations/reading_support.h"
#include "geo2/engine/operations/transformation_matrix.h"

using namespace Zav::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    transformation_matrix definition({1, 2, 3}, {0.1, 0.2, 0.3}, 1.5, unit_of_measure::metre(),
                                     unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), 1, 0);
    std::istringstream lines(text);
    std::string line;
    parameter_list parameters;
    while (std::getline(lines, line)) {
        const auto blank = line.find(' ');
        const std::string head = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        const int id = ::str_to_int(head, -1);
        definition.set_parameter_text(static_cast<transformation_parameter_id_t>(id), rest, (id & 1) != 0);
        (void)definition.get_parameter_text(static_cast<transformation_parameter_id_t>(id));
        parameters.push_back({head, rest, unit_of_measure(::str_to_double(rest, 1.0), 2)});
    }
    for (const auto& p : parameters)
        (void)value_in(parameter(parameters, p.name), unit_of_measure::degree());
    definition.complete_units();
    definition.reverse();
    (void)definition.epsg_code();
    (void)definition.method_name();
    try {
        const auto op = definition.create_operation();
        (void)op->clone();
    } catch (const geo_error&) {
        // a singular matrix is refused
    }

    const wkt::const_wkt_object document(text);
    authority found;
    if (const auto* first = document.first_child()) {
        (void)read_authority(*first, found);
        (void)find_authority(static_cast<const wkt::const_wkt_object_node&>(*first), found);
    }
    return 0;
}
