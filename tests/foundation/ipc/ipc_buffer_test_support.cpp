// The raw segment access and the peer process of the shared-memory buffer
// tests. The peer runs in the test executable restarted as a helper.
#include "tests/foundation/ipc/ipc_buffer_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/object_names.h"
#include "platform/win32/waits.h"

namespace ipcbuf_test {

// Maps a buffer's named segments directly, turns block and record bytes into text or hex for
// comparing, and runs a second process that obeys commands on a buffer of the same name. Peer
// starts the helper and waits for "ready", which is said once the helper's buffer is constructed;
// after that each Ask sends one line and reads one answer. In the helper a loop passes each line
// to Obey and sends back the result, with exceptions turned into answers to keep both sides in
// step. One buffer object serves the whole loop, so a lock taken by one command is still held for
// the next.
RawSegment::RawSegment(const std::string& name)
{
    handle_ = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    // A length of 0 maps the whole segment. If the open or the mapping fails, view_ stays null,
    // which is what Exists() tests.
    if (handle_ != nullptr)
        view_ = MapViewOfFile(handle_, FILE_MAP_ALL_ACCESS, 0, 0, 0);
}

RawSegment::~RawSegment()
{
    if (view_ != nullptr)
        UnmapViewOfFile(view_);
    if (handle_ != nullptr)
        CloseHandle(handle_);
}

bool SegmentExists(const std::string& name) { return RawSegment(name).Exists(); }

bool ShrinkObject(const std::string& name, std::uint64_t length)
{
    const int fd = ::open(Zav::platform::ObjectPath(name).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Mappings made earlier keep their length after the cut, so touching a page wholly beyond the
    // new end raises SIGBUS in a process that still maps it. A length above the present size would
    // extend the file instead.
    const bool cut = ::ftruncate(fd, static_cast<off_t>(length)) == 0;
    ::close(fd);
    return cut;
}

std::string Hex(const void* bytes, std::size_t count)
{
    std::string text;
    text.reserve(count * 2);
    char digits[3];
    for (std::size_t k = 0; k < count; ++k) {
        // The cast to unsigned char matters where char is signed: byte 0xA5 would otherwise be
        // widened to ffffffa5 and no longer fit two digits.
        std::snprintf(digits, sizeof digits, "%02x", static_cast<const unsigned char*>(bytes)[k]);
        text += digits;
    }
    return text;
}

std::string HexRun(unsigned char byte, std::size_t count)
{
    const std::vector<unsigned char> bytes(count, byte);
    return Hex(bytes.data(), count);
}

std::string BlockText(const Zav::MultiIPCBuffer& buffer, std::uint32_t i)
{
    std::string bytes(buffer.GetBlockSize(i), '\0');
    return buffer.ReadBlock(i, 0, bytes.data(), bytes.size()) ? bytes : std::string("<not whole>");
}

std::string RecordText(const Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::uint32_t j, std::size_t count)
{
    std::string bytes(count, '\0');
    return buffer.ReadRecord(i, j, bytes.data(), bytes.size()) ? bytes : std::string("<not whole>");
}

bool StoreDescriptorU32(Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::size_t offset, std::uint32_t value)
{
    IpcBlockDescriptor d = *std::as_const(buffer).GetDescriptor(i);
    // Changes four bytes in a copy and stores the whole descriptor back, so offset 40 alters bytes
    // 40 to 43 and the other fields keep the values just read. The offset must not exceed 52, as
    // the descriptor has 56 bytes.
    std::memcpy(reinterpret_cast<unsigned char*>(&d) + offset, &value, sizeof value);
    return buffer.StoreDescriptor(i, d);
}

bool FillRecord(Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::uint32_t j, unsigned char byte, std::size_t bytes)
{
    const std::vector<unsigned char> fill(bytes, byte);
    return buffer.WriteRecord(i, j, fill.data(), fill.size());
}

bool FillBytes(Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::size_t offset, unsigned char byte,
               std::size_t bytes)
{
    const std::vector<unsigned char> fill(bytes, byte);
    return buffer.WriteBlock(i, offset, fill.data(), fill.size());
}

std::string BlockHex(const Zav::MultiIPCBuffer& buffer, std::uint32_t i)
{
    const std::string bytes = BlockText(buffer, i);
    return bytes == "<not whole>" ? bytes : Hex(bytes.data(), bytes.size());
}

std::string RecordHex(const Zav::MultiIPCBuffer& buffer, std::uint32_t i, std::uint32_t j, std::size_t count)
{
    const std::string bytes = RecordText(buffer, i, j, count);
    return bytes == "<not whole>" ? bytes : Hex(bytes.data(), bytes.size());
}

Peer::Peer(const std::string& name) : process_("ipcbuf_peer", {name})
{
    if (!process_.WaitForLine("ready"))
        throw std::runtime_error("the buffer peer did not start");
}

std::string Peer::Ask(const std::string& command)
{
    process_.Send(command);
    return process_.ReadLine().value_or("<no answer>");
}

namespace {

std::string Obey(Zav::MultiIPCBuffer& buffer, const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    const auto& constBuffer = buffer;
    if (verb == "lock") {
        std::string mode;
        // Stays INFINITE when the command gives no time. A mode other than "shared" asks for the
        // exclusive lock.
        DWORD ms = INFINITE;
        in >> mode >> ms;
        const bool locked = mode == "shared" ? buffer.LockShared(ms) : buffer.LockExclusive(ms);
        return locked ? "ok" : "fail";
    }
    if (verb == "unlock")
        return buffer.Unlock() ? "ok" : "fail";
    if (verb == "count")
        return std::to_string(buffer.GetBlockCount());
    if (verb == "counter")
        return std::to_string(buffer.GetChangeCounter());
    if (verb == "generation")
        return std::to_string(buffer.GetGeneration());
    // The commands above take no block number. From here the second word is read as a block index,
    // except that it is the id for add and ring and the size for begin-change; i ends as 0 if the
    // word is missing or not a number.
    std::uint32_t i = 0;
    in >> i;
    if (verb == "blockcounter")
        return std::to_string(buffer.GetBlockChangeCounter(i));
    if (verb == "latest")
        return std::to_string(buffer.GetLatestRecordIndex(i));
    if (verb == "data")
        return BlockHex(constBuffer, i);
    if (verb == "record") {
        std::uint32_t j = 0;
        in >> j;
        return RecordHex(constBuffer, i, j, buffer.GetRecordSize(i));
    }
    if (verb == "fill") {
        // Read as unsigned because extraction into an unsigned char takes a single character: 65
        // would become '6'.
        unsigned byte = 0;
        in >> byte;
        return buffer.FillBlock(i, static_cast<int>(byte)) ? "ok" : "fail";
    }
    if (verb == "add" || verb == "ring") {
        std::uint32_t size = 0;
        std::uint32_t recordSize = 0;
        in >> size >> recordSize;
        const auto id = static_cast<std::int32_t>(i);
        return std::to_string(verb == "add" ? buffer.AddBlock(id, size, recordSize)
                                            : buffer.AddRingBlock(id, size, recordSize));
    }
    if (verb == "push") {
        std::string text;
        in >> text;
        return std::to_string(buffer.AddRingRecord(i, text.data(), static_cast<std::uint32_t>(text.size())));
    }
    if (verb == "remove") {
        buffer.RemoveBlock(i);
        return "ok";
    }
    if (verb == "begin-change") {
        // "begin-change <size>": the first half of a structural change, as a
        // writer killed in the middle of its copy leaves it: the segment of
        // the next generation made (by its name and size, as the buffer makes
        // it) and partly written, never published.
        static std::unique_ptr<Zav::SharedMemorySegment> made;
        // The pointer is static so that the segment stays after this command returns and is still
        // held when the process is killed. i carries the size here, not an index.
        made = std::make_unique<Zav::SharedMemorySegment>(buffer.DataSegmentName(buffer.GetGeneration() + 1), i,
                                                          nullptr);
        RawSegment next(buffer.GetName() + "_" + std::to_string(buffer.GetGeneration() + 1));
        if (!next.Exists())
            return "error no next generation";
        // Sixteen bytes end inside the 24-byte header: the count, the change counter and the
        // latest day are overwritten, the latest seconds at offset 16 are not.
        std::memset(next.Bytes(), 0xA5, 16);
        return "ok";
    }
    if (verb == "poke") {
        // "poke <segment> <offset> <value>": i was read as nothing; reparse.
        std::istringstream again(line);
        std::string segment;
        std::size_t offset = 0;
        std::uint32_t value = 0;
        again >> verb >> segment >> offset >> value;
        // A word other than these two is taken as a full segment name. The data segment's name is
        // worked out on each poke, from the generation at that moment.
        if (segment == "mngt")
            segment = buffer.GetName() + "_MNGT";
        else if (segment == "data")
            segment = buffer.GetName() + "_" + std::to_string(buffer.GetGeneration());
        RawSegment raw(segment);
        if (!raw.Exists())
            return "error no segment " + segment;
        raw.PutU32(offset, value);
        return "ok";
    }
    return "error unknown command " + verb;
}

}  // namespace

}  // namespace ipcbuf_test

ZAV_TEST_HELPER(ipcbuf_peer)
{
    Zav::MultiIPCBuffer buffer(args.at(0));
    zav_test::HelperSay("ready");
    for (;;) {
        const std::string line = zav_test::HelperHear();
        // An empty line ends the helper just as "exit" does, so no command may be empty.
        if (line.empty() || line == "exit")
            return 0;
        std::string answer;
        try {
            answer = ipcbuf_test::Obey(buffer, line);
        } catch (const std::exception& e) {
            answer = std::string("error ") + e.what();
        }
        zav_test::HelperSay(answer);
    }
}
