// The position filter block reader with its stored layouts, and the keyed
// finders and comparisons of both filter lists.
#include "survey_config/lists/filt_def_list.h"

#include <cstring>

#include "platform/suite/unit_library.h"
#include "survey_config/lists/node_def_list.h"

namespace {

using Zav::BoundedBytes;

// Compares two records byte by byte: -1/+1 at the first difference (unsigned).
template <class Record>
int CompareBytes(const Record& mine, const Record& theirs)
{
    // The records are packed, so no padding bytes can cause a difference. Every stored byte
    // counts, which makes 0.0 and -0.0 differ. Only the sign of the memcmp result is defined,
    // hence the mapping to -1 and 1.
    const int result = std::memcmp(&mine, &theirs, sizeof(Record));
    return result == 0 ? 0 : (result < 0 ? -1 : 1);
}

// A stored component reference is taken only when positive or -2.
bool IsStoredReference(std::int32_t value) { return value > 0 || value == -2; }

// The sizes also decide how far the file moves for each record, so they must match the stored form
// even where its tail is not used: the fields taken from the 152-byte layout end at byte 144.
constexpr UINT kLayout0Size = 136;
constexpr UINT kLayout1Size = 152;
constexpr UINT kLayout30PrefixSize = 120;

// Expects a record already holding defaults and overwrites only what this layout stores. Length80,
// for example, keeps its default. Out-of-range values pass through and are left to
// NormalizeFiltDef.
void FromLayout0(BoundedBytes old, sFiltDef& r)
{
    r.ComputationId = old.ReadOr<std::int32_t>(0, 0);
    r.ObjectId = old.ReadOr<std::int32_t>(4, 0);
    r.FilterType = old.ReadOr<std::uint32_t>(8, 0);
    r.Length24 = old.ReadOr<double>(16, 0.0);
    std::uint32_t flags = 0x1100;
    if (old.ReadOr<std::int32_t>(24, 0) == 1) {
        flags |= 0x1;
    }
    const std::int32_t links = old.ReadOr<std::int32_t>(40, 0);
    // One word switches all three component links, 0x2, 0x4 and 0x8. A nonzero value other than 1
    // sets no link but still lets the references below be taken.
    if (links == 1) {
        flags |= 0xE;
    }
    r.Flags = flags;
    const bool references = links != 0;
    const double length48 = old.ReadOr<double>(48, 0.0);
    // This layout has a single length and a single value where the current record has two of each,
    // so both fields of a pair get the same number.
    r.Length64 = r.Length72 = length48;
    const double value64 = old.ReadOr<double>(64, 0.0);
    r.Value48 = r.Value56 = value64;
    const std::int32_t ref72 = old.ReadOr<std::int32_t>(72, 0);
    if (references && IsStoredReference(ref72)) {
        r.Ref2 = ref72;
    }
    // The stored integer at 72 serves twice: as the reference, if acceptable, and as Int2 when the
    // word at 76 is set. A rejected reference leaves the default -2.
    if (old.ReadOr<std::int32_t>(76, 0) != 0) {
        r.Int2 = ref72;
    }
    const std::int32_t ref80 = old.ReadOr<std::int32_t>(80, 0);
    if (references && IsStoredReference(ref80)) {
        r.Ref4 = ref80;
    }
    if (old.ReadOr<std::int32_t>(84, 0) != 0) {
        r.Int4 = ref80;
    }
    r.Length200 = old.ReadOr<double>(88, 0.0);
    const std::int32_t count = old.ReadOr<std::int32_t>(96, 0);
    r.Count196 = count;
    // Integer division, repaired later: a count of 10 gives 5, while 3 gives 1, which
    // NormalizeFiltDef raises to 2.
    r.Count216 = count / 2;
    r.TimeOut = old.ReadOr<double>(104, 0.0);
    r.LongTimeOut = old.ReadOr<double>(112, 0.0);
    r.Value240 = old.ReadOr<double>(120, 0.0);
    const std::int32_t ref132 = old.ReadOr<std::int32_t>(132, 0);
    if (references && IsStoredReference(ref132)) {
        r.Ref8 = ref132;
    }
    // The third component has no switch word, so a positive number itself decides; -2 is thus
    // never taken as a value.
    if (ref132 > 0) {
        r.Int8 = ref132;
    }
    // The code pair in bits 8 to 15 stays empty here, and NormalizeFiltDef fills it.
    r.Flags2 = 1;
}

// Serves majors 1 and 2, which share offsets but differ in a few meanings. As with the oldest
// layout, the record must hold defaults beforehand; Length72, for instance, is not stored and
// keeps its 0.05 m.
void FromLayout1(BoundedBytes old, int major, sFiltDef& r)
{
    r.ComputationId = old.ReadOr<std::int32_t>(8, 0);
    r.ObjectId = old.ReadOr<std::int32_t>(12, 0);
    r.FilterType = old.ReadOr<std::uint32_t>(16, 0);
    r.Length24 = old.ReadOr<double>(24, 0.0);
    std::uint32_t flags = 0x1100;
    if (old.ReadOr<std::int32_t>(32, 0) == 1) {
        flags |= 0x1;
    }
    const bool bit4 = old.ReadOr<std::int32_t>(48, 0) == 1;
    if (bit4) {
        flags |= 0x4;
    }
    // Major 1 kept both links in one word (old 48); later versions at 64.
    if (major == 1 ? bit4 : old.ReadOr<std::int32_t>(64, 0) == 1) {
        flags |= 0x2;
    }
    r.Flags = flags;
    // Major 1 has one value, at 72, which fills both Value48 and Value56; major 2 keeps the first
    // at 40.
    r.Value48 = old.ReadOr<double>(major == 1 ? 72 : 40, 0.0);
    r.Length64 = old.ReadOr<double>(56, 0.0);
    r.Value56 = old.ReadOr<double>(72, 0.0);
    const std::int32_t ref80 = old.ReadOr<std::int32_t>(80, 0);
    const std::int32_t ref84 = old.ReadOr<std::int32_t>(84, 0);
    if (IsStoredReference(ref80)) {
        r.Ref2 = ref80;
    }
    if (IsStoredReference(ref84)) {
        r.Ref4 = ref84;
    }
    // The one stored length fills both fields.
    r.Length144 = r.Length152 = old.ReadOr<double>(88, 0.0);
    r.Int2 = old.ReadOr<std::int32_t>(96, 0);
    r.Int4 = old.ReadOr<std::int32_t>(100, 0);
    r.Length200 = old.ReadOr<double>(104, 0.0);
    const std::int32_t count = old.ReadOr<std::int32_t>(112, 0);
    r.Count196 = count;
    r.Count216 = count / 2;
    r.Flags2 = old.ReadOr<std::int32_t>(116, 0) == 1 ? 1u : 0u;
    r.TimeOut = old.ReadOr<double>(120, 0.0);
    r.LongTimeOut = old.ReadOr<double>(128, 0.0);
    r.Value240 = old.ReadOr<double>(136, 0.0);
    // Type 2 of major 1 corresponds to type 4 now. Major 2 already uses the current numbers, so
    // its type 2 must stay.
    if (major == 1 && r.FilterType == 2) {
        r.FilterType = 4;
    }
}

// The 3.0 record is 264 bytes whose first 120 bytes are laid out as before.
void FromLayout30(const unsigned char (&stored)[sizeof(sFiltDef)], sFiltDef& r)
{
    // Reads from the stored bytes, not from the record, because the assignments below overwrite
    // offsets that are still to be read.
    const BoundedBytes prefix(stored, kLayout30PrefixSize);
    // Takes over everything from byte 120 on unchanged, including Marker260, so NormalizeFiltDef
    // may still apply its old-length conversion to this record.
    std::memcpy(static_cast<void*>(&r), stored, sizeof r);
    std::uint32_t flags = 0x1100;
    // Bytes 44 to 119 hold five pairs of a switch word and a double. The switches become bits in a
    // different order: the one at 56 is 0x4 and the one at 72 is 0x2.
    if (prefix.ReadOr<std::int32_t>(44, 0) == 1) {
        flags |= 0x1;
    }
    if (prefix.ReadOr<std::int32_t>(72, 0) == 1) {
        flags |= 0x2;
    }
    if (prefix.ReadOr<std::int32_t>(56, 0) == 1) {
        flags |= 0x4;
    }
    if (prefix.ReadOr<std::int32_t>(88, 0) == 1) {
        flags |= 0x8;
    }
    if (prefix.ReadOr<std::int32_t>(104, 0) == 1) {
        flags |= 0x10;
    }
    r.Flags = flags;
    r.Value48 = prefix.ReadOr<double>(48, 0.0);
    r.Value56 = prefix.ReadOr<double>(80, 0.0);
    r.Length64 = prefix.ReadOr<double>(64, 0.0);
    r.Length72 = prefix.ReadOr<double>(96, 0.0);
    r.Length80 = prefix.ReadOr<double>(112, 0.0);
    // The copy left old switch words and lengths at the offsets of these four fields, so they must
    // be set explicitly.
    r.Factor88 = 1.0;
    r.Factor104 = 1.0;
    r.Length96 = MetersToUnits(1.0);
    r.Length112 = MetersToUnits(1.0);
}

} // namespace

sFiltDef* CFiltDefList::Find(int computationId, int objectId) const
{
    // Ids start at 1, so a record whose ids are not filled in is never found. With duplicate ids
    // the first in list order wins, and the list keeps ownership of the result.
    if (computationId <= 0 || objectId <= 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sFiltDef* record = GetNextRecord(position);
        if (record != nullptr && record->ComputationId == computationId && record->ObjectId == objectId) {
            return record;
        }
    }
    return nullptr;
}

sFiltDef* CFiltDefList::FindForNode(int computationId, int nodeId, const CNodeDefList& nodes) const
{
    if (computationId <= 0 || nodeId <= 0) {
        return nullptr;
    }
    const sNodeDef* node = nodes.Find(nodeId);
    if (node == nullptr) {
        return nullptr;
    }
    // Filters are keyed by object, so the node only supplies its object id.
    return Find(computationId, node->ObjectId);
}

void CFiltDefList::Remove(sFiltDef* record)
{
    if (record == nullptr) {
        return;
    }
    // Searches by address through the base class, as this class's own Find takes ids. A pointer
    // that is not in the list is left alone and not deleted.
    POSITION position = CPtrList::Find(record);
    if (position == nullptr) {
        return;
    }
    RemoveAt(position);
    delete record;
}

int CFiltDefList::Compare(const CFiltDefList& other) const
{
    // The count difference is returned as it is, so callers can rely on zero or nonzero but not on
    // a result of -1 or 1.
    if (GetCount() != other.GetCount()) {
        return static_cast<int>(GetCount() - other.GetCount());
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sFiltDef* record = GetNextRecord(position);
        // Matching by ids makes the order of the records irrelevant. Find rejects ids below 1, so
        // a record with such an id counts as a mismatch even against an equal copy.
        const sFiltDef* match = other.Find(record->ComputationId, record->ObjectId);
        if (match == nullptr) {
            return kCompareIdMismatch;
        }
        if (const int result = CompareBytes(*record, *match); result != 0) {
            return result;
        }
    }
    return 0;
}

int CFiltDefList::ReadBlock(CFile& file, bool versioned)
{
    // Passes the argument on to ReadStoredRecord, which has no parameter for it. The member goes
    // back to true afterwards, so one unversioned read does not affect the next.
    versioned_ = versioned;
    const int result = CDefinitionList::ReadBlock(file);
    versioned_ = true;
    return result;
}

void CFiltDefList::PrepareForBlock(sFiltDef& record) const
{
    // Stamps 3.1, so that ReadStoredRecord later takes the record whole instead of converting it.
    record.Size = kFiltDefSize;
    record.Major = static_cast<std::uint8_t>(kFiltDefVersion & 0xFF);
    record.Minor = static_cast<std::uint8_t>(kFiltDefVersion >> 8);
}

eStoredRecord CFiltDefList::ReadStoredRecord(CFile& file, int, ULONGLONG dataEnd, sFiltDef& record)
{
    // SetFiltDefDefaults preserves the two ids, so they have to be cleared before it runs.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    SetFiltDefDefaults(&record);

    int major = 0;
    int minor = 0;
    if (versioned_) {
        unsigned char head[8] = {};
        // Only peeks at the head: the position is restored, so the layout read below starts again
        // at byte 0 of the record.
        const ULONGLONG start = file.GetPosition();
        Zav::ReadBoundedRecord(file, dataEnd, head, sizeof head);
        file.Seek(static_cast<LONGLONG>(start), CFile::begin);
        std::uint32_t word = 0;
        std::memcpy(&word, head + 4, sizeof word);
        // Bytes 4 and 5 hold major and minor, so 3 followed by 1 selects the current form. Without
        // version information both stay 0 and the 136-byte layout applies.
        major = static_cast<int>(word & 0xFF);
        minor = static_cast<int>((word >> 8) & 0xFF);
    }
    // The minor number matters only for major 3. There anything above 1 is read as 3.0, so 3.2
    // goes through FromLayout30.
    if (major < 3) {
        minor = 0;
    } else if (major == 3 && minor > 1) {
        minor = 0;
    }

    eStoredRecord result = eStoredRecord::Read;
    if (major == 0) {
        unsigned char old[kLayout0Size];
        result = ReadStoredBytes(file, dataEnd, old, sizeof old);
        FromLayout0(BoundedBytes(old, sizeof old), record);
    } else if (major == 1 || major == 2) {
        unsigned char old[kLayout1Size];
        result = ReadStoredBytes(file, dataEnd, old, sizeof old);
        FromLayout1(BoundedBytes(old, sizeof old), major, record);
    } else if (major == 3 && minor == 0) {
        unsigned char stored[sizeof(sFiltDef)];
        result = ReadStoredBytes(file, dataEnd, stored, sizeof stored);
        FromLayout30(stored, record);
    } else if (major == 3) {
        result = ReadStoredBytes(file, dataEnd, &record, kRecordSize);
    } else {
        // Returns with the file still at the start of the record, since the peek was undone.
        return eStoredRecord::UnknownLayout;
    }
    if (result != eStoredRecord::Read) {
        return result;
    }
    // Runs for every layout, the current one included, and fills or repairs what the converters
    // left unset or out of range.
    NormalizeFiltDef(&record);
    return eStoredRecord::Read;
}

sObsFiltDef* CObsFiltDefList::FindPair(int key1, int key2) const
{
    // Unset keys never match, so 0 cannot be used to look up an incomplete record.
    if (key1 <= 0 || key2 <= 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsFiltDef* record = GetNextRecord(position);
        if (record != nullptr && record->Key1 == key1 && record->Key2 == key2) {
            return record;
        }
    }
    return nullptr;
}

void CObsFiltDefList::SetFlagForKey(int key2, bool flag)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsFiltDef* record = GetNextRecord(position);
        // Affects every record with this second key, whatever its first key is, so the loop does
        // not stop at a match.
        if (record != nullptr && record->Key2 == key2) {
            record->Flags = flag ? (record->Flags | 1u) : (record->Flags & ~1u);
        }
    }
}

int CObsFiltDefList::Compare(const CObsFiltDefList& other) const
{
    if (GetCount() != other.GetCount()) {
        return static_cast<int>(GetCount() - other.GetCount());
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sObsFiltDef* record = GetNextRecord(position);
        // FindPair cannot find keys below 1, so such a record makes the lists differ even if the
        // other list holds the same bytes.
        if (record->Key1 < 1 || record->Key2 < 1) {
            return kCompareIdMismatch;
        }
        const sObsFiltDef* match = other.FindPair(record->Key1, record->Key2);
        if (match == nullptr) {
            return kCompareIdMismatch;
        }
        // Covers all 72 bytes, Flags included, so calling SetFlagForKey on just one of two equal
        // lists can make them differ.
        if (const int result = CompareBytes(*record, *match); result != 0) {
            return result;
        }
    }
    return 0;
}
