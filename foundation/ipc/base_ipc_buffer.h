// Zav::BaseIPCBuffer: the two things every shared-memory buffer has, the data
// segment this process has mapped (absent until the first generation is) and
// the named reader/writer lock that every process using the buffer shares.
// Both are private: only Zav::ResizableIPCBuffer, the one class built on it,
// reaches them, so that no class of another file can reach the segment's view.
#pragma once

#include <memory>
#include <string>

#include "foundation/ipc/named_read_write_lock.h"

namespace Zav {

// Internal to foundation/ipc (shared_memory_segment.h).
class SharedMemorySegment;

class BaseIPCBuffer {
public:
    // Creates or opens the lock named `lockName` (nothing is taken); no data
    // segment is mapped. Throws what the lock's construction throws.
    explicit BaseIPCBuffer(const std::string& lockName);
    BaseIPCBuffer(const BaseIPCBuffer&) = delete;
    BaseIPCBuffer& operator=(const BaseIPCBuffer&) = delete;
    // Releases the data segment and the lock objects without unlocking.
    virtual ~BaseIPCBuffer();

private:
    friend class ResizableIPCBuffer;

    std::unique_ptr<SharedMemorySegment> dataSegment_; // null until mapped
    NamedReadWriteLock lock_;
};

}  // namespace Zav
