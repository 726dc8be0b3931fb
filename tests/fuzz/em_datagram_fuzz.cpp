// Fuzz target of the EM datagram decoder: any bytes as one datagram (start
// byte to checksum) through CSimradEM::Decode, then the installation-offset
// lookup over whatever text it kept. Refusal is the only expected outcome.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/simrad_em.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    // An exact-size copy lets the sanitizers see any read past the end.
    const std::vector<uint8_t> bytes(data, data + size);
    CSimradEM em;
    const int length = static_cast<int>(bytes.size());
    (void)em.IsSupportedDatagram(bytes.data(), length);
    (void)em.Decode(bytes.data(), length);
    double dx = 0, dy = 0, dz = 0;
    (void)em.GetInstallationOffsets(&dx, &dy, &dz);
    return 0;
}
