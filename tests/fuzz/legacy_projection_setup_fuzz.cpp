// Fuzz target of the projection section of the legacy geodetic setup block
// (type, local-grid kind, options and the two parameter blocks, as they come
// from the survey configuration or from shared memory): any bytes, cut or
// zero-padded to the block, make a projection through the factory, which
// then converts a few points both ways, answers its numeric and closed
// queries and prints its parameters. Every loop must end and nothing may
// trap, whatever numbers the block holds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/geodetic_setup.h"
#include "legacy_geodesy/projections/projection.h"
#include "legacy_geodesy/projections/projection_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sGeodeticSetup setup;
    std::memset(static_cast<void*>(&setup), 0, sizeof setup);
    std::memcpy(static_cast<void*>(&setup), data, size < sizeof setup ? size : sizeof setup);

    CSpheroid spheroid("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    const std::unique_ptr<CProjection> projection(CreateProjectionFromSetup(&setup, &spheroid));
    if (projection == nullptr)
        return 0;

    // Points taken from the block's own numbers, and one ordinary point.
    const double* p = setup.ProjectionParameters;
    const double* g = setup.LocalGridParameters;
    const double latitudes[] = {p[0], 0.9, p[7]};
    const double longitudes[] = {p[1], 0.05, g[11]};
    CGridPoint grid(&spheroid);
    CGridPoint previous(&spheroid);
    CGeographicPoint back(&spheroid);
    for (int i = 0; i < 3; ++i) {
        CGeographicPoint geographic(&spheroid);
        geographic.SetLatitude(latitudes[i]);
        geographic.SetLongitude(longitudes[i]);
        geographic.SetHeight(p[5]);
        projection->Forward(geographic, grid);
        projection->Inverse(grid, back);
        (void)projection->GetConvergence(geographic);
        (void)projection->GetPointScaleFactor(geographic);
        double outputs[6] = {1, 1, 0, 0, 0, 0};
        const unsigned flags = static_cast<unsigned>(setup.ProjectionOptionA) & 0xF3u;
        (void)projection->ComputeLineCorrections(flags | 1u, previous, grid, &outputs[0], &outputs[1], &outputs[2],
                                                 &outputs[3], &outputs[4], &outputs[5]);
        (void)projection->GetLineScaleFactor(previous, grid);
        previous = grid;
    }
    std::ostringstream text;
    text << *projection << grid << back;
    (void)projection->GetUtmZone();
    (void)projection->IsConformal();
    return 0;
}
