// Names and selection lists of the setup dialogs: name formatting and
// annotation, projection type names and list order, names from setup blocks,
// the datum, grid and local-grid lists, the item replacement helpers and the
// string table the texts come from.
#include "legacy_geodesy/engine/geodesy_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "resources/strings_legacy_geodesy.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "resources/strings_display.h"
#include "resources/strings_framework.h"
#include "resources/strings_suite.h"
#include "resources/strings_survey_config.h"
#include "tests/legacy_geodesy/engine/datum_trafo_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using GeodesyTextsTest = zav_test::LegacyGeodesyTest;

// One row of a combo box as these tests compare it. The defaulted equality lets a whole list be
// checked with one EXPECT_EQ, so a wrong order fails just as a wrong text or wrong item data does.
struct Item {
  std::string text;
  int data;
  bool operator==(const Item&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed list comparison prints rows such
// as "Site Grid" 1 instead of raw bytes.
void PrintTo(const Item& item, std::ostream* out) { *out << '"' << item.text << "\" " << item.data; }

std::vector<Item> Items(const CComboBox& box) {
  std::vector<Item> items;
  for (int i = 0; i < box.GetCount(); ++i) {
    CString text;
    box.GetLBText(i, text);
    // Item data is an unsigned, pointer-sized value. Going through the signed INT_PTR first brings
    // a stored -2 back as the int -2, which the second-datum rows rely on.
    items.push_back({text.GetString(), static_cast<int>(static_cast<INT_PTR>(box.GetItemData(i)))});
  }
  return items;
}

// The counterpart of Items: what it writes reads back unchanged, negative data included. Earlier
// rows are dropped first.
void Fill(CComboBox& box, const std::vector<Item>& items) {
  box.ResetContent();
  for (const Item& item : items) {
    // The data goes to the index AddString returns, not to a counter of our own, so text and data
    // stay paired wherever the box puts the row.
    const int index = box.AddString(item.text.c_str());
    // The int is sign-extended to pointer width before it becomes unsigned; Items undoes exactly
    // this.
    box.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(item.data)));
  }
}

// Writes a name into a fixed-width field of the raw entry. Clearing the whole field first keeps
// the tail of a longer earlier name from showing behind a shorter new one.
void SetName(sDatumEntry& entry, std::size_t offset, std::size_t size, const char* name) {
  std::memset(entry.Bytes + offset, 0, size);
  // The copy stops at the field size, so a name that fills the field has no terminating zero and
  // readers must go by the size.
  std::memcpy(entry.Bytes + offset, name, std::min(size, std::strlen(name)));
}

std::string S(const CString& text) { return text.GetString(); }

TEST_F(GeodesyTextsTest, FormatNameWithSuffixTrimsAndChoosesBrackets) {
  struct Case {
    const char* name;
    const char* suffix;
    int style;
    const char* text;
  };
  // Trailing blanks go from both parts, and a suffix of blanks counts as none, so no empty
  // brackets appear. Style 3 gives square brackets and style 2 angle brackets; the other styles
  // tried, 0, 1 and 7, all give round ones.
  const Case cases[] = {
      {"ED50   ", "", 1, "ED50"},           {"ED50  ", "  ", 3, "ED50"},
      {"ED50 ", "North Sea  ", 3, "ED50 [North Sea]"}, {"ED50", "Grid", 2, "ED50 <Grid>"},
      {"ED50", "Grid", 1, "ED50 (Grid)"},   {"ED50", "Grid", 0, "ED50 (Grid)"},
      {"ED50", "Grid", 7, "ED50 (Grid)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, S(FormatNameWithSuffix(c.name, c.suffix, c.style))) << c.name << "|" << c.suffix << "|" << c.style;
  }
}

TEST_F(GeodesyTextsTest, ProjectionTypeNames) {
  struct Case {
    int type;
    const char* name;
  };
  // The literal for type 15 is split after \xE9 because a hex escape takes in all hex digits that
  // follow, and the next letter, e, is one. The last four rows lie just outside the named ranges
  // and give an empty text.
  const Case cases[] = {
      {0, "Not Applicable"},
      {1, "Universal Transverse Mercator (North Hemisphere)"},
      {8, "Cassini-Soldner"},
      {14, "Stereographic (RDNAPTRANS)"},
      {15, "Plate Carr\xE9" "e (Spherical Earth)"},
      {23, "Transverse Mercator (South Orientated)"},
      {27, "Vertical Perspective"},
      {999, "Any Other Projection"},
      {1000, "Geographical Grid (Lat/Lon)"},
      {1003, "Local Grid (P6 Seismic Bin Grid)"},
      {28, ""}, {-1, ""}, {998, ""}, {1004, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, S(ProjectionTypeName(c.type))) << c.type;
  const CString plate = ProjectionTypeName(15);
  // "Plate Carr" has ten characters, so index 10 is the accented letter. In UTF-8 that position
  // would hold a lead byte instead.
  EXPECT_EQ(static_cast<char>(0xE9), plate[10]) << "a single Windows-1252 byte";
}

TEST_F(GeodesyTextsTest, ProjectionListOrder) {
  // The dialog order is not numeric: type 23 comes fifth, right after type 4, and type 12 is last.
  // Anything that maps a row to a type has to go through this order.
  const int order[] = {1, 2, 3, 4, 23, 7, 13, 9, 8, 5, 20, 6, 21, 22, 19, 17, 18, 10, 14, 11, 15, 16, 12};
  CComboBox box;
  ASSERT_TRUE(FillProjectionTypeCombo(&box));
  const std::vector<Item> items = Items(box);
  ASSERT_EQ(23u, items.size());
  for (int i = 0; i < 23; ++i) {
    EXPECT_EQ(order[i], items[i].data) << i;
    EXPECT_EQ(S(ProjectionTypeName(order[i])), items[i].text);
    // Positions count from one while rows count from zero: row 4 holds type 23, and so does
    // position 5.
    EXPECT_EQ(order[i], ProjectionTypeAtPosition(i + 1));
  }
  EXPECT_EQ(23, items[4].data);
  // These are the values next to the valid positions 1 to 23, plus a negative one; zero is not
  // taken as the first row.
  for (const int position : {0, 24, -1}) EXPECT_EQ(-1, ProjectionTypeAtPosition(position)) << position;
  EXPECT_FALSE(FillProjectionTypeCombo(nullptr));
}

TEST_F(GeodesyTextsTest, EntryNamesAndAnnotation) {
  sGeodeticSetup setup = zav_test::MakeSetup(2, -1);
  sDatumEntry& entry = setup.DatumEntries[0];
  // The name brings its own bracketed part and a trailing blank, so the checks below can tell
  // replacing a suffix from appending one.
  SetName(entry, kDatumEntryDatumName, kDatumEntryDatumNameSize, "NAD83 (old) ");
  SetName(entry, kDatumEntryEllipsoidName, kDatumEntryEllipsoidNameSize, "GRS 1980   ");
  EXPECT_EQ("NAD83 (old)", S(DatumEntryName(&entry, 1, false))) << "no datum-bound type";
  WriteRecordField<std::int16_t>(entry.Bytes, kDatumEntryTransformationType, 3);
  WriteRecordField<std::int16_t>(entry.Bytes, kDatumEntryTransformationCode, 77);
  // The annotation takes the place of "(old)"; the result is not "NAD83 (old) (HARN)".
  EXPECT_EQ("NAD83 (HARN)", S(DatumEntryName(&entry, 1, false))) << "HARN type name in style 1";
  EXPECT_EQ("NAD83 (old)", S(DatumEntryName(&entry, 0, false))) << "option bit 1 off";
  EXPECT_EQ("GRS 1980 (HARN)", S(EllipsoidEntryName(&entry, 1, false)));
  EXPECT_EQ("GRS 1980", S(GetEllipsoidName(&setup, 0))) << "the setup's ellipsoid name is never annotated";
  // The setup's datum name is annotated although its ellipsoid name is not, even though both come
  // from the same entry.
  EXPECT_EQ("NAD83 (HARN)", S(GetDatumName(&setup, 0)));
  EXPECT_EQ("NAD83 (HARN)", S(GetSurveyDatumName(&setup)));

  // A prime-meridian entry takes the meridian's description.
  WriteRecordField<std::int16_t>(entry.Bytes, kDatumEntryTransformationType, 8900);
  // With type 8900 the annotation follows the code: 8903 is looked up in the shift catalogue,
  // where type 3 above gave a fixed type name.
  WriteRecordField<std::int16_t>(entry.Bytes, kDatumEntryTransformationCode, 8903);
  const std::string meridian = S(GetShiftDescription(8903));
  // The expected text is built from this description, so an empty one would make the comparison
  // below meaningless.
  ASSERT_FALSE(meridian.empty());
  EXPECT_EQ("NAD83 (" + meridian + ")", S(DatumEntryName(&entry, 1, false)));

  // A full 19-character name stays within its field.
  std::memset(entry.Bytes + kDatumEntryDatumName, 'A', kDatumEntryDatumNameSize + kDatumEntryEllipsoidNameSize);
  // The fill runs on past the datum name without a terminating zero. A reader that looked for the
  // end of the string would return more letters than the field holds.
  EXPECT_EQ(std::string(kDatumEntryDatumNameSize, 'A'), S(DatumEntryName(&entry, 0, false)));

  EXPECT_EQ("", S(DatumEntryName(nullptr, 1, false)));
  SetName(setup.DatumEntries[1], kDatumEntryDatumName, kDatumEntryDatumNameSize, "   ");
  EXPECT_EQ("", S(DatumEntryName(&setup.DatumEntries[1], 1, false)));
  // The entry function reports a blank name as empty, while the setup function puts a fallback in
  // its place, and does so for index 1 as well as for a null setup.
  EXPECT_EQ("Survey Datum", S(GetDatumName(&setup, 1))) << "empty name";
  SetName(setup.DatumEntries[1], kDatumEntryEllipsoidName, kDatumEntryEllipsoidNameSize, "");
  // Index 1 has just had its ellipsoid name cleared, 5 is beyond the two datums of this setup, and
  // -1 is no index at all; the three cases give the same text.
  for (const int index : {1, 5, -1}) EXPECT_EQ("Undefined", S(GetEllipsoidName(&setup, index))) << index;
  EXPECT_EQ("Survey Datum", S(GetDatumName(nullptr, 0)));
}

TEST_F(GeodesyTextsTest, DatumShiftNames) {
  sGeodeticSetup setup = zav_test::MakeSetup(3, -1);
  // Slot 0 holds a shift from datum 2 to datum 1. Datum numbers count from one and entries from
  // zero, so the names come from DatumEntries[1] and DatumEntries[0].
  zav_test::FillShiftSlot(setup, 0, 2, 1, 0);
  WriteRecordField<std::int32_t>(setup.ShiftRecords[0].Bytes, kShiftTransformationType, 1);
  const sDatumShiftRecord& shift = setup.ShiftRecords[0];
  // The setup's shift name gives just the two datums; the bracketed suffix shows up in the style 2
  // call below.
  EXPECT_EQ("Datum2 to Datum1", S(GetDatumShiftName(&setup, 0)));
  EXPECT_EQ("Datum2 to Datum1 <North Sea>",
            S(DatumShiftRecordName(&shift, &setup.DatumEntries[1], &setup.DatumEntries[0], 2, false)));
  EXPECT_EQ("", S(DatumShiftRecordName(nullptr, &setup.DatumEntries[1], &setup.DatumEntries[0], 2, false)));
  // One missing datum name empties the whole text, so no half name such as " to Datum1" reaches a
  // list.
  EXPECT_EQ("", S(DatumShiftRecordName(&shift, &setup.DatumEntries[5], &setup.DatumEntries[0], 0, false)))
      << "an empty datum name";
  // Slot 1 has not been filled, 4 is one past the last of the four slots, and -1 is below the
  // first.
  for (const int slot : {1, 4, -1}) EXPECT_EQ("Undefined", S(GetDatumShiftName(&setup, slot))) << slot;
}

TEST_F(GeodesyTextsTest, SetupProjectionAndModelNames) {
  sGeodeticSetup setup = zav_test::MakeSetup(1, -1);
  EXPECT_EQ("Undefined", S(GetSetupProjectionName(&setup)));
  // The suffix is dropped when there is nothing to annotate: the result is not "Undefined (x)".
  EXPECT_EQ("Undefined", S(GetSetupGridName(&setup, "x")));
  setup.ProjectionType = 8;
  std::strcpy(setup.ProjectionName, "Harbour Grid   ");
  EXPECT_EQ("Cassini-Soldner", S(GetSetupProjectionName(&setup)));
  EXPECT_EQ("Cassini-Soldner (Survey)", S(GetSetupProjectionName(&setup, "Survey")));
  EXPECT_EQ("Harbour Grid", S(GetSetupGridName(&setup)));
  EXPECT_EQ("Harbour Grid (Survey)", S(GetSetupGridName(&setup, "Survey")));
  // Type 28 has no entry among the projection names, and the setup function turns that empty name
  // into the fallback.
  setup.ProjectionType = 28;
  EXPECT_EQ("Undefined", S(GetSetupProjectionName(&setup)));
  EXPECT_EQ("Undefined", S(GetSetupProjectionName(nullptr)));

  // A null setup gives a different fallback in each of the three model functions, so they cannot
  // stand in for one another.
  EXPECT_EQ("Survey Datum", S(GetSetupHeightModelName(nullptr)));
  setup.ChartDatum.GeoidCode = 900;
  setup.ChartDatum.VomCode = 1000;
  EXPECT_EQ("Geoid Height - VKD Vertical Offset Model", S(GetSetupHeightModelName(&setup)));
  // The geoid code is still 900. Changing the second code from 1000 to 1900 is enough to turn the
  // text from a geoid height into a height level.
  setup.ChartDatum.VomCode = 1900;
  EXPECT_EQ("Height Level - VKD Vertical Offset Model", S(GetSetupHeightModelName(&setup)));
  EXPECT_EQ("Undefined or Horizontal Datum", S(GetSetupGeoidModelName(nullptr)));
  EXPECT_EQ("No Height Level Correction Applied", S(GetSetupLevelModelName(nullptr)));

  struct Case {
    int code;
    bool longName;
    const char* text;
  };
  const std::string shortOne = S(GetModelShortName(1));
  // One int carries both codes, the level model in the upper 16 bits and the geoid in the lower
  // 16. With 1900 above 900 the level model names the result; with 1000 above 1 the name is that
  // of model 1 alone, as 1000 stands for no level correction.
  const Case cases[] = {
      {0, true, "Survey Datum"},
      {900, true, "Geoid Height - VKD Vertical Offset Model"},
      {(1900 << 16) | 900, true, "Height Level - VKD Vertical Offset Model"},
      {(1000 << 16) | 1, false, shortOne.c_str()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, S(GetHeightModelName(c.code, c.longName))) << c.code;
  EXPECT_EQ("No Level Correction", S(GetModelName(1000, false)));
}

TEST_F(GeodesyTextsTest, DatumAndGridLists) {
  sGeodeticSetup setup = zav_test::MakeSetup(3, -1);
  SetName(setup.DatumEntries[1], kDatumEntryDatumName, kDatumEntryDatumNameSize, "");
  CComboBox box;
  ASSERT_TRUE(FillDatumCombo(&box, &setup));
  // The item data is the index of the entry, not of the row: Datum3 sits in row 1 but carries 2,
  // so a selection still leads to the right entry when others are skipped.
  EXPECT_EQ((std::vector<Item>{{"Datum1", 0}, {"Datum3", 2}}), Items(box)) << "unnamed entries are left out";
  ASSERT_TRUE(FillDatumCombo(&box, nullptr));
  EXPECT_EQ((std::vector<Item>{{"Survey Datum", 0}}), Items(box));

  struct Case {
    int projectionType;
    int localGrid;
    std::vector<Item> items;
  };
  // A local grid comes first with data 1, and the projection then follows with data 9. Without a
  // local grid the projection itself takes data 1, so data 1 means the first grid of the setup,
  // whichever kind that is.
  const Case cases[] = {
      {1, 1001, {{"Site Grid", 1}, {"Universal Transverse Mercator (North Hemisphere)", 9}}},
      {8, 0, {{"Cassini-Soldner", 1}}},
      {0, 1001, {{"Site Grid", 1}}},
  };
  // The same box serves all rows, so a fill that did not clear it would show up as leftover items
  // in the next case.
  for (const Case& c : cases) {
    setup.ProjectionType = c.projectionType;
    setup.LocalGridKind = c.localGrid;
    std::strcpy(setup.ProjectionName, "Site Grid");
    ASSERT_TRUE(FillGridCombo(&box, &setup));
    EXPECT_EQ(c.items, Items(box));
    EXPECT_EQ(0, box.GetCurSel());
  }
  setup.ProjectionType = 0;
  setup.LocalGridKind = 0;
  EXPECT_FALSE(FillGridCombo(&box, &setup));
  // The failed fill still empties the box, which held "Site Grid" from the last case.
  EXPECT_EQ(0, box.GetCount());

  ASSERT_TRUE(FillLocalGridCombo(&box));
  EXPECT_EQ((std::vector<Item>{{"Not Applicable", 0},
                               {"Local Grid (Point and Azimuth)", 1001},
                               {"Local Grid (Two Common Points)", 1002}}),
            Items(box));
  // The result is a row position: 1002 is found in row 2. A missing value and a null box both give
  // -1, the usual value for no selection.
  EXPECT_EQ(2, FindComboItemByData(&box, 1002));
  EXPECT_EQ(-1, FindComboItemByData(&box, 5));
  EXPECT_EQ(-1, FindComboItemByData(nullptr, 0));
  EXPECT_FALSE(FillDatumCombo(nullptr, &setup));
  EXPECT_FALSE(FillGridCombo(nullptr, &setup));
  EXPECT_FALSE(FillLocalGridCombo(nullptr));
}

TEST_F(GeodesyTextsTest, ReplaceComboItem) {
  const std::vector<Item> start = {{"A", 0}, {"B", 1}, {"C", 2}};
  struct Case {
    const char* text;
    int data;
    bool keep;
    int selectedBefore;
    std::vector<Item> items;
    int selected;
  };
  // Rows are found by item data, not by text. In the third case an empty text becomes "Survey
  // Datum", -4 is treated as 0, and with nothing selected beforehand the row of data 0 ends up
  // selected.
  const Case cases[] = {
      {"New", 1, true, 2, {{"A", 0}, {"New", 1}, {"C", 2}}, 2},  // the selection follows its data
      {"New", 1, false, 2, {{"A", 0}, {"New", 1}, {"C", 2}}, 0},  // else data 0
      {"", -4, true, -1, {{"Survey Datum", 0}, {"B", 1}, {"C", 2}}, 0},  // negative data: the item of data 0
      {"New", 7, true, 1, {{"A", 0}, {"B", 1}, {"C", 2}}, 1},  // no such item: nothing replaced
  };
  for (const Case& c : cases) {
    CComboBox box;
    Fill(box, start);
    // An index of -1 clears the selection, which is how the third case starts.
    box.SetCurSel(c.selectedBefore);
    // The return value is the selection after the call, not the row replaced: the first case
    // replaces row 1 and returns 2.
    EXPECT_EQ(c.selected, ReplaceComboItem(&box, c.text, c.data, c.keep)) << c.text << " " << c.data;
    EXPECT_EQ(c.items, Items(box)) << c.text << " " << c.data;
    EXPECT_EQ(c.selected, box.GetCurSel());
  }
  EXPECT_EQ(-1, ReplaceComboItem(nullptr, "x", 0, true));
}

TEST_F(GeodesyTextsTest, InsertSecondDatumItem) {
  struct Case {
    std::vector<Item> start;
    const char* text;
    int data;
    bool keep;
    int selectedBefore;
    std::vector<Item> items;
    int selected;
  };
  // Second-datum rows carry negative data and go in front of the row with data 0. In the first
  // case 2 is stored as -2 at row 1, which pushes the kept selection from row 2 to row 3. In the
  // second the old -2 row is replaced, not doubled. In the third -5 is stored as -1, and with no
  // data 0 row to select the result is -1.
  const Case cases[] = {
      {{{"X", 5}, {"Geoid", 0}, {"Other", 1}}, "WGS 84", 2, true, 2,
       {{"X", 5}, {"WGS 84", -2}, {"Geoid", 0}, {"Other", 1}}, 3},
      {{{"Old", -2}, {"Geoid", 0}}, "", 2, false, 0, {{"Second Datum", -2}, {"Geoid", 0}}, 1},
      {{{"Other", 1}}, "Neg", -5, false, 0, {{"Neg", -1}, {"Other", 1}}, -1},  // no data 0: at the top
  };
  for (const Case& c : cases) {
    CComboBox box;
    Fill(box, c.start);
    box.SetCurSel(c.selectedBefore);
    EXPECT_EQ(c.selected, InsertSecondDatumItem(&box, c.text, c.data, c.keep)) << c.text;
    EXPECT_EQ(c.items, Items(box)) << c.text;
  }
  EXPECT_EQ(-1, InsertSecondDatumItem(nullptr, "x", 0, true));
}

TEST_F(GeodesyTextsTest, StringTableTexts) {
  struct Case {
    UINT id;
    const char* text;
  };
  const Case cases[] = {
      {42177, "Survey Datum"}, {42213, "Second Datum"}, {42236, "Survey Datum"}, {42623, "Defined"},
      {42710, "None"},         {42718, "Not Available"}, {42719, "Not Defined"}, {42721, "Not Used"},
      {42756, "No Files Found"}, {42806, "Undefined"},
  };
  for (const Case& c : cases) {
    CString text;
    ASSERT_TRUE(text.LoadString(c.id)) << c.id;
    EXPECT_EQ(c.text, S(text)) << c.id;
  }
  // An id registered by another table holds the same text there.
  struct Table {
    const AfxStringEntry* entries;
    std::size_t count;
  };
  const Table others[] = {
      {kDisplayStrings, std::size(kDisplayStrings)},           {kFrameworkStrings, std::size(kFrameworkStrings)},
      {kExchangeStrings, std::size(kExchangeStrings)},         {kSuiteStrings, std::size(kSuiteStrings)},
      {kSurveyConfigStrings, std::size(kSurveyConfigStrings)}, {kHeaderBlockStrings, std::size(kHeaderBlockStrings)},
  };
  int shared = 0;
  // LoadString is given nothing but a number, so an id that appears in two tables has to mean the
  // same text in both.
  for (const AfxStringEntry& mine : kLegacyGeodesyStrings) {
    for (const Table& table : others) {
      for (std::size_t i = 0; i < table.count; ++i) {
        if (table.entries[i].id != mine.id) continue;
        ++shared;
        EXPECT_STREQ(table.entries[i].text, mine.text) << mine.id;
      }
    }
  }
  // Without this count the loops above would also pass if no id were shared and nothing had been
  // compared.
  EXPECT_GE(shared, 1) << "42806 is also the survey configuration's";
  // The empty-list captions are the legacy messages of the same numbers.
  for (const UINT id : {43010u, 43011u, 43012u, 43013u}) {
    CString text;
    ASSERT_TRUE(text.LoadString(id)) << id;
    // The text can be reached as a string resource and as a geodesy message; both routes must
    // agree.
    EXPECT_EQ(S(GetGeodesyMessage(static_cast<int>(id))), S(text)) << id;
  }
}

}  // namespace
