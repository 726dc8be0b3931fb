// Snippet settings: record conversions, comparisons, the flag set, table 16,
// block 36 and the archive forms with their caught loading failures.
#include "survey_config/lists/snippet_settings.h"

#include <algorithm>
#include <cstring>

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/archive_exception.h"
#include "survey_config/blockfile/block_file.h"
#include "survey_config/blockfile/block_walk.h"
#include "survey_config/blockfile/template_block.h"
#include "survey_config/lists/bounded_bytes.h"

// Holds snippet settings and carries them between three outside forms: fixed-size records in
// shared memory, the same records in a file block, and an MFC archive. The two record routes share
// ToRecord and FromRecord, and with them the cutting of texts and the narrowing of numbers. The
// archive route runs through SerializeFields, which carries fewer fields. Failures surface
// differently: a broken shared memory copy returns FALSE, while a failed archive load leaves a
// reset object or an empty array. Reset does not touch group D, so code that refills an object has
// to deal with that group itself.
IMPLEMENT_SERIAL(CSnippetSettings, CObject, 1)
IMPLEMENT_SERIAL(CSnippetSettingsArray, CObject, 1)

namespace {

// This byte is part of the data of both the object and the array, apart from the schema number
// given to IMPLEMENT_SERIAL. Raising it makes loading reject archives already stored with 1.
constexpr BYTE kArchiveVersion = 1;

// A text of 300 characters keeps its first 259, with the NUL at index 259. Bytes behind the NUL
// are not touched, so the caller has to clear the field beforehand, as ToRecord does.
void CopyText(char (&field)[260], const CString& text)
{
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()),
                                                     CSnippetSettings::kMaxRecordText);
    std::memcpy(field, static_cast<LPCSTR>(text), length);
    field[length] = '\0';
}

// The search for the NUL is bounded by the field, so a field without one gives all 260 characters
// and never reads into the next member. Writing such a text back cuts it to 259.
CString FieldText(const char (&field)[260])
{
    return CString(field, static_cast<int>(strnlen(field, sizeof field)));
}

// Fetches the message into a 260-character buffer and drops it.
void DropArchiveException(CArchiveException* e)
{
    char message[260] = {};
    e->GetErrorMessage(message, sizeof message);
    // MFC throws exceptions by pointer, so the handler that ends one has to release it.
    e->Delete();
}

// Does not return: the throw is what keeps the callers from reading fields of an unknown layout.
void ThrowBadSchema(CArchive& ar)
{
    AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
}

} // namespace

CSnippetSettings::CSnippetSettings() { Reset(); }

// Also the clean-up after a failed load in Serialize and the first step of FromRecord.
void CSnippetSettings::Reset()
{
    m_nSetting1 = 0;
    m_nKey = 0;
    m_nSetting2 = -1;
    m_nSetting3 = 1;
    m_nSetting4 = 1000;
    m_strText1 = CString();
    m_nSetting5 = 0;
    m_nFlagMask = 0xFFFF;
    // The fresh groups bring their own initial values, so nA1 becomes 1 and nB3 becomes -1, not 0.
    m_groupA = sSnippetGroupA{};
    m_groupB = sSnippetGroupB{};
    m_bC1 = FALSE;
    m_nC2 = 500;
    // With a count of 0 no flag index is valid, so IsFlagSet gives FALSE for any index although
    // the mask has its low 16 bits set.
    m_nFlagCount = 0;
}

// The storing and the loading half must list the fields in the same order, since the archive holds
// no names. A change of this form also changes kMinArchiveBytes: 1 version byte, 7 * 4 for the
// first numbers, 1 for an empty text, 8 for the double, 4 * 4, 1 for the second empty text and 2 *
// 4 make 63.
void CSnippetSettings::SerializeFields(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kArchiveVersion;
        // The casts fix each number at the 32 bits that the loading half extracts as LONG.
        ar << static_cast<LONG>(m_nSetting1) << static_cast<LONG>(m_nKey) << static_cast<LONG>(m_nSetting2)
           << static_cast<LONG>(m_nSetting3) << static_cast<LONG>(m_nSetting4) << static_cast<LONG>(m_nSetting5)
           << static_cast<LONG>(m_nFlagMask);
        ar << m_strText1;
        ar << m_groupA.dA3;
        // nA2 goes before nA1, the reverse of their order in the struct; the loading half picks
        // them apart the same way.
        ar << static_cast<LONG>(m_groupA.nA2) << static_cast<LONG>(m_groupA.nA1) << static_cast<LONG>(m_groupB.nB1)
           << static_cast<LONG>(m_groupB.nB2);
        ar << m_groupB.strText;
        ar << static_cast<LONG>(m_bC1) << static_cast<LONG>(m_nC2);
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version != kArchiveVersion) {
        ThrowBadSchema(ar);
    }
    // The numbers are gathered in locals first, so a failure among these seven leaves the members
    // unchanged. A later failure leaves the object partly loaded, and the catching caller has to
    // reset or discard it.
    LONG values[7] = {};
    for (LONG& value : values) {
        ar >> value;
    }
    m_nSetting1 = values[0];
    m_nKey = values[1];
    m_nSetting2 = values[2];
    m_nSetting3 = values[3];
    m_nSetting4 = values[4];
    m_nSetting5 = values[5];
    m_nFlagMask = static_cast<std::uint32_t>(values[6]);
    ar >> m_strText1;
    ar >> m_groupA.dA3;
    LONG group[4] = {};
    for (LONG& value : group) {
        ar >> value;
    }
    m_groupA.nA2 = group[0];
    m_groupA.nA1 = group[1];
    m_groupB.nB1 = group[2];
    m_groupB.nB2 = group[3];
    ar >> m_groupB.strText;
    LONG pair[2] = {};
    ar >> pair[0] >> pair[1];
    m_bC1 = pair[0];
    // nB3, group D and the flag count are not in the archive, so they keep what the object held
    // before loading.
    m_nC2 = pair[1];
}

// Only loading is guarded: an exception while storing reaches the caller, and so does a loading
// exception of another type than CArchiveException.
void CSnippetSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeFields(ar);
        return;
    }
    try {
        SerializeFields(ar);
    } catch (CArchiveException* e) {
        Reset();
        DropArchiveException(e);
    }
}

sSnippetSettings* CSnippetSettings::ToRecord(sSnippetSettings* record) const
{
    if (record == nullptr) {
        return nullptr;
    }
    // Clears the unused gaps and the text tails too, since the whole record is copied out as raw
    // bytes to shared memory or a file.
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->Size = static_cast<std::int32_t>(sizeof *record);
    record->nA1 = m_groupA.nA1;
    record->nA2 = m_groupA.nA2;
    record->dA3 = m_groupA.dA3;
    CopyText(record->GroupBText, m_groupB.strText);
    CopyText(record->Text1, m_strText1);
    record->nB1 = m_groupB.nB1;
    record->nB2 = m_groupB.nB2;
    record->Key = m_nKey;
    record->Setting1 = m_nSetting1;
    record->Setting5 = m_nSetting5;
    record->Setting2 = m_nSetting2;
    record->Setting3 = m_nSetting3;
    record->Setting4 = m_nSetting4;
    record->FlagMask = m_nFlagMask;
    record->FlagCount = m_nFlagCount;
    record->bC1 = static_cast<std::uint8_t>(m_bC1);
    // Only the low 16 bits fit: 500 survives a round trip, while 70000 comes back as 70000 - 65536
    // = 4464. bC1 and bD1 likewise keep their low 8 bits.
    record->nC2 = static_cast<std::uint16_t>(m_nC2);
    record->bD1 = static_cast<std::uint8_t>(m_groupD.bD1);
    // Group D narrows from double to float. The defaults 1.0, 25.0 and 2000.0 are exact in both,
    // but a value such as 0.1 comes back slightly different and then compares unequal.
    record->dD2 = static_cast<float>(m_groupD.dD2);
    record->dD3 = static_cast<float>(m_groupD.dD3);
    record->dD5 = static_cast<float>(m_groupD.dD5);
    record->nD4 = m_groupD.nD4;
    record->nB3 = m_groupB.nB3;
    return record;
}

void CSnippetSettings::FromRecord(sSnippetSettings record)
{
    Reset();
    m_groupA.nA1 = record.nA1;
    m_groupA.nA2 = record.nA2;
    m_groupA.dA3 = record.dA3;
    m_groupB.strText = FieldText(record.GroupBText);
    m_strText1 = FieldText(record.Text1);
    m_groupB.nB1 = record.nB1;
    m_groupB.nB2 = record.nB2;
    m_groupB.nB3 = record.nB3;
    m_nKey = record.Key;
    m_nSetting1 = record.Setting1;
    m_nSetting5 = record.Setting5;
    m_nSetting2 = record.Setting2;
    m_nSetting3 = record.Setting3;
    m_nSetting4 = record.Setting4;
    m_nFlagMask = record.FlagMask;
    m_nFlagCount = record.FlagCount;
    m_bC1 = record.bC1;
    m_nC2 = record.nC2;
    // Reset left group D as it was, so both branches must assign it. All five fields have to be
    // zero for the defaults: a zeroed record gives dD2 = 1.0 and nD4 = -1, whereas bD1 = 1 with
    // zeros elsewhere is taken literally. nB3 has no such rule, and a stored 0 stays 0.
    if (record.bD1 == 0 && record.dD2 == 0.0f && record.dD3 == 0.0f && record.dD5 == 0.0f && record.nD4 == 0) {
        m_groupD = sSnippetGroupD{};
    } else {
        m_groupD.bD1 = record.bD1;
        m_groupD.dD2 = record.dD2;
        m_groupD.dD3 = record.dD3;
        m_groupD.dD5 = record.dD5;
        m_groupD.nD4 = record.nD4;
    }
}

namespace {
// Compare is case-sensitive, so texts that differ only in case count as different.
bool SameGroupB(const sSnippetGroupB& a, const sSnippetGroupB& b)
{
    return a.strText.Compare(b.strText) == 0 && a.nB1 == b.nB1 && a.nB2 == b.nB2 && a.nB3 == b.nB3;
}
bool SameGroupD(const sSnippetGroupD& a, const sSnippetGroupD& b)
{
    return a.bD1 == b.bD1 && a.dD2 == b.dD2 && a.dD3 == b.dD3 && a.nD4 == b.nD4 && a.dD5 == b.dD5;
}
} // namespace

// Covers every data member, including those the archive omits, so an object loaded from an archive
// may differ from the one stored. Doubles are compared exactly, without tolerance.
bool CSnippetSettings::operator==(const CSnippetSettings& o) const
{
    return m_nSetting1 == o.m_nSetting1 && m_nKey == o.m_nKey && m_nSetting2 == o.m_nSetting2 &&
           m_nSetting3 == o.m_nSetting3 && m_nSetting4 == o.m_nSetting4 && m_strText1.Compare(o.m_strText1) == 0 &&
           m_nSetting5 == o.m_nSetting5 && m_nFlagMask == o.m_nFlagMask && m_groupA.nA1 == o.m_groupA.nA1 &&
           m_groupA.nA2 == o.m_groupA.nA2 && m_groupA.dA3 == o.m_groupA.dA3 && SameGroupB(m_groupB, o.m_groupB) &&
           m_bC1 == o.m_bC1 && m_nC2 == o.m_nC2 && SameGroupD(m_groupD, o.m_groupD) &&
           m_nFlagCount == o.m_nFlagCount;
}

// A result of 0 does not prove equality: m_nSetting1, m_nSetting2, m_strText1, m_nSetting5, dA3
// and m_nFlagCount are not examined. If m_nSetting3 and m_nFlagMask differ, the result is 0x01 |
// 0x40 = 0x41. The bits together reach at most 0xFF, so 0xFFFF stays distinct as the mark of
// different keys.
unsigned int CSnippetSettings::CompareChanges(const CSnippetSettings& o) const
{
    if (m_nKey != o.m_nKey) {
        return 0xFFFF;
    }
    unsigned int mask = 0;
    if (m_nSetting3 != o.m_nSetting3) mask |= 0x01;
    if (m_nSetting4 != o.m_nSetting4) mask |= 0x02;
    if (!SameGroupB(m_groupB, o.m_groupB)) mask |= 0x04;
    if (m_groupA.nA1 != o.m_groupA.nA1) mask |= 0x08;
    if (m_groupA.nA2 != o.m_groupA.nA2) mask |= 0x10;
    if (!SameGroupD(m_groupD, o.m_groupD)) mask |= 0x20;
    if (m_nFlagMask != o.m_nFlagMask) mask |= 0x40;
    if (m_bC1 != o.m_bC1 || m_nC2 != o.m_nC2) mask |= 0x80;
    return mask;
}

void CSnippetSettings::SetGroupB(sSnippetGroupB group) { m_groupB = std::move(group); }

// CompareChanges reports these two values under one shared bit, 0x80.
void CSnippetSettings::SetPairC(BOOL flag, int value)
{
    m_bC1 = flag;
    m_nC2 = value;
}

int CSnippetSettings::CountFlags() const
{
    int count = 0;
    for (int i = 0; i < m_nFlagCount; ++i) {
        // The bit number wraps at 32, so with a count of 40 the bits 0 to 7 are counted twice.
        // With the default mask 0xFFFF and a count of 20 the result is 16.
        count += (m_nFlagMask >> (i % 32)) & 1u;
    }
    return count;
}

// Fails without touching the mask when the index is out of range. Indexes 32 apart share a bit:
// with a count of 40, index 33 changes bit 1, and IsFlagSet(1) then sees the change.
BOOL CSnippetSettings::SetFlag(unsigned int index, BOOL set)
{
    if (index >= static_cast<unsigned int>(m_nFlagCount)) {
        return FALSE;
    }
    const std::uint32_t bit = 1u << (index % 32);
    m_nFlagMask = set ? (m_nFlagMask | bit) : (m_nFlagMask & ~bit);
    return TRUE;
}

BOOL CSnippetSettings::IsFlagSet(unsigned int index) const
{
    return index < static_cast<unsigned int>(m_nFlagCount) && (m_nFlagMask & (1u << (index % 32))) != 0;
}

// Calling Serialize here instead would swallow a failure in one element and let the next one start
// reading at the wrong place in the archive.
template <>
void SerializeElements<CSnippetSettings>(CArchive& ar, CSnippetSettings* elements, INT_PTR count)
{
    for (INT_PTR i = 0; i < count; ++i) {
        elements[i].SerializeFields(ar);
    }
}

// Copies element by element, group D included, after bringing the array to the other's size.
CSnippetSettingsArray& CSnippetSettingsArray::operator=(const CSnippetSettingsArray& other)
{
    if (&other != this) {
        m_array.SetSize(other.m_array.GetSize());
        for (INT_PTR i = 0; i < other.m_array.GetSize(); ++i) {
            m_array.ElementAt(i) = other.m_array.ElementAt(i);
        }
    }
    return *this;
}

bool CSnippetSettingsArray::operator==(const CSnippetSettingsArray& other) const
{
    if (&other == this) {
        return true;
    }
    if (m_array.GetSize() != other.m_array.GetSize()) {
        return false;
    }
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i) {
        if (!(m_array.ElementAt(i) == other.m_array.ElementAt(i))) {
            return false;
        }
    }
    return true;
}

// The pointer refers to the array's storage and is valid until the array is resized, added to or
// emptied.
CSnippetSettings* CSnippetSettingsArray::FindByKey(int key)
{
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i) {
        if (m_array.ElementAt(i).m_nKey == key) {
            return &m_array.ElementAt(i);
        }
    }
    return nullptr;
}

BOOL CSnippetSettingsArray::ReadFromSharedMemory(CIpcBuffer& buffer, int table)
{
    if (table < 1 || static_cast<std::uint32_t>(table) > buffer.GetTableCount()) {
        // The buffer reports the bad table itself (it throws).
        static_cast<void>(buffer.ReadRecord(table, 1, nullptr, 0));
    }
    // The record count and the slot count can disagree, and the smaller one bounds the loop: 10
    // records in 8 slots give 8 elements.
    const std::uint32_t n = std::min(buffer.GetRecordCount(table), buffer.GetSlotCount(table));
    m_array.SetSize(static_cast<INT_PTR>(n));
    for (std::uint32_t r = 1; r <= n; ++r) {
        sSnippetSettings record;
        // Whatever a copy does not fill stays zero, which FromRecord can turn into group D
        // defaults.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        const CIpcBuffer::RecordCopy copy = buffer.ReadRecord(table, static_cast<int>(r), &record, sizeof record);
        if (copy != CIpcBuffer::RecordCopy::Done) {
            // Met a shrink by another process (NotWhole, CIpcBuffer::
            // CopyBroken): the settings read before it stay, none after, and
            // the read failed. Past the table's slots (NoSuchRecord) the
            // table ends there.
            m_array.SetSize(static_cast<INT_PTR>(r - 1));
            return copy == CIpcBuffer::RecordCopy::NoSuchRecord ? TRUE : FALSE;
        }
        CSnippetSettings& element = m_array.ElementAt(static_cast<INT_PTR>(r - 1));
        element.Reset();
        element.FromRecord(record);
    }
    return TRUE;
}

// Elements count from 0 and records from 1. The record count is set after the last successful
// write, so an early FALSE leaves the table's count as it was, though some records may already be
// replaced. An empty array just sets the count to 0.
BOOL CSnippetSettingsArray::WriteToSharedMemory(CIpcBuffer& buffer, int table) const
{
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i) {
        sSnippetSettings record;
        m_array.ElementAt(i).ToRecord(&record);
        if (buffer.WriteRecord(table, static_cast<int>(i + 1), &record, sizeof record) == 0) {
            return FALSE;  // lost to a shrink by another process (CIpcBuffer::CopyBroken)
        }
    }
    buffer.SetRecordCount(table, static_cast<std::uint32_t>(m_array.GetSize()));
    return TRUE;
}

BOOL CSnippetSettingsArray::WriteToFile(CFile& file) const
{
    const ULONGLONG start = BeginBlock(file);
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i) {
        sSnippetSettings record;
        m_array.ElementAt(i).ToRecord(&record);
        file.Write(&record, sizeof record);
    }
    // The length is known only now, as the distance the file position has moved since `start`.
    EndBlock(file, start, file.GetPosition() - start, eBlockSnippet);
    return TRUE;
}

BOOL CSnippetSettingsArray::ReadFromFile(CFile& file)
{
    // Emptied before the head is read, so a file without a readable head yields an empty array and
    // still TRUE.
    RemoveAll();
    sBlockHead head{};
    if (!Zav::blockfile::ReadHead(file, head)) {
        return TRUE;
    }
    // Taken after the head was read, so the size counts from the first data byte; a negative size
    // becomes 0 and the loop does not run. A size of 1300 gives two full records (1232 bytes) and
    // a third from the remaining 68 bytes.
    const ULONGLONG dataEnd = file.GetPosition() + static_cast<ULONGLONG>(std::max(head.Size, 0));
    while (file.GetPosition() < dataEnd) {
        sSnippetSettings record;
        // Cleared on each pass so that a partial record is padded with zeros and not with the
        // previous record's bytes.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        if (Zav::ReadBoundedRecord(file, dataEnd, &record, sizeof record) == 0) {
            break;  // the file ended inside the block
        }
        CSnippetSettings element;
        element.FromRecord(record);
        m_array.Add(element);
    }
    return TRUE;
}

void CSnippetSettingsArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kArchiveVersion;
        ar << static_cast<LONG>(m_array.GetSize());
        // The count is stored a second time in the archive's own count format, and loading has to
        // consume both.
        ar.WriteCount(static_cast<DWORD_PTR>(m_array.GetSize()));
        SerializeElements<CSnippetSettings>(ar, m_array.GetData(), m_array.GetSize());
        return;
    }
    try {
        BYTE version = 0;
        ar >> version;
        if (version != kArchiveVersion) {
            ThrowBadSchema(ar);
        }
        LONG count = 0;
        ar >> count;
        // Tested before the cast to unsigned below, which would turn -1 into an enormous count.
        if (count < 0) {
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        }
        // Runs before SetSize so that a false count is refused before memory is taken for it: 10
        // elements need at least 10 * 63 = 630 bytes.
        ar.CheckLoadCount(static_cast<ULONGLONG>(count), CSnippetSettings::kMinArchiveBytes);
        m_array.SetSize(count);
        // The array's own form: its count again, then the elements.
        const DWORD_PTR again = ar.ReadCount();
        ar.CheckLoadCount(again, CSnippetSettings::kMinArchiveBytes);
        // The second count decides the final size, so it gets the same check as the first.
        m_array.SetSize(static_cast<INT_PTR>(again));
        SerializeElements<CSnippetSettings>(ar, m_array.GetData(), m_array.GetSize());
    } catch (CArchiveException* e) {
        // Elements loaded before the failure are dropped too, so a failed load never leaves part
        // of a list.
        RemoveAll();
        DropArchiveException(e);
    }
}
