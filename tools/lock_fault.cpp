// LockFault's message.
#include "tools/lock_fault.h"

#include <string>

namespace Zav::tools {

namespace {

// Builds the exception text from the buffer's lock status before the base class is constructed. A
// broken lock names the damaged object; other states give the limit and the holders.
std::string Message(const CIpcBuffer& buffer, DWORD timeoutMs)
{
    // Tested first because this text needs neither the time limit nor the holders.
    if (buffer.GetLockStatus() == CIpcBuffer::LOCK_BROKEN) {
        return "the lock of " + std::string(buffer.GetName().GetString()) +
               " was not obtained: " + std::string(buffer.DescribeBrokenObject().GetString());
    }
    const std::string limit = std::to_string(timeoutMs) + " ms";
    // Every status but LOCK_STOPPED reads as a time-out, such as " within 500 ms".
    const std::string how = buffer.GetLockStatus() == CIpcBuffer::LOCK_STOPPED
                                ? ": its wait (up to " + limit + ") was stopped"
                                : " within " + limit;
    return "the lock of " + std::string(buffer.GetName().GetString()) + " was not obtained" + how + ", held by " +
           std::string(buffer.DescribeLockHolders().GetString());
}

} // namespace

LockFault::LockFault(const CIpcBuffer& buffer, DWORD timeoutMs) : std::runtime_error(Message(buffer, timeoutMs)) {}

} // namespace Zav::tools
