// Whole-file operations of the template block file over the definition
// lists: copying the definitions into another file, stamping an action into a
// named file's history, reading a file's survey unit and version, and the
// text dump of a file with its history.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"

// 0 for a null destination, or (writing nothing) when the source's header
// records cannot be read (CHdrList::ReadBlock with `report` and `upgrade`).
// Otherwise builds, in memory, block 33 (the header records, written with
// `mode`), block 43 (the system definitions) and block 35 (a fresh history
// stamped with action 2, key id 0, now) and writes them at the destination's
// position with one write: 3. The destination's count is the caller's. File
// errors are CFile's exceptions.
int CopyDefinitionsToFile(CFile& source, CFile* destination, bool report, int upgrade, int mode);

// Records `action` with `keyId` and the current UTC time in the history of
// the named file. The new content is built in memory (block 35 overwritten in
// place; or the old block 8 freed, the file cut after its counted blocks, a
// block 35 appended and the count raised by one) while the file is held open
// for reading with other writers denied, and then replaces the file through
// a temporary file renamed over it (permission bits kept; a read-only file
// stays read-only). 1 on success. 0 when the file's status cannot be read;
// 0 after the file error's message box when it cannot be opened; 0 with
// "Unable to write to database %s" logged as an error (message-box flag) on
// any other file error, the file then unchanged byte for byte.
int AddHistoryAction(const char* fileName, int action, int keyId);

// The survey unit's name from the named file's header records (or the unit
// library's name of unit 1 when they hold none). The file is opened for
// reading only, other writers denied, and its permissions are never changed.
// An empty text after the file error's message box when it cannot be opened,
// and an empty text on a file error while reading.
CString ReadSurveyUnitName(const char* fileName);

// The version text / build number of the file's header records (read with
// no report and upgrade level 1).
CString ReadVersionText(CFile& file);
int ReadBuildNumber(CFile& file);

// Empties `lines` and fills them with the text dump of the file: the stored
// count, every block whose head can be read whole and sound (walking past the
// count to the end of the file), then the history entries whose version is
// not 0, two lines each. File errors are CFile's exceptions.
void DumpBlockFile(CFile& file, CStringArray& lines);

namespace Zav::blockfile {

// The history stamp of AddHistoryAction on an open (in practice in-memory)
// copy of a template file: the action set in the history read from it, then
// block 35 rewritten in place, or the old block 8 freed, the file cut after
// its counted blocks, block 35 appended and the count raised by one. File
// errors are CFile's exceptions.
void StampHistory(CFile& file, int action, int keyId);

// Test hook: called by AddHistoryAction with the file's name just before the
// file is replaced; returning false fails the operation there as a file error
// would. Null (the default) lets every replacement go ahead.
using HistoryReplaceHook = bool (*)(const char* fileName);
void SetHistoryReplaceHook(HistoryReplaceHook hook);

} // namespace Zav::blockfile
