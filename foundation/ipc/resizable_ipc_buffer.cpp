// Zav::ResizableIPCBuffer: the management segment names the current data
// segment by generation; growing creates the next generation and each process
// remaps when it next takes the lock. A generation is recorded only after its
// segment exists, so a failed creation leaves the buffer as it was.
#include "foundation/ipc/resizable_ipc_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include <boost/format.hpp>

#include "foundation/ipc/call_deadline.h"
#include "foundation/ipc/ipc_buffer_errors.h"
#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/segment_reopen.h"
#include "foundation/log/log.h"
#include "platform/win32/file_mapping.h"
#include "platform/win32/reopen_policy.h"

namespace Zav {

namespace {

constexpr char kManagementSuffix[] = "_MNGT";
// Next-generation numbers a change passes over when their segments are
// leftovers too small to reuse; more in a row means something else is wrong.
constexpr std::uint32_t kLeftoverGenerationsPassedOver = 16;

// The bytes this process can reach from the segment's view, whatever size was
// asked for: an existing mapping keeps the size its creator gave it (the
// platform maps it in whole pages).
std::uint64_t SegmentBytes(const SharedMemorySegment& segment) { return segment.GetSize(); }

// Creates or opens the segment `name` asking for `size` bytes and makes sure
// it has at least that many: a segment that already existed keeps its
// creator's size. Throws std::exception.
std::unique_ptr<SharedMemorySegment> OpenAtLeast(const std::string& name, std::uint64_t size)
{
    auto segment = std::make_unique<SharedMemorySegment>(name, size, nullptr);
    if (SegmentBytes(*segment) < size)
        throw std::runtime_error("Existing shared memory is smaller than asked: " + name);
    return segment;
}

}  // namespace

ResizableIPCBuffer::ResizableIPCBuffer(const std::string& name)
    : BaseIPCBuffer(name),
      name_(name),
      management_(std::make_unique<SharedMemorySegment>(name + kManagementSuffix, IpcLayout::kManagementSize, nullptr)),
      managementReopen_(name + kManagementSuffix, "the management segment " + name + kManagementSuffix)
{
    RemoveDeadGenerations();
}

ResizableIPCBuffer::~ResizableIPCBuffer()
{
    // A reader that died on an old generation after the last change left its
    // file behind: this close may be the last chance to see it go.
    dataSegment_.reset();
    try {
        RemoveDeadGenerations();
    } catch (const std::exception&) {
        // Out of memory while listing: the next opener sweeps instead.
    }
}

void ResizableIPCBuffer::RemoveDeadGenerations() const
{
    // Generations only grow while anyone has the buffer open, and every
    // process maps the current one under the lock, so an older generation
    // nobody holds is never used again.
    // A process that ended while it made or opened a generation's segment
    // leaves that segment's creation mutex; nobody holds one between
    // creations, so the current generation's goes too when it is unheld.
    // Both are found with one listing of the object folder.
    const std::uint32_t current = GetGeneration();
    Zav::platform::RemoveUnheldNumberedMappingsAndObjects(name_ + "_", current, std::uint64_t{current} + 1,
                                                          SharedMemorySegment::kCreationMutexSuffix);
}

unsigned char* ResizableIPCBuffer::Management() const
{
    return static_cast<unsigned char*>(management_->GetData());
}

// Each access to the management segment is declared: a peer may shrink it,
// and a value read while it was repaired is zero (which the lock tells by
// the segment's repair mark).
std::uint32_t ResizableIPCBuffer::ReadManagement(std::size_t offset) const
{
    const auto access = management_->Access();
    std::uint32_t value = 0;
    if (!access.ReadValue(value, Management() + offset))
        return 0;
    return value;
}

void ResizableIPCBuffer::WriteManagement(std::size_t offset, std::uint32_t value)
{
    const auto access = management_->Access();
    if (!access.WriteValue(Management() + offset, value))
        throw IpcBuffer::LostWriteError("IPCBuffer: the write to the management segment " + name_ +
                                        kManagementSuffix + " was not whole: another process shrank it");
}

std::uint32_t ResizableIPCBuffer::GetSize() const
{
    return ReadManagement(IpcLayout::Management::kSize.offset);
}

std::uint32_t ResizableIPCBuffer::GetGeneration() const
{
    return ReadManagement(IpcLayout::Management::kGeneration.offset);
}

void ResizableIPCBuffer::SetSize(std::uint32_t size)
{
    WriteManagement(IpcLayout::Management::kSize.offset, size);
}

void ResizableIPCBuffer::IncrementGeneration()
{
    WriteManagement(IpcLayout::Management::kGeneration.offset, GetGeneration() + 1);
}

std::string ResizableIPCBuffer::DataSegmentName(std::uint32_t generation) const
{
    return name_ + "_" + std::to_string(generation);
}

unsigned char* ResizableIPCBuffer::DataView() const
{
    return dataSegment_ ? static_cast<unsigned char*>(dataSegment_->GetData()) : nullptr;
}

void ResizableIPCBuffer::Resize(std::uint32_t size)
{
    const std::uint32_t oldSize = GetSize();
    if (size == oldSize)
        return;
    const std::uint32_t generation = GetGeneration() + 1;
    auto segment = OpenAtLeast(DataSegmentName(generation), size);
    const std::uint64_t keep = std::min<std::uint64_t>({size, oldSize, mappedBytes_});
    if (keep > 0) {
        // A view met shrunk before reads zeros: nothing of it is copied on.
        const auto to = segment->Access();
        const auto from = DataAccess();
        if (DataRepaired() || !to.CopyAcross(from, segment->GetData(), DataView(), keep))
            throw IpcBuffer::LostWriteError("IPCBuffer: the copy of the data segment " +
                                            DataSegmentName(mappedGeneration_) + " into generation " +
                                            std::to_string(generation) +
                                            " was not whole: another process shrank it; the generation is not "
                                            "published");
    }
    WriteManagement(IpcLayout::Management::kGeneration.offset, generation);
    SetSize(size);
    mappedBytes_ = SegmentBytes(*segment);
    dataSegment_ = std::move(segment);
    mappedGeneration_ = generation;
    RemoveDeadGenerations();
}

std::unique_ptr<SharedMemorySegment> ResizableIPCBuffer::NextGeneration(std::uint64_t size)
{
    const std::uint32_t current = GetGeneration();
    std::uint32_t generation = current + 1;
    std::unique_ptr<SharedMemorySegment> segment;
    try {
        if (size > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("the size does not fit the buffer's 32-bit size field");
        // Nobody maps a number before it is published, so a segment of that
        // name is what a writer killed during its change left; one that is
        // large enough is reused (and filled over), a smaller one skipped.
        for (;;) {
            segment = std::make_unique<SharedMemorySegment>(DataSegmentName(generation), size, nullptr);
            if (SegmentBytes(*segment) >= size)
                break;
            if (generation - current >= kLeftoverGenerationsPassedOver)
                throw std::runtime_error("Existing shared memory is smaller than asked: " +
                                         DataSegmentName(generation));
            segment.reset();
            ++generation;
        }
    } catch (const std::exception& e) {
        throw IpcBuffer::ResizeError(
            (boost::format("Failed to create shared memory with size %1%: %2%") % size % e.what()).str());
    }
    pendingSize_ = static_cast<std::uint32_t>(size);
    previousGeneration_ = mappedGeneration_;
    previousBytes_ = mappedBytes_;
    mappedBytes_ = SegmentBytes(*segment);
    mappedGeneration_ = generation;
    std::swap(segment, dataSegment_);
    return segment;
}

void ResizableIPCBuffer::PublishGeneration()
{
    WriteManagement(IpcLayout::Management::kGeneration.offset, mappedGeneration_);
    SetSize(pendingSize_);
    RemoveDeadGenerations();
}

void ResizableIPCBuffer::AbandonGeneration(std::unique_ptr<SharedMemorySegment> previous)
{
    dataSegment_ = std::move(previous);
    mappedGeneration_ = dataSegment_ ? previousGeneration_ : 0;
    mappedBytes_ = dataSegment_ ? previousBytes_ : 0;
}

void ResizableIPCBuffer::Remap(std::uint32_t generation, std::uint32_t size, CallDeadline& deadline)
{
    if (generation == mappedGeneration_)
        return;
    const DWORD timeoutMs = deadline.Left();
    // The old view goes first; should the new one fail, nothing stale stays
    // mapped and the next lock tries again.
    dataSegment_.reset();
    mappedBytes_ = 0;
    mappedGeneration_ = 0;
    dataSegment_ = std::make_unique<SharedMemorySegment>(DataSegmentName(generation), size, nullptr, timeoutMs);
    mappedBytes_ = SegmentBytes(*dataSegment_);
    mappedGeneration_ = generation;
    RemoveDeadGenerations();
}

bool ResizableIPCBuffer::LockObjectsIntact() const
{
    return management_->Intact() && lock_.Intact();
}

Zav::SharedAccess ResizableIPCBuffer::DataAccess() const
{
    return Zav::SharedAccess(dataSegment_ ? dataSegment_->Slot() : Zav::platform::kNoSharedMappingSlot);
}

Zav::SharedAccess ResizableIPCBuffer::OwnDataAccess() const
{
    return Zav::SharedAccess(dataSegment_ ? dataSegment_->Slot() : Zav::platform::kNoSharedMappingSlot,
                             Zav::SharedAccess::OwnView{});
}

bool ResizableIPCBuffer::DataRepaired() const
{
    return dataSegment_ && dataSegment_->Repaired();
}

std::string ResizableIPCBuffer::LockObjectName(const char* suffix) const
{
    const std::string kind = std::strcmp(suffix, "_MEM1") == 0   ? "reader-count record"
                             : std::strcmp(suffix, "_MUX1") == 0 ? "count mutex"
                             : std::strcmp(suffix, "_SEM1") == 0 ? "writer semaphore"
                                                                 : "turnstile mutex";
    return "lock's " + kind + " " + name_ + suffix;
}

bool ResizableIPCBuffer::NoteBrokenObject(const NamedReadWriteLock::BrokenMarks* since)
{
    std::string object;
    bool stillPossible = false;
    if (management_->Repaired()) {
        object = "management segment " + name_ + kManagementSuffix;
        stillPossible = managementReopen_.StillPossible();
        brokenReason_ = managementReopen_.Why().empty() ? std::string("its file was shrunk by another process")
                                                        : managementReopen_.Why();
    } else if (lock_.RecordRepaired()) {
        object = LockObjectName("_MEM1");
        stillPossible = lock_.RecordReopenStillPossible();
        brokenReason_ = lock_.BrokenReason("_MEM1");
    } else if (const char* suffix = lock_.BrokenWaitObjectNow(since != nullptr ? *since : lock_.MarkBroken(),
                                                               stillPossible)) {
        object = LockObjectName(suffix);
        brokenReason_ = lock_.BrokenReason(suffix);
    } else {
        return false;
    }
    refusal_ = stillPossible ? LockRefusal::kReopening : LockRefusal::kBroken;
    brokenObject_ = "the " + object;
    return true;
}

bool ResizableIPCBuffer::ReopenBrokenObjects(CallDeadline& deadline)
{
    if (management_->Repaired()) {
        std::unique_ptr<SharedMemorySegment> fresh = managementReopen_.Reopen(deadline.Left());
        if (!fresh)
            return false;
        management_ = std::move(fresh);
    }
    return lock_.ReopenRecord(deadline.Left());
}

std::string ResizableIPCBuffer::FindBrokenObject(std::string* why) const
{
    const auto found = [why](std::string object, std::string reason) {
        if (why != nullptr)
            *why = std::move(reason);
        return object;
    };
    // By the files under the names: a view repaired after a shrink that the
    // peer has undone is opened again by the next lock.
    // A file cut short is given the reopen bound to be made whole again
    // (platform/win32/reopen_policy.h) before it counts.
    const auto wholeWithinBound = [](const auto& whole) {
        return Zav::platform::ReopenWithinBound(true, [&] {
                   return whole() ? Zav::platform::ReopenAttempt::kWhole : Zav::platform::ReopenAttempt::kNotYet;
               }) == Zav::platform::ReopenAttempt::kWhole;
    };
    if (!wholeWithinBound([this] { return management_->FileWhole(); }))
        return found("the management segment " + name_ + kManagementSuffix,
                     managementReopen_.Why().empty() ? std::string("its file was shrunk by another process")
                                                     : managementReopen_.Why());
    if (!wholeWithinBound([this] { return lock_.RecordFileWhole(); }))
        return found("the " + LockObjectName("_MEM1"), lock_.BrokenReason("_MEM1"));
    if (const char* suffix = lock_.BrokenWaitObject())
        return found("the " + LockObjectName(suffix), lock_.BrokenReason(suffix));
    return std::string();
}

template <typename Take>
bool ResizableIPCBuffer::LockAndRemap(Take take, CallDeadline& deadline)
{
    refusal_ = LockRefusal::kNone;
    brokenObject_.clear();
    timedOutMutex_.clear();
    brokenReason_.clear();
    // An object met broken is opened again by its name; one that stays
    // broken is refused at once: its view reads zeros and its waits fail, so
    // neither the lock nor the generation can be had through it. (A mutex or
    // semaphore opens itself again at its next wait.) One met during the
    // take or the reads below is let go and the lock taken once more, after
    // its reopen: a shrink undone within the reopen bound costs no refusal.
    // Every step, the reopens and the remap's wait for a creation mutex
    // among them, waits only what is left of the one deadline: a reopen
    // that the deadline cuts short is a time-out (kReopening), and the next
    // lock carries it on within what is left of the reopen bound.
    std::uint32_t generation = 0;
    std::uint32_t size = 0;
    for (int take_count = 1;; ++take_count) {
        if ((management_->Repaired() || lock_.RecordRepaired()) && !ReopenBrokenObjects(deadline)) {
            NoteBrokenObject();
            return false;
        }
        const NamedReadWriteLock::BrokenMarks marks = lock_.MarkBroken();
        if (!take()) {
            // A broken mutex or semaphore fails its wait once its reopen is
            // spent (or the deadline cut it short): no time-out of a holder.
            if (!NoteBrokenObject(&marks))
                refusal_ = LockRefusal::kTimedOut;
            return false;
        }
        // Read once under the lock. A shrink of the management segment or the
        // reader-count record is met by these reads or by the take (its view
        // then reads zeros, which the flags below tell): the values are not used.
        {
            // This object's own view, replaced only by its own calls: unpinned.
            const Zav::SharedAccess access(management_->Slot(), Zav::SharedAccess::OwnView{});
            IpcManagementRecord record{};
            if (access.CopyOut(&record, Management(), IpcLayout::kManagementSize)) {
                generation = record.generation;
                size = record.size;
            }
        }
        if (!management_->Repaired() && !lock_.RecordRepaired())
            break;
        ResizableIPCBuffer::Unlock();
        if (take_count == 2) {
            NoteBrokenObject();
            return false;
        }
    }
    sizeAtLock_ = size;
    try {
        Remap(generation, size, deadline);
    } catch (const SharedMemorySegment::CreationTimeout& error) {
        // A bounded wait that ran out, like the lock's own: no fault of
        // this process, and the next lock tries the mapping again.
        ResizableIPCBuffer::Unlock();
        refusal_ = LockRefusal::kTimedOut;
        timedOutMutex_ = error.mutex();
        return false;
    } catch (...) {
        ResizableIPCBuffer::Unlock();
        throw;
    }
    return true;
}

// One deadline for the whole call: the reopens, the lock (also when it is
// taken once more after a reopen) and the data segment's creation mutex.
bool ResizableIPCBuffer::LockExclusive(DWORD timeoutMs)
{
    CallDeadline deadline(timeoutMs);
    return LockAndRemap([&] { return lock_.LockExclusive(deadline); }, deadline);
}

bool ResizableIPCBuffer::LockShared(DWORD timeoutMs)
{
    CallDeadline deadline(timeoutMs);
    return LockAndRemap([&] { return lock_.LockShared(deadline); }, deadline);
}

bool ResizableIPCBuffer::Unlock()
{
    if (lock_.IsLockedShared()) {
        lock_.UnlockShared();
        return true;
    }
    if (lock_.IsLockedExclusive()) {
        lock_.UnlockExclusive();
        return true;
    }
    return false;
}

bool ResizableIPCBuffer::IsLocked() { return lock_.IsLocked(); }

bool ResizableIPCBuffer::IsLockedExclusive() const { return lock_.IsLockedExclusive(); }

}  // namespace Zav
