// Upgrades of system definitions read from older template files: the system
// code (and for most codes the type) of records written before codes had six
// digits, the replacement of retired codes over a whole list, and the default
// ASCII logger that a list without one gets.
#pragma once

#include "survey_config/lists/sys_def_list.h"

inline constexpr int kAsciiLoggerCode = 150133;

// Null: false. A record whose version's low byte is 1 or more: true, left as
// it is. Otherwise the code is looked up in the table of old codes (replacing
// code and, where the table says, type), then a code below 10000 is widened
// from TTNN to TT00NN (code + (code / 100) × 9900, truncating); false.
bool UpgradeSystemTypeCode(sSysDef* record);
// One pass over the list: a code that is a retired code is replaced by its
// successor (never looked up again). True when any record changed.
bool ReplaceRetiredSystemCodes(CSysDefList& list);
// When no record has code 150133: sets `systemId` to the largest id plus one
// (ids below 0 count as 0; 1 for an empty list) and appends the default
// output record "ASCII Logger" with that id. Otherwise nothing changes.
void AddDefaultAsciiLogger(CSysDefList& list, int& systemId);
