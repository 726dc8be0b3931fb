// The fault of a write that waited too long for a buffer's lock: the run's
// writes have a time-out, and a lock another process keeps past it ends the
// run as any other fault of the shared memory does.
#pragma once

#include <stdexcept>

#include "foundation/ipc/ipc_buffer.h"
#include "platform/win32/types.h"

namespace Zav::tools {

// "the lock of <name> was not obtained within <ms> ms, held by <holders>",
// the holders as the lock's record names them (CIpcBuffer::DescribeLockHolders);
// for a wait its stop question ended (CIpcBuffer::LOCK_STOPPED): "the lock of
// <name> was not obtained: its wait (up to <ms> ms) was stopped, held by
// <holders>"; for a lock refused on a broken object (CIpcBuffer::LOCK_BROKEN):
// "the lock of <name> was not obtained: the <object> was found broken (shrunk
// by another process)".
class LockFault : public std::runtime_error {
public:
    LockFault(const CIpcBuffer& buffer, DWORD timeoutMs);
};

} // namespace Zav::tools
