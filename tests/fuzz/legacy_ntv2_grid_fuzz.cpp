// Fuzz target of the legacy NTv2 grid file: the input is written as a ".gsb"
// file in the scratch model folder's "Shift" and opened through the newer
// library; a usable grid then shifts points inside, at the edges of and
// outside its sub-grids both ways and compares its header ellipsoids. An
// unusable file must only leave the grid unusable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "legacy_geodesy/datum_shifts/ntv2_shift.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "tests/fuzz/legacy_fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string gridFile = (zav_fuzz::LegacyFuzzFolders().Shift() / "fuzz.gsb").string();
    zav_fuzz::WriteFuzzBytes(gridFile.c_str(), data, size);
    CNTv2GridFile grid("fuzz.gsb");
    if (grid.GetKind() != CNTv2GridFile::kUsable)
        return 0;
    constexpr double kDeg = 0.017453292519943295;
    const double points[][2] = {{45, -60}, {50.5, -62.5}, {40, -50}, {60, -100}, {0, 0}, {89.9, 179.9}, {-45, 120}};
    for (const auto& p : points) {
        double phi = p[0] * kDeg, lambda = p[1] * kDeg;
        grid.Forward(phi, lambda);
        grid.Inverse(phi, lambda);
    }
    const CSpheroid clarke("Clarke 1866", 6378206.4, 6356583.8, 1.0);
    (void)grid.SourceEllipsoidMatches(clarke);
    (void)grid.TargetEllipsoidMatches(clarke);
    return 0;
}
