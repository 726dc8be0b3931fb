// The echo-sounder definitions list: repairs, option helpers, the older
// 568-byte layout and the version-dependent block forms.
#include "survey_config/lists/es_dtm_def_list.h"

#include <algorithm>
#include <cstring>

#include "survey_config/header/hdr_list.h"
#include "survey_config/types/record_converters.h"

namespace {

// Holds the echo-sounder definitions and moves them between memory and the block file in one of
// two record layouts, chosen by the version the caller passes. On reading, a newer record goes
// straight into place, while an older one is repaired in its raw bytes and then converted on top
// of the InitEsDtmDef defaults. Writing sends a record out whole or turns it back into the older
// form. Validate is a separate pass that needs the header list; ReadBlock does not run it.
constexpr int kHdrSvpHeadId = 193;

template <class T>
T Old(const sEsDtmDefV14& old, std::size_t offset)
{
    // Copies the bytes out because an offset into the raw record need not be aligned for T. The
    // offset is not checked, so offset plus the size of T must stay within the old record.
    T value{};
    std::memcpy(&value, old.Bytes + offset, sizeof value);
    return value;
}

void CopyOld(sEsDtmDef& record, std::size_t to, const sEsDtmDefV14& old, std::size_t from, std::size_t length)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + to, old.Bytes + from, length);
}

} // namespace

void InitEsDtmDef(sEsDtmDef* record)
{
    if (record == nullptr) {
        return;
    }
    // The fill has to come before Size and Version, which it would erase. WriteBlock stores the
    // raw bytes of the record, so unset fields go to the file as zeros.
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->Size = static_cast<std::int32_t>(sizeof *record);
    record->Version = 1;
}

void CEsDtmDefList::InitRecord(sEsDtmDef& record) const { InitEsDtmDef(&record); }

void ConvertOldEsDtmDef(sEsDtmDef* record, const sEsDtmDefV14* old)
{
    if (record == nullptr || old == nullptr) {
        return;
    }
    // The moves below cover only part of the new record, so the rest must hold defaults first.
    InitEsDtmDef(record);
    struct Move {
        std::size_t from, to, length;
    };
    // Each entry copies length bytes from an old offset to a new one. {24, 424, 8} brings the
    // double at 24 to 424, where Validate checks it; {44, 504, 17} takes bytes 44 to 60. Old
    // offsets that kBits lists are left out here because they become single flag bits.
    static constexpr Move kMoves[] = {
        {0, 0, 4},     {4, 8, 4},      {20, 16, 4},    {24, 424, 8},   {32, 432, 8},   {44, 504, 17},
        {61, 20, 227}, {288, 248, 16}, {304, 12, 4},   {312, 264, 8},  {320, 272, 8},  {333, 465, 3},
        {336, 280, 8}, {344, 288, 8},  {360, 296, 8},  {368, 304, 8},  {384, 312, 8},  {396, 320, 31},
        {427, 464, 1}, {428, 352, 4},  {432, 360, 24}, {456, 384, 4},  {464, 388, 4},  {472, 392, 16},
        {488, 408, 12}, {504, 440, 8}, {512, 468, 20}, {536, 448, 8},  {544, 488, 4},  {552, 496, 8},
        {560, 456, 8},
    };
    for (const Move& move : kMoves) {
        CopyOld(*record, move.to, *old, move.from, move.length);
    }
    // Keeps only bits 0, 1, 16 and 17 of the old word, so 0x1000F becomes 0x10003. The other flags
    // come from separate old fields below.
    std::int32_t flags = Old<std::int32_t>(*old, 12) & 0x30003;
    struct Bit {
        std::size_t from;
        std::int32_t bit;
    };
    static constexpr Bit kBits[] = {
        {8, 0x1000}, {16, 0x2000}, {40, 0x4000}, {308, 0x4},  {328, 0x8},   {352, 0x10},
        {376, 0x20}, {392, 0x40},  {460, 0x8000}, {500, 0x80}, {532, 0x100},
    };
    for (const Bit& b : kBits) {
        // Only a positive value sets the bit. At old offset 328, 1 sets 0x8, while 0 and -1 leave
        // it clear.
        if (Old<std::int32_t>(*old, b.from) > 0) {
            flags |= b.bit;
        } else {
            flags &= ~b.bit;
        }
    }
    // Tested as a single byte because the three bytes after it, 333 to 335, are separate data that
    // kMoves copies to 465.
    if (old->Bytes[332] != 0) {
        flags |= 0x40000;
    } else {
        flags &= ~0x40000;
    }
    record->Flags = flags;
}

void ConvertEsDtmDef568To768(const void* source568, void* target768)
{
    if (source568 == nullptr || target768 == nullptr) {
        return;
    }
    // Working through local copies means neither pointer has to be aligned, and the two buffers
    // may overlap, since the source is fully read before the target is written.
    sEsDtmDefV14 old;
    std::memcpy(&old, source568, sizeof old);
    sEsDtmDef record;
    ConvertOldEsDtmDef(&record, &old);
    std::memcpy(target768, &record, sizeof record);
}

sEsDtmDef* ClearEsDtmDefOptions(sEsDtmDef* record, bool keepFlagsBit7, bool keepOptionBit0, bool keepOptionBit1)
{
    if (record == nullptr) {
        return nullptr;
    }
    if (!keepFlagsBit7) {
        record->Flags &= ~0x80;
    }
    if (!keepOptionBit0) {
        record->Options &= ~0x1;
    }
    if (!keepOptionBit1) {
        record->Options &= ~0x2;
    }
    return record;
}

sEsDtmDef* NormaliseEsDtmDefIds(sEsDtmDef* record, bool reset)
{
    if (record == nullptr) {
        return nullptr;
    }
    if (reset) {
        record->Carried468 = 0;
    } else if (record->Ids[0] != 0 || record->Ids[1] != 0 || record->Ids[2] != 0 || record->Ids[3] != 0) {
        // One nonzero id is enough to keep all four: 0, 7, 0, 0 stays as it is, while 0, 0, 0, 0
        // becomes four times -1.
        return record;
    }
    for (int i = 0; i < 4; ++i) {
        record->Ids[i] = -1;
    }
    return record;
}

void CEsDtmDefList::Validate(const CHdrList* headers)
{
    // A null header list counts as having no profile, so the bit is then cleared in every record
    // that has it.
    const bool hasProfile = headers != nullptr && headers->CountRecords(kHdrSvpHeadId) > 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sEsDtmDef* record = GetNextRecord(position);
        if ((record->Flags & kEsDtmNeedsProfile) != 0 && !hasProfile) {
            record->Flags &= ~kEsDtmNeedsProfile;
        }
        if (static_cast<std::uint32_t>(record->Colour[0]) > 255u || record->Colour[1] > 255 ||
            record->Colour[2] > 255) {
            // One component out of range resets all three, so no mix of old and repaired parts
            // remains.
            record->Colour[0] = record->Colour[1] = record->Colour[2] = 0;
        }
        // Written so that NaN is repaired too.
        if (!(record->Value424 > 0.0 && record->Value424 <= 10000.0)) {
            record->Value424 = 1.0;
        }
        if (!(record->Value432 > 0.0 && record->Value432 <= 1000.0)) {
            record->Value432 = 0.5;
        }
    }
}

int CEsDtmDefList::WriteBlock(CFile& file, int version)
{
    const ULONGLONG start = BeginBlock(file);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sEsDtmDef* record = GetNextRecord(position);
        if (version >= kEsDtmDefWholeFromVersion) {
            // Set again because a record converted from the older form carries that form's bytes 0
            // to 3 here.
            record->Size = static_cast<std::int32_t>(sizeof *record);
            file.Write(record, kRecordSize);
            continue;
        }
        unsigned char old[kEsDtmDefV14Size] = {};
        if (ConvertEsDtmDef768To568(record, old) != 0) {
            // No older form for this layout: written fully initialised.
            std::memset(old, 0, sizeof old);
        }
        const std::int32_t size = static_cast<std::int32_t>(kEsDtmDefV14Size);
        // Done after the conversion and the clearing, so that the size is present on both paths.
        std::memcpy(old, &size, sizeof size);
        file.Write(old, static_cast<UINT>(sizeof old));
    }
    EndBlock(file, start, file.GetPosition() - start, eBlockEchosounder);
    return 1;
}

int CEsDtmDefList::ReadBlock(CFile& file, int version)
{
    sBlockHead head{};
    if (!Zav::blockfile::ReadHead(file, head)) {
        return 0;
    }
    // A negative size would turn into a huge unsigned length; taken as 0, it gives an empty block
    // and the result 1.
    const ULONGLONG dataEnd = file.GetPosition() + static_cast<ULONGLONG>(std::max(head.Size, 0));
    while (file.GetPosition() < dataEnd) {
        auto record = NewRecord();
        if (version >= kEsDtmDefWholeFromVersion) {
            if (ReadStoredBytes(file, dataEnd, record.get(), kRecordSize) != eStoredRecord::Read) {
                return 0;
            }
        } else {
            sEsDtmDefV14 old;
            std::memset(&old, 0, sizeof old);
            // Together with the -1 at 528 this fills bytes 512 to 531 with 0xFF. The conversion
            // moves them to 468, so a record that ends before 512 gets -1 there instead of 0.
            std::memset(old.Bytes + 512, 0xFF, 16);
            const std::int32_t none = -1;
            std::memcpy(old.Bytes + 528, &none, sizeof none);
            // A short last record keeps the presets beyond the bytes read.
            unsigned char stored[sizeof old];
            const ULONGLONG position = file.GetPosition();
            // The number of bytes the block still holds for this record, at most one full record.
            // With 100 bytes left, reading 100 is accepted as a short last record, but reading 60
            // means the file ended early.
            const ULONGLONG expected = std::min<ULONGLONG>(sizeof stored, dataEnd - position);
            const UINT read = Zav::ReadBoundedRecord(file, dataEnd, stored, static_cast<UINT>(sizeof stored));
            if (read == 0 || read < expected) {
                return 0;
            }
            std::memcpy(old.Bytes, stored, read);
            // The conversion keeps at most 0x30003, which is 196611, so a word with only those
            // bits is never dropped by this limit.
            if (Old<std::int32_t>(old, 12) > 1000000) {
                std::memset(old.Bytes + 12, 0, 4);
            }
            // Bytes 60 and 426 are the last of the 17-byte and 31-byte runs in kMoves, so both
            // runs arrive ending in a zero byte.
            old.Bytes[60] = 0;
            old.Bytes[426] = 0;
            const std::int32_t mode = Old<std::int32_t>(old, 8);
            // A value such as 7 becomes 1, which the conversion then turns into flag 0x1000.
            if (mode != 0 && mode != 1) {
                const std::int32_t one = 1;
                std::memcpy(old.Bytes + 8, &one, sizeof one);
            }
            ConvertOldEsDtmDef(record.get(), &old);
        }
        // The list takes over the record only here; an earlier return leaves it with the local
        // owner.
        AddTail(record.release());
    }
    return 1;
}
