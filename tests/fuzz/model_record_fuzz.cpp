// Fuzz target of the geoid and shift model records: any bytes are read as a
// model definition by both records, converted into grid model parameters and
// written back. A geoid record that parses must write a text that parses
// again. Only the id reader's parse error is an expected exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "geo2/catalogues/geoid_model_info.h"
#include "geo2/catalogues/shift_model_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Zav::geo2::wkt::geoid_model_info geoid;
        if (geoid.parse_text(text)) {
            (void)geoid.to_grid_model_parameters();
            Zav::geo2::wkt::geoid_model_info again;
            if (!again.parse_text(geoid.to_wkt()))
                std::abort();
        }
    } catch (const std::runtime_error&) {
    }
    try {
        Zav::geo2::wkt::shift_model_info shift;
        if (shift.parse(text)) {
            (void)shift.to_grid_model_parameters();
            (void)shift.to_wkt();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
