// Fuzz target of the WKT reader: any text is parsed into a tree and read into
// a coordinate manager with its operation network built, and through the
// transform-manager entry. The reader must answer true, or false with a
// message that says why; it must never throw, crash or run away.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/crs/transform_manager.h"
#include "geo2/crs/wkt/wkt_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Zav::geo2::wkt::wkt_object document(text);

    Zav::geo2::wkt::wkt_reader reader;
    Zav::geo2::coordinate_manager manager;
    if (!reader.create_survey_crs(document, manager, true) && reader.message().empty())
        std::abort();

    Zav::geo2::transform_manager managers;
    Zav::geo2::wkt::wkt_reader second;
    const bool added = second.create_survey_crs(document, managers, false);
    if (added != (managers.size() == 1))
        std::abort();
    return 0;
}
