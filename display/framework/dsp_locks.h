// Scope guards for the worker's two kinds of lock: the document lock (its own
// CSingleLock on the document's mutex, one attempt with a time-out) and a
// shared-memory buffer's lock. Every path out of a read, an exception
// included, gives back what was taken.
#pragma once

#include <cstdint>
#include <string>

#include "display/framework/broken_buffer.h"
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
    // lock not obtained is logged with why: the holders the lock's record
    // names, a buffer without tables, or the check its layout failed. Each
    // buffer and reason is a kind of its own for the rate limit, so the
    // first refusal of a buffer for a new reason is logged at once, whatever
    // was refused before. A lock refused on a broken object is also a fault
    // of the run (broken_buffer.h).
    explicit BufferLockGuard(CIpcBuffer* buffer)
        : m_buffer(buffer), m_held(buffer != nullptr && buffer->Lock(Waits().bufferLockMs))
    {
        if (buffer != nullptr && !m_held && buffer->GetLockStatus() == CIpcBuffer::LOCK_BROKEN) {
            NoteBrokenBuffer(*buffer);
        }
        if (buffer != nullptr && !m_held) {
            const std::string name(buffer->GetName().GetString());
            LogFaultOfKind("Display: lock of the shared buffer " + name + " not obtained (" + Reason(*buffer) +
                               "); the read is skipped",
                           QLog::Warning, "Display: lock of the shared buffer %s not obtained (%s); the read is skipped",
                           name.c_str(), Why(*buffer).c_str());
        }
    }
    ~BufferLockGuard()
    {
        if (m_held) {
            m_buffer->Unlock();
        }
    }
    BufferLockGuard(const BufferLockGuard&) = delete;
    BufferLockGuard& operator=(const BufferLockGuard&) = delete;
    bool Held() const { return m_held; }

private:
    // Why the lock was not obtained, without the values that change from one
    // refusal to the next (the holders).
    static std::string Reason(const CIpcBuffer& buffer)
    {
        switch (buffer.GetLockStatus()) {
        case CIpcBuffer::LOCK_TIMED_OUT:
            return "not within " + std::to_string(Waits().bufferLockMs) + " ms";
        case CIpcBuffer::LOCK_NO_TABLES:
            return "no tables yet";
        case CIpcBuffer::LOCK_STOPPED:
            return "its wait was stopped";
        case CIpcBuffer::LOCK_BROKEN:
            return std::string(buffer.DescribeBrokenObject().GetString());
        default:
            return Zav::MultiIPCBuffer::DescribeLayoutFault(buffer.GetLayoutFault());
        }
    }
    // The reason with the holders the lock's record names, or the block
    // whose records are longer than the reader decodes.
    static std::string Why(const CIpcBuffer& buffer)
    {
        std::string why = Reason(buffer);
        if (buffer.GetLockStatus() == CIpcBuffer::LOCK_TIMED_OUT) {
            why += ", held by " + std::string(buffer.DescribeLockHolders().GetString());
        } else if (buffer.GetLockStatus() == CIpcBuffer::LOCK_CONTENTS_LOST &&
                   buffer.GetLayoutFault() == Zav::MultiIPCBuffer::LayoutFault::kRecordPastLargest) {
            const CIpcBuffer::RefusedTable table = buffer.GetRefusedTable();
            why += ": table " + std::to_string(table.t) + " (id " + std::to_string(table.id) +
                   ") claims records of " + std::to_string(table.recordSize) + " bytes, the most read being " +
                   std::to_string(buffer.GetLargestRecordSize());
        }
        return why;
    }

    CIpcBuffer* m_buffer;
    bool m_held;
};

} // namespace Zav::display
