// Numbered texts of the survey configuration: the names of database kinds and
// modes, the database error texts and the write-failure message of the block
// file. Including this header registers them.
#pragma once

#include "platform/mfc/string_table.h"

// Two tables, each with its own registrar: database names, modes and errors first, then the
// messages of the header read. Texts with %s are format strings that need one string argument, the
// file or database concerned, before they are shown.
inline constexpr UINT IDS_DB_UNDEFINED = 42806;
inline constexpr UINT IDS_DB_UNKNOWN = 42808;
inline constexpr UINT IDS_DB_KIND_TEMPLATE = 42351;
inline constexpr UINT IDS_DB_KIND_RECORDED = 42352;
inline constexpr UINT IDS_DB_KIND_RESULTS = 42353;
inline constexpr UINT IDS_DB_MODE_ONLINE = 42167;
inline constexpr UINT IDS_DB_MODE_REPLAY = 42168;
// The modes are not consecutive: 42169 is skipped, so a mode's text cannot be found by counting up
// from Online.
inline constexpr UINT IDS_DB_MODE_PROCESS = 42170;
inline constexpr UINT IDS_DB_ERROR_LOAD = 42333;
inline constexpr UINT IDS_DB_ERROR_SAVE = 42329;
inline constexpr UINT IDS_DB_ERROR_BACKUP = 42337;
inline constexpr UINT IDS_DB_ERROR_UNLOCK = 42339;
// Separate from IDS_DB_UNKNOWN, which reads just "Unknown"; this is the full error text.
inline constexpr UINT IDS_DB_ERROR_UNKNOWN = 43320;
inline constexpr UINT IDS_DB_WRITE_FAILED = 42820;

// Rows are found by their number, not their place: the numbers here are not in ascending order.
inline constexpr AfxStringEntry kSurveyConfigStrings[] = {
    {IDS_DB_UNDEFINED, "Undefined"},
    {IDS_DB_UNKNOWN, "Unknown"},
    {IDS_DB_KIND_TEMPLATE, "Template Database"},
    {IDS_DB_KIND_RECORDED, "Recorded Database"},
    {IDS_DB_KIND_RESULTS, "Results Database"},
    {IDS_DB_MODE_ONLINE, "Online"},
    {IDS_DB_MODE_REPLAY, "Replay"},
    {IDS_DB_MODE_PROCESS, "Process"},
    {IDS_DB_ERROR_LOAD, "Unable to load database"},
    {IDS_DB_ERROR_SAVE, "Unable to save database"},
    {IDS_DB_ERROR_BACKUP, "Unable to backup database"},
    {IDS_DB_ERROR_UNLOCK, "Unable to unlock database"},
    {IDS_DB_ERROR_UNKNOWN, "Unknown error"},
    {IDS_DB_WRITE_FAILED, "Unable to write to database %s"},
};

inline const AfxStringTableRegistrar kSurveyConfigStringsRegistrar(kSurveyConfigStrings);

// The header block read of the template file.
inline constexpr UINT IDS_HDR_NO_RECORDS = 42347;
inline constexpr UINT IDS_HDR_UNSUPPORTED_RECORD = 42348;
inline constexpr AfxStringEntry kHeaderBlockStrings[] = {
    {IDS_HDR_NO_RECORDS, "No header records found in file %s"},
    {IDS_HDR_UNSUPPORTED_RECORD, "Unsupported header record in file %s"},
};
// The registrar above covers only kSurveyConfigStrings; without this one the two header messages
// would not be registered.
inline const AfxStringTableRegistrar kHeaderBlockStringsRegistrar(kHeaderBlockStrings);
