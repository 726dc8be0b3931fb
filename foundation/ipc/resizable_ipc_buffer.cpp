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

#include <sys/stat.h>
#include <unistd.h>

#include <boost/format.hpp>

#include "foundation/ipc/call_deadline.h"
#include "foundation/ipc/ipc_buffer_errors.h"
#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/segment_reopen.h"
#include "foundation/ipc/shared_memory_segment.h"
#include "foundation/log/log.h"
#include "platform/win32/file_mapping.h"
#include "platform/win32/object_names.h"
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

// What is found of the file of the segment `name` that could not be opened:
// one cut short by another process (its record page or its data gone); empty
// for any other cause.
std::string CutShort(const std::string& name)
{
    struct stat info {};
    if (::stat(Zav::platform::ObjectPath(name).c_str(), &info) != 0 || info.st_size > ::sysconf(_SC_PAGESIZE))
        return std::string();
    return "its file is " + std::to_string(info.st_size) + " bytes: cut short by another process";
}

// Creates or opens the segment `name` as SharedMemorySegment does (`size`
// bytes when new), waiting for its creation mutex no longer than what is
// left of `deadline`, and maps it whole. An open that fails is tried again
// until `waitEnd` (at least once; the caller bounds it by the reopen bound,
// platform/win32/reopen_policy.h, and its deadline), since a peer that cut
// the file short may write it back at any moment: null, with what was found
// in `why` ("its file is 0 bytes: cut short by another process"), when the
// file was found cut short and no attempt had it whole. A segment opened after such a wait is said once in
// the log. Throws SharedMemorySegment::CreationTimeout as the segment does,
// and std::runtime_error with the segment's error when no attempt found the
// file cut short.
std::unique_ptr<SharedMemorySegment> OpenSegmentWhole(const std::string& name, std::uint64_t size,
                                                      CallDeadline& deadline,
                                                      std::chrono::steady_clock::time_point waitEnd, std::string& why)
{
    why.clear();
    std::unique_ptr<SharedMemorySegment> segment;
    std::string error;
    std::string cut;  // what the last look found of a file cut short
    std::string firstCut;
    // A probe (no time-out) tries the name once, as every reopen does. A
    // failed open is looked at afresh each time: the peer may have written
    // the file back between the failure and the look, so any failure is
    // tried again within the bound, and only one that never met a cut file
    // passes on as the segment's own error.
    const Zav::platform::ReopenAttempt answer = Zav::platform::ReopenUntil(waitEnd, [&] {
        try {
            segment = std::make_unique<SharedMemorySegment>(name, size, nullptr, deadline.Left());
        } catch (const SharedMemorySegment::CreationTimeout&) {
            throw;
        } catch (const std::exception& failure) {
            error = failure.what();
            cut = CutShort(name);
            if (firstCut.empty())
                firstCut = cut;
            return Zav::platform::ReopenAttempt::kNotYet;
        }
        if (!segment->Intact()) {
            segment.reset();
            cut = "its file is shorter than its view: cut short by another process";
            if (firstCut.empty())
                firstCut = cut;
            return Zav::platform::ReopenAttempt::kNotYet;
        }
        return Zav::platform::ReopenAttempt::kWhole;
    });
    if (answer != Zav::platform::ReopenAttempt::kWhole) {
        if (firstCut.empty())
            throw std::runtime_error(error);
        why = cut.empty() ? firstCut : cut;
        return nullptr;
    }
    if (!firstCut.empty()) {
        QLog::LogPrintf(QLog::Warning,
                        "IPC buffer: the segment %s was found cut short by another process as it was opened (%s); "
                        "it was opened once whole again",
                        name.c_str(), firstCut.c_str());
    }
    return segment;
}

}  // namespace

ResizableIPCBuffer::ResizableIPCBuffer(const std::string& name)
    : BaseIPCBuffer(name),
      name_(name),
      managementReopen_(std::make_unique<SegmentReopen>(name + kManagementSuffix,
                                                         "the management segment " + name + kManagementSuffix))
{
    std::string why;
    CallDeadline creation(SharedMemorySegment::kCreationTimeoutMs);
    management_ = OpenSegmentWhole(name + kManagementSuffix, IpcLayout::kManagementSize, creation,
                                   std::chrono::steady_clock::now() + Zav::platform::ReopenPolicy::kBound, why);
    if (!management_)
        throw std::runtime_error("IPCBuffer: the management segment " + name + kManagementSuffix + " is broken: " +
                                 why);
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

// Each access to the management segment is declared: a peer may shrink it,
// and a value read while it was repaired is zero (which the lock tells by
// the segment's repair mark).
std::uint32_t ResizableIPCBuffer::ReadManagement(std::size_t offset) const
{
    const auto access = management_->Access();
    std::uint32_t value = 0;
    if (!access.ReadValue(value, offset))
        return 0;
    return value;
}

void ResizableIPCBuffer::WriteManagement(std::size_t offset, std::uint32_t value)
{
    const auto access = management_->Access();
    if (!access.WriteValue(offset, value))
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

bool ResizableIPCBuffer::DataMapped() const
{
    return dataSegment_ && dataSegment_->GetSize() > 0;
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
        if (DataRepaired() || !to.CopyAcross(from, 0, 0, keep))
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

bool ResizableIPCBuffer::Remap(std::uint32_t generation, std::uint32_t size, CallDeadline& deadline)
{
    if (generation == mappedGeneration_) {
        if (!DataRepaired())
            return true;
        // This process's view turned to zeros at a shrink by another
        // process: opened again by its name, as the management segment is,
        // and used once it is whole again.
        const std::string name = DataSegmentName(generation);
        if (!dataReopen_ || dataReopenName_ != name) {
            dataReopen_ = std::make_unique<SegmentReopen>(name, "the data segment " + name);
            dataReopenName_ = name;
        }
        std::unique_ptr<SharedMemorySegment> fresh = dataReopen_->Reopen(deadline.Left());
        if (!fresh) {
            refusal_ = dataReopen_->StillPossible() ? LockRefusal::kReopening : LockRefusal::kBroken;
            brokenObject_ = "the data segment " + name;
            brokenReason_ = dataReopen_->Why();
            return false;
        }
        dataSegment_ = std::move(fresh);
        mappedBytes_ = SegmentBytes(*dataSegment_);
        return true;
    }
    // The old view goes first; should the new one fail, nothing stale stays
    // mapped and the next lock tries again.
    dataSegment_.reset();
    mappedBytes_ = 0;
    mappedGeneration_ = 0;
    const std::string name = DataSegmentName(generation);
    // A file found cut short has the reopen bound from its first meeting,
    // also across lock calls, and each call waits for it only what is left
    // of its own deadline.
    const auto now = std::chrono::steady_clock::now();
    if (dataCutName_ != name)
        dataCutSince_.reset();
    const auto boundEnd = dataCutSince_.value_or(now) + Zav::platform::ReopenPolicy::kBound;
    const DWORD left = deadline.Left();
    const auto waitEnd = left == INFINITE ? boundEnd : std::min(boundEnd, now + std::chrono::milliseconds(left));
    std::string why;
    dataSegment_ = OpenSegmentWhole(name, size, deadline, waitEnd, why);
    if (!dataSegment_) {
        if (!dataCutSince_) {
            dataCutSince_ = now;
            dataCutName_ = name;
        }
        refusal_ = std::chrono::steady_clock::now() < boundEnd ? LockRefusal::kReopening : LockRefusal::kBroken;
        brokenObject_ = "the data segment " + name;
        brokenReason_ = why;
        return false;
    }
    dataCutSince_.reset();
    mappedBytes_ = SegmentBytes(*dataSegment_);
    mappedGeneration_ = generation;
    RemoveDeadGenerations();
    return true;
}

bool ResizableIPCBuffer::LockObjectsIntact() const
{
    return management_->Intact() && lock_.Intact();
}

Zav::SharedAccess ResizableIPCBuffer::DataAccess() const
{
    return dataSegment_ ? dataSegment_->Access() : Zav::SharedAccess();
}

Zav::SharedAccess ResizableIPCBuffer::OwnDataAccess() const
{
    return dataSegment_ ? dataSegment_->Access(Zav::SharedAccess::OwnView{}) : Zav::SharedAccess();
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
        stillPossible = managementReopen_->StillPossible();
        brokenReason_ = managementReopen_->Why().empty() ? std::string("its file was shrunk by another process")
                                                        : managementReopen_->Why();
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
        std::unique_ptr<SharedMemorySegment> fresh = managementReopen_->Reopen(deadline.Left());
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
                     managementReopen_->Why().empty() ? std::string("its file was shrunk by another process")
                                                     : managementReopen_->Why());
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
            const Zav::SharedAccess access = management_->Access(Zav::SharedAccess::OwnView{});
            IpcManagementRecord record{};
            if (access.CopyOut(&record, 0, IpcLayout::kManagementSize)) {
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
        if (!Remap(generation, size, deadline)) {
            // The data segment stays cut short past the reopen bound, or
            // past the deadline while the peer may still write it back.
            ResizableIPCBuffer::Unlock();
            return false;
        }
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
