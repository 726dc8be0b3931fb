// Fuzz target of the NADCON grid reader: the input is split in two halves
// written as a ".las"/".los" pair, loaded, and asked for shifts forward and
// in reverse at the grid's corners, centre and a point outside.
#include <cstddef>
#include <cstdint>

#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "tests/fuzz/legacy_fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& folder = zav_fuzz::LegacyFuzzFolder();
    const size_t half = size / 2;
    const std::string las = zav_fuzz::WriteFuzzFile(folder / "fuzz.las", data, half);
    const std::string los = zav_fuzz::WriteFuzzFile(folder / "fuzz.los", data + half, size - half);
    CNadConGrid grid;
    if (!grid.LoadFiles(las.c_str(), los.c_str(), 2))
        return 0;
    const double xs[] = {grid.GetXMin(), grid.GetXMax(), 0.5 * (grid.GetXMin() + grid.GetXMax()), grid.GetXMax() + 1};
    const double ys[] = {grid.GetYMin(), grid.GetYMax(), 0.5 * (grid.GetYMin() + grid.GetYMax())};
    for (double x : xs)
        for (double y : ys) {
            double lon = 0, lat = 0, dlat = 0, dlon = 0, north = 0, east = 0;
            if (grid.ShiftAt(x, y, &lon, &lat, &dlat, &dlon, &north, &east))
                grid.Shift(1, lon, lat, &lon, &lat, &dlat, &dlon, &north, &east);
            double rad_lat = y * 0.017453292519943295, rad_lon = x * 0.017453292519943295;
            grid.Forward(rad_lat, rad_lon);
            grid.Inverse(rad_lat, rad_lon);
        }
    return 0;
}
