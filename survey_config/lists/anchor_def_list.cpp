// The anchor definitions list: comparison, links and the old block layout.
#include "survey_config/lists/anchor_def_list.h"

#include <algorithm>
#include <cstring>
#include <string>

// Compares anchor lists, detects links and loads stored records of either layout into sAnchorDef.
// The comparison walks both lists in step and byte by byte, so order matters, and so do carried
// bytes and any bytes after a name's terminator.
int CAnchorDefList::IsEqual(const CAnchorDefList& other) const
{
    if (&other == this) {
        return 1;
    }
    if (GetCount() != other.GetCount()) {
        return 0;
    }
    POSITION theirs = other.GetHeadPosition();
    for (POSITION mine = GetHeadPosition(); mine != nullptr && theirs != nullptr;) {
        if (std::memcmp(GetNextRecord(mine), other.GetNextRecord(theirs), sizeof(sAnchorDef)) != 0) {
            return 0;
        }
    }
    return 1;
}

// Only a value above 0 counts as a link, and one in either array is enough.
bool CAnchorDefList::HasAnchorLinks(const sAnchorDef& record)
{
    for (std::int32_t link : record.Links1) {
        if (link > 0) {
            return true;
        }
    }
    for (std::int32_t link : record.Links2) {
        if (link > 0) {
            return true;
        }
    }
    return false;
}

eStoredRecord CAnchorDefList::ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sAnchorDef& record)
{
    // The old layout fills just the name, id, settings and values; the other fields keep this
    // zero, which also terminates the name.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    if (blockId != eBlockAnchorOld) {
        return ReadStoredBytes(file, dataEnd, &record, kRecordSize);
    }
    unsigned char old[kAnchorDefSizeOld] = {};
    const eStoredRecord read = ReadStoredBytes(file, dataEnd, old, sizeof old);
    const Zav::BoundedBytes s(old, sizeof old);
    // The old name field holds 76 bytes; the new one 49 characters and the
    // terminating zero, so a longer name is cut.
    const std::string name = s.ReadText(0, kAnchorOldNameWidth);
    std::memcpy(record.Name, name.data(), std::min(name.size(), sizeof record.Name - 1));
    s.Read(76, record.Id);
    s.CopyPadded(84, record.Settings, sizeof record.Settings);
    // Six doubles take 48 bytes, from 120 to 168, exactly the end of the old record.
    s.CopyPadded(120, record.Values, sizeof record.Values);
    return read;
}
