// CHdrList: the survey's header records in memory (datums, projection, survey
// unit, UTC-to-GPS offset, the settings record of every sensor system ...).
// Records of one id are numbered 1..n in list order; there is no other key.
// The list fills itself from, and writes itself into, the packed stream of a
// settings table, and caches two values that many lookups need: the
// UTC-to-GPS seconds (record 139) and the survey unit's factor (record 153).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/file.h"
#include "platform/mfc/list.h"
#include "survey_config/header/hdr_blob.h"
#include "survey_config/header/hdr_entry.h"
#include "survey_config/header/hdr_record_ids.h"
#include "survey_config/lists/bounded_bytes.h"

class CHdrSubList;
struct sObjDef;
struct sSysDef;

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
    [[nodiscard]] bool ReadFromSharedMemory(CIpcBuffer& buffer, int table);
    // Writes every record into table `table` as one packed stream (the block
    // resized to the stream's size, record size kept), heads with 0 in bytes
    // 0..3, and sets the record count to the number of records. True; false
    // (nothing changed) when the stream would not fit 32 bits, and false (the
    // write lost, the record count as it was) when another process's shrink
    // of the buffer was met during the copy.
    [[nodiscard]] bool WriteToSharedMemory(CIpcBuffer& buffer, int table);
    // The stream reader itself: appends at most `count` records from `stream`
    // under the rules of ReadFromSharedMemory; returns the number appended.
    std::uint32_t AppendFromStream(Zav::BoundedBytes stream, std::uint32_t count);


    // ---- BLOB records (hdr_blob.cpp) ------------------------------------------
    // The smallest id 1, 2, ... that no head record 269 uses (chunks ignored).
    int GetNewBlobId() const;
    // Appends a head record and the chunk records of the stream of
    // `contentType` and `payload`; records already carrying the id stay.
    void WriteBlob(int blobId, const std::string& contentType, const std::vector<char>& payload);
    // Fills both outputs from the blob's stream (first head in list order; for
    // each index the first chunk with it), or leaves them empty: no head, a
    // missing chunk, a chunk length outside 1..2048, or a length in the
    // stream beyond the bytes it holds.
    void ReadBlob(int blobId, std::string& contentType, std::vector<char>& payload) const;
    // Removes every head, then every chunk, of the blob id.
    void DeleteBlob(int blobId);

    // ---- Record finders (hdr_record_finders.cpp) --------------------------------
    // Each gives the data of the first matching record in list order, or null.
    // Keys and offsets are those of each id's layout; "below 0" means the
    // first record of the id, -1 for a second key means any value.
    void* FindObjectRecord(int objectId);            // 166, field 40
    void* FindObjectRecordM(int objectId);           // 267, field 40
    void* FindStreamerRecord(int objectId);          // 167, field 40
    void* FindGunArrayRecord(int objectId);          // 168, field 40
    void* FindTowedBuoyRecord(int objectId);         // 169, field 40
    void* FindPipeBundleRecord(int objectId);        // 229, field 0
    void* FindShapeRecord(int objectId, int kind);   // 268, fields 0 and 4
    void* FindBlobHead(int blobId);                  // 269, field 0
    // 201 of the object (field 28) whose floats at 32, 36, 40 equal x, y, z.
    void* FindVariableNodeAt(int objectId, float x, float y, float z);
    void* FindVariableNode(int number);              // 201, field 4 = number mod 10000
    void* FindObservationRecord(int number);         // 65, field 4
    void* FindObservationDetail(int number);         // 68, field 4
    void* FindSimplifiedAttitudeRecord(int key, int key2);  // 244: field 12 = key, field 8 = key2
    void* FindHarmonicsAttitudeRecord(int key, int key2);   // 245: the same
    void* FindGnssPosition73(int key, int key2);     // 73: field 4 = key mod 10000, field 8 = key2
    void* FindGnssPosition205(int key, int key2);    // 205: the same
    void* FindGnssPosition258(int key, int key2);    // 258: field 12 = key mod 10000, field 16 = key2
    // The n-th 230 (the first for n -1) with field 0 or 4 equal to node mod 10000.
    void* FindNodeLink(int node, int n);
    void* FindGnssSystemByDatum(int datum);          // 71, field 16
    void* FindDredgingRecord(int key);               // 207, field 0; -1 the first
    // 240, 243, 220, 262 by field 4; the entry's EventIndex to `eventIndex`
    // (when given) on a match.
    void* FindWaterColumnRecord(int key, int* eventIndex);
    void* FindSnippetsRecord(int key, int* eventIndex);
    void* FindMultibeamRecordById(int key, int* eventIndex);
    void* FindAdcpRecord(int key, int* eventIndex);
    void* FindDredgingRecord9510(int key);           // 208, field 4
    void* FindDredgingRecord9511(int key);           // 209, field 4
    void* FindDredgingRecord9512(int key);           // 225, field 4
    void* FindDumpingRecord(int key);                // 264, field 4
    void* FindControlRecord(int key);                // 231, field 4
    // 234 whose fields 4 and 8 equal the system's header keys 1 and 2 (null
    // system: null), or those of a given 234 / 219 record (at least 12 bytes).
    void* FindRawDataHeader(const sSysDef* system);
    void* FindRawDataHeaderLike(const void* record);
    void* FindSinglebeamHeaderLike(const void* record);
    void* FindDredgingRecord9501(int key, int key2); // 217: field 8 = key, field 4 = key2
    void* GetFirstDredgingRecord();                  // the first 207
    void* GetLatestDredgingRecord();                 // 207 with the greatest field 44; ties: first

    // ---- Node links and dredging items (hdr_record_finders.cpp) -------------
    // Node mod 10000: a 230 record (or a block of `links` when given) with
    // field 0 equal to it while bit 1 of `which` is set, or field 4 while bit 2.
    bool HasNodeLink(int node, int which, const CHdrSubList* links) const;
    // The other node of the n-th link of node mod 10000 (the first for -1); -1.
    int GetLinkedNode(int node, int n) const;
    // `out` becomes the 64-byte records 210 whose field 4 equals `key`.
    void GetDredgingItems(int key, CHdrSubList& out) const;

    // ---- Line, survey unit, version, metadata, driver settings (hdr_settings_records.cpp)
    void GetLineName(CString& out) const;            // 176 text at 0 (81 bytes); ""
    int GetLineNumber() const;                       // 176 field 84; -1
    // Sets the unit library's unit from the first 153 (name, factor, flag 1),
    // else unit 1; the angular unit 1 either way. True with a 153.
    bool ApplySurveyUnit() const;
    // Copies the first 153 (48 bytes) to `out`: true; none: `out` zeroed, false.
    bool GetSurveyUnitRecord(void* out) const;
    // The 153's unit name (40 bytes), else the unit library's name of unit 1.
    void GetSurveyUnitName(CString& out) const;
    int GetVersionNumber() const;
    int GetVersionBuild() const;
    void GetVersionText(CString& out) const;
    // A 151 of 700, 18: appended when missing; overwritten only when `force`.
    bool SetDefaultVersion(bool force);
    bool SetVersion(int number, int build);
    // The first two "."-parts of the 233's text at 608 as a double (std::stod;
    // its std::invalid_argument and std::out_of_range pass); 0.0 with fewer.
    double GetMetaDataVersion() const;
    // Name (text at 8, 60 bytes) to value (text at 68, 84 bytes) of every 256
    // with field 0 equal to `key`; a later name overwrites an earlier one.
    void GetDriverSettings(std::map<CString, CString>& out, int key) const;
    // The value of the first 256 with `key` and exactly `name`; else "".
    void GetDriverSetting(CString& out, int key, const char* name) const;

    // ---- Vessel shape, WKT text, integrity (hdr_shape_wkt.cpp) ---------------------
    // The object's outline: inline in its 166 (count clamped to 0..1000),
    // else from the blob of its 268 of kind 1; else empty.
    void GetVesselShape(int objectId, std::vector<sShapePoint>& points) const;
    // Stores the outline in the object's 166 (at most 1000 points), else in a
    // blob owned by a 268 of kind 1 of an object that has a 267.
    void SetVesselShape(int objectId, const std::vector<sShapePoint>& points);
    // The 272's WKT text and blob id (-1 and "" when none or not WKT).
    void GetWkt1Text(std::string& text, int* blobId) const;
    // Stores the text in a blob owned by the 272 (created when missing);
    // `blobId` -1 keeps the record's id or takes a new one.
    void SetWkt1Text(const std::string& text, int blobId);
    // Writes one line per entry whose RecId <= 0 or Size 0 into a new text file
    // at `path`, naming the entry by its position from 1. True when no line
    // was written; false, nothing written, when the file cannot be created.
    bool CheckIntegrity(const char* path) const;

    // ---- System header lookups (hdr_system_lookups.cpp) ------------------------------
    // Null/0 at once for a null system or one of another type; the event index
    // and data record id outs are written only on a match, each may be null.
    void* FindSinglebeamHeader(const sSysDef* system, int* eventIndex, int* dataRecordId);      // type 1, 35
    void* FindMultibeamHeader(const sSysDef* system, int* eventIndex, int* dataRecordId);       // type 20
    void* FindMultiTransducerHeader(const sSysDef* system, int* eventIndex, int* dataRecordId); // type 26
    void* FindSideScanHeader(const sSysDef* system, int* eventIndex, int* dataRecordId);        // type 27
    void* FindAttitudeHeader(const sSysDef* system, int* eventIndex, int* dataRecordId);        // type 3
    // 258 of the system (type 12); its field 4 is set to the system id.
    void* FindGnssPositionRecord(const sSysDef* system, int* eventIndex, int* dataRecordId);
    // The first 258 or 205 of the system: 258, 205 or 0; the other out null.
    int FindGnssPositionHeader(const sSysDef* system, void** out258, void** out205, int* eventIndex,
                               int* dataRecordId);
    // The first 260 or 128 of the system (type 2): 260, 128 or 0.
    int FindUsblHeader(const sSysDef* system, void** out260, void** out128, int* eventIndex, int* dataRecordId);
    // Both the 202 and the 195 of the system: 260 or 128 when both were found
    // (by whether a 260 goes with the 202), else 0 with what was found set.
    int FindUsblSystemHeaders(const sSysDef* system, void** out202, void** out195, int* eventIndex,
                              int* dataRecordId);
    void* FindUsblSystemRecord(const sSysDef* system, int* eventIndex, int* dataRecordId);   // 202
    void* FindUsblSystemRecord2(const sSysDef* system, int* eventIndex, int* dataRecordId);  // 195
    void* FindReferencePoint(const sObjDef* object);     // 197, field 0
    void* FindReferencePointById(int objectId);          // 197, field 0
    void* FindSquatModel(const sObjDef* object);         // 213, field 0
    void* FindPpsRecord(int key);                        // 241, field 4
    // Zeroes the given outs (72, 80, 80 bytes), then copies the last 241 / 249
    // (field 4) and 251 (field 8) of `key`, setting the matching flag true.
    void GetPpsSettings(int key, void* out241, void* out249, void* out251, bool* flag241, bool* flag249,
                        bool* flag251) const;
    // The 576-byte vertical reference of the 258s (or, without any 258, the
    // 205s) of second key mod 10000 and third key (-1 any); else zeroed, false.
    bool GetGnssModelBlock(void* out, int key2, int key3) const;
    bool GetGnssModelBlockForSystem(void* out, const sSysDef* system) const;
    bool GetChartDatumModelBlock(void* out, bool second) const;
    // Overwrites the first 128 (36 bytes) / 260 (72 bytes) with the given
    // record's keys; false when none has them.
    bool UpdateUsblRecord(const void* record);
    bool UpdateUsblHeader(const void* record);
    // The fixed velocity of the first 220, 221 or 173 (in that id order) that
    // names the system; `defaultVelocity` when its flag is clear or none does.
    double GetSystemSoundVelocity(int systemId, double defaultVelocity) const;

    // ---- Datum and projection lookups (hdr_datum_lookups.cpp) ------------------------
    bool HasSurveyDatumEllipsoid() const;
    int GetSurveyDatumIndex() const;
    void* FindDatumEllipsoid(int datumNumber);
    // WGS 84 by axes and names; with `fallback` then ITRF, then GRS 80 axes;
    // the smallest number among equals. `number` gets it (0 none).
    bool FindWgs84DatumNumber(int* number, bool fallback) const;
    int FindWgs84DatumIndex(bool fallback) const;
    bool FindGrs80DatumNumber(int* number, bool fallback) const;
    bool FindItrfRealisationDatumNumber(int* number, const char* text) const;
    bool HasDatumShift(int a, int b) const;        // 206 either direction
    bool HasDatumShiftQ(int a, int b) const;       // 188
    void* FindDatumShiftRecord(int a, int b);      // 206
    void* FindDatumShiftQRecord(int a, int b);     // 188
    void* FindDatumEpochRecord(int a, int b);      // 246
    void* FindDatumEpochQRecord(int a, int b);     // 247
    int GetGnssSystemNumber(const sSysDef* system) const;
    int GetGnssDatumNumber(const sSysDef* system) const;
    int GetGnssDatumIndex(const sSysDef* system) const;
    void* FindGnssDatumEllipsoid(const sSysDef* system);
    // "Survey Datum" for every number.
    static void GetDatumName(CString& out, int datumNumber);
    static void GetDatumNameByIndex(CString& out, int datumIndex);
    int GetProjectionCode() const;
    int GetLocalGridCode() const;
    // Copies the 16 (80 bytes) and 236 (176 bytes) and maps the first
    // projection parameter record onto the 64-byte layout of a 17.
    bool GetProjectionSetup(void* projection, void* grid, void* parameters) const;
    void RenumberDatum(int from, int to);
    void RenumberGnssSystem(int from, int to);
    bool SetDatumEpochsToNow(bool all);
    bool SetDatumEpochs(double epoch, bool all);
    void AddDefaultDatumShifts();
    bool RepairGnssDatumIndices();      // 258
    bool RepairGnssDatumIndicesOld();   // 205
    bool RepairFixedNodeDatumIndices(); // 204

    // ---- Header block of the template file (hdr_block_file.cpp) ---------------------
    // Writes the records as block 33 at the file's position: per entry int32
    // Size, byte Type, int32 RecId, the Size data bytes and int32 EventIndex;
    // FilePos becomes the position of that event index. Mode 1 writes -1 and
    // leaves -1 in every entry. True; file errors are CFile's exceptions.
    bool WriteBlock(CFile& file, int mode);
    // Appends the records of block 33, or else of block 1 (the old form: id,
    // the id's fixed size of data, event index, second index). Without block
    // 7 in the file every entry's EventIndex becomes -1; `upgrade` 1 runs the
    // upgrade pass, 2 also the steps kept for files without events. False
    // with neither block (42347) or a record that cannot be read (42348: a
    // size other than the id's nonzero fixed size, a block-1 id without a
    // fixed size, a negative size, data or event index past the block or the
    // file; checked before anything is allocated); records read before stay
    // and the pass does not run. `report` logs the message with the file's
    // path as a warning with flag 1. The file is only read.
    bool ReadBlock(CFile& file, bool report, int upgrade);
    // The upgrade pass in its fixed order; `allSteps` runs the steps kept for
    // files without observation events (hdr_upgrade_pass.cpp).
    void RunUpgradePass(bool allSteps);

    // ---- Upgrade steps (one file each, hdr_upgrade_*.cpp) ----------------------------
    // Each works on the whole list and does nothing without its old ids.
    void UpgradeLineNameRecords();       // 1 -> 176
    void UpgradeFixRecord();             // 125 -> 215
    void RepairObservationLinks();       // 65 / 68 fix-up
    void NormalizeDatumEllipsoids();     // every 13
    void NormalizeChartDatum();          // the first 228
    void UpgradeQualityRecords();        // 129 with 33 moved to the end
    void UpgradeObjectRecords();         // 25 -> 166
    void MoveObjectShapesToBlobs();      // 166 -> 267 and a shape BLOB
    void UpgradeStreamerRecords();       // 26 -> 167
    void UpgradeGunArrayRecords();       // 27 -> 168
    void UpgradeTowedBuoyRecords();      // 28 -> 169
    void UpgradeDatumShiftRecords();     // 14 -> 206
    void UpgradeChartDatumRecords();     // 160, 179, 184, 198, 203 -> 228
    void UpgradeReferencePointRecords(); // 29, 182 -> 197
    void UpgradeSquatModelRecords();     // 162 -> 213, 163 -> 214
    void UpgradeFixedNodeRecords();      // 63 (with 142), 180 -> 204
    void UpgradeVariableNodeRecords();   // 64 -> 201
    void UpgradeProjectionRecords();     // the first 19 -> 20 or 21
    void CompleteDatumShiftRecords();    // 188, 246, 247 beside each 206
    void UpgradeSoundVelocityRecords();  // 35 -> 193, 36 -> 194
    void UpgradeDgpsSourceRecords();     // 76 -> 200
    void UpgradeUsblSystemRecords();     // 37 -> 202, 38 -> 195
    void UpgradeUsblRecords();           // 128 -> 260
    void UpgradeGnssPositionRecords();   // 73 -> 205 when none is recorded
    void MergeGnssPositionRecords();     // 164, 181, 199 -> 205
    void ConvertGnssPositionRecords();   // 73, 205 -> 258
    void UpgradeSinglebeamRecords();     // 34, 183, 190 -> 219
    void UpgradeAttitudeSensorRecords(); // 40 (41, 154), 196, 218 -> 226
    void UpgradeMultibeamRecords();      // 144, 191 -> 220
    void UpgradeMultiTransducerRecords();// 170, 192 -> 221
    void UpgradeRawDataRecords();        // 157 -> 238
    void UpgradeEventingRecords();       // 177 -> 254
    void UpgradeSubBottomRecords();      // 257 -> 265
    void UpgradeDredgingSystems();       // 207 split over its reference points
    void UpgradeLaybackObservations();   // 65 / 68 of type 60 -> 97, new 78

    // ---- Derived records (hdr_derived_records.cpp) ----------------------------
    // Each edits the records of its id as a sub-list and hands them back with
    // ReplaceRecords. The summary (24): created with 1 at field 16 when there
    // is none (the first is updated; its fields 16 and 24 are kept); object
    // counts 0/4, nodes 8, datums 12, survey unit code 20 (0 for unit 1 or no
    // 153, 1 for unit 2, else 25).
    void UpdateSummary();
    // The eight counters (44..72) of every 166, then every 267.
    void UpdateObjectCounts();
    // The four counters (48..60) of every 168.
    void UpdateGunArrayCounts();
    // Fields 16, 32 and 36 of every 140 from its observation (65 of type 1),
    // the first fixed node (204) and the first valid correction item (141).
    void UpdateCorrections();
    // Empties `out` (deleting its sObjDef elements), then appends a new
    // object definition (the caller owns it) for every 166, 267, 167, 168,
    // 169 and 229 in that order of ids: id, name (35 characters), defaults,
    // then CompleteObjectDefinition.
    void BuildObjectDefinitions(CPtrList& out);
    // The defaults (keeping id and name), then the height-model code from
    // the first 228 and the reference point values from the object's 197.
    // Nothing for null.
    void CompleteObjectDefinition(sObjDef* definition);

    // The first entry of `id` whose data `match` accepts (a BoundedBytes of
    // the whole data block), or null.
    template <class Match>
    sHdrEntry* FindEntryWhere(int id, Match match) const
    {
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            sHdrEntry* entry = GetNextEntry(position);
            if (entry->RecId == id && match(entry->DataView())) {
                return entry;
            }
        }
        return nullptr;
    }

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

// Sets the unit library's unit from a record 153 (name, factor, `flag`) and
// the angular unit 1: true. Null: unit 1 and angular unit 1, false.
bool ApplySurveyUnitRecord(const void* record, int flag);

// One converted record each, filled as the upgrade steps fill them: `block`
// is a zeroed record 258 (712 bytes) or 260 (72 bytes); `record` holds at
// least its id's fixed size (73: 72, 205: 664, 128: 36 bytes).
void ConvertGnssPosition73(const void* record, void* block);
void ConvertGnssPosition205(const void* record, void* block);
void ConvertUsblRecord(const void* record, void* block);
