// Fuzz target of the big-endian side-scan record: any bytes read as both
// sides of a line, and the record's duration rule on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/side_scan_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    C6041SideScanLine line;
    if (line.ReadSideScanRecord(bytes.data(), bytes.size())) {
        for (int i = 0; i < line.channelCount; ++i) {
            const C6041SideScanChannelData& c = *line.GetChannel(i);
            (void)c.GetSlantRange(c.sampleCount - 1);
            (void)c.GetSampleIndex(c.range);
            (void)c.FindFirstReturnRange(0, 0);
        }
    }
    (void)C6041SideScanChannelData::GetRecordDuration(bytes.data(), bytes.size());
    return 0;
}
