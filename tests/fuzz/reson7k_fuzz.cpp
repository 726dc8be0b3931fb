// Fuzz target of the Reson 7k records: any bytes as one record, decoded with
// an image target and with a ping target. A ping kept from an earlier record
// of the same shape (every value stale) must come out as the new ping does
// whenever the record is written or empties the ping.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/reson7k_decoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool Reson7kSamePing(const WaterColumnPing& a, const WaterColumnPing& b)
{
    if (a.beams.size() != b.beams.size() || a.pingNumber != b.pingNumber)
        return false;
    for (size_t i = 0; i < a.beams.size(); ++i) {
        if (a.beams[i]->samples != b.beams[i]->samples || a.beams[i]->startSample != b.beams[i]->startSample)
            return false;
    }
    return true;
}

uint32_t Reson7kU32(const std::vector<uint8_t>& r, size_t at)
{
    return uint32_t{r[at]} | uint32_t{r[at + 1]} << 8 | uint32_t{r[at + 2]} << 16 | uint32_t{r[at + 3]} << 24;
}

// A whole 7042 record (frame and fixed fields inside the length) of no beams.
bool Reson7kEmpties7042(const std::vector<uint8_t>& r)
{
    return r.size() >= 108 && Reson7kU32(r, 8) <= r.size() && Reson7kU32(r, 32) == 7042 && r[78] == 0 &&
           r[79] == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    const int length = static_cast<int>(bytes.size());
    CMBEImage image;
    (void)CReson7kDecoder(&image).Decode(bytes.data(), length);
    WaterColumnPing ping;
    const int result = CReson7kDecoder(&ping).Decode(bytes.data(), length);

    // The kept ping: the new one's shape (two beams of three values when it
    // has none), every value stale.
    WaterColumnPing kept;
    kept.CopyFrom(ping);
    if (kept.beams.empty())
        kept.Resize(2, 3);
    for (WaterColumnBeam* beam : kept.beams)
        beam->FillSamples(1234.5f);
    zav_fuzz::Check(CReson7kDecoder(&kept).Decode(bytes.data(), length) == result);
    if (result == 2)
        zav_fuzz::Check(Reson7kSamePing(ping, kept));
    if (Reson7kEmpties7042(bytes))
        zav_fuzz::Check(kept.beams.empty() && ping.beams.empty());
    return 0;
}
