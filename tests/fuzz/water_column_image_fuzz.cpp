// Fuzz target of the water-column image: a raw-samples record and painting
// parameters through the beam-samples decoder into the image, painted,
// scrolled, repainted and measured. Nothing may write outside the bitmap or
// the merged profile, nor convert out of range.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/water_column_image_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zav_fuzz::wcd::RunImage(data, size);
    return 0;
}
