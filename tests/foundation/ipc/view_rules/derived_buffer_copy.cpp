// A class of another file that would copy into a buffer's view itself.
// Kept: it holds a buffer and writes through it, each write answering.
// Broken: it derives from the buffer to reach the view (the buffer is final).
#include "foundation/ipc/multi_ipc_buffer.h"

#ifndef ZAV_BREAK_RULE
class Copier {
public:
    explicit Copier(const std::string& name) : buffer_(name) {}
    [[nodiscard]] bool Put(const void* bytes, std::size_t size) { return buffer_.WriteBlock(0, 0, bytes, size); }

private:
    Zav::MultiIPCBuffer buffer_;
};
#else
class Copier : public Zav::MultiIPCBuffer {
public:
    using Zav::MultiIPCBuffer::MultiIPCBuffer;
    bool Put(const void* bytes, std::size_t size)
    {
        const Zav::SharedAccess access = DataAccess();
        return access.CopyIn(0, bytes, size);
    }
};
#endif

bool Use(Copier& copier)
{
    const char bytes[4] = {};
    return copier.Put(bytes, sizeof bytes);
}
