// The operations that rewrite the block file's directory in place (freeing,
// recounting), copy one block out, collect the blocks after the events and
// chain event records. The walks to the end of the file go past the stored
// count and stop at the first head that is short or unsound.
#include <algorithm>
#include <cstring>
#include <vector>

#include "survey_config/blockfile/block_file.h"
#include "survey_config/blockfile/block_walk.h"
#include "survey_config/lists/bounded_bytes.h"

namespace {

using namespace Zav::blockfile;

// Restores the position a rewrite found, on every way out.
class PositionKeeper {
public:
    explicit PositionKeeper(CFile& file) : file_(file), position_(file.GetPosition()) {}
    ~PositionKeeper() { file_.Seek(static_cast<LONGLONG>(position_), CFile::begin); }
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;
    ULONGLONG Position() const { return position_; }

private:
    CFile& file_;
    ULONGLONG position_;
};

// Calls visit(head) for every sound block from offset 4 to the end of the
// file, positioned at the block's end, when the stored count is above 0.
// Returns the number of blocks visited.
template <class Visit>
int WalkToEnd(CFile& file, Visit visit)
{
    file.SeekToBegin();
    std::int32_t count = 0;
    if (!ReadInt32(file, count) || count <= 0) {
        return 0;
    }
    int walked = 0;
    sBlockHead head{};
    while (NextSoundBlock(file, head)) {
        ++walked;
        visit(head);
    }
    return walked;
}

// Gives every walked block that `select` picks the id 0, keeping its size.
template <class Select>
ULONGLONG FreeBlocks(CFile& file, Select select)
{
    PositionKeeper keeper(file);
    if (file.GetLength() < 5) {
        return keeper.Position();
    }
    WalkToEnd(file, [&](const sBlockHead& head) {
        if (!select(head.Id)) {
            return;
        }
        const LONGLONG end = static_cast<LONGLONG>(file.GetPosition());
        file.Seek(end - head.Size - static_cast<LONGLONG>(sizeof(sBlockHead)), CFile::begin);
        WriteHead(file, sBlockHead{eBlockUnused, head.Size});
        file.Seek(end, CFile::begin);
    });
    return keeper.Position();
}

// Copies `length` bytes from `source`'s position to `destination`'s.
void CopyBytes(CFile& source, CFile& destination, ULONGLONG length)
{
    std::vector<unsigned char> chunk(static_cast<std::size_t>(std::min<ULONGLONG>(length, 64 * 1024)));
    while (length > 0) {
        const UINT step = static_cast<UINT>(std::min<ULONGLONG>(length, chunk.size()));
        const UINT read = source.Read(chunk.data(), step);
        destination.Write(chunk.data(), read);
        if (read < step) {
            return;
        }
        length -= read;
    }
}

} // namespace

ULONGLONG FreeBlocksOfId(CFile& file, int id)
{
    return FreeBlocks(file, [id](std::int32_t blockId) { return blockId == id; });
}

ULONGLONG FreeBlocksExceptEvents(CFile& file)
{
    return FreeBlocks(file, [](std::int32_t blockId) {
        return blockId != eBlockObservationEvents7 && blockId != eBlockObservationEvents15;
    });
}

ULONGLONG RecountBlocks(CFile& file)
{
    PositionKeeper keeper(file);
    const std::int32_t count = WalkToEnd(file, [](const sBlockHead&) {});
    if (file.GetLength() >= sizeof count) {
        file.SeekToBegin();
        file.Write(&count, sizeof count);
    }
    return keeper.Position();
}

int CopyBlock(CFile& file, CFile* destination, int id)
{
    if (destination == nullptr) {
        return 0;
    }
    PositionKeeper keeper(file);
    if (FindBlock(file, id) == 0) {
        return 0;
    }
    sBlockHead head{};
    ReadHead(file, head);
    WriteHead(*destination, head);
    CopyBytes(file, *destination, static_cast<ULONGLONG>(head.Size));
    return 1;
}

int CollectBlocksAfterEvents(CFile& file, CByteArray& blocks)
{
    blocks.RemoveAll();
    PositionKeeper keeper(file);
    file.SeekToBegin();
    std::int32_t count = 0;
    ReadInt32(file, count);
    bool found = false;
    sBlockHead head{};
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadHead(file, head) || !IsSoundHead(file, head)) {
            break;
        }
        if (!found) {
            found = head.Id == eBlockObservationEvents7;
            file.Seek(head.Size, CFile::current);
            continue;
        }
        const INT_PTR at = blocks.GetSize();
        blocks.SetSize(at + static_cast<INT_PTR>(sizeof head) + head.Size);
        std::memcpy(blocks.GetData() + at, &head, sizeof head);
        const UINT read = head.Size > 0 ? file.Read(blocks.GetData() + at + sizeof head, static_cast<UINT>(head.Size)) : 0;
        if (read < static_cast<UINT>(head.Size)) {
            blocks.SetSize(at + static_cast<INT_PTR>(sizeof head) + read);
            break;
        }
    }
    return found ? 1 : 0;
}

int AppendEventRecord(CFile& file, const void* record, UINT length, int& first, int& last, std::int32_t dataOffset)
{
    const std::int32_t offset = static_cast<std::int32_t>(static_cast<LONGLONG>(file.GetPosition()) - dataOffset);
    file.Write(record, length);
    if (first != -1) {
        const ULONGLONG back = file.GetPosition();
        file.Seek(static_cast<LONGLONG>(dataOffset) + last, CFile::begin);
        file.Write(&offset, sizeof offset);
        file.Seek(static_cast<LONGLONG>(back), CFile::begin);
    }
    last = offset;
    if (first == -1) {
        first = offset;
    }
    return 1;
}
