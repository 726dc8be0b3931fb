// The block walk and the block writes of the template block file. Heads are
// read whole or not at all and checked against the file's length before a
// walk moves past them; see block_file.h for each operation's contract.
#include "survey_config/blockfile/block_file.h"

#include <algorithm>
#include <vector>

#include "survey_config/blockfile/block_walk.h"
#include "survey_config/lists/bounded_bytes.h"

namespace Zav::blockfile {

bool ReadInt32(CFile& file, std::int32_t& value)
{
    // A short read must not pass for a number. The view covers only the bytes that arrived, so
    // with 3 of them the 4-byte Read fails and value keeps what it held.
    unsigned char bytes[sizeof(std::int32_t)] = {};
    const UINT read = file.Read(bytes, sizeof bytes);
    return BoundedBytes(bytes, read).Read(0, value);
}

bool ReadHead(CFile& file, sBlockHead& head)
{
    head = sBlockHead{};
    unsigned char bytes[sizeof(sBlockHead)] = {};
    const UINT read = file.Read(bytes, sizeof bytes);
    return BoundedBytes(bytes, read).Read(0, head);
}

bool IsSoundHead(const CFile& file, const sBlockHead& head)
{
    return head.Size >= 0 && BytesLeftBefore(file, ~0ULL) >= static_cast<ULONGLONG>(head.Size);
}

bool NextSoundBlock(CFile& file, sBlockHead& head)
{
    // The order matters: IsSoundHead measures from the current position, which is at the block's
    // data only after ReadHead has taken all 8 bytes.
    if (!ReadHead(file, head) || !IsSoundHead(file, head)) {
        return false;
    }
    file.Seek(head.Size, CFile::current);
    return true;
}

void WriteHead(CFile& file, const sBlockHead& head)
{
    file.Write(&head, sizeof head);
}

} // namespace Zav::blockfile

using namespace Zav::blockfile;

int FindBlock(CFile& file, int id)
{
    file.SeekToBegin();
    std::int32_t count = 0;
    // The result can be ignored because count stays 0 after a short read, and the loop then does
    // not run. A negative count skips it too.
    ReadInt32(file, count);
    if (count > kMaxFindBlockCount) {
        return 0;
    }
    sBlockHead head{};
    for (std::int32_t i = 0; i < count; ++i) {
        // NextSoundBlock moves past the data, so the head's position is kept here for the seek
        // back on a match.
        const ULONGLONG at = file.GetPosition();
        if (!NextSoundBlock(file, head)) {
            break;
        }
        if (head.Id == id) {
            file.Seek(static_cast<LONGLONG>(at), CFile::begin);
            return 1;
        }
    }
    file.SeekToBegin();
    return 0;
}

int SeekPastBlock(CFile& file, int id)
{
    if (FindBlock(file, id) == 0) {
        return 0;
    }
    sBlockHead head{};
    // FindBlock stopped at the head it matched, so one more step reads that head again and passes
    // its data.
    return NextSoundBlock(file, head) ? 1 : 0;
}

ULONGLONG BeginBlock(CFile& file)
{
    // Until EndBlock fills it in, this head reads as an unused block of size 0.
    WriteHead(file, sBlockHead{});
    return file.GetPosition();
}

void EndBlock(CFile& file, ULONGLONG dataOffset, ULONGLONG length, int id)
{
    // With dataOffset 12, length 100 and id 5, this seeks to 4 and writes {5, 100}. That leaves
    // the position at 12 again, and the relative seek below ends at 112.
    file.Seek(static_cast<LONGLONG>(dataOffset) - static_cast<LONGLONG>(sizeof(sBlockHead)), CFile::begin);
    WriteHead(file, sBlockHead{id, static_cast<std::int32_t>(length)});
    file.Seek(static_cast<LONGLONG>(length), CFile::current);
}

std::int32_t GetBlockCount(CFile& file)
{
    file.SeekToBegin();
    std::int32_t count = 0;
    ReadInt32(file, count);
    return count;
}

int FirstBlockHead(CFile& file, sBlockHead& head)
{
    if (GetBlockCount(file) <= 0) {
        return 0;
    }
    return ReadHead(file, head) && IsSoundHead(file, head) ? 1 : 0;
}

int NextBlockHead(CFile& file, sBlockHead& head)
{
    // The size is checked again before it is used for a seek. The caller must still be at this
    // block's data with head unchanged. The stored count plays no part here, so blocks beyond it
    // are returned too.
    if (!IsSoundHead(file, head)) {
        return 0;
    }
    file.Seek(head.Size, CFile::current);
    return ReadHead(file, head) && IsSoundHead(file, head) ? 1 : 0;
}

int SkipBlock(CFile& file)
{
    const ULONGLONG at = file.GetPosition();
    sBlockHead head{};
    if (NextSoundBlock(file, head)) {
        return 1;
    }
    file.Seek(static_cast<LONGLONG>(at), CFile::begin);
    return 0;
}

int SeekEndOfBlocks(CFile& file)
{
    const std::int32_t count = GetBlockCount(file);
    if (count < 0) {
        return 0;
    }
    sBlockHead head{};
    for (std::int32_t i = 0; i < count; ++i) {
        // With a count of 3 but only two blocks of 100 data bytes, the third pass saves 4 + 108 +
        // 108 = 220, finds no whole head and returns to 220.
        const ULONGLONG at = file.GetPosition();
        if (!ReadHead(file, head)) {
            // Fewer blocks than counted: the end of the last whole one.
            file.Seek(static_cast<LONGLONG>(at), CFile::begin);
            return 1;
        }
        if (!IsSoundHead(file, head)) {
            file.Seek(static_cast<LONGLONG>(at), CFile::begin);
            return 0;
        }
        file.Seek(head.Size, CFile::current);
    }
    return 1;
}

std::int32_t ReadVersionBlock(CFile& file)
{
    if (FindBlock(file, eBlockVersion) == 0) {
        return 0;
    }
    sBlockHead head{};
    ReadHead(file, head);
    std::int32_t version = 0;
    // The size test keeps a block with less than 4 data bytes from taking part of the next block's
    // head as its version.
    if (head.Size < static_cast<std::int32_t>(sizeof version) || !ReadInt32(file, version)) {
        return 0;
    }
    return version;
}
