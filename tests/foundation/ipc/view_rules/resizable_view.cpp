// The view of the resizable buffer, the segments of its generations and its
// accesses are private: a class derived from it reaches none of them.
// Kept: the derived class uses what every caller may.
#include <cstring>

#include "foundation/ipc/resizable_ipc_buffer.h"

class Derived : public Zav::ResizableIPCBuffer {
public:
    using Zav::ResizableIPCBuffer::ResizableIPCBuffer;
    std::size_t Touch(const void* bytes, std::size_t size)
    {
#if !defined(ZAV_BREAK_RULE)
        static_cast<void>(bytes);
        return GetName().size() + size;
#elif ZAV_BREAK_RULE == 1
        std::memcpy(DataView(), bytes, size);
        return size;
#elif ZAV_BREAK_RULE == 2
        const Zav::SharedAccess access = DataAccess();
        return access.CopyIn(DataView(), bytes, size) ? size : 0;
#elif ZAV_BREAK_RULE == 3
        std::memcpy(NextGeneration(size)->GetData(), bytes, size);
        return size;
#elif ZAV_BREAK_RULE == 4
        std::memcpy(dataSegment_->GetData(), bytes, size);
        return size;
#endif
    }
};
