// LockFault's message.
#include "tools/lock_fault.h"

#include <string>

namespace Zav::tools {

LockFault::LockFault(const CIpcBuffer& buffer, DWORD timeoutMs)
    : std::runtime_error("the lock of " + std::string(buffer.GetName().GetString()) + " was not obtained within " +
                         std::to_string(timeoutMs) + " ms, held by " +
                         std::string(buffer.DescribeLockHolders().GetString()))
{
}

} // namespace Zav::tools
