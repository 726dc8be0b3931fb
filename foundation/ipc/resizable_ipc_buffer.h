// Zav::ResizableIPCBuffer: a shared-memory buffer that can change size while
// other processes have it open. An 8-byte management segment (name + "_MNGT")
// holds the current data size and generation; the data segment of generation g
// is named name + "_" + g. Growing makes the next generation and every process
// switches to it on its next lock. Old generations that no process holds any
// more (a reader killed on one) are removed by the next process that opens,
// changes or closes the buffer.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ipc/base_ipc_buffer.h"
#include "foundation/ipc/call_deadline.h"
#include "foundation/ipc/ilockable.h"
#include "foundation/ipc/shared_access.h"

namespace Zav {

// Internal to foundation/ipc (segment_reopen.h).
class SegmentReopen;

class ResizableIPCBuffer : public BaseIPCBuffer, public virtual ILockable {
public:
    // Creates or opens the lock named `name` and the management segment
    // (8 bytes, zero when new). Maps no data segment and takes no lock.
    // Throws std::exception when a named object cannot be made.
    explicit ResizableIPCBuffer(const std::string& name);
    ~ResizableIPCBuffer() override;

    // The buffer name the named objects are formed from.
    const std::string& GetName() const { return name_; }
    // Data size in bytes, from the management segment. A peer can change it
    // at any time: a caller reads it once and bounds accesses by what it
    // checked that one read against (the mapping), never by a second read.
    std::uint32_t GetSize() const;
    // Current generation, from the management segment; 0 = no data segment yet.
    std::uint32_t GetGeneration() const;

    // Makes the buffer `size` bytes: nothing when that is the recorded size;
    // else creates the data segment of the next generation (zero when new),
    // copies the first min(size, old size) bytes of the current one into it,
    // records size and generation in the management segment and maps the new
    // one. Hold the lock exclusive. Throws std::exception when the segment
    // cannot be created, and IpcBuffer::LostWriteError, naming the segment,
    // when the copy met a shrink by another process (the new generation is
    // not published: a copy with zeros in it is never data); nothing has
    // changed then.
    void Resize(std::uint32_t size);

    // The name of the data segment this process has mapped ("zt12_7"), or
    // of `generation`'s, for messages.
    std::string MappedSegmentName() const { return DataSegmentName(mappedGeneration_); }
    std::string DataSegmentName(std::uint32_t generation) const;

    // Writes only the size field of the management segment. Throws
    // IpcBuffer::LostWriteError when the write met a shrink.
    void SetSize(std::uint32_t size);
    // Adds 1 to only the generation field of the management segment; as
    // SetSize.
    void IncrementGeneration();

    // Records the size and generation NextGeneration made in the management
    // segment: from the next lock on every process maps the new segment.
    // Throws IpcBuffer::LostWriteError, naming the management segment, when
    // the record met a shrink by another process.
    void PublishGeneration();
    // Take the lock (milliseconds, INFINITE = no limit); on success switch to
    // the current generation's data segment. The call keeps one deadline,
    // `timeoutMs` from its start, across all its steps; 0 only tries.
    // false, with nothing held and the mapping as it was, on time-out
    // (GetLockRefusal kTimedOut) and when one of the buffer's objects was
    // found broken: another process shrank the management segment, one of
    // the lock's objects or the data segment (kBroken, GetBrokenObject names
    // it); an object met broken is first opened again by its name and used
    // when it is whole there, the peer having the reopen bound from the
    // break's first meeting (platform/win32/reopen_policy.h) to make it so,
    // and a data segment whose file is cut short as it is mapped is waited
    // for within that bound too. A deadline that ends first refuses the lock
    // as kReopening, naming the object: the next lock carries the reopen on.
    // The current data segment's creation mutex is awaited within the
    // deadline too: one that another process keeps longer refuses the lock
    // as its time-out does (kTimedOut, GetTimedOutMutex names the mutex),
    // with the lock released and no data segment mapped. When the segment
    // cannot be opened for another reason the lock is released and the
    // std::exception passes on.
    bool LockExclusive(DWORD timeoutMs) override;
    bool LockShared(DWORD timeoutMs) override;
    // Releases the shared hold, else the exclusive one; false when this object
    // holds nothing.
    bool Unlock() override;
    bool IsLocked() override;
    // Why the last LockExclusive or LockShared failed.
    enum class LockRefusal {
        kNone,      // it succeeded, or none was made
        kTimedOut,  // its time-out passed
        kBroken,    // an object of the buffer was found broken (GetBrokenObject)
        kReopening, // its time-out passed while an object found broken was
                    // being opened again, the peer still having the reopen
                    // bound to make it whole (GetBrokenObject names it)
    };
    LockRefusal GetLockRefusal() const { return refusal_; }
    // The creation mutex of the data segment that another process kept past
    // the last lock's bound; empty when that lock's time-out, if any, passed
    // in the lock's own waits.
    const std::string& GetTimedOutMutex() const { return timedOutMutex_; }
    // The object the last lock found broken, by kind and name ("the lock's
    // count mutex zt12_6_MUX1"); empty unless GetLockRefusal is kBroken or
    // kReopening.
    const std::string& GetBrokenObject() const { return brokenObject_; }
    // What was found of it, as the end of a sentence ("its file is 0 bytes
    // (shrunk by another process)"); empty unless GetLockRefusal is kBroken
    // or kReopening.
    const std::string& GetBrokenReason() const { return brokenReason_; }
    // The management segment or lock object another process has shrunk
    // ("the lock's count mutex zt12_6_MUX1"), whether or not a lock of this
    // process has met it yet; empty when they are whole. Asks the segments'
    // file sizes (a view repaired after a shrink the peer undid counts as
    // whole: the next lock opens it again) and reads each object's record,
    // opening a broken mutex or semaphore again by its name: for after a
    // fault or now and then, not for every lock. What was found of it goes
    // to `why` when given, as GetBrokenReason tells it.
    std::string FindBrokenObject(std::string* why = nullptr) const;
    // Whether FindBrokenObject names one: no lock can be had through them.
    bool Broken() const { return !FindBrokenObject().empty(); }
    // The process ids the lock's shared record names as holders (the
    // exclusive holder, else the shared ones); empty when it names none.
    // What another process wrote there: only for messages.
    std::vector<std::uint32_t> GetRecordedLockHolders() const { return lock_.RecordedHolders(); }

private:
    // The one class built on this one, in foundation/ipc: it copies into and
    // out of the view only through shared_access.h. Everything below is
    // private, the making of a generation whose segment is handed over among
    // it, so that no class of another file reaches a view address or a
    // segment, by deriving or otherwise.
    friend class MultiIPCBuffer;

    // Creates the data segment of generation g + 1 (g from the management
    // segment) of `size` bytes, zero when new, maps it in this process and
    // returns the previous one, still mapped (null when there was none), for
    // the caller to copy from and release. The management segment still names
    // generation g: the caller fills the new segment and then calls
    // PublishGeneration, so a process killed before it has filled the new
    // one leaves the buffer as it was, never half copied. A segment of the
    // next number that is smaller than asked is a leftover of such a process
    // (still held while the kernel tears it down): that number is passed over.
    // Hold the lock exclusive. Throws IpcBuffer::ResizeError "Failed to create
    // shared memory with size <size>: <cause>" when the segment cannot be made,
    // is smaller than asked, or size does not fit the 32-bit size field;
    // nothing has changed then.
    std::unique_ptr<SharedMemorySegment> NextGeneration(std::uint64_t size);
    // Drops the generation NextGeneration made, unpublished, and maps
    // `previous` (what NextGeneration returned) again as it was: for a
    // change whose copy into the new generation was not whole.
    void AbandonGeneration(std::unique_ptr<SharedMemorySegment> previous);
    // Whether a data segment is mapped.
    bool DataMapped() const;
    // Bytes this process can reach in the mapped data segment (0 when none
    // is mapped): the segment creator's size in whole pages. A peer decides
    // it, so it may be less than GetSize().
    std::uint64_t MappedBytes() const { return mappedBytes_; }
    // The data size the last successful lock read from the management
    // segment (once, with the generation): what the holder judges the
    // mapped segment by.
    std::uint32_t SizeAtLock() const { return sizeAtLock_; }
    // The generation of the data segment this process has mapped: between
    // NextGeneration and PublishGeneration, the one about to be published.
    std::uint32_t MappedGeneration() const { return mappedGeneration_; }
    bool IsLockedExclusive() const;
    // Whether an access to the mapped data segment met a shrink by another
    // process (its view reads zeros since, and its contents count as a
    // broken layout): an atomic load, for every lock. A shrink nobody has
    // touched yet is met by the first access, which reads zeros.
    bool DataRepaired() const;
    // The access every copy into or out of the mapped data segment is made
    // in (SharedMemorySegment::Access); an access to no view while none is
    // mapped.
    // Open it after the lock (which may map another generation) and end it
    // before the segment changes.
    Zav::SharedAccess DataAccess() const;
    // The same access for what this object reads of its own views within its
    // own calls (the layout at each lock): those views are unmapped only by
    // this object's calls, which never run beside one another, so the access
    // does not pin the view (no atomic read-modify-write on every lock).
    Zav::SharedAccess OwnDataAccess() const;
    // Whether the management segment and the lock's record are intact.
    bool LockObjectsIntact() const;

    // Maps the data segment of `generation` (`size` bytes, read from the
    // management segment under the lock) when that is not the one mapped
    // (the old one is released first), waiting for its creation mutex no
    // longer than what is left of the lock call's `deadline`; opens the
    // mapped one again by its name when this process's view of it turned to
    // zeros. A file another process cut short is waited for within the
    // reopen bound and the deadline: false, with the segment and what was
    // found of it as the broken object, when it stays short.
    [[nodiscard]] bool Remap(std::uint32_t generation, std::uint32_t size, CallDeadline& deadline);
    // Whether the management segment or one of the lock's objects is known
    // broken, or not whole yet while the peer may still make it so; if so
    // notes it as the last lock's refusal (kBroken, or kReopening). Waits
    // for nothing: a mutex or semaphore is tried by its name once more.
    // `since`: the lock's marks taken before the failed attempt, so that an
    // object it met broken counts though it is whole again by now.
    bool NoteBrokenObject(const NamedReadWriteLock::BrokenMarks* since = nullptr);
    // Opens the management segment and the lock's reader-count record again
    // by their names when a shrink turned this process's view of one to
    // zeros, within what is left of `deadline`: true when both are whole (a
    // reopen is said once in the log), false when one stays broken (said
    // once, with why) or is not whole yet when the deadline ends.
    bool ReopenBrokenObjects(CallDeadline& deadline);
    // The object by kind and name ("lock's count mutex <name>_MUX1") for a
    // suffix of NamedReadWriteLock::BrokenObject.
    std::string LockObjectName(const char* suffix) const;
    // Removes the data segments of generations older than the current one that
    // no process holds (their last users died on them), and the unheld
    // creation mutexes of generations up to the current one: run when the
    // buffer is opened, whenever this process makes or maps a newer
    // generation, and at its close.
    void RemoveDeadGenerations() const;
    // Takes the lock by `take` and remaps, every step within `deadline`;
    // releases the lock again when the remap fails.
    template <typename Take>
    bool LockAndRemap(Take take, CallDeadline& deadline);
    // Writes one field of the management segment; LostWriteError when the
    // write met a shrink.
    void WriteManagement(std::size_t offset, std::uint32_t value);
    // Reads one field of the management segment; 0 when the read met a
    // shrink (the lock tells a broken segment by its repair mark).
    std::uint32_t ReadManagement(std::size_t offset) const;

    std::string name_;
    std::unique_ptr<SharedMemorySegment> management_;
    std::uint32_t mappedGeneration_ = 0;
    std::uint64_t mappedBytes_ = 0;
    // The size NextGeneration made, for PublishGeneration.
    std::uint32_t pendingSize_ = 0;
    // What NextGeneration replaced, for AbandonGeneration.
    std::uint32_t previousGeneration_ = 0;
    std::uint64_t previousBytes_ = 0;
    std::uint32_t sizeAtLock_ = 0;
    LockRefusal refusal_ = LockRefusal::kNone;
    std::string brokenObject_;
    std::string timedOutMutex_;
    std::string brokenReason_;
    // How the management segment is opened again after a shrink.
    std::unique_ptr<SegmentReopen> managementReopen_;
    // How the mapped data segment is opened again after a shrink; made for
    // the segment's name when first needed.
    std::unique_ptr<SegmentReopen> dataReopen_;
    std::string dataReopenName_;
    // When a new generation's data segment was first found cut short, for
    // its name: the reopen bound runs from then across lock calls.
    std::optional<std::chrono::steady_clock::time_point> dataCutSince_;
    std::string dataCutName_;
};

}  // namespace Zav
