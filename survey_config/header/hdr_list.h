// CHdrList: the survey's header records in memory (datums, projection, survey
// unit, UTC-to-GPS offset, the settings record of every sensor system ...).
// Records of one id are numbered 1..n in list order; there is no other key.
// The list fills itself from, and writes itself into, the packed stream of a
// settings table, and caches two values that many lookups need: the
// UTC-to-GPS seconds (record 139) and the survey unit's factor (record 153).
#pragma once

#include <cstdint>

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/list.h"
#include "survey_config/header/hdr_entry.h"
#include "survey_config/header/hdr_record_ids.h"
#include "survey_config/lists/bounded_bytes.h"

class CHdrSubList;

// Every entry is owned by the list and its data block by the entry. Record
// numbers n are 1-based; an n below 1 names nothing. The list holds no lock:
// the caller locks the buffer around the table operations (shared to read,
// exclusive to write). Whenever a record is appended, or data are copied into
// one by ReplaceRecords or SetRecordData, a record 139 sets UtcToGps from the
// float32 at its data byte 0 and a record 153 sets SurveyUnitFactor from the
// double at its data byte 40, when that field lies within the record's Size;
// removing records leaves the cached values.
//
// Every data block holds at least max(Size, the id's fixed size) bytes, zero
// beyond what its source gave (see sHdrEntry::FitData).
class CHdrList : public CPtrList {
public:
    static constexpr double kDefaultUtcToGps = 18.0;
    static constexpr double kDefaultSurveyUnitFactor = 1.0;
    // Ids whose RemoveRecords compares a key, and where the key lies.
    static constexpr int kDredgingId = 210;        // key: int32 at data byte 4
    static constexpr int kBlobIdFirst = 269;       // 269 and 270: key at data byte 0
    static constexpr int kBlobIdSecond = 270;
    static constexpr int kUtcToGpsId = 139;        // float32 at data byte 0
    static constexpr int kSurveyUnitId = 153;      // double at data byte 40
    static constexpr std::size_t kSurveyUnitFactorOffset = 40;

    // Empty, UtcToGps 18.0, SurveyUnitFactor 1.0.
    CHdrList();
    // A deep copy: the new list starts with the defaults and appends a copy of
    // every entry and its data in order (each append refreshing the caches).
    CHdrList(const CHdrList& other);
    // DeleteAll, the defaults, then the same deep copy.
    CHdrList& operator=(const CHdrList& other);
    // Releases the list's nodes only: the owner calls DeleteAll first.
    ~CHdrList() override;

    // Frees every entry and its data, from the head.
    void DeleteAll();

    // ---- Walking ---------------------------------------------------------
    sHdrEntry* GetNextEntry(POSITION& position) const { return static_cast<sHdrEntry*>(GetNext(position)); }

    // ---- Counting and finding ----------------------------------------------
    int CountRecords(int id) const;
    // Both counts (out-parameters may be null), zeroed and filled in one pass;
    // an entry counts only under the first id it matches. Returns the sum.
    int CountRecordPair(int idA, int idB, int* countA, int* countB) const;
    int CountRecordTriple(int idA, int idB, int idC, int* countA, int* countB, int* countC) const;
    // The data block of the n-th record of `id`; null when there is none.
    void* FindRecord(int id, int n);
    const void* FindRecord(int id, int n) const;
    // As FindRecord; when found, also writes the entry's EventIndex to
    // `eventIndex` (when not null), which is left alone otherwise.
    void* FindRecordEx(int id, int n, int* eventIndex);
    // The n-th entry of `id`; null when there is none.
    sHdrEntry* FindEntry(int id, int n) const;

    // ---- Adding and changing -------------------------------------------------
    // Appends a record of `id` with `size` data bytes (a negative size counts
    // as 0): a copy of `source` when given, zeros otherwise; EventIndex from
    // the argument, SecondIndex and FilePos -1, Type 0. Returns its data.
    void* AddRecord(int id, int size, const void* source, int eventIndex);
    // Appends an entry the caller built; the list takes it over (a negative
    // Size becomes 0, the data block is fitted). Null is ignored.
    void AddEntry(sHdrEntry* entry);
    // Copies `size` bytes of `source` into `block`, then refreshes the caches
    // for `id` from it. When `block` is the data block of one of this list's
    // entries the copy stops at the block's end.
    void SetRecordData(int id, void* block, const void* source, int size);

    // ---- Removing ------------------------------------------------------------
    // Removes the n-th record of `id`; false (nothing changed) when n is below
    // 1 or above the count.
    bool RemoveRecord(int id, int n);
    // Removes every record of `id`; for id 210 only those whose int32 at data
    // byte 4 equals `key`, for 269 and 270 those whose int32 at byte 0 does.
    void RemoveRecords(int id, int key);
    // Makes the records of `id` as many as the blocks of `blocks` (removing
    // the first surplus records, or appending records of `size` zero bytes),
    // then copies `size` bytes of block k over the k-th record of `id` (a
    // shorter block is zero-filled; a smaller record is grown to `size` and its
    // Size updated first). Survivors keep EventIndex, FilePos and Type. True
    // on success; false when a removal fails (changes made stay).
    bool ReplaceRecords(CHdrSubList& blocks, int id, int size);
    // ReplaceRecords on `newId` when the list holds a record of it, else on
    // `oldId`.
    bool ReplaceRecordsFallback(CHdrSubList& blocks, int oldId, int newId, int size);
    // Every entry's EventIndex becomes -1.
    void ClearEventIndexes();

    // ---- Shared memory ------------------------------------------------------
    // Appends the records of table `table`'s packed stream (28-byte head, then
    // Size data bytes, back to back): as many as its record count says while
    // whole records lie inside the table's block; a negative Size or a record
    // that does not fit ends the read. The list is not emptied first. True.
    // A table beyond the buffer's count throws std::out_of_range "IPCBuffer:
    // Invalid block index".
    bool ReadFromSharedMemory(CIpcBuffer& buffer, int table);
    // Writes every record into table `table` as one packed stream (the block
    // resized to the stream's size, record size kept), heads with 0 in bytes
    // 0..3, and sets the record count to the number of records. True; false
    // (nothing changed) when the stream would not fit 32 bits.
    bool WriteToSharedMemory(CIpcBuffer& buffer, int table);
    // The stream reader itself: appends at most `count` records from `stream`
    // under the rules of ReadFromSharedMemory; returns the number appended.
    std::uint32_t AppendFromStream(Zav::BoundedBytes stream, std::uint32_t count);

    // UTC-to-GPS seconds; 18.0 until a record 139 sets it.
    double UtcToGps = kDefaultUtcToGps;
    // The survey unit's factor; 1.0 until a record 153 sets it.
    double SurveyUnitFactor = kDefaultSurveyUnitFactor;

private:
    void AppendOwned(sHdrEntry* entry);
    void AppendCopiesOf(const CHdrList& other);
    void RefreshCache(int id, const Zav::BoundedBytes& data);
    // The entry whose data block starts at `block`; null when none.
    sHdrEntry* OwnerOf(const void* block) const;
};
