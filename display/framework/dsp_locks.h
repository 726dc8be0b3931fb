// Scope guards for the worker's two kinds of lock: the document lock (its own
// CSingleLock on the document's mutex, one attempt with a time-out) and a
// shared-memory buffer's lock. Every path out of a read, an exception
// included, gives back what was taken.
#pragma once

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/sync_objects.h"
#include "platform/win32/types.h"

namespace Zav::display {

class DocumentLockGuard {
public:
    // Tries `lock` once for at most `timeoutMs`; a null lock is never held.
    DocumentLockGuard(CSingleLock* lock, DWORD timeoutMs)
        : m_lock(lock), m_held(lock != nullptr && lock->Lock(timeoutMs) != FALSE) {}
    ~DocumentLockGuard()
    {
        if (m_held) {
            m_lock->Unlock();
        }
    }
    DocumentLockGuard(const DocumentLockGuard&) = delete;
    DocumentLockGuard& operator=(const DocumentLockGuard&) = delete;
    bool Held() const { return m_held; }

private:
    CSingleLock* m_lock;
    bool m_held;
};

class BufferLockGuard {
public:
    // CIpcBuffer::Lock; a null buffer is never held.
    explicit BufferLockGuard(CIpcBuffer* buffer) : m_buffer(buffer), m_held(buffer != nullptr && buffer->Lock()) {}
    ~BufferLockGuard()
    {
        if (m_held) {
            m_buffer->m_buffer.Unlock();
        }
    }
    BufferLockGuard(const BufferLockGuard&) = delete;
    BufferLockGuard& operator=(const BufferLockGuard&) = delete;
    bool Held() const { return m_held; }

private:
    CIpcBuffer* m_buffer;
    bool m_held;
};

} // namespace Zav::display
