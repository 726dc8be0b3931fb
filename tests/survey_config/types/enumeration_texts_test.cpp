// Texts of the definitions' codes: the observation types with their combined
// and system-dependent texts, the formatted references, capitals, the
// string-resource tables and the vessel-object text.
#include "survey_config/types/enumeration_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/suite/jres_strings.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

TEST(EnumerationTexts, ObservationTypes) {
  struct Case {
    int code, combined, system;
    const char* text;
  };
  // Code 52 takes its text from the system type: 36 gives the hopper text and 20 the ROV text, and
  // the combined flag does not alter the former. Codes 17 and 27 are gaps inside the range and
  // must read the same as codes beyond its ends.
  const Case cases[] = {
      {30, 0, 0, "Latitude"},         {30, 1, 0, "Position"},       {52, 0, 36, "Hopper Level"},
      {52, 1, 36, "Hopper Level"},    {52, 0, 20, "ROV Altitude"},  {17, 0, 0, "Undefined"},
      {114, 0, 0, "Undefined"},       {-1, 0, 0, "Undefined"},      {0, 0, 0, "Undefined"},
      {39, 1, 0, "Offset (X, Y, Z)"}, {39, 0, 0, "Offset (Z)"},     {48, 1, 0, "Pitch, Roll and Heave"},
      {69, 0, 0, "Northing"},         {94, 0, 0, "Rotation (Z)"},   {113, 1, 0, "ADCP Speed"},
      {1, 1, 0, "Range"},             {27, 0, 0, "Undefined"},      {23, 0, 0, "GPS Doppler Frequency"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(c.text, GetObservationTypeName(c.code, c.combined, c.system));
  }
}

// Checks the edges of each table, such as 46 as the last system type and 47 just past it, and gaps
// such as object type 4. Negative codes can be valid, as -2 is for the vessel choice.
TEST(EnumerationTexts, TypeTables) {
  EXPECT_STREQ("Singlebeam Echosounder", GetSystemTypeName(1));
  EXPECT_STREQ("Computed Height", GetSystemTypeName(46));
  EXPECT_STREQ("Undefined", GetSystemTypeName(0));
  EXPECT_STREQ("Undefined", GetSystemTypeName(47));
  EXPECT_STREQ("Vessel", GetObjectTypeName(0));
  EXPECT_STREQ("Space", GetObjectTypeName(102));
  EXPECT_STREQ("Undefined", GetObjectTypeName(4));
  EXPECT_STREQ("Satellite Vehicle", GetNodeTypeName(5));
  EXPECT_STREQ("Undefined", GetNodeTypeName(6));
  EXPECT_STREQ("Gate Filter", GetFilterTypeName(2));
  EXPECT_STREQ("Undefined", GetFilterTypeName(3));
  EXPECT_STREQ("Mean of All Objects", GetVesselChoiceName(-2));
  EXPECT_STREQ("Undefined", GetVesselChoiceName(2));
}

TEST(EnumerationTexts, ReferencesAndCoordinates) {
  // The number shown is the code plus one, so 1 gives 2 and -4 gives -3. Heights are shown without
  // that shift.
  EXPECT_STREQ("Datum2", GetDatumRefName(1, 0));
  EXPECT_STREQ("Datum-3", GetDatumRefName(-4, 0));
  EXPECT_STREQ("WGS84", GetDatumRefName(-2, 1));
  EXPECT_STREQ("SURVEY", GetDatumRefName(0, 1));
  // The plus one must not be done in a 32-bit signed int, where it would overflow. The text shows
  // 2147483648.
  EXPECT_STREQ("Datum2147483648", GetDatumRefName(INT_MAX, 0));
  EXPECT_STREQ("HEIGHT5", GetHeightRefName(5, 1));
  EXPECT_STREQ("Height-1", GetHeightRefName(-1, 0));
  EXPECT_STREQ("Setup", GetHeightRefName(9, 0));
  // An unknown code gives question marks as a tag but "Undefined" as a name.
  EXPECT_STREQ("???", GetCoordinateTypeTag(4, 0));
  EXPECT_STREQ("Undefined", GetCoordinateTypeName(4, 0));
  EXPECT_STREQ("ECEF X,Y,Z", GetCoordinateTypeName(2, 0));
  EXPECT_STREQ("PROJ", GetCoordinateTypeTag(9, 1));
}

TEST(EnumerationTexts, ResourceTables) {
  struct Case {
    int code, tide, resource;
  };
  // Each row holds the string ids expected from both tables for one code. Id 20154 is the fallback
  // of both, and the same id can serve different codes, as 20082 does for -1 and 1.
  const Case cases[] = {
      {-9, 20115, 20154}, {-3, 20465, 20154}, {-2, 20101, 20154}, {-1, 20082, 20157}, {0, 20461, 20151},
      {1, 20100, 20082},  {2, 20464, 20466},  {3, 20154, 20467},  {10, 20154, 20474}, {11, 20154, 20484},
      {12, 20154, 20482}, {13, 20154, 20154}, {-4, 20154, 20154},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(JRES_GetString(c.tide), GetTideStrategyText(c.code));
    EXPECT_STREQ(JRES_GetString(c.resource), GetResourceCodeText(c.code));
    // Two empty strings would pass the comparisons above, so the length checks make sure that the
    // resources were really found.
    EXPECT_GT(GetTideStrategyText(c.code).GetLength(), 0);
    EXPECT_GT(GetResourceCodeText(c.code).GetLength(), 0);
  }
}

TEST(EnumerationTexts, VesselObjectText) {
  zav_test::RecordBytes object(384);
  object.Int32(0, 384).Int32(8, 7).Text(12, "Survey Launch");
  EXPECT_STREQ("Survey Launch", GetVesselObjectText(7, object.data()));
  // Code 0 takes the name of the given object without matching its id. Code 3 is not this object's
  // id, so the text is built from the number instead.
  EXPECT_STREQ("Survey Launch", GetVesselObjectText(0, object.data()));
  EXPECT_STREQ("Vessel Object 3", GetVesselObjectText(3, object.data()));
  EXPECT_STREQ("Master Vessel Object", GetVesselObjectText(-1, object.data()));
  EXPECT_STREQ("Undefined", GetVesselObjectText(-5, object.data()));
  EXPECT_STREQ("???", GetVesselObjectText(7, nullptr));
  // A 36-character name fills its field without a terminator.
  zav_test::RecordBytes full(384);
  // The name occupies bytes 12 to 47, and nonzero bytes follow directly. Reading on to a
  // terminator would lengthen the result beyond 36 characters.
  full.Int32(8, 2).Text(12, std::string(36, 'N')).Int32(48, 0x41414141);
  EXPECT_STREQ(std::string(36, 'N').c_str(), GetVesselObjectText(2, full.data()));
}

TEST(EnumerationTexts, SystemDefinitionName) {
  sSysDef rec{};
  std::strcpy(rec.Name, "Echosounder 1");
  EXPECT_STREQ("Echosounder 1", GetDefinitionName(&rec));
  // The cast selects the overload for systems, since a bare null pointer would fit several record
  // types. Without a second argument the fallback is an empty text.
  EXPECT_STREQ("", GetDefinitionName(static_cast<const sSysDef*>(nullptr)));
  EXPECT_STREQ("none", GetDefinitionName(static_cast<const sSysDef*>(nullptr), CString("none")));
  // Leaves no terminator in the field, so the length must be bounded by its 76 bytes.
  std::memset(rec.Name, 'x', sizeof rec.Name);
  EXPECT_EQ(76, GetDefinitionName(&rec).GetLength()) << "an unterminated name stays inside its field";
}

}  // namespace

namespace {

TEST(EnumerationTexts, ObservationNodeAndObjectNames) {
  sObsDef obs{};
  std::strcpy(obs.Name, "Depth");
  sNodeDef node{};
  // Fills the node and object names completely. The lengths expected below, 61 and 36, are the
  // field sizes, so each overload has to use the limit of its own record.
  std::memset(node.Name, 'n', sizeof node.Name);
  sObjDef obj{};
  std::memset(obj.Name, 'o', sizeof obj.Name);
  EXPECT_STREQ("Depth", GetDefinitionName(&obs));
  EXPECT_EQ(61, GetDefinitionName(&node).GetLength());
  EXPECT_EQ(36, GetDefinitionName(&obj).GetLength());
  EXPECT_STREQ("", GetDefinitionName(static_cast<const sNodeDef*>(nullptr)));
  EXPECT_STREQ("-", GetDefinitionName(static_cast<const sObjDef*>(nullptr), CString("-")));
  EXPECT_STREQ("-", GetDefinitionName(static_cast<const sObsDef*>(nullptr), CString("-")));
}

}  // namespace
