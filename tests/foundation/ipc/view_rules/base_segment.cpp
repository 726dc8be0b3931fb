// The data segment and lock of the base buffer are private: a class derived
// from it reaches neither. Kept: it only names the lock.
#include <cstring>

#include "foundation/ipc/base_ipc_buffer.h"

class Derived : public Zav::BaseIPCBuffer {
public:
    using Zav::BaseIPCBuffer::BaseIPCBuffer;
    void Touch(const void* bytes, std::size_t size)
    {
#ifndef ZAV_BREAK_RULE
        static_cast<void>(bytes);
        static_cast<void>(size);
#else
        std::memcpy(dataSegment_->GetData(), bytes, size);
#endif
    }
};
