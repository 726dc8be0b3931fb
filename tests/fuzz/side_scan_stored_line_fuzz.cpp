// Fuzz target of the stored side-scan line: any bytes read as a line; what
// was read is written into a buffer of exactly GetStoredSize bytes and read
// back. The unsigned container's "NOT IMPLEMENTED" is the one expected error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "libraries/decode/side_scan_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    C6041SideScanLine line;
    try {
        if (!line.Read(bytes.data(), bytes.size())) return 0;
    } catch (const std::logic_error& e) {
        if (std::strcmp(e.what(), "NOT IMPLEMENTED") != 0) throw;
        return 0;
    }
    const int expected = line.GetStoredSize();
    std::vector<uint8_t> out(static_cast<std::size_t>(expected) + 1, 0xA5);
    const int written = line.Write(out.data());
    if (written != expected || out[static_cast<std::size_t>(expected)] != 0xA5) std::abort();
    if (written > 0) {
        C6041SideScanLine back;
        if (!back.Read(out.data(), static_cast<std::size_t>(written))) std::abort();
        if (back.channelCount != line.channelCount) std::abort();
    }
    (void)line.GetFirstReturnRange(1, 10.0);
    (void)line.GetTotalSampleCount();
    return 0;
}
