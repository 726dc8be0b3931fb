// The height-model checks: flags, the report and when it is logged, project
// file resolution, the packed code conversions with their checks, and the
// combined standard deviations.
#include "legacy_geodesy/geoid/height_model_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "legacy_geodesy/engine/geo2_guards.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "survey_config/types/height_models.h"
#include "tests/legacy_geodesy/geoid/geoid_test_fixture.h"

namespace {

using HeightModelChecks = zav_test::GeoidFolderTest;

// Exercises the height model checks through the flag words they return, the report text they build
// and the warnings they log, against model records and files each test puts in the fixture's
// folder. The expected flags show the layout: 0x4 for a geoid model in use, 0x40 and 0x80 for an
// unknown geoid or level code, 0x400 and 0x800 for files that are not found. The helper here fills
// the message that takes a file name, so expected report lines follow the message table instead of
// a copied text. Records have to be written before a test's first check.
CString Formatted43003(const char* file) {
  CString line;
  line.Format(GetGeodesyMessage(43003).GetString(), file);
  return line;
}

// Codes 1 and 1000, like 0 and 1000, count as no model in use, so even mode 1 returns 0 without
// starting the library. That is asserted before geoid code 2 is tried.
TEST_F(HeightModelChecks, NoModelsInUseLoadsNothing) {
  EXPECT_EQ(0, GetHeightModelFlags(1, 1000, "", "", nullptr, 1));
  EXPECT_EQ(0, GetHeightModelFlags(PackHeightModelCodes(0, 1000), nullptr, 1));
  EXPECT_FALSE(IsGeo2StartedByLegacy()) << "nothing was loaded";
  EXPECT_EQ(4, GetHeightModelFlags(2, 1000, "", "", nullptr, 0)) << "mode 0 only tells that a model is used";
}

TEST_F(HeightModelChecks, AnUnknownCodeGivesItsFlagOnly) {
  zav_test::WarningCounter warnings;
  // The old text proves that the call clears the report even when it adds no line to it.
  CString report = "stale";
  EXPECT_EQ(0x40, CheckHeightModels(57, 1000, "", "", nullptr, report, 1));
  EXPECT_TRUE(report.IsEmpty());
  EXPECT_EQ(0, warnings.count());
  EXPECT_EQ(0x80, CheckHeightModels(0, 1057, "", "", nullptr, report, 1)) << "the level side";
  EXPECT_TRUE(report.IsEmpty()) << "no line, so no closing message either";
  // Both sides are checked independently: an unknown geoid code does not stop the level check, and
  // the two flags add up to 0xC0.
  EXPECT_EQ(0x40 | 0x80, CheckHeightModelCode(PackHeightModelCodes(57, 1057), nullptr, report, 2));
  EXPECT_EQ(0x40, CheckHeightModel(57, nullptr, 1));
  EXPECT_EQ(0, warnings.count());
}

TEST_F(HeightModelChecks, AMissingModelFileIsReportedAndLoggedInModeOne) {
  // The library reads its model folder once: both records go in first.
  WriteLibraryModel(5, "missing.gtx", "gtx");
  WriteLibraryModel(1005, "missing_level.gtx", "gtx");
  // The report is one line per failing file, then message 43008, a blank line and the closing
  // message 43001.
  const CString expected =
      Formatted43003("missing.gtx") + "\n" + GetGeodesyMessage(43008) + "\n\n" + GetGeodesyMessage(43001);
  {
    // Each block has its own counter, which starts at zero and puts the log's level and mode back
    // when it ends.
    zav_test::WarningCounter warnings;
    CString report;
    EXPECT_EQ(0x400, CheckHeightModels(5, 1000, "", "", nullptr, report, 1));
    EXPECT_EQ(expected, report);
    EXPECT_EQ(1, warnings.count());
    EXPECT_NE(std::string::npos, warnings.text().find("missing.gtx"));
  }
  {
    zav_test::WarningCounter warnings;
    CString report;
    EXPECT_EQ(0x400, CheckHeightModels(5, 1000, "", "", nullptr, report, 2));
    EXPECT_EQ(expected, report);
    EXPECT_EQ(0, warnings.count()) << "mode 2 reports without logging";
    // The flag functions add the in-use bit to the result of the check: 0x4 and 0x400 give 0x404,
    // where the check alone returned 0x400.
    EXPECT_EQ(0x404, GetHeightModelFlags(5, 1000, "", "", nullptr, 2));
    EXPECT_EQ(0x404, GetHeightModelFlags(PackHeightModelCodes(5, 1000), nullptr, 2));
  }
  {
    zav_test::WarningCounter warnings;
    // Mode 2 goes first because the counter accumulates: still 0 here, then 1 after the mode 1
    // call.
    EXPECT_EQ(0x400, CheckHeightModel(5, nullptr, 2));
    EXPECT_EQ(0, warnings.count()) << "a single model is logged in mode 1 exactly";
    EXPECT_EQ(0x400, CheckHeightModel(5, nullptr, 1));
    EXPECT_EQ(1, warnings.count());
  }
  // A level side that fails the same way closes with the same message.
  CString report;
  // A missing file on the level side also gives 0x400 here; 0x800 appears only when project files
  // are resolved in pairs.
  EXPECT_EQ(0x400, CheckHeightModels(0, 1005, "", "", nullptr, report, 2));
  EXPECT_NE(-1, report.Find("missing_level.gtx"));
}

TEST_F(HeightModelChecks, ADefinitionIsReadByItsOffsets) {
  WriteLibraryModel(5, "missing.gtx", "gtx");
  sVerticalReference definition;
  // With every byte zeroed, the two codes set below are the only input the checks can react to.
  std::memset(&definition, 0, sizeof definition);
  definition.GeoidCode = 5;
  definition.VomCode = 1057;
  // Geoid 5 has a record but no file (0x400) and level 1057 is unknown (0x80), together 0x480. The
  // flag function then adds 0x4 for the geoid model.
  EXPECT_EQ(0x400 | 0x80, CheckHeightModelSetup(&definition, nullptr, 2));
  EXPECT_EQ(0x4 | 0x400 | 0x80, GetHeightModelFlags(&definition, nullptr, 2));
  // The cast selects the overload that takes a definition; a null definition counts as no model in
  // use.
  EXPECT_EQ(0, GetHeightModelFlags(static_cast<const sVerticalReference*>(nullptr), nullptr, 2));
  definition.GeoidCode = 1;
  definition.VomCode = 1000;
  EXPECT_EQ(0, GetHeightModelFlags(&definition, nullptr, 1));
}

// The file argument is both input and output: it is rewritten even when the look-up fails, and
// becomes the full path with backslashes when the file is found. The extension .PRO is matched
// whatever its case.
TEST_F(HeightModelChecks, ProjectFilesTakeTheProjectExtension) {
  CString file = "X.PRO";
  EXPECT_EQ(0x400, ResolveProjectModelFile(900, file, nullptr, 0));
  EXPECT_EQ(CString("X.vkdvom"), file) << "looked up, and given back, under the project extension";
  file = "dir\\Y.Pro";
  EXPECT_EQ(0x400, ResolveProjectModelFile(900, file, nullptr, 0));
  EXPECT_EQ(CString("dir\\Y.vkdvom"), file);

  Touch(GeoidFolder() + "/X.vkdvom");
  file = "X.PRO";
  EXPECT_EQ(0, ResolveProjectModelFile(900, file, nullptr, 0));
  EXPECT_EQ(CString(Backslashed(GeoidFolder() + "/X.vkdvom").c_str()), file);

  // With "pro" itself registered as the project extension the name stays as it is, so only the
  // missing file is reported.
  SetRegistryString("ProjectGeoidFileExt", "pro");
  file = "Y.pro";
  EXPECT_EQ(0x400, ResolveProjectModelFile(900, file, nullptr, 0));
  EXPECT_EQ(CString("Y.pro"), file);
  // An empty name resolves to 0, unlike in the paired call, where it can raise a flag.
  file.Empty();
  EXPECT_EQ(0, ResolveProjectModelFile(900, file, nullptr, 0));
}

TEST_F(HeightModelChecks, BothProjectFiles) {
  CString geoid;
  CString level;
  // Two empty names give the separate result 1. Once one name is set, the other, still empty, is
  // flagged as not found.
  EXPECT_EQ(1, ResolveProjectModelFiles(900, 1900, geoid, level, nullptr, 0));
  level = "L.vkdvom";
  EXPECT_EQ(0x400 | 0x800, ResolveProjectModelFiles(900, 1900, geoid, level, nullptr, 0));
  EXPECT_EQ(0x800, ResolveProjectModelFiles(1, 1900, geoid, level, nullptr, 0));
  Touch(GeoidFolder() + "/L.vkdvom");
  // The name is set again because earlier calls may have rewritten it.
  level = "L.vkdvom";
  EXPECT_EQ(0, ResolveProjectModelFiles(1, 1900, geoid, level, nullptr, 0));
  geoid = "G.vkdvom";
  level.Empty();
  // L.vkdvom exists by now, so 0x800 can only come from the empty level name.
  EXPECT_EQ(0x400 | 0x800, ResolveProjectModelFiles(900, 1900, geoid, level, nullptr, 0));
  EXPECT_EQ(0x400, ResolveProjectModelFiles(900, 1000, geoid, level, nullptr, 0)) << "no level model in use";
}

TEST_F(HeightModelChecks, ProjectModelsCheckTheirResolvedFile) {
  CString report;
  EXPECT_EQ(0x400, CheckHeightModels(900, 1000, "P.vkdvom", "", nullptr, report, 2));
  EXPECT_NE(-1, report.Find(Formatted43003("P.vkdvom")));
  Touch(GeoidFolder() + "/P.vkdvom");
  // The report still holds the failure from before the file existed; a passing check has to empty
  // it.
  EXPECT_EQ(0, CheckHeightModels(900, 1000, "P.vkdvom", "", nullptr, report, 2));
  EXPECT_TRUE(report.IsEmpty());
  CString file = "P.vkdvom";
  EXPECT_EQ(0, CheckHeightModel(900, file, nullptr, 1));
}

TEST_F(HeightModelChecks, PackedCodeConversions) {
  int packed = -1;
  ASSERT_TRUE(JoinHeightModelCodes(&packed, 1, 1900, 1));
  EXPECT_EQ(PackHeightModelCodes(1, 1900), packed);
  // A failed join still writes its output, and not in the same way for both sides: a bad level
  // code is replaced by 1000, while a bad geoid code sets the whole value to 0.
  EXPECT_FALSE(JoinHeightModelCodes(&packed, 1, 1057, 1));
  EXPECT_EQ(PackHeightModelCodes(1, 1000), packed) << "the geoid code stays packed with 1000";
  EXPECT_FALSE(JoinHeightModelCodes(&packed, 57, 1900, 1));
  EXPECT_EQ(0, packed);
  EXPECT_TRUE(JoinHeightModelCodes(&packed, 57, 1057, 0)) << "without a check anything joins";

  int geoid = 0;
  int level = 0;
  EXPECT_TRUE(SplitHeightModelCode(PackHeightModelCodes(57, 1900), &geoid, &level, 0));
  EXPECT_EQ(57, geoid);
  EXPECT_EQ(1900, level);
  // The same value that split without a check fails with one, since 57 is not a known geoid code.
  EXPECT_FALSE(SplitHeightModelCode(PackHeightModelCodes(57, 1900), &geoid, &level, 1));
  EXPECT_TRUE(SplitHeightModelCode(PackHeightModelCodes(1, 1900), &geoid, &level, 1));
  EXPECT_TRUE(GetCheckedGeoidCode(PackHeightModelCodes(900, 1900), &geoid, 1));
  EXPECT_EQ(900, geoid);
  EXPECT_FALSE(GetCheckedLevelCode(PackHeightModelCodes(1, 1057), &level, 1));
  // The code is handed out even though the check refused it, so callers have to look at the
  // result.
  EXPECT_EQ(1057, level);

  packed = PackHeightModelCodes(1, 1900);
  EXPECT_FALSE(SetGeoidCodeInPackedCode(&packed, 57, 1));
  // After a refused geoid code the value is the plain number 1900, no longer a packed pair, so it
  // is packed afresh before the next call. A refused level code likewise leaves plain 900.
  EXPECT_EQ(1900, packed) << "the level code alone stays";
  packed = PackHeightModelCodes(1, 1900);
  ASSERT_TRUE(SetGeoidCodeInPackedCode(&packed, 900, 1));
  EXPECT_EQ(PackHeightModelCodes(900, 1900), packed);
  EXPECT_FALSE(SetLevelCodeInPackedCode(&packed, 1057, 1));
  EXPECT_EQ(900, packed);
  packed = PackHeightModelCodes(900, 1900);
  ASSERT_TRUE(SetLevelCodeInPackedCode(&packed, 1000, 1));
  EXPECT_EQ(PackHeightModelCodes(900, 1000), packed);
}

TEST_F(HeightModelChecks, StandardDeviationsCombine) {
  // The deviations combine as the root of the sum of squares: 0.1 for model 1 and 0.05 for model
  // 1900 give √(0.01 + 0.0025) = 0.1118034.
  EXPECT_NEAR(0.1118034, GetHeightModelStdDev(1, 1900), 1e-7);
  // Codes outside their range fall back to the models that stand for none, which add no deviation.
  EXPECT_EQ(0.0, GetHeightModelStdDev(-3, 5)) << "models 0 and 1000";
  EXPECT_NEAR(0.1118034, GetHeightModelStdDev(PackHeightModelCodes(1, 1900)), 1e-7);
  EXPECT_DOUBLE_EQ(0.05, GetModelStdDev(900));
  EXPECT_DOUBLE_EQ(0.1, GetHeightModelStdDev(1, 1000));
}

}  // namespace
