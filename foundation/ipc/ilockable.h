// Zav::ILockable: the lock interface that the shared-memory buffers offer their
// users. A reader takes the lock shared, a writer exclusive; each attempt waits
// at most the given number of milliseconds (INFINITE: no limit).
#pragma once

#include "platform/win32/types.h"

namespace Zav {

class ILockable {
public:
    virtual ~ILockable() = default;

    // Takes the lock for writing, alone. true when it is held; false when the
    // time-out (milliseconds, INFINITE = none) passed and nothing is held.
    virtual bool LockExclusive(DWORD timeoutMs) = 0;
    // Takes the lock for reading, together with other readers. Result as
    // LockExclusive.
    virtual bool LockShared(DWORD timeoutMs) = 0;
    // Releases what this object holds, shared or exclusive. false when it held
    // nothing.
    virtual bool Unlock() = 0;
    // Whether this object holds the lock in either mode.
    virtual bool IsLocked() = 0;
};

}  // namespace Zav
