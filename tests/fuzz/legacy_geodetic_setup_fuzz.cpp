// Fuzz target of the legacy geodetic setup block as it arrives from the
// survey configuration or from shared memory: any bytes (cut or zero-padded
// to the block's 3080) are counted, checked for usable datums and height
// models, turned into spheroids, and points are converted on them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/geodetic_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sGeodeticSetup setup;
    std::memset(static_cast<void*>(&setup), 0, sizeof setup);
    std::memcpy(static_cast<void*>(&setup), data, size < sizeof setup ? size : sizeof setup);

    const int datums = CountSetupDatums(&setup);
    (void)CountSetupShifts(&setup);
    (void)UsesHeightModel(&setup);
    (void)UsesHeightModel(&setup.MeanWaterLevel);
    for (int i = 0; i < datums; ++i) {
        if (!IsUsableDatumEntry(&setup, i))
            continue;
        CSpheroid spheroid(setup.DatumEntries[i]);
        std::ostringstream text;
        spheroid.Print(text);
        (void)spheroid.IsWGS84();
        CGeographicPoint geographic(&spheroid);
        geographic.SetLatitude(setup.ProjectionParameters[0]);
        geographic.SetLongitude(setup.ProjectionParameters[1]);
        geographic.SetHeight(setup.ProjectionParameters[2]);
        const CCartesianPoint cartesian(geographic);
        const CGeographicPoint back(cartesian);
        text << back << cartesian;
    }
    return 0;
}
