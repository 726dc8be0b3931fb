// The texts by which the suite names a database's kind and mode and reports a
// database error, loaded from the string table by code.
#pragma once

#include "platform/mfc/mfc_string.h"

// Kinds: 0 "Undefined", 1 "Template Database", 2 "Recorded Database",
// 3 "Results Database", any other "Unknown".
CString GetDatabaseKindName(int code);
// Modes: 0 "Undefined", 1 "Online", 2 "Replay", 3 "Process", any other
// "Unknown".
CString GetDatabaseModeName(int code);
// Errors: 0 an empty text, 1 "Unable to load database", 2 "Unable to save
// database", 3 "Unable to backup database", 4 "Unable to unlock database",
// any other "Unknown error".
CString GetDatabaseErrorText(int code);
