// Fuzz target of the datum transformation engine on a geodetic setup block
// as it may arrive from shared memory: the first 3080 bytes are the block
// (zero-filled when short), the next bytes choose the requested datums and
// the selectors. Selection, resolution, comparison and the shift-slot
// reversal must stay within the block whatever it holds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "legacy_geodesy/engine/datum_trafo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sGeodeticSetup setup;
    std::memset(&setup, 0, sizeof setup);
    const size_t blockBytes = size < sizeof setup ? size : sizeof setup;
    std::memcpy(&setup, data, blockBytes);
    const uint8_t* rest = data + blockBytes;
    size_t restSize = size - blockBytes;
    auto next = [&rest, &restSize]() -> int {
        if (restSize == 0)
            return 0;
        --restSize;
        return static_cast<int8_t>(*rest++);
    };

    CDatumTrafo engine;
    engine.SetWorkingSetup(&setup);
    const int primary = next();
    const int secondary = next();
    engine.SelectDatums(primary, secondary);
    for (int datum = -4; datum <= 5; ++datum)
        (void)engine.ResolveDatum(datum);
    (void)engine.ResolveDatum(next());
    engine.SetGnssDatumFlag((next() & 1) != 0);
    (void)engine.ResolveDatum(kGnssDatumSelector);
    const int slot = next();
    engine.ReverseShiftSlot(slot);
    for (int k = -1; k <= 4; ++k)
        engine.ReverseShiftSlot(k);
    CDatumTrafo other;
    other.SetWorkingSetup(&setup);
    (void)(engine == other);
    (void)engine.IsWorkingSetup(&setup);
    (void)engine.GetState();
    engine.Release();
    return 0;
}
