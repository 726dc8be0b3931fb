// Fuzz target of the legacy engine's preparation from a survey configuration
// published in shared memory: the first 4 bytes are table 3's record count,
// the rest its header-record stream. The records fill a geodetic setup (no
// reporting); when that succeeds an engine is prepared from it and converts
// a few points between every pair of coordinate kinds and both datums.
//
// The newer geodesy library is started once, before the first input, and
// stays running as it does in the program while its engine lives. The legacy
// side then finds it running and neither starts nor stops it; started by the
// legacy side, it was set up (settings, model lists, every grid loader) at
// each input's set-up and released again with each input's engine, which
// took most of the time. No input changes what the running library holds:
// this target has no model or grid files for it to load.
#include <cstddef>
#include <cstdint>

#include "geo2/catalogues/geo2_startup.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "survey_config/header/hdr_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool geo2Started = [] {
        Zav::geo2::geo2_initialize();
        return true;
    }();
    (void)geo2Started;
    const Zav::BoundedBytes input(data, size);
    const std::uint32_t count = input.ReadOr<std::uint32_t>(0, 0);
    CHdrList headers;
    headers.AppendFromStream(input.Sub(4, size), count > 64 ? 64 : count);

    sGeodeticSetup setup;
    if (CDatumTrafo::SetupFromDatabase(&setup, &headers, nullptr, 0)) {
        CDatumTrafo engine(&setup, 0, 1);
        static const double kPoints[][3] = {
            {52.0, 4.0, 10.0}, {-33.9, 151.2, -5.0}, {500000.0, 5700000.0, 0.0}, {3900000.0, 300000.0, 5000000.0},
            {0.0, 0.0, 0.0},   {89.9, 190.0, 1.0},
        };
        static const int kKinds[] = {0, 1, 2, 9};
        for (const auto& start : kPoints) {
            for (int from : kKinds) {
                for (int to : kKinds) {
                    for (int datums = 0; datums < 4; ++datums) {
                        double p[3] = {start[0], start[1], start[2]};
                        engine.Convert(p, from, to, datums & 1, datums >> 1, false);
                    }
                }
            }
        }
        engine.UseLocalGrids(false);
        double p[3] = {52.0, 4.0, 0.0};
        engine.Convert(p, 0, 1, 1, 0, false);
    }
    headers.DeleteAll();
    ReleaseLibraryDefaults();
    return 0;
}
