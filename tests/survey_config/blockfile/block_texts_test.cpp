// The names of block ids and the database kind, mode and error texts, each
// loaded from the program's string table.
#include <gtest/gtest.h>

#include "survey_config/blockfile/database_texts.h"
#include "survey_config/blockfile/template_block.h"

namespace {

// 45, right behind the known 44, and -1 check both sides of the known range: an id outside it gets
// the same fallback text instead of an error.
TEST(BlockTypeName, NamesKnownIdsAndCallsTheRestUnknown) {
  const struct {
    int id;
    const char* name;
  } cases[] = {
      {0, "Unused block type"},      {1, "Header Definitions (old)"}, {21, "Echosounder Adjustment id (old)"},
      {26, "Version Information"},   {33, "Header Definitions"},      {43, "System Definitions"},
      {44, "Tide Definitions"},      {45, "Unknown block type"},      {-1, "Unknown block type"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.name, GetBlockTypeName(c.id).GetString()) << c.id;
}

// One code is looked up in three separate tables that end at different places. Code 4 is the case
// that tells them apart: it has an error text of its own but is already unknown as a kind and as a
// mode. 5 and -1 lie outside all three.
TEST(DatabaseTexts, KindsModesAndErrorsByCode) {
  const struct {
    int code;
    const char* kind;
    const char* mode;
    const char* error;
  } cases[] = {
      {0, "Undefined", "Undefined", ""},
      {1, "Template Database", "Online", "Unable to load database"},
      {2, "Recorded Database", "Replay", "Unable to save database"},
      {3, "Results Database", "Process", "Unable to backup database"},
      {4, "Unknown", "Unknown", "Unable to unlock database"},
      {5, "Unknown", "Unknown", "Unknown error"},
      {-1, "Unknown", "Unknown", "Unknown error"},
  };
  // The code is streamed into each check, since the loop would otherwise not show which row
  // failed.
  for (const auto& c : cases) {
    EXPECT_STREQ(c.kind, GetDatabaseKindName(c.code).GetString()) << c.code;
    EXPECT_STREQ(c.mode, GetDatabaseModeName(c.code).GetString()) << c.code;
    EXPECT_STREQ(c.error, GetDatabaseErrorText(c.code).GetString()) << c.code;
  }
}

}  // namespace
