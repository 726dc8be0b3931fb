// Scope guards for the worker's two kinds of lock: the document lock (its own
// CSingleLock on the document's mutex, one attempt with a time-out) and a
// shared-memory buffer's lock. Every path out of a read, an exception
// included, gives back what was taken.
#pragma once

#include <string>

#include "display/framework/dsp_fault_log.h"
#include "display/framework/dsp_names.h"
#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/sync_objects.h"
#include "platform/win32/types.h"

namespace Zav::display {

class DocumentLockGuard {
public:
    // Tries `lock` once for at most `timeoutMs`; a null lock is never held.
    // A time-out is logged (rate-limited): the caller skips its operation.
    DocumentLockGuard(CSingleLock* lock, DWORD timeoutMs)
        : m_lock(lock), m_held(lock != nullptr && lock->Lock(timeoutMs) != FALSE)
    {
        if (lock != nullptr && !m_held) {
            LogFault(QLog::Warning, "Display: document lock not obtained within %lu ms; the operation is skipped",
                     static_cast<unsigned long>(timeoutMs));
        }
    }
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
    // CIpcBuffer::Lock, waiting at most Waits().bufferLockMs, so that no
    // other process's hold wedges the worker; a null buffer is never held. A
    // lock not obtained is logged (rate-limited) with why: the holders the
    // lock's record names, or a buffer without tables or with a broken layout.
    explicit BufferLockGuard(CIpcBuffer* buffer)
        : m_buffer(buffer), m_held(buffer != nullptr && buffer->Lock(Waits().bufferLockMs))
    {
        if (buffer != nullptr && !m_held) {
            LogFault(QLog::Warning, "Display: lock of the shared buffer %s not obtained (%s); the read is skipped",
                     buffer->GetName().GetString(), Why(*buffer).GetString());
        }
    }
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
    static CString Why(const CIpcBuffer& buffer)
    {
        switch (buffer.GetLockStatus()) {
        case CIpcBuffer::LOCK_TIMED_OUT:
            return CString(("not within " + std::to_string(Waits().bufferLockMs) + " ms, held by " +
                            std::string(buffer.DescribeLockHolders().GetString()))
                               .c_str());
        case CIpcBuffer::LOCK_NO_TABLES:
            return CString("no tables yet");
        default:
            return CString("its layout is broken or lost");
        }
    }

    CIpcBuffer* m_buffer;
    bool m_held;
};

} // namespace Zav::display
