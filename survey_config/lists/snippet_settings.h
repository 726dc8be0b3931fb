// Snippet settings: one CSnippetSettings per key held by value in a
// CSnippetSettingsArray, both serial classes of schema 1. The controller
// publishes them as table 16 of its settings buffer (616-byte
// sSnippetSettings records); the block file keeps them as block 36. The
// values are stored, exchanged, compared and defaulted, nothing more.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"

class CArchive;
class CIpcBuffer;

#pragma pack(push, 1)
struct sSnippetSettings {
    std::int32_t Size;          // 0: 616
    std::int32_t nA1;           // 4
    std::int32_t nA2;           // 8
    std::uint8_t Zero12[4];     // 12
    double dA3;                 // 16
    char GroupBText[260];       // 24: NUL-terminated
    char Text1[260];            // 284: NUL-terminated
    std::int32_t nB1;           // 544
    std::int32_t nB2;           // 548
    std::int32_t Key;           // 552
    std::int32_t Setting1;      // 556
    std::int32_t Setting5;      // 560
    std::int32_t Setting2;      // 564
    std::int32_t Setting3;      // 568
    std::int32_t Setting4;      // 572
    std::uint32_t FlagMask;     // 576
    std::int32_t FlagCount;     // 580
    std::uint8_t bC1;           // 584
    std::uint8_t Zero585;       // 585
    std::uint16_t nC2;          // 586
    std::uint8_t bD1;           // 588
    std::uint8_t Zero589[3];    // 589
    float dD2;                  // 592
    float dD3;                  // 596
    float dD5;                  // 600
    std::int32_t nD4;           // 604
    std::int32_t nB3;           // 608
    std::uint8_t Zero612[4];    // 612
};
static_assert(sizeof(sSnippetSettings) == 616, "a snippet settings record is 616 bytes");
#pragma pack(pop)

struct sSnippetGroupA {
    int nA1 = 1;
    int nA2 = 0;
    double dA3 = 0.0;
};

struct sSnippetGroupB {
    CString strText;
    int nB1 = 0;
    int nB2 = 0;
    int nB3 = -1;
};

struct sSnippetGroupD {
    BOOL bD1 = FALSE;
    double dD2 = 1.0;
    double dD3 = 25.0;
    int nD4 = -1;
    double dD5 = 2000.0;
};

class CSnippetSettings : public CObject {
    DECLARE_SERIAL(CSnippetSettings)

public:
    // The longest text a record holds (its field keeps a NUL).
    static constexpr int kMaxRecordText = 259;
    // The least bytes one object's archive form takes.
    static constexpr std::size_t kMinArchiveBytes = 63;

    // Group D defaults, then Reset.
    CSnippetSettings();
    CSnippetSettings(const CSnippetSettings& other) = default;
    CSnippetSettings& operator=(const CSnippetSettings& other) = default;
    ~CSnippetSettings() override = default;

    // Every field but group D back to its default.
    void Reset();
    // Version byte 1 and the fields (no nB3, group D or flag count). A
    // loading failure (a version other than 1, the end of the data) is
    // caught here: the object is Reset and nothing is reported.
    void Serialize(CArchive& ar) override;
    // The same form; loading failures leave as CArchiveException.
    void SerializeFields(CArchive& ar);

    // Zeroes `record`, sets size 616 and every field; a text longer than 259
    // characters is cut to 259. Returns `record`.
    sSnippetSettings* ToRecord(sSnippetSettings* record) const;
    // Reset, then every field from the record (texts up to their NUL, at
    // most 260 bytes); an all-zero group D takes group D's defaults.
    void FromRecord(sSnippetSettings record);

    bool operator==(const CSnippetSettings& other) const;
    bool operator!=(const CSnippetSettings& other) const { return !(*this == other); }
    // 0xFFFF for different keys; else the OR of the bits of what differs.
    unsigned int CompareChanges(const CSnippetSettings& other) const;

    void SetGroupB(sSnippetGroupB group);
    sSnippetGroupB GetGroupB() const { return m_groupB; }
    void SetPairC(BOOL flag, int value);
    // Set flags among 0..m_nFlagCount-1; 0 for a count <= 0.
    int CountFlags() const;
    // Index below m_nFlagCount (unsigned): sets/clears bit (i mod 32), TRUE.
    BOOL SetFlag(unsigned int index, BOOL set);
    BOOL IsFlagSet(unsigned int index) const;

    int m_nSetting1 = 0;
    int m_nKey = 0;
    int m_nSetting2 = -1;
    int m_nSetting3 = 1;
    int m_nSetting4 = 1000;
    CString m_strText1;
    int m_nSetting5 = 0;
    std::uint32_t m_nFlagMask = 0xFFFF;
    sSnippetGroupA m_groupA;
    sSnippetGroupB m_groupB;
    BOOL m_bC1 = FALSE;
    int m_nC2 = 500;
    sSnippetGroupD m_groupD;
    int m_nFlagCount = 0;
};

// The array's elements read and write their fields without catching, so a
// failure reaches the array's own Serialize.
template <>
void SerializeElements<CSnippetSettings>(CArchive& ar, CSnippetSettings* elements, INT_PTR count);

class CSnippetSettingsArray : public CObject {
    DECLARE_SERIAL(CSnippetSettingsArray)

public:
    CSnippetSettingsArray() = default;
    CSnippetSettingsArray(const CSnippetSettingsArray& other) : CObject() { *this = other; }
    ~CSnippetSettingsArray() override = default;
    CSnippetSettingsArray& operator=(const CSnippetSettingsArray& other);
    bool operator==(const CSnippetSettingsArray& other) const;
    bool operator!=(const CSnippetSettingsArray& other) const { return !(*this == other); }

    void RemoveAll() { m_array.RemoveAll(); }
    INT_PTR GetCount() const { return m_array.GetCount(); }
    // Out of range: CInvalidArgException.
    CSnippetSettings GetAt(INT_PTR index) const { return m_array.ElementAt(index); }
    CSnippetSettings& ElementAt(INT_PTR index) { return m_array.ElementAt(index); }
    INT_PTR Add(const CSnippetSettings& settings) { return m_array.Add(settings); }
    // The first element with that key; null when none.
    CSnippetSettings* FindByKey(int key);

    // Resizes to the table's records (at most its slots) and fills element
    // r-1 from record r copied into a zeroed 616-byte record. The caller
    // holds the buffer's lock. TRUE; FALSE when a copy met a shrink by
    // another process (CIpcBuffer::CopyBroken): the elements before it stay.
    [[nodiscard]] BOOL ReadFromSharedMemory(CIpcBuffer& buffer, int table);
    // Element i as record i+1, then the record count. TRUE; FALSE when a
    // write was lost to a shrink by another process (CIpcBuffer::CopyBroken).
    [[nodiscard]] BOOL WriteToSharedMemory(CIpcBuffer& buffer, int table) const;
    // Block 36 of the elements' records. TRUE.
    BOOL WriteToFile(CFile& file) const;
    // RemoveAll, then one element per stored record of the block whose head
    // is at the position, never past the block's end; a partial last record
    // is zero-padded; stops where the file ends. TRUE.
    BOOL ReadFromFile(CFile& file);

    // Version byte 1, int32 count, then the array form (count again, then
    // the elements). Any loading failure, a count the data cannot hold among
    // them, is caught here: the array is emptied and nothing is reported.
    void Serialize(CArchive& ar) override;

private:
    CArray<CSnippetSettings, const CSnippetSettings&> m_array;
};
