// Test support for the multi-block shared-memory buffers: raw access to a
// buffer's named segments (to check the bytes at their documented offsets, or
// to spoil them as a faulty peer would) and a peer process that drives a
// buffer of the same name by command lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "tests/support/helper_process.h"

namespace ipcbuf_test {

// The documented offsets of the data segment, spelled out here rather than
// taken from the layout header, so that a layout mistake shows.
inline constexpr std::size_t kHeaderBytes = 24;
inline constexpr std::size_t kDescriptorBytes = 56;
inline constexpr std::size_t DescriptorAt(std::size_t i) { return kHeaderBytes + kDescriptorBytes * i; }
namespace Off {
inline constexpr std::size_t kCount = 0, kCounter = 4, kLatestDay = 8, kLatestSeconds = 16;
inline constexpr std::size_t kId = 0, kSize = 4, kBlockCounter = 8, kReserved1 = 12, kTimeDay = 16,
                             kTimeSeconds = 24, kRecordCount = 32, kWriteIndex = 36, kRecordSize = 40, kFlags = 44,
                             kDataOffset = 48, kReserved2 = 52;
}  // namespace Off

template <typename T>
T Read(const void* base, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
    return value;
}

// An existing named segment, opened without ever creating it.
class RawSegment {
public:
    explicit RawSegment(const std::string& name);
    ~RawSegment();
    RawSegment(const RawSegment&) = delete;
    RawSegment& operator=(const RawSegment&) = delete;

    bool Exists() const { return view_ != nullptr; }
    unsigned char* Bytes() const { return static_cast<unsigned char*>(view_); }
    std::uint32_t U32(std::size_t offset) const { return Read<std::uint32_t>(view_, offset); }
    std::int32_t I32(std::size_t offset) const { return Read<std::int32_t>(view_, offset); }
    double F64(std::size_t offset) const { return Read<double>(view_, offset); }
    void PutU32(std::size_t offset, std::uint32_t value) { std::memcpy(Bytes() + offset, &value, sizeof value); }

private:
    void* handle_ = nullptr;
    void* view_ = nullptr;
};

// Whether a segment of that name exists now.
bool SegmentExists(const std::string& name);
// Cuts the named object's file to `length` bytes, as a peer that shrinks it
// would (ftruncate); false when the file cannot be opened or cut.
bool ShrinkObject(const std::string& name, std::uint64_t length);

// Block i's bytes, or `bytes` bytes of its record j, copied out of the buffer
// (which holds the lock); "<not whole>" when the copy met a shrink.
std::string BlockText(const Zav::MultiIPCBuffer& buffer, std::uint32_t i);
std::string RecordText(const Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::uint32_t j, std::size_t bytes);
// Writes a 32-bit field at `offset` of block i's descriptor through
// StoreDescriptor (a write access): whether it was whole.
[[nodiscard]] bool StoreDescriptorU32(Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::size_t offset,
                                      std::uint32_t value);
// Fills `bytes` bytes of block i's record j, or of the block from `offset`,
// with `byte`: whether it was whole.
[[nodiscard]] bool FillRecord(Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::uint32_t j, unsigned char byte,
                              std::size_t bytes);
[[nodiscard]] bool FillBytes(Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::size_t offset, unsigned char byte,
                             std::size_t bytes);
// The same as hex.
std::string BlockHex(const Zav::MultiIPCBuffer& buffer, std::uint32_t i);
std::string RecordHex(const Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::uint32_t j, std::size_t bytes);

// Bytes as lower-case hex, two digits each.
std::string Hex(const void* bytes, std::size_t count);
// `count` copies of `byte` as hex.
std::string HexRun(unsigned char byte, std::size_t count);

// A helper process that opens the buffer `name` (constructing a
// Zav::MultiIPCBuffer, so it creates the buffer when it is the first) and then
// obeys one command per line, answering one line each:
//   lock shared|exclusive <ms>   -> ok | fail
//   unlock                       -> ok | fail
//   count | counter | generation -> the header block count, the header change
//                                   counter, the management generation
//   blockcounter <i> | latest <i>-> the block's change counter, latest record index
//   data <i>                     -> the block's bytes as hex (read-only access)
//   record <i> <j>               -> record j's bytes as hex (read-only access)
//   fill <i> <byte>              -> ok; fills the block (writing access)
//   add <id> <size> <recordsize> -> the new index
//   ring <id> <size> <recordsize>-> the new index
//   push <i> <text>              -> the record count after AddRingRecord
//   remove <i>                   -> ok
//   poke <segment> <offset> <u32>-> ok; writes raw bytes into the segment of
//                                   that name ("mngt" or "data" for the
//                                   buffer's own), as a faulty peer would
// Any exception is answered "error <what>".
class Peer {
public:
    explicit Peer(const std::string& name);
    // Sends the command and returns the answer ("<no answer>" on time-out).
    std::string Ask(const std::string& command);
    zav_test::HelperProcess& Process() { return process_; }

private:
    zav_test::HelperProcess process_;
};

}  // namespace ipcbuf_test
