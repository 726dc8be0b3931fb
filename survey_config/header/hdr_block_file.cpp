// The header records in the template block file: block 33 written record by
// record, and block 33 or the old block 1 read back. Every stored size is
// checked against the bytes left in the block and in the file before anything
// is allocated or skipped, so a damaged file fails with 42348 instead of
// allocating gigabytes or seeking outside its data. Reading never writes.
#include <algorithm>
#include <memory>

#include "foundation/log/log.h"
#include "resources/strings_survey_config.h"
#include "survey_config/blockfile/block_file.h"
#include "survey_config/blockfile/block_walk.h"
#include "survey_config/header/hdr_list.h"

namespace {

constexpr std::int32_t kHeaderBlockId = eBlockHeader;        // 33
constexpr std::int32_t kOldHeaderBlockId = eBlockHeaderOld;  // 1
constexpr std::int32_t kEventsBlockId = eBlockObservationEvents7;

enum class eHdrRead { Done, NoRecords, Unsupported };

void WriteInt32(CFile& file, std::int32_t value)
{
    file.Write(&value, sizeof value);
}

// The end of what a record may read: the block's data end, or the file's end
// when it comes first.
ULONGLONG ReadLimit(const CFile& file, ULONGLONG dataStart, std::int32_t blockSize)
{
    return std::min(dataStart + static_cast<ULONGLONG>(std::max(blockSize, 0)), file.GetLength());
}

// Whether `length` more bytes lie before `limit` from the file's position.
bool Fits(const CFile& file, ULONGLONG limit, ULONGLONG length)
{
    return Zav::BytesLeftBefore(file, limit) >= length;
}

// Whether another record may start: at least 4 bytes of the block's data
// remain unread. A negative size reads none.
bool MoreRecords(const CFile& file, ULONGLONG dataStart, std::int32_t blockSize)
{
    const ULONGLONG position = file.GetPosition();
    return blockSize >= 0 && position >= dataStart &&
           position - dataStart + 4 <= static_cast<ULONGLONG>(blockSize);
}

template <class T>
T ReadValue(CFile& file)
{
    T value{};
    file.Read(&value, sizeof value);
    return value;
}

// Reads `size` data bytes (known to lie before the limit) into a new entry.
std::unique_ptr<sHdrEntry> ReadEntryData(CFile& file, std::int32_t id, std::int32_t size)
{
    auto entry = std::make_unique<sHdrEntry>();
    entry->RecId = id;
    entry->Size = size;
    entry->Data.resize(static_cast<std::size_t>(size), 0);
    if (size > 0) {
        file.Read(entry->Data.data(), static_cast<UINT>(size));
    }
    return entry;
}

// Block 33: {int32 N, uint8 Type, int32 id, N bytes, int32 EventIndex}.
eHdrRead ReadCurrentRecords(CHdrList& list, CFile& file)
{
    sBlockHead head{};
    if (!Zav::blockfile::ReadHead(file, head)) {
        return eHdrRead::Unsupported;
    }
    const ULONGLONG dataStart = file.GetPosition();
    const ULONGLONG limit = ReadLimit(file, dataStart, head.Size);
    while (MoreRecords(file, dataStart, head.Size)) {
        if (!Fits(file, limit, 9)) {
            return eHdrRead::Unsupported;
        }
        const auto size = ReadValue<std::int32_t>(file);
        const auto type = ReadValue<std::uint8_t>(file);
        const auto id = ReadValue<std::int32_t>(file);
        const int fixed = GetHdrRecordSize(id);
        if (size < 0 || (fixed != 0 && fixed != size) || !Fits(file, limit, static_cast<ULONGLONG>(size) + 4)) {
            return eHdrRead::Unsupported;
        }
        std::unique_ptr<sHdrEntry> entry = ReadEntryData(file, id, size);
        entry->FilePos = static_cast<std::int32_t>(file.GetPosition());
        entry->EventIndex = ReadValue<std::int32_t>(file);
        entry->SecondIndex = -1;
        entry->Type = type;
        list.AddEntry(entry.release());
    }
    return eHdrRead::Done;
}

// Block 1: {int32 id, the id's fixed size of data, int32 EventIndex, int32 SecondIndex}.
eHdrRead ReadOldRecords(CHdrList& list, CFile& file)
{
    sBlockHead head{};
    if (!Zav::blockfile::ReadHead(file, head)) {
        return eHdrRead::Unsupported;
    }
    const ULONGLONG dataStart = file.GetPosition();
    const ULONGLONG limit = ReadLimit(file, dataStart, head.Size);
    while (MoreRecords(file, dataStart, head.Size)) {
        if (!Fits(file, limit, 4)) {
            return eHdrRead::Unsupported;
        }
        const auto id = ReadValue<std::int32_t>(file);
        const int size = GetHdrRecordSize(id);
        if (size <= 0 || !Fits(file, limit, static_cast<ULONGLONG>(size) + 8)) {
            return eHdrRead::Unsupported;
        }
        std::unique_ptr<sHdrEntry> entry = ReadEntryData(file, id, size);
        entry->FilePos = static_cast<std::int32_t>(file.GetPosition());
        entry->EventIndex = ReadValue<std::int32_t>(file);
        entry->SecondIndex = ReadValue<std::int32_t>(file);
        entry->Type = 0;
        list.AddEntry(entry.release());
    }
    return eHdrRead::Done;
}

bool Fail(CFile& file, bool report, UINT messageId)
{
    if (report) {
        CString message;
        message.Format(messageId, file.GetFilePath());
        QLog::LogPrintf(QLog::kFlagMessageBox, QLog::Warning, "%s", static_cast<LPCSTR>(message));
    }
    return false;
}

}  // namespace

bool CHdrList::WriteBlock(CFile& file, int mode)
{
    const ULONGLONG start = BeginBlock(file);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        entry->FilePos = static_cast<std::int32_t>(file.GetPosition());
        const std::int32_t size = std::max(entry->Size, 0);
        WriteInt32(file, size);
        file.Write(&entry->Type, 1);
        WriteInt32(file, entry->RecId);
        if (size > 0) {
            // The data block holds at least Size bytes (the list's invariant).
            file.Write(entry->Data.data(), static_cast<UINT>(size));
        }
        entry->FilePos = static_cast<std::int32_t>(file.GetPosition());
        if (mode == 1) {
            entry->EventIndex = -1;
        }
        WriteInt32(file, entry->EventIndex);
    }
    EndBlock(file, start, file.GetPosition() - start, kHeaderBlockId);
    return true;
}

bool CHdrList::ReadBlock(CFile& file, bool report, int upgrade)
{
    const bool hasEvents = FindBlock(file, kEventsBlockId) == 1;
    eHdrRead result = eHdrRead::NoRecords;
    if (FindBlock(file, kHeaderBlockId) == 1) {
        result = ReadCurrentRecords(*this, file);
    } else if (FindBlock(file, kOldHeaderBlockId) == 1) {
        result = ReadOldRecords(*this, file);
    }
    if (result != eHdrRead::Done) {
        return Fail(file, report, result == eHdrRead::NoRecords ? IDS_HDR_NO_RECORDS : IDS_HDR_UNSUPPORTED_RECORD);
    }
    if (!hasEvents) {
        ClearEventIndexes();
    }
    if (upgrade == 1 || upgrade == 2) {
        RunUpgradePass(!hasEvents || upgrade == 2);
    }
    return true;
}
