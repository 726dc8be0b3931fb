// A peer that breaks the protocol and rewrites a buffer's header and
// descriptor table while this process holds the lock. The buffer reads the
// layout once per lock and works from that checked copy, so whatever the peer
// writes, no access leaves the mapping: the views here end in inaccessible
// pages (the sanitizers do not watch mapped memory), so a stray access faults
// at once instead of reaching a neighbouring mapping.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_buffer_errors.h"
#include "foundation/ipc/multi_ipc_buffer.h"
#include "platform/win32/object_names.h"
#include "platform/win32/waits.h"
#include "tests/foundation/ipc/ipc_buffer_test_support.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

using namespace ipcbuf_test;
using Zav::MultiIPCBuffer;

std::uintptr_t PageSize() { return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)); }

std::uintptr_t PageEnd(const void* at, std::uint64_t bytes)
{
    const std::uintptr_t page = PageSize();
    return (reinterpret_cast<std::uintptr_t>(at) + bytes + page - 1) / page * page;
}

// The layout every test buffer starts with: a plain table, a ring, a table
// read whole, and a large block that makes the data segment's view 16 pages,
// larger than any other mapping an open makes, so that its place can be
// prepared apart from theirs (GuardedViews).
constexpr std::uint32_t kPlainSlots = 10, kPlainRecord = 16;
constexpr std::uint32_t kRingSlots = 8, kRingRecord = 24;
constexpr std::uint32_t kWholeSize = 64;
constexpr std::uint32_t kBlockCount = 4;
constexpr std::uint32_t kSegmentSize = 16 * 4096;
constexpr std::uint32_t kPaddingSize =
    kSegmentSize - 24 - 56 * kBlockCount - kPlainSlots * kPlainRecord - kRingSlots * kRingRecord - kWholeSize;

void MakeLayout(MultiIPCBuffer& buffer)
{
    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    buffer.AddBlock(1, kPlainSlots * kPlainRecord, kPlainRecord);
    buffer.AddRingBlock(2, kRingSlots * kRingRecord, kRingRecord);
    buffer.AddBlock(CIpcBuffer::kWholeBlockTableId, kWholeSize);
    buffer.AddBlock(3, kPaddingSize);
    buffer.SetRecordCount(0, kPlainSlots);
    for (std::uint32_t k = 0; k < kRingSlots + 3; ++k)
        buffer.AddRingRecord(1, "ring record", 11);
    ASSERT_EQ(kSegmentSize, buffer.GetSize());
    ASSERT_TRUE(buffer.Unlock());
}

// The starts of this process's mappings of the named object, from
// /proc/self/maps (the buffers hand out no address of their views).
std::vector<std::uintptr_t> MappingsOf(const std::string& object)
{
    std::vector<std::uintptr_t> starts;
    std::ifstream maps("/proc/self/maps");
    const std::string path = Zav::platform::ObjectPath(object);
    for (std::string line; std::getline(maps, line);) {
        if (line.size() > path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0)
            starts.push_back(std::stoull(line.substr(0, line.find('-')), nullptr, 16));
    }
    return starts;
}

// The mapping of `object` that is not among `known`: the view a handle made
// since they were listed; null when there is not exactly one.
const unsigned char* NewMappingOf(const std::string& object, const std::vector<std::uintptr_t>& known)
{
    const unsigned char* found = nullptr;
    for (const std::uintptr_t start : MappingsOf(object)) {
        if (std::find(known.begin(), known.end(), start) != known.end())
            continue;
        if (found != nullptr)
            return nullptr;
        found = reinterpret_cast<const unsigned char*>(start);
    }
    return found;
}

// Inaccessible pages right after the data segment's view of buffers this
// test opens. The kernel places each mapping at the top of the highest free
// gap that fits it. An open makes one mapping of the view's size, the view,
// and up to six of one page at a time: the lock's three object records, the
// reader-count record, the management segment, and the creation mutex record
// that each segment holds while it is mapped. So the view's place is made the
// highest gap it fits, below a reserved page, with free single pages above
// that page for the small mappings: without them, once the pages earlier
// opens had freed were taken, the management segment's page took the top of
// the view's gap, where the guard was meant to be, at every retry alike. A
// view that lands elsewhere all the same (a mapping of its size made by
// someone else meanwhile) is kept open, so that it fills the place it took,
// and tried again.
class GuardedViews {
public:
    GuardedViews() = default;
    GuardedViews(const GuardedViews&) = delete;
    GuardedViews& operator=(const GuardedViews&) = delete;
    ~GuardedViews()
    {
        parked_.clear();
        for (const auto& [at, bytes] : reserved_)
            ::munmap(at, bytes);
    }

    // Opens by `open` until the view of `viewBytes` that `viewOf` names is
    // followed by an inaccessible page; null when that never happens, with
    // Miss() telling why.
    template <typename T>
    std::unique_ptr<T> Open(std::size_t viewBytes, const std::function<std::unique_ptr<T>()>& open,
                            const std::function<const unsigned char*(T&)>& viewOf)
    {
        const std::size_t page = PageSize();
        const std::size_t view = (viewBytes + page - 1) / page * page;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            Placeholders placeholders;
            unsigned char* guard = PrepareGap(view, placeholders);
            if (guard == nullptr)
                return nullptr;
            std::unique_ptr<T> opened = open();
            placeholders.Release();
            const std::uintptr_t end = PageEnd(viewOf(*opened), view);
            if (IsReserved(end) || Reserve(end))
                return opened;
            miss_ = "the view ended at " + MappingAt(end) + " instead of the reserved page at " + MappingAt(guard);
            parked_.push_back(std::shared_ptr<void>(opened.release(), [](void* p) { delete static_cast<T*>(p); }));
        }
        return nullptr;
    }

    const std::string& Miss() const { return miss_; }

private:
    static constexpr int kAttempts = 8;
    // Free single pages left above the guard, far more than an open maps.
    static constexpr std::size_t kSparePages = 32;
    // A bound on the placeholders that fill gaps above the view's place
    // which the view would fit: a few for each mapping above it.
    static constexpr int kMaxFilledGaps = 4096;

    // Mappings that hold address space for the length of one open.
    class Placeholders {
    public:
        Placeholders() = default;
        Placeholders(const Placeholders&) = delete;
        Placeholders& operator=(const Placeholders&) = delete;
        ~Placeholders() { Release(); }
        void Add(void* at, std::size_t bytes) { held_.emplace_back(at, bytes); }
        void Release()
        {
            for (const auto& [at, bytes] : held_)
                ::munmap(at, bytes);
            held_.clear();
        }

    private:
        std::vector<std::pair<void*, std::size_t>> held_;
    };

    // Makes the highest free gap that fits `view` bytes end at a reserved
    // page, with kSparePages free single pages above it, and returns that
    // page; null, with miss_ set, when it cannot. One reservation, from the
    // bottom: the gap, the guard, and every other page of the spares held by
    // a placeholder, the pages between them freed. A gap above it the view
    // fits is filled with a placeholder until a mapping of the view's size
    // lands in the gap prepared.
    unsigned char* PrepareGap(std::size_t view, Placeholders& placeholders)
    {
        const std::size_t page = PageSize();
        const std::size_t spares = 2 * kSparePages * page;
        void* reserved = ::mmap(nullptr, view + page + spares, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                                -1, 0);
        if (reserved == MAP_FAILED) {
            miss_ = std::string("no address space: ") + std::strerror(errno);
            return nullptr;
        }
        auto* gap = static_cast<unsigned char*>(reserved);
        unsigned char* guard = gap + view;
        ::munmap(gap, view);
        reserved_.emplace_back(guard, page);
        for (std::size_t k = 0; k < kSparePages; ++k) {
            ::munmap(guard + page + 2 * k * page, page);
            placeholders.Add(guard + 2 * page + 2 * k * page, page);
        }
        for (int filled = 0; filled < kMaxFilledGaps; ++filled) {
            void* probe = ::mmap(nullptr, view, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (probe == MAP_FAILED) {
                miss_ = std::string("no address space: ") + std::strerror(errno);
                return nullptr;
            }
            if (probe == gap) {
                ::munmap(probe, view);
                return guard;
            }
            placeholders.Add(probe, view);
            if (probe < gap) { // not the top-down placement this relies on
                miss_ = "a mapping of the view's size went to " + MappingAt(probe) + ", below the gap at " +
                        MappingAt(gap);
                return nullptr;
            }
        }
        miss_ = "more than " + std::to_string(kMaxFilledGaps) + " gaps above the view's place";
        return nullptr;
    }

    bool IsReserved(std::uintptr_t at) const
    {
        return std::any_of(reserved_.begin(), reserved_.end(),
                           [&](const auto& r) { return reinterpret_cast<std::uintptr_t>(r.first) == at; });
    }
    bool Reserve(std::uintptr_t at)
    {
        void* wanted = reinterpret_cast<void*>(at);
        void* got = ::mmap(wanted, PageSize(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (got == MAP_FAILED)
            return false;
        if (got != wanted) { // a kernel that took the address as a hint
            ::munmap(got, PageSize());
            return false;
        }
        reserved_.emplace_back(got, PageSize());
        return true;
    }

    // The address and the line of /proc/self/maps that holds it, for a message.
    static std::string MappingAt(const void* at) { return MappingAt(reinterpret_cast<std::uintptr_t>(at)); }
    static std::string MappingAt(std::uintptr_t at)
    {
        char address[32];
        std::snprintf(address, sizeof address, "%#" PRIxPTR, at);
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            std::uintptr_t from = 0, to = 0;
            if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &from, &to) == 2 && from <= at && at < to)
                return std::string(address) + " (" + line + ")";
        }
        return std::string(address) + " (free)";
    }

    std::vector<std::pair<void*, std::size_t>> reserved_;
    std::vector<std::shared_ptr<void>> parked_;
    std::string miss_;
};

// ---- One peer's rewrite ----------------------------------------------------------

struct Hostile {
    const char* what;
    std::size_t offset; // in the data segment
    std::uint32_t value;
};

// Values a peer may write over the valid layout: block counts beyond the
// table, data offsets and sizes just and far past the data area, record
// sizes that make many slots, counts and write indexes past the slots, a
// plain block marked ring and a ring marked plain.
std::vector<Hostile> HostileValues()
{
    const std::uint32_t dataArea = kSegmentSize - 24 - 56 * kBlockCount;
    std::vector<Hostile> values = {
        {"count + 1", Off::kCount, kBlockCount + 1},
        {"count 1000", Off::kCount, 1000},
        {"count 2^31", Off::kCount, 0x80000000u},
        {"count 2^32 - 1", Off::kCount, 0xFFFFFFFFu},
    };
    const std::uint32_t sizes[kBlockCount] = {kPlainSlots * kPlainRecord, kRingSlots * kRingRecord, kWholeSize,
                                              kPaddingSize};
    for (std::uint32_t i = 0; i < kBlockCount; ++i) {
        const std::size_t d = DescriptorAt(i);
        const std::vector<Hostile> block = {
            {"offset just past", d + Off::kDataOffset, dataArea - sizes[i] + 8},
            {"offset at the end", d + Off::kDataOffset, dataArea},
            {"offset 2^31", d + Off::kDataOffset, 0x80000000u},
            {"offset 2^32 - 16", d + Off::kDataOffset, 0xFFFFFFF0u},
            {"size the data area", d + Off::kSize, dataArea},
            {"size 2^32 - 1", d + Off::kSize, 0xFFFFFFFFu},
            {"record size 1", d + Off::kRecordSize, 1},
            {"record size 0", d + Off::kRecordSize, 0},
            {"record size 2^32 - 1", d + Off::kRecordSize, 0xFFFFFFFFu},
            {"record count 2^32 - 1", d + Off::kRecordCount, 0xFFFFFFFFu},
            {"write index 2^20", d + Off::kWriteIndex, 1u << 20},
            {"write index 2^32 - 1", d + Off::kWriteIndex, 0xFFFFFFFFu},
            {"flags ring", d + Off::kFlags, 1},
            {"flags none", d + Off::kFlags, 0},
        };
        values.insert(values.end(), block.begin(), block.end());
    }
    return values;
}

// ---- What a reader and a writer do ---------------------------------------------

// Every read-only accessor, each copy bounded as a careful caller bounds it.
void ReadThroughEveryAccessor(const MultiIPCBuffer& buffer, std::vector<unsigned char>& out)
{
    const std::uint32_t count = buffer.GetBlockCount();
    std::uint32_t sum = buffer.GetChangeCounter() + buffer.GetHeaderSize() + buffer.FindBlock(3);
    if (const sTimeValue* latest = buffer.GetLatestTime())
        std::memcpy(out.data(), latest, sizeof(sTimeValue));
    for (std::uint32_t i = 0; i < count; ++i) {
        sum += static_cast<std::uint32_t>(buffer.GetBlockId(i)) + buffer.GetBlockChangeCounter(i) +
               buffer.GetRecordCount(i) + (buffer.IsRingBlock(i) ? 1 : 0);
        std::memcpy(out.data(), buffer.GetBlockTime(i), sizeof(sTimeValue));
        std::memcpy(out.data(), buffer.GetDescriptor(i), sizeof(IpcBlockDescriptor));
        const std::uint32_t size = buffer.GetBlockSize(i);
        // Every copy answers; nobody shrinks the segment here.
        EXPECT_TRUE(buffer.ReadBlock(i, 0, out.data(), std::min<std::size_t>(size, out.size())));
        const std::uint32_t slots = buffer.GetSlotCount(i);
        const std::uint32_t recordSize = buffer.GetRecordSize(i);
        const std::size_t length = std::min<std::size_t>(recordSize, out.size());
        for (std::uint32_t j = 0; j < slots; j += 1 + slots / 64) {
            EXPECT_TRUE(buffer.ReadRecord(i, j, out.data(), length));
        }
        const std::uint32_t latest = buffer.GetLatestRecordIndex(i);
        if (latest < slots) {
            EXPECT_TRUE(buffer.ReadRecord(i, latest, out.data(), length));
        }
    }
    out[0] = static_cast<unsigned char>(sum);
}

// Every table operation of the handle that does not change the structure,
// the writing ones among them.
void WriteThroughTheHandle(CIpcBuffer& handle, std::vector<unsigned char>& out, std::uint32_t round)
{
    const auto count = static_cast<int>(handle.GetTableCount());
    std::vector<unsigned char> record(kRingRecord, static_cast<unsigned char>(round));
    const auto capacity = static_cast<UINT>(out.size());
    for (int t = 1; t <= count; ++t) {
        const std::uint32_t slots = handle.GetSlotCount(t);
        const int r = static_cast<int>(round % (slots + 2)); // 0 and slots + 1 are refused
        // Refused record numbers answer 0; nothing else may fail here.
        static_cast<void>(handle.ReadRecord(t, r, out.data(), capacity));
        static_cast<void>(handle.WriteRecord(t, r, record.data(), static_cast<UINT>(record.size())));
        handle.GetLatestRecordNumber(t);
        EXPECT_EQ(CIpcBuffer::RecordCopy::Done, handle.ReadTable(t, out.data(), capacity));
        handle.GetTableTime(t);
        static_cast<void>(handle.WriteTableAt(t, round % 64, record.data(), 8));
        if (t == 3) {
            EXPECT_EQ(1, handle.WriteTable(t, out.data(), capacity));
        }
        EXPECT_FALSE(handle.CopyBroken());
        handle.SetTableTimeNow(t);
        // The writer's operations, as the controller's tables use them.
        if (handle.IsRingTable(t) && handle.GetRecordSize(t) >= record.size())
            handle.AddRingRecord(t, record.data(), static_cast<UINT>(record.size()));
        if (!handle.IsRingTable(t) && slots > 0)
            handle.SetRecordCount(t, std::min(handle.GetRecordCount(t) + 1, slots));
        const std::uint32_t size = handle.GetTableSize(t);
        const auto last = static_cast<unsigned char>(round);
        if (size > 0) {
            EXPECT_EQ(1, handle.WriteTableBytes(t, size - 1, &last, 1));
        }
        const std::uint32_t recordSize = handle.GetRecordSize(t);
        if (slots > 0 && recordSize > 0) {
            const std::vector<unsigned char> fill(recordSize, 0x5A);
            EXPECT_EQ(1, handle.WriteRecord(t, static_cast<int>(round % slots) + 1, fill.data(), recordSize));
        }
    }
    handle.GetLatestTime();
    if (round % 16 == 0) {
        EXPECT_LE(0, handle.ClearTables());
    }
}

// ---- The trial -----------------------------------------------------------------

TEST(ScribbledLayout, APeerRewritingTheTableUnderTheLockNeverSendsAnAccessOutsideTheMapping)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer owner(name);
    MakeLayout(owner);
    if (HasFatalFailure())
        return;

    // A buffer hands out no address of its view: where each one's view lies
    // is found as the mapping of the segment that its open added.
    GuardedViews guards;
    const std::string segment = name + "_" + std::to_string(owner.GetGeneration());
    std::vector<std::uintptr_t> known;
    std::unique_ptr<MultiIPCBuffer> reader = guards.Open<MultiIPCBuffer>(
        kSegmentSize,
        [&] {
            known = MappingsOf(segment);
            return std::make_unique<MultiIPCBuffer>(name);
        },
        [&](MultiIPCBuffer&) { return NewMappingOf(segment, known); });
    ASSERT_NE(nullptr, reader) << "no guard page could be placed after the reader's view: " << guards.Miss();
    std::unique_ptr<CIpcBuffer> writer = guards.Open<CIpcBuffer>(
        kSegmentSize,
        [&] {
            known = MappingsOf(segment);
            return std::make_unique<CIpcBuffer>(CString(name.c_str()), CIpcBuffer::kWriterMode);
        },
        [&](CIpcBuffer& handle) {
            EXPECT_TRUE(handle.Lock());
            const unsigned char* view = NewMappingOf(segment, known);
            handle.Unlock();
            return view;
        });
    ASSERT_NE(nullptr, writer) << "no guard page could be placed after the writer's view: " << guards.Miss();

    RawSegment peer(name + "_" + std::to_string(owner.GetGeneration()));
    ASSERT_TRUE(peer.Exists());
    const std::vector<unsigned char> table(peer.Bytes(), peer.Bytes() + DescriptorAt(kBlockCount));
    const std::vector<Hostile> hostile = HostileValues();
    // The peer holds each hostile value until a whole round of this side (a
    // lock of the reader and one of the writer, and what they do under it)
    // has met it, then puts the valid value back and holds that until a round
    // has met it too. So every hostile value is met at a lock, and the next
    // switch may land in the middle of a round. The states are numbered: 2s + 1
    // is switch s's hostile value, 2s + 2 the valid one after it.
    const std::uint32_t switches = 20 * static_cast<std::uint32_t>(hostile.size());
    const DWORD limitMs = Zav::tools::ScaledMs(20000);
    std::atomic<std::uint32_t> held{0};
    std::mutex meeting;
    std::condition_variable metChanged;
    std::uint32_t met = 0; // the last state a whole round met; under `meeting`
    std::atomic<std::uint32_t> unmet{0}; // a state no round met in time
    std::atomic<bool> done{false};
    std::thread scribbler([&] {
        const auto holdUntilMet = [&](std::uint32_t state) {
            held.store(state);
            std::unique_lock<std::mutex> lock(meeting);
            if (metChanged.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return met == state; }))
                return true;
            unmet.store(state);
            return false;
        };
        for (std::uint32_t s = 0; s < switches; ++s) {
            const Hostile& h = hostile[s % hostile.size()];
            const std::uint32_t valid = peer.U32(h.offset);
            peer.PutU32(h.offset, h.value);
            const bool hostileMet = holdUntilMet(2 * s + 1);
            peer.PutU32(h.offset, valid);
            if (!hostileMet || !holdUntilMet(2 * s + 2))
                break;
        }
        done.store(true);
    });

    std::vector<unsigned char> out(kSegmentSize);
    std::uint32_t rounds = 0;
    std::uint32_t refused = 0;
    std::vector<std::uint32_t> hostileMet(hostile.size());
    std::vector<std::uint32_t> hostileRefused(hostile.size());
    while (!done.load()) {
        ++rounds;
        const std::uint32_t state = held.load();
        bool taken = false;
        if (reader->LockShared(INFINITE)) {
            taken = true;
            try {
                ReadThroughEveryAccessor(*reader, out);
            } catch (const std::out_of_range&) {
            }
            reader->Unlock();
        } else {
            ++refused;
        }
        if (!writer->Lock()) {
            ADD_FAILURE() << "the writer's lock was not taken in round " << rounds;
            break; // the peer gives up when its state is not met in time
        }
        try {
            WriteThroughTheHandle(*writer, out, rounds);
        } catch (const std::out_of_range&) {
            // A table the layout of this lock does not have.
        } catch (const Zav::IpcBuffer::AddError&) {
            // A ring the layout of this lock gives no slot.
        }
        writer->Unlock();
        // The whole round met the state the peer held.
        if (held.load() == state) {
            if (state % 2 == 1) {
                const std::size_t k = (state - 1) / 2 % hostile.size();
                ++hostileMet[k];
                hostileRefused[k] += taken ? 0 : 1;
            }
            const std::lock_guard<std::mutex> lock(meeting);
            if (met != state) {
                met = state;
                metChanged.notify_one();
            }
        }
    }
    scribbler.join();
    ASSERT_EQ(0u, unmet.load()) << "the peer held state " << unmet.load() << " for " << limitMs
                                << " ms and no whole round of the reader and the writer met it";
    for (std::size_t k = 0; k < hostile.size(); ++k) {
        EXPECT_LT(0u, hostileMet[k]) << "no lock met the hostile " << hostile[k].what << " at "
                                     << hostile[k].offset;
    }
    // A block count whose table would end past the segment was refused by
    // every lock of the reader that met it.
    for (std::size_t k = 0; k < hostile.size(); ++k) {
        if (hostile[k].offset == Off::kCount && DescriptorAt(hostile[k].value) > kSegmentSize) {
            EXPECT_EQ(hostileMet[k], hostileRefused[k]) << "the reader's lock took the hostile " << hostile[k].what;
        }
    }
    RecordProperty("rounds", static_cast<int>(rounds));
    RecordProperty("refused", static_cast<int>(refused));

    // A hostile table that fitted the mapping was the writer's layout for a
    // lock, and may have been written back with its changes. With the table
    // as it was, both sides see the four blocks and what the writer writes.
    std::memcpy(peer.Bytes(), table.data(), table.size());
    ASSERT_TRUE(writer->Lock());
    ASSERT_EQ(kBlockCount, writer->GetTableCount());
    const char text[kPlainRecord] = "after the peer";
    ASSERT_EQ(1, writer->WriteRecord(1, 2, text, sizeof text));
    writer->Unlock();
    ASSERT_TRUE(reader->LockShared(INFINITE));
    ASSERT_EQ(kBlockCount, reader->GetBlockCount());
    EXPECT_EQ(Hex(text, sizeof text), RecordHex(*reader, 0, 1, kPlainRecord));
    reader->Unlock();
}

// ---- The copy a lock takes ---------------------------------------------------------

// Each hostile value written while a reader holds the lock changes nothing
// the reader computes until its next lock, which refuses the layout.
TEST(ScribbledLayout, WhatAPeerWritesUnderTheLockIsSeenOnlyAtTheNextLock)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer owner(name);
    MakeLayout(owner);
    if (HasFatalFailure())
        return;
    MultiIPCBuffer reader(name);
    RawSegment peer(name + "_" + std::to_string(owner.GetGeneration()));
    ASSERT_TRUE(peer.Exists());

    const auto snapshot = [&] {
        std::vector<std::uintptr_t> values = {reader.GetBlockCount(), reader.GetHeaderSize()};
        for (std::uint32_t i = 0; i < reader.GetBlockCount(); ++i) {
            values.insert(values.end(),
                          {reader.GetBlockSize(i), reader.GetRecordSize(i), reader.GetRecordCount(i),
                           reader.GetSlotCount(i), reader.GetLatestRecordIndex(i), reader.IsRingBlock(i) ? 1u : 0u,
                           std::as_const(reader).GetDescriptor(i)->dataOffset});
        }
        return values;
    };
    for (const Hostile& h : HostileValues()) {
        SCOPED_TRACE(std::string(h.what) + " at " + std::to_string(h.offset));
        ASSERT_TRUE(reader.LockShared(INFINITE));
        const std::vector<std::uintptr_t> before = snapshot();
        const std::uint32_t valid = peer.U32(h.offset);
        peer.PutU32(h.offset, h.value);
        EXPECT_EQ(before, snapshot());
        ASSERT_TRUE(reader.Unlock());
        const bool taken = reader.LockShared(INFINITE);
        if (taken) {
            // Only values that still fit the mapping (a plain block's record
            // count, a block made a ring whose count and slots agree).
            EXPECT_LE(reader.GetBlockCount(), kBlockCount + 1);
            reader.Unlock();
        }
        peer.PutU32(h.offset, valid);
    }
}

// A holder that stores a descriptor sees its fields from then on, unless they
// do not fit the mapping: then the buffer goes on with the descriptor it had.
TEST(ScribbledLayout, ADescriptorWrittenInPlaceIsTakenOnlyWhenItFits)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer buffer(name);
    MakeLayout(buffer);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    const std::uint32_t offset = std::as_const(buffer).GetDescriptor(2)->dataOffset;

    ASSERT_TRUE(StoreDescriptorU32(buffer, 2, Off::kRecordSize, 8));
    EXPECT_EQ(8u, buffer.GetRecordSize(2));
    EXPECT_EQ(kWholeSize / 8, buffer.GetSlotCount(2));

    ASSERT_TRUE(StoreDescriptorU32(buffer, 2, Off::kDataOffset, 0xFFFFFF00u));
    EXPECT_EQ(offset, std::as_const(buffer).GetDescriptor(2)->dataOffset);
    EXPECT_EQ(8u, buffer.GetRecordSize(2));
    ASSERT_TRUE(buffer.Unlock());
}

}  // namespace
