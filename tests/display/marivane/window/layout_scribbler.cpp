// The scribbling peer: plain file writes at the data's page offset, so that a
// segment whose name went away or whose size is not what it found costs
// nothing outside the file it opened.
#include "tests/display/marivane/window/layout_scribbler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <utility>

#include "foundation/ipc/ipc_buffer_layout.h"
#include "platform/win32/object_names.h"

namespace zav_test {
namespace {

// More descriptors than any survey buffer has; the rest is left alone.
constexpr std::uint64_t kMostDescriptors = 64;

off_t DataStart()
{
    return static_cast<off_t>(::sysconf(_SC_PAGESIZE));
}

std::uint32_t ReadU32(const unsigned char* at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void WriteU32(unsigned char* at, std::uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

} // namespace

LayoutScribbler::LayoutScribbler(std::regex segment, std::uint32_t seed) : pattern_(std::move(segment)), random_(seed)
{
}

LayoutScribbler::~LayoutScribbler()
{
    for (auto& [name, segment] : segments_) {
        ::close(segment.file);
    }
}

std::size_t LayoutScribbler::Discover()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (segments_.count(name) != 0 || !std::regex_match(name, pattern_)) {
            continue;
        }
        Segment segment;
        segment.file = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (segment.file < 0) {
            continue; // gone again: an old generation
        }
        struct stat status {};
        const std::uint64_t header = Zav::IpcLayout::kHeaderSize;
        if (::fstat(segment.file, &status) != 0 || static_cast<std::uint64_t>(status.st_size) < DataStart() + header) {
            ::close(segment.file);
            continue;
        }
        segment.dataSize = static_cast<std::uint64_t>(status.st_size) - DataStart();
        unsigned char head[Zav::IpcLayout::kHeaderSize];
        if (::pread(segment.file, head, sizeof head, DataStart()) != static_cast<ssize_t>(sizeof head)) {
            ::close(segment.file);
            continue;
        }
        const std::uint64_t descriptors =
            std::min<std::uint64_t>({ReadU32(head), (segment.dataSize - header) / Zav::IpcLayout::kDescriptorSize,
                                     kMostDescriptors});
        segment.found.resize(header + descriptors * Zav::IpcLayout::kDescriptorSize);
        if (::pread(segment.file, segment.found.data(), segment.found.size(), DataStart()) !=
            static_cast<ssize_t>(segment.found.size())) {
            ::close(segment.file);
            continue;
        }
        segments_.emplace(name, std::move(segment));
    }
    return segments_.size();
}

std::vector<unsigned char> LayoutScribbler::Hostile(const Segment& segment)
{
    constexpr std::size_t kSize = offsetof(IpcBlockDescriptor, size);
    constexpr std::size_t kRecordCount = offsetof(IpcBlockDescriptor, recordCount);
    constexpr std::size_t kWriteIndex = offsetof(IpcBlockDescriptor, writeIndex);
    constexpr std::size_t kRecordSize = offsetof(IpcBlockDescriptor, recordSize);
    constexpr std::size_t kFlags = offsetof(IpcBlockDescriptor, flags);
    constexpr std::size_t kDataOffset = offsetof(IpcBlockDescriptor, dataOffset);
    const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(segment.dataSize, 0xFFFFFFF0u));
    // Gross values reach past any mapping or just past this one; a lock's
    // check of the layout refuses most of them (a record size that leaves a
    // block no slots, and a count past the slots of a plain block, pass it
    // and are bounded where records are read). Subtle ones pass that check and do
    // their harm in what is computed from them: record sizes that make
    // slots of single bytes or none, counts above the slots, a changed ring
    // flag, blocks over each other.
    struct Hostility {
        std::size_t field;
        std::uint32_t value;
        bool subtle;
    };
    const std::array<Hostility, 20> hostilities = {{
        {kDataOffset, 0xFFFFFFFFu, false}, {kDataOffset, 0x80000000u, false}, {kDataOffset, size, false},
        {kSize, 0xFFFFFFFFu, false},       {kSize, 0x40000001u, false},       {kSize, size + 1u, false},
        {kRecordCount, 0xFFFFFFFFu, false}, {kWriteIndex, 0xFFFFFFFFu, false}, {kWriteIndex, 0x7FFFFFFFu, false},
        {kRecordSize, 0xFFFFFFFFu, false},
        {kRecordSize, 0u, true},           {kRecordSize, 1u, true},           {kRecordSize, 3u, true},
        {kRecordSize, size, true},         {kRecordCount, 0x7FFFFFFFu, true}, {kRecordCount, 0xFFFFFFFFu, true},
        {kFlags, 0u, true},                {kFlags, Zav::IpcLayout::kRingBlockFlag, true},
        {kDataOffset, 0u, true},           {kDataOffset, 1u, true},
    }};
    // Half of the layouts are subtle, half gross.
    const bool subtle = random_() % 2 != 0;
    std::vector<unsigned char> bytes = segment.found;
    if (!subtle && random_() % 2 == 0) {
        const std::array<std::uint32_t, 3> counts = {ReadU32(bytes.data()) + 1u, 0xFFFFFFFFu, 0x00FFFFFFu};
        WriteU32(bytes.data(), counts[random_() % counts.size()]);
    }
    const std::size_t descriptors = (bytes.size() - Zav::IpcLayout::kHeaderSize) / Zav::IpcLayout::kDescriptorSize;
    for (std::size_t k = 0; k < descriptors; ++k) {
        unsigned char* descriptor = bytes.data() + Zav::IpcLayout::kHeaderSize + k * Zav::IpcLayout::kDescriptorSize;
        for (int fields = 1 + static_cast<int>(random_() % 2); fields > 0;) {
            const Hostility& h = hostilities[random_() % hostilities.size()];
            if (h.subtle == subtle) {
                WriteU32(descriptor + h.field, h.value);
                --fields;
            }
        }
    }
    return bytes;
}

void LayoutScribbler::Write(bool hostile)
{
    for (auto& [name, segment] : segments_) {
        const std::vector<unsigned char> bytes = hostile ? Hostile(segment) : segment.found;
        // A short write (a full file system) leaves what was there: still a peer's bytes.
        [[maybe_unused]] const ssize_t written = ::pwrite(segment.file, bytes.data(), bytes.size(), DataStart());
    }
}

std::vector<unsigned char> LayoutScribbler::RefusedLayout(const Segment& segment, Refused refused)
{
    constexpr std::size_t kRecordCount = offsetof(IpcBlockDescriptor, recordCount);
    constexpr std::size_t kWriteIndex = offsetof(IpcBlockDescriptor, writeIndex);
    constexpr std::size_t kFlags = offsetof(IpcBlockDescriptor, flags);
    constexpr std::size_t kDataOffset = offsetof(IpcBlockDescriptor, dataOffset);
    std::vector<unsigned char> bytes = segment.found;
    const std::size_t descriptors = (bytes.size() - Zav::IpcLayout::kHeaderSize) / Zav::IpcLayout::kDescriptorSize;
    const auto descriptor = [&bytes](std::size_t k) {
        return bytes.data() + Zav::IpcLayout::DescriptorOffset(k);
    };
    // The first block with record slots, whose write index is one of them:
    // the found layout fits, so every block before it passes the check.
    const auto blockWithSlots = [&]() -> unsigned char* {
        for (std::size_t k = 0; k < descriptors; ++k) {
            IpcBlockDescriptor d{};
            std::memcpy(&d, descriptor(k), sizeof d);
            if (d.recordSize != 0 && d.size / d.recordSize != 0 && d.writeIndex < d.size / d.recordSize) {
                return descriptor(k);
            }
        }
        return nullptr;
    };
    switch (refused) {
    case Refused::kBlockCount:
        WriteU32(bytes.data(), 0xFFFFFFFFu);
        return bytes;
    case Refused::kTableEnd: {
        // The fewest descriptors that end past the segment.
        const std::uint64_t count =
            (segment.dataSize - Zav::IpcLayout::kHeaderSize) / Zav::IpcLayout::kDescriptorSize + 1;
        if (count > Zav::IpcLayout::kMaxBlockCount) {
            return {};
        }
        WriteU32(bytes.data(), static_cast<std::uint32_t>(count));
        return bytes;
    }
    case Refused::kBlockData:
        if (descriptors == 0) {
            return {};
        }
        WriteU32(descriptor(0) + kDataOffset, 0xFFFFFFFFu);
        return bytes;
    case Refused::kWriteIndex:
        if (unsigned char* block = blockWithSlots()) {
            WriteU32(block + kWriteIndex, 0xFFFFFFFFu);
            return bytes;
        }
        return {};
    case Refused::kRingCount:
        if (unsigned char* block = blockWithSlots()) {
            WriteU32(block + kFlags, ReadU32(block + kFlags) | Zav::IpcLayout::kRingBlockFlag);
            WriteU32(block + kRecordCount, 0xFFFFFFFFu);
            return bytes;
        }
        return {};
    }
    return {};
}

bool LayoutScribbler::WriteRefused(Refused refused)
{
    bool written = true;
    for (auto& [name, segment] : segments_) {
        const std::vector<unsigned char> bytes = RefusedLayout(segment, refused);
        if (bytes.empty()) {
            written = false;
            continue;
        }
        [[maybe_unused]] const ssize_t wrote = ::pwrite(segment.file, bytes.data(), bytes.size(), DataStart());
    }
    return written;
}

} // namespace zav_test
