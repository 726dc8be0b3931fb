// Reading a buffer's name out of the settings buffer's table 2.
#include "display/framework/buffer_names.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Zav::display {

// Fetches one buffer name from a settings record, refusing a bad index before the read and
// returning an empty name if a control byte turns up.
BufferNameRead ReadBufferName(CIpcBuffer& settings, int r)
{
    if (r < 1 || settings.GetTableCount() < 2 || settings.GetRecordCount(2) < static_cast<std::uint32_t>(r)) {
        return {CIpcBuffer::RecordCopy::NoSuchRecord, CString()};
    }
    // The zeroed extra byte keeps a name of all 16 bytes terminated.
    char name[kBufferNameSize + 1] = {};
    const CIpcBuffer::RecordCopy copy = settings.ReadRecord(2, r, name, kBufferNameSize);
    if (copy != CIpcBuffer::RecordCopy::Done) {
        return {copy, CString()};
    }
    const std::size_t length = strnlen(name, kBufferNameSize);
    for (std::size_t i = 0; i < length; ++i) {
        // Without the cast, a byte such as 0xE9 could be negative and count as a control byte.
        if (static_cast<unsigned char>(name[i]) < 0x20) {
            return {copy, CString()};
        }
    }
    return {copy, CString(std::string(name, length).c_str())};
}

} // namespace Zav::display
