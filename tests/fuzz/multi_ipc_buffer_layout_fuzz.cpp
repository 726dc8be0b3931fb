// The multi-block buffer's management record, header, block descriptors and
// generation number as a faulty or hostile peer leaves them in shared memory.
// Input:
//   byte 0        bit 0: the peer rewrites the generation this process maps
//                 (no remap) instead of making the next one; bits 1-2: how
//                 many block operations the writer tries afterwards
//   bytes 1-4     the data size the management record gives (any value)
//   bytes 5-6     L, the length of the data segment the peer made (1..65536)
//   L bytes       its contents: header, descriptors, block data
//   then          block operations: kind, a, b (1 + 2 + 2 bytes each)
// A reader locks shared and reads every descriptor and the newest record of
// every block; a reader that names the longest record it decodes is refused
// exactly when a block claims longer ones; a writer locks exclusive and
// tries the operations. None may reach outside the mapping or crash; a
// layout that does not fit is refused, lost contents are told.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "tests/fuzz/shm_tables_fuzz_input.h"

namespace {

using zav_fuzz::shm_tables::Check;
using zav_fuzz::shm_tables::Input;

// A segment as the hostile peer maps it: created or opened by its name with
// the platform's calls (an existing one keeps its size), its bytes written
// in place. The buffers' own segments give no address of their views.
class PeerSegment {
public:
    PeerSegment(const std::string& name, std::uint64_t size)
    {
        handle_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                     static_cast<DWORD>(size & 0xFFFFFFFFu), name.c_str());
        if (handle_ != nullptr)
            view_ = static_cast<unsigned char*>(MapViewOfFile(handle_, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        MEMORY_BASIC_INFORMATION info{};
        if (view_ == nullptr || VirtualQuery(view_, &info, sizeof info) == 0)
            std::abort(); // the peer's own mapping: nothing here may fail
        size_ = info.RegionSize;
    }
    ~PeerSegment()
    {
        UnmapViewOfFile(view_);
        CloseHandle(handle_);
    }
    PeerSegment(const PeerSegment&) = delete;
    PeerSegment& operator=(const PeerSegment&) = delete;

    unsigned char* Bytes() const { return view_; }
    std::uint64_t Size() const { return size_; }

private:
    HANDLE handle_ = nullptr;
    unsigned char* view_ = nullptr;
    std::uint64_t size_ = 0;
};

struct Buffers {
    Buffers()
        : name(zav_fuzz::shm_tables::Marker() + "mlayout"), management(name + "_MNGT", 8), reader(name),
          limited(name), writer(name)
    {
        limited.SetLargestRecordSize(kMlayoutLargestRecord);
        std::atexit(zav_fuzz::shm_tables::RemoveOwnObjects);
    }
    // The longest record the limited reader decodes.
    static constexpr std::uint32_t kMlayoutLargestRecord = 4096;
    std::string name;
    PeerSegment management;
    Zav::MultiIPCBuffer reader;
    Zav::MultiIPCBuffer limited;
    Zav::MultiIPCBuffer writer;
};

Buffers& TheBuffers()
{
    static Buffers* buffers = new Buffers();
    return *buffers;
}

void PutU32(void* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

// Everything a reader may look at under the shared lock.
void ReadAll(const Zav::MultiIPCBuffer& buffer)
{
    volatile std::uint32_t sink = buffer.GetChangeCounter() + buffer.GetHeaderSize();
    const std::uint32_t count = buffer.GetBlockCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        sink = sink + static_cast<std::uint32_t>(buffer.GetBlockId(i)) + buffer.GetBlockChangeCounter(i) +
               buffer.GetRecordCount(i) + (buffer.IsRingBlock(i) ? 1u : 0u);
        const std::uint32_t size = buffer.GetBlockSize(i);
        const std::uint32_t recordSize = buffer.GetRecordSize(i);
        const std::uint32_t slots = buffer.GetSlotCount(i);
        const std::uint32_t latest = buffer.GetLatestRecordIndex(i);
        // Nobody shrinks the segment here: a copy that is not whole is a
        // fault of the buffer.
        unsigned char last = 0;
        if (size > 0 && !buffer.ReadBlock(i, size - 1, &last, 1))
            std::abort();
        sink = sink + last;
        if (latest < slots && recordSize > 0 && !buffer.ReadRecord(i, latest, &last, 1))
            std::abort();
        sink = sink + last;
    }
}

void TryOperation(Zav::MultiIPCBuffer& buffer, Input& input)
{
    const std::uint32_t kind = input.Take(1) % 5;
    const std::uint32_t a = input.Take(2);
    const std::uint32_t b = input.Take(2);
    const std::uint32_t count = buffer.GetBlockCount();
    try {
        switch (kind) {
        case 0:
            buffer.AddBlock(static_cast<std::int32_t>(a), b % 4096, a % 64);
            break;
        case 1:
            if (count > 0)
                buffer.RemoveBlock(a % count);
            break;
        case 2:
            if (count > 0)
                buffer.ResizeBlock(a % count, b % 4096, (b & 1) != 0);
            break;
        case 3:
            // (Few slots: a long record widens every slot.)
            if (count > 0 && buffer.IsRingBlock(a % count) && buffer.GetSlotCount(a % count) <= 256) {
                const std::vector<unsigned char> record(b % 512 + 1, 0x5A);
                buffer.AddRingRecord(a % count, record.data(), static_cast<std::uint32_t>(record.size()));
            }
            break;
        default:
            if (count > 0 && buffer.GetRecordSize(a % count) > 0) {
                const std::uint32_t slots = buffer.GetSlotCount(a % count);
                const std::vector<unsigned char> fill(buffer.GetRecordSize(a % count), 0xA5);
                if (slots > 0 && !buffer.WriteRecord(a % count, b % slots, fill.data(), fill.size()))
                    std::abort();
            }
            break;
        }
    } catch (const std::exception&) {
        // Refused operations (a block that cannot grow, no slot) change nothing.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Buffers& buffers = TheBuffers();
    Input input(data, size);
    const std::uint32_t mode = input.Take(1);
    const std::uint32_t recordedSize = input.Take(4);
    std::uint32_t length = input.Take(2) + 1;
    const uint8_t* contents = input.Rest(length);
    std::vector<unsigned char> segmentBytes(std::max<std::uint32_t>(length, 1), 0);
    if (length > 0)
        std::memcpy(segmentBytes.data(), contents, length);

    // The peer's work, as a hostile one would do it: a data segment of its
    // choosing and a management record that points at it.
    unsigned char* management = buffers.management.Bytes();
    std::uint32_t generation = 0;
    std::memcpy(&generation, management + 4, sizeof generation);
    std::unique_ptr<PeerSegment> peerSegment;
    const bool rewriteMapped = (mode & 1) != 0 && generation != 0;
    if (!rewriteMapped)
        ++generation;
    peerSegment = std::make_unique<PeerSegment>(buffers.name + "_" + std::to_string(generation), segmentBytes.size());
    // An existing segment keeps its size: write what fits.
    std::memcpy(peerSegment->Bytes(), segmentBytes.data(),
                std::min<std::uint64_t>(segmentBytes.size(), peerSegment->Size()));
    PutU32(management, recordedSize);
    PutU32(management + 4, generation);

    bool longRecord = false;
    if (buffers.reader.LockShared(0)) {
        Check(!buffers.reader.ContentsLost());
        ReadAll(buffers.reader);
        for (std::uint32_t i = 0; i < buffers.reader.GetBlockCount(); ++i)
            longRecord = longRecord || buffers.reader.GetRecordSize(i) > Buffers::kMlayoutLargestRecord;
        buffers.reader.Unlock();
    }
    if (buffers.limited.LockShared(0)) {
        Check(!longRecord);
        for (std::uint32_t i = 0; i < buffers.limited.GetBlockCount(); ++i)
            Check(buffers.limited.GetRecordSize(i) <= Buffers::kMlayoutLargestRecord);
        ReadAll(buffers.limited);
        buffers.limited.Unlock();
    } else if (buffers.limited.GetLayoutFault() == Zav::MultiIPCBuffer::LayoutFault::kRecordPastLargest) {
        Check(buffers.limited.GetRefusedBlock().recordSize > Buffers::kMlayoutLargestRecord);
    }
    const std::uint32_t operations = (mode >> 1) & 3;
    if (buffers.writer.LockExclusive(0)) {
        for (std::uint32_t k = 0; k < operations; ++k)
            TryOperation(buffers.writer, input);
        ReadAll(buffers.writer);
        buffers.writer.Unlock();
    }
    return 0;
}
