// Our stand-in for the suite's string-resource library: texts by number. The
// texts sit in the program's numbered string table (resources/strings_suite.h
// registers the suite's own), so a language switch of that table reaches
// these texts too; this library keeps no table of its own.
#pragma once

#include "platform/win32/types.h"

// The text of `id` in the program's string table; "" for an id without one
// (also for a negative id). The pointer stays valid for the life of the
// program.
LPCSTR JRES_GetString(int id);
