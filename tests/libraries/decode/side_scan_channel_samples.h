// A side-scan channel's samples set from and read back as a plain vector, for
// the tests that fill channels by hand and compare what the code left in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/side_scan_channel.h"

namespace Zav::decode::test {

inline void SetSamples(C6041SideScanChannelData& c, const std::vector<uint16_t>& v)
{
    c.samples.SetSize(static_cast<INT_PTR>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) c.samples[static_cast<INT_PTR>(i)] = v[i];
    c.sampleCount = static_cast<uint16_t>(v.size());
}

inline std::vector<uint16_t> Samples(const C6041SideScanChannelData& c)
{
    return std::vector<uint16_t>(c.samples.GetData(), c.samples.GetData() + c.samples.GetSize());
}

}  // namespace Zav::decode::test
