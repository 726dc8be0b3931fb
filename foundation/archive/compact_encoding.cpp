// Compact counts and strings: the short length prefixes of the stored records.
#include "foundation/archive/compact_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Zav {

namespace {

constexpr unsigned kByteEscape = 0xFF;       // one-byte level: "a wider count follows"
constexpr unsigned kMaxByteCount = 0xFE;     // largest count held in the byte
constexpr unsigned kShortEscape = 0xFFFF;    // ushort level: "a uint follows"
constexpr unsigned kMaxShortCount = 0xFFFD;  // largest ushort count of the three-level form

// A corrupt count may announce up to 4 GiB; reading in pieces lets the archive
// report the missing bytes before anything that large is allocated.
constexpr std::size_t kReadChunk = 64 * 1024;

} // namespace

void write_compact_count(IArchive& archive, unsigned count)
{
    if (count <= kMaxByteCount) {
        archive.write_uchar(static_cast<std::uint8_t>(count));
        return;
    }
    archive.write_uchar(static_cast<std::uint8_t>(kByteEscape));
    if (count <= kMaxShortCount) {
        archive.write_ushort(static_cast<std::uint16_t>(count));
        return;
    }
    archive.write_ushort(static_cast<std::uint16_t>(kShortEscape));
    archive.write_uint(count);
}

void read_compact_count(IArchive& archive, unsigned& count)
{
    std::uint8_t byte = 0;
    archive.read_uchar(byte);
    if (byte != kByteEscape) {
        count = byte;
        return;
    }
    std::uint16_t word = 0;
    archive.read_ushort(word);
    if (word != kShortEscape) {
        count = word;
        return;
    }
    std::uint32_t wide = 0;
    archive.read_uint(wide);
    count = wide;
}

void write_compact_count16(IArchive& archive, unsigned count)
{
    if (count < kShortEscape) {
        archive.write_ushort(static_cast<std::uint16_t>(count));
        return;
    }
    archive.write_ushort(static_cast<std::uint16_t>(kShortEscape));
    archive.write_uint(count);
}

void read_compact_count16(IArchive& archive, unsigned& count)
{
    std::uint16_t word = 0;
    archive.read_ushort(word);
    if (word != kShortEscape) {
        count = word;
        return;
    }
    std::uint32_t wide = 0;
    archive.read_uint(wide);
    count = wide;
}

void write_compact_string(IArchive& archive, const std::string& text)
{
    write_compact_count(archive, static_cast<unsigned>(text.size()));
    archive.write_bytes(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

void read_compact_string(IArchive& archive, std::string& text)
{
    unsigned count = 0;
    read_compact_count(archive, count);
    text.clear();
    std::vector<char> chunk(std::min<std::size_t>(count, kReadChunk));
    bool ended = false; // a NUL was met: the rest is consumed, not kept
    std::size_t remaining = count;
    while (remaining > 0) {
        const std::size_t piece = std::min(remaining, chunk.size());
        archive.read_bytes(chunk.data(), static_cast<std::ptrdiff_t>(piece));
        remaining -= piece;
        if (ended) {
            continue;
        }
        const auto* nul = static_cast<const char*>(std::memchr(chunk.data(), '\0', piece));
        const std::size_t kept = nul == nullptr ? piece : static_cast<std::size_t>(nul - chunk.data());
        text.append(chunk.data(), kept);
        ended = nul != nullptr;
    }
}

void write_fixed_string(IArchive& archive, const std::string& text, unsigned width)
{
    if (width == 0) {
        return;
    }
    write_compact_count(archive, width);
    const std::size_t taken = std::min<std::size_t>(text.size(), width);
    archive.write_bytes(text.data(), static_cast<std::ptrdiff_t>(taken));
    static constexpr char kZeros[64] = {};
    for (std::size_t padding = width - taken; padding > 0;) {
        const std::size_t piece = std::min(padding, sizeof kZeros);
        archive.write_bytes(kZeros, static_cast<std::ptrdiff_t>(piece));
        padding -= piece;
    }
}

} // namespace Zav
