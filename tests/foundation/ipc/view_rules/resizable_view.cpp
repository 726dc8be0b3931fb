// The view of the resizable buffer, the segments of its generations and its
// accesses are private: a class derived from it reaches none of them.
// Kept: the derived class uses what every caller may.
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
        const Zav::SharedAccess access = DataAccess();
        return access.CopyIn(0, bytes, size) ? size : 0;
#elif ZAV_BREAK_RULE == 2
        const Zav::SharedAccess access = OwnDataAccess();
        return access.CopyIn(0, bytes, size) ? size : 0;
#elif ZAV_BREAK_RULE == 3
        return NextGeneration(size) != nullptr ? size : 0;
#elif ZAV_BREAK_RULE == 4
        return dataSegment_ != nullptr ? size : 0;
#endif
    }
};
