// CHisList: when each kind of action was last performed on a template file,
// a fixed table of 20 history entries (entry n holds action n, entry 0 counts
// the entries in use), and its block in the template block file: block 35 of
// 564-byte entries, or the old block 8 of 104-byte entries, read and converted.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/file.h"
#include "platform/win32/system_time.h"

#pragma pack(push, 1)
// One history entry, the same in memory and in block 35.
struct sHisEntry {
    std::int32_t Version;  // 0: 1 when stamped here; 0 when converted from block 8
    std::int32_t Action;   // 4: 1..19, the entry's index; 0 marks a free entry
    std::int32_t KeyId;    // 8: stored with the action; in entry 0 the used count
    SYSTEMTIME Start;      // 12: UTC
    SYSTEMTIME End;        // 28: UTC
    char User[260];        // 44: NUL-terminated
    char Comment[260];     // 304: NUL-terminated
};
// One entry of the old block 8.
struct sHisEntryOld {
    std::int32_t Action;   // 0
    SYSTEMTIME Time;       // 4: becomes start and end
    std::int32_t KeyId;    // 20
    char Text[80];         // 24: becomes the comment (at most 76 characters)
};
#pragma pack(pop)
static_assert(sizeof(sHisEntry) == 564, "a history entry is 564 bytes");
static_assert(sizeof(sHisEntryOld) == 104, "an old history entry is 104 bytes");

// Always exactly 20 entries (index 0..19); the array is never resized.
class CHisList : public CArray<sHisEntry, const sHisEntry&> {
    DECLARE_DYNAMIC(CHisList)

public:
    static constexpr int kEntries = 20;
    static constexpr int kBlockId = 35;
    static constexpr int kOldBlockId = 8;
    static constexpr int kBlockSize = kEntries * static_cast<int>(sizeof(sHisEntry));  // 11280

    // 20 zeroed entries, count 0.
    CHisList();
    // 20 zeroed entries, then the entries of `source` (may be null) whose
    // action is 1..19 copied whole, in order, into the entry of that index
    // (each counting one; a later one replaces an earlier one).
    explicit CHisList(const CArray<sHisEntry, const sHisEntry&>* source);

    // Null: 0, nothing changed. Otherwise Clear, copies as the constructor
    // and returns the number of entries of `source`.
    int Assign(const CArray<sHisEntry, const sHisEntry&>* source);
    // Entries 1..19 zeroed, count 0.
    void Clear();
    // Ignored unless n is 1..19. A free entry counts one more. Version 1,
    // action n, the key id; with `time` it becomes the end time when `isEnd`
    // is set, else the start time; without it the current UTC time becomes
    // both.
    void SetAction(int n, int keyId, const SYSTEMTIME* time = nullptr, bool isEnd = false);
    // Ignored when `user` is null or n is not 1..19. A free entry counts one
    // more. Version 1, action n, the user (at most 259 characters) and, when
    // given, the comment (the same limit).
    void SetText(int n, const char* user, const char* comment = nullptr);
    // Ignored unless n is 1..19; an entry in use counts one less; zeroed.
    void ClearAction(int n);
    // Entry i (0..19); CInvalidArgException outside.
    sHisEntry& GetEntry(int i);
    const sHisEntry& GetEntry(int i) const;
    // The count kept in entry 0.
    int GetUsedCount() const { return GetData()[0].KeyId; }

    // Clears the list, then reads block 35, else block 8, through the block
    // directory: 35 or 8, or 0 when neither exists. The read ends at the
    // block's end (size from its head, never past the file), at a negative
    // size or at the first short read; entries whose action is not 1..19 are
    // dropped. File errors are CFile's exceptions.
    int ReadFromFile(CFile& file);
    // Writes block 35 (head and the 20 entries, 11280 bytes) at the position
    // and leaves the file after it. Returns 35.
    int WriteToFile(CFile& file);

private:
    void Take(const sHisEntry& entry);
    static bool IsAction(int n) { return n >= 1 && n < kEntries; }
};
