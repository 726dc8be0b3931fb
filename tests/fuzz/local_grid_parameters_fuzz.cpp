// Fuzz target of the local grid parameters as a WKT reader hands them over:
// each input line "id text" sets one numbered parameter of an engineering
// grid (with or without notification, by the line's length); then the grid
// is solved, applied forward and back and its texts read. Nothing may throw,
// crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "foundation/text/string_conversion.h"
#include "geo2/engine/operations/local_grid.h"

using namespace Zav::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    engineering_grid grid;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto blank = line.find(' ');
        const std::string head = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        const auto id = static_cast<local_grid_parameter_id_t>(::str_to_int(head, -1));
        if (head == "solve") {
            grid.solve_parameters(::str_to_int(rest, 0));
            continue;
        }
        grid.set_parameter_text(id, rest, (rest.size() & 1) != 0);
        (void)grid.get_parameter_text(id);
        (void)grid.get_parameter_value(id);
        (void)grid.is_parameter_set(id);
    }
    const auto reverse = grid.inverse();
    vertex local, back;
    grid.apply(local, {438000, 5827000, 12});
    reverse->apply(back, local);
    const auto twice = reverse->inverse();
    (void)twice->tag();
    return 0;
}
