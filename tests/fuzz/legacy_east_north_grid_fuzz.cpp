// Fuzz target of the easting/northing correction grid reader: the input is
// split in two halves written as an "E"/"N" pair, opened through the model
// folders, and a few points are corrected forward and in reverse.
#include <cstddef>
#include <cstdint>
#include <string>

#include "legacy_geodesy/datum_shifts/east_north_grid.h"
#include "tests/fuzz/legacy_fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string eastFile = (zav_fuzz::LegacyFuzzFolders().Shift() / "FUZZE.bin").string();
    static const std::string northFile = (zav_fuzz::LegacyFuzzFolders().Shift() / "FUZZN.bin").string();
    const size_t half = size / 2;
    zav_fuzz::WriteFuzzBytes(eastFile.c_str(), data, half);
    zav_fuzz::WriteFuzzBytes(northFile.c_str(), data + half, size - half);
    for (int kind : {13, 15}) {
        CEastNorthGrid grid(CString("FUZZ"), -999.0, kind);
        if (grid.GetKind() < 0)
            return 0;
        const double x0 = grid.GetXMin(), x1 = grid.GetXMax(), y0 = grid.GetYMin(), y1 = grid.GetYMax();
        const double points[][2] = {{x0, y0}, {x1, y1}, {0.5 * (x0 + x1), 0.5 * (y0 + y1)},
                                    {0.3 * x0 + 0.7 * x1, 0.6 * y0 + 0.4 * y1}, {x1 + 1.0, y0}};
        for (const auto& p : points) {
            double x = p[0], y = p[1];
            grid.Apply(x, y);
            grid.ApplyInverse(x, y);
        }
        for (int column = -1; column < 3; ++column)
            (void)grid.ReadValue(1 + (column & 1), column, column + 1);
    }
    return 0;
}
