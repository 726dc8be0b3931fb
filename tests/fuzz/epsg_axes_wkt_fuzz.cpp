// Fuzz target of the AXIS text the EPSG accessor reads out of a
// coordinate-system name (a dataset text: sentences of key ':' value with
// ", " lists). The accessor is closed, so only the text handling runs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "geo2/base/wkt/wkt_object.h"
#include "geo2/epsg/epsg_dataset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Zav::geo2::epsg_dataset dataset{std::string()};
    const std::string name(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::int64_t unit = -1;
    const std::string axes = dataset.axes_wkt(name, unit, error);
    // Whatever the name, the nodes form a list the WKT tree reads.
    if (!axes.empty()) {
        Zav::geo2::wkt::wkt_object tree;
        (void)tree.parse("[" + axes.substr(0, axes.size() - 1) + "]");
    }
    return 0;
}
