// The history list: the fixed table of last actions and its reading from the
// new block 35 or the old block 8, and its writing as block 35.
#include "survey_config/header/his_list.h"

#include <algorithm>
#include <cstring>

#include "survey_config/blockfile/block_file.h"
#include "survey_config/blockfile/block_walk.h"
#include "survey_config/lists/bounded_bytes.h"

// Keeps a table in which an action's number is also its index, so finding an entry needs no search
// and a later entry for an action replaces the earlier one. Entry 0 holds no action: its KeyId is
// the count, which the changing methods adjust by hand. Copying and reading pass each entry
// through Take, while SetAction and SetText edit one entry in place. Entries of the old block are
// converted first, so Take sees one layout.
IMPLEMENT_DYNAMIC(CHisList, CObject)

namespace {

// Copies at most `limit` characters of `text` (read no further than `room`
// bytes of it) into `out` of `limit` + 1 bytes, always terminated.
void CopyText(char* out, std::size_t limit, const char* text, std::size_t room)
{
    // The scan stops after `room` bytes, so a field filled to its end without a terminator is
    // still handled. An old text of 80 characters gives min(76, 80, 80) = 76.
    const std::size_t length = std::min({limit, room, static_cast<std::size_t>(strnlen(text, room))});
    std::memcpy(out, text, length);
    out[length] = '\0';
}

sHisEntry ConvertOld(const sHisEntryOld& old)
{
    // The old layout has no user, so User stays empty from this zeroing.
    sHisEntry entry{};
    entry.Version = 0;
    entry.Action = old.Action;
    entry.KeyId = old.KeyId;
    entry.Start = old.Time;
    entry.End = old.Time;
    CopyText(entry.Comment, 76, old.Text, sizeof old.Text);
    return entry;
}

} // namespace

CHisList::CHisList()
{
    // The other methods index GetData() directly, so the table must have its full size before they
    // run.
    SetSize(kEntries);
    std::memset(static_cast<void*>(GetData()), 0, sizeof(sHisEntry) * kEntries);
}

CHisList::CHisList(const CArray<sHisEntry, const sHisEntry&>* source) : CHisList()
{
    if (source != nullptr) {
        for (INT_PTR i = 0; i < source->GetSize(); ++i) {
            Take(source->GetData()[i]);
        }
    }
}

void CHisList::Take(const sHisEntry& entry)
{
    // Refusing 0 keeps the count from being overwritten, and refusing 20 and above keeps the copy
    // inside the table.
    if (!IsAction(entry.Action)) {
        return;
    }
    GetData()[entry.Action] = entry;
    ++GetData()[0].KeyId;
}

int CHisList::Assign(const CArray<sHisEntry, const sHisEntry&>* source)
{
    if (source == nullptr) {
        return 0;
    }
    Clear();
    for (INT_PTR i = 0; i < source->GetSize(); ++i) {
        Take(source->GetData()[i]);
    }
    // Dropped entries are included: another CHisList as source gives 20 however few of its actions
    // are set.
    return static_cast<int>(source->GetSize());
}

void CHisList::Clear()
{
    std::memset(static_cast<void*>(GetData() + 1), 0, sizeof(sHisEntry) * (kEntries - 1));
    GetData()[0].KeyId = 0;
}

void CHisList::SetAction(int n, int keyId, const SYSTEMTIME* time, bool isEnd)
{
    if (!IsAction(n)) {
        return;
    }
    sHisEntry& entry = GetData()[n];
    // Tested before Action is set below; afterwards a free entry would look used and go uncounted.
    if (entry.Action == 0) {
        ++GetData()[0].KeyId;
    }
    entry.Version = 1;
    entry.Action = n;
    entry.KeyId = keyId;
    if (time == nullptr) {
        SYSTEMTIME now{};
        GetSystemTime(&now);
        entry.Start = now;
        entry.End = now;
    } else if (isEnd) {
        // A given time changes one end and leaves the other, so start and finish are recorded by
        // two calls.
        entry.End = *time;
    } else {
        entry.Start = *time;
    }
}

void CHisList::SetText(int n, const char* user, const char* comment)
{
    if (user == nullptr || !IsAction(n)) {
        return;
    }
    sHisEntry& entry = GetData()[n];
    if (entry.Action == 0) {
        ++GetData()[0].KeyId;
    }
    entry.Version = 1;
    entry.Action = n;
    CopyText(entry.User, sizeof entry.User - 1, user, sizeof entry.User);
    if (comment != nullptr) {
        CopyText(entry.Comment, sizeof entry.Comment - 1, comment, sizeof entry.Comment);
    }
}

void CHisList::ClearAction(int n)
{
    if (!IsAction(n)) {
        return;
    }
    sHisEntry& entry = GetData()[n];
    // Clearing a free entry must not lower the count.
    if (entry.Action != 0) {
        --GetData()[0].KeyId;
    }
    std::memset(static_cast<void*>(&entry), 0, sizeof entry);
}

sHisEntry& CHisList::GetEntry(int i)
{
    if (i < 0 || i >= kEntries) {
        AfxThrowInvalidArgException();
    }
    return GetData()[i];
}

const sHisEntry& CHisList::GetEntry(int i) const
{
    if (i < 0 || i >= kEntries) {
        AfxThrowInvalidArgException();
    }
    return GetData()[i];
}

int CHisList::ReadFromFile(CFile& file)
{
    Clear();
    int blockId = kBlockId;
    if (FindBlock(file, kBlockId) == 0) {
        blockId = kOldBlockId;
        if (FindBlock(file, kOldBlockId) == 0) {
            return 0;
        }
    }
    sBlockHead head{};
    // A negative size has to be caught before the cast below, which would turn it into a huge
    // unsigned number.
    if (!Zav::blockfile::ReadHead(file, head) || head.Size < 0) {
        return blockId;
    }
    // The block ends where its head says, but never past the file's end; an
    // entry that would cross the end is not read.
    const ULONGLONG end = std::min<ULONGLONG>(file.GetPosition() + static_cast<ULONGLONG>(head.Size),
                                              file.GetLength());
    // The entry size depends on the block found. A block 35 of 1200 bytes yields two entries of
    // 564, and the remaining 72 bytes end the loop as a short read.
    const UINT wanted = blockId == kBlockId ? sizeof(sHisEntry) : sizeof(sHisEntryOld);
    while (file.GetPosition() < end) {
        sHisEntry entry{};
        if (blockId == kBlockId) {
            if (Zav::ReadBoundedRecord(file, end, &entry, wanted) < wanted) {
                break;
            }
            // The texts are the entry's own: make sure they end inside it.
            entry.User[sizeof entry.User - 1] = '\0';
            entry.Comment[sizeof entry.Comment - 1] = '\0';
        } else {
            sHisEntryOld old{};
            if (Zav::ReadBoundedRecord(file, end, &old, wanted) < wanted) {
                break;
            }
            entry = ConvertOld(old);
        }
        // Entry 0 is normally stored with action 0 and is dropped here, so the count is rebuilt,
        // not taken from the file.
        Take(entry);
    }
    return blockId;
}

int CHisList::WriteToFile(CFile& file)
{
    const ULONGLONG dataOffset = BeginBlock(file);
    // The table goes out as it lies in memory, free entries included, so changing sHisEntry
    // changes the file format.
    file.Write(GetData(), static_cast<UINT>(kBlockSize));
    EndBlock(file, dataOffset, static_cast<ULONGLONG>(kBlockSize), kBlockId);
    return kBlockId;
}
