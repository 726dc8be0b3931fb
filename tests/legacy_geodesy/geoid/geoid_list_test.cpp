// The geoid model list and the model file: the library source with an empty
// registry (built-ins, walks, filter), and the model-file source (reading
// entries forward only, writing user models byte for byte and escaped,
// failures that leave the file whole, refused files).
#include "legacy_geodesy/geoid/geoid_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/suite/markup.h"
#include "tests/legacy_geodesy/geoid/geoid_test_fixture.h"

namespace {

using GeoidListTest = zav_test::GeoidFolderTest;

// Keeps the order of the list, so comparing the result with a literal vector checks the order of
// the entries as well as which ones are present.
std::vector<int> Ids(const std::vector<CGeoidInfo>& entries) {
  std::vector<int> ids;
  for (const CGeoidInfo& info : entries) ids.push_back(info.Id);
  return ids;
}

// Takes the list by non-const reference because GetFirstId and GetNextId move a position kept in
// the list itself. The walk stops at the first id that IsValidId refuses, so an empty selection
// gives an empty vector.
std::vector<int> Walk(CGeoidList& list) {
  std::vector<int> ids;
  for (int id = list.GetFirstId(); CGeoidList::IsValidId(id); id = list.GetNextId()) ids.push_back(id);
  return ids;
}

// Each entry covers one reading rule: 120 is enabled, 121 is disabled, 122 is fixed and has
// DatumName ahead of GeoidName, and 1120 is a disabled level entry. The two comments are the
// insertion points for new geoid and level models. Tests compare this text byte for byte, so its
// tabs and line ends matter.
const char* const kModelFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<GEOIDMODELS version=\"1.0\" date=\"2021-05-01\">\n"
    "\t<GeoidModel id=\"120\" status=\"enabled\">\n"
    "\t\t<GeoidName>Enabled Geoid</GeoidName>\n"
    "\t\t<FileOption>nga</FileOption>\n"
    "\t\t<StDev>0.2</StDev>\n"
    "\t</GeoidModel>\n"
    "\t<GeoidModel id=\"121\" status=\"disabled\">\n"
    "\t\t<GeoidName>Disabled Geoid</GeoidName>\n"
    "\t</GeoidModel>\n"
    "\t<GeoidModel id=\"122\" status=\"fixed\">\n"
    "\t\t<DatumName>Early Datum</DatumName>\n"
    "\t\t<GeoidName>Late Name</GeoidName>\n"
    "\t\t<ShortName>Short</ShortName>\n"
    "\t</GeoidModel>\n"
    "\t<!-- GEOID_LINES = 900: user geoid models go here -->\n"
    "\t<LevelModel id=\"1120\" status=\"disabled\">\n"
    "\t\t<GeoidName>Disabled Level</GeoidName>\n"
    "\t\t<DataField>12</DataField>\n"
    "\t</LevelModel>\n"
    "\t<!-- LEVEL_LINES = 1900: user level models go here -->\n"
    "</GEOIDMODELS>\n";

// Runs the same folder fixture with the model file as the source instead of the library. The
// source is set after the base SetUp, so 0 is the value in force when a test body starts. No model
// file exists until a test writes one.
class ModelFileTest : public GeoidListTest {
 protected:
  void SetUp() override {
    GeoidListTest::SetUp();
    SetGeoidModelSource(0);
  }
  std::string ModelFilePath() const { return GeoidFolder() + "/GEOIDMODELS.xml"; }
  void WriteModelFile(const std::string& text = kModelFile) const { WriteFile(ModelFilePath(), text); }

  // Builds a definition whose values mostly differ from the defaults, so a field lost on the way
  // through the file shows up on reading back. The id also decides the element: 150 is written as
  // a GeoidModel and 1150 as a LevelModel.
  static CGeoidInfo UserModel(int id) {
    CGeoidInfo info;
    info.Id = id;
    info.GeoidName = "Test Geoid";
    info.DatumName = "Test Datum";
    info.ShortName = "TG";
    info.CalcOption = GeoidCalcBilinear;
    info.GeoidFile = "tg.gtx";
    info.FileOption = GeoidFileGtx;
    info.FileUnit = GeoidUnitDegrees;
    info.FileType = GeoidValueBinary;
    info.FileDatum = GeoidDatumWgs84;
    // Set to show a loss on purpose: the entry text has no DataField element, so 7 comes back as
    // the default -1.
    info.DataField = 7;
    // Four decimals, so that the two writers can be told apart: the model file text rounds to
    // -88.889, while AppendToMarkup writes -88.888800.
    info.Mask = -88.8888;
    info.StDev = 0.05;
    return info;
  }
};

// Starts without a tab and ends with a newline and a tab because it goes in directly at the "<!--"
// of the marker. The tab that already stood before the marker then indents the new comment, and
// the trailing tab indents the marker again.
const char* const kEntry150 =
    "<!-- User created model \"Test Geoid\" -->\n"
    "\t<GeoidModel id=\"150\" status=\"enabled\">\n"
    "\t\t<GeoidName>Test Geoid</GeoidName>\n"
    "\t\t<DatumName>Test Datum</DatumName>\n"
    "\t\t<ShortName>TG</ShortName>\n"
    "\t\t<CalcOption>bilinear</CalcOption>\n"
    "\t\t<CalcFunction></CalcFunction>\n"
    "\t\t<MinMaxFunction></MinMaxFunction>\n"
    "\t\t<GeoidFile>tg.gtx</GeoidFile>\n"
    "\t\t<FileOption>gtx</FileOption>\n"
    "\t\t<FileUnit>degrees</FileUnit>\n"
    "\t\t<FileType>binary</FileType>\n"
    "\t\t<FileDatum>WGS84</FileDatum>\n"
    "\t\t<GeoidData></GeoidData>\n"
    "\t\t<DataOption>manual</DataOption>\n"
    "\t\t<DataUnit>degrees</DataUnit>\n"
    "\t\t<DataType>text</DataType>\n"
    "\t\t<DataDatum></DataDatum>\n"
    "\t\t<Download></Download>\n"
    "\t\t<Property></Property>\n"
    "\t\t<Reference></Reference>\n"
    "\t\t<Mask>-88.889</Mask>\n"
    "\t\t<Factor>1.000</Factor>\n"
    "\t\t<Offset>0.000</Offset>\n"
    "\t\t<StDev>0.050</StDev>\n"
    "\t</GeoidModel>\n\t";

// ---- The library source -------------------------------------------------------------

TEST_F(GeoidListTest, AnEmptyLibraryListsTheBuiltIns) {
  // The arguments are the kind (0 geoids, 1 levels, 2 both), the id where a walk starts, the
  // selected id (-1 for none) and the filter switch. The constructor fills both lists itself,
  // without a call to Load.
  CGeoidList list(2, 0, -1, 0);
  EXPECT_EQ((std::vector<int>{0, 1, 900}), Ids(list.m_Geoids));
  EXPECT_EQ((std::vector<int>{1000, 1900}), Ids(list.m_Levels));
  EXPECT_FALSE(CGeoidList::IsSourceAvailable()) << "the library holds no vertical model";
  // Load succeeds although the source counts as unavailable, because the built-ins do not depend
  // on the registry. A second fill that appended would leave six geoid entries instead of three.
  EXPECT_TRUE(list.Load());
  EXPECT_EQ(3u, list.m_Geoids.size()) << "Load fills afresh";
}

TEST_F(GeoidListTest, WalksFollowTheSelectionListOrder) {
  struct WalkCase {
    int kind;
    int start;
    std::vector<int> ids;
  };
  // The start is a lower bound rather than an id that must exist: start 2 passes over 0 and 1 and
  // goes on with 900, and 1001 passes over 1000. Kind 2 walks the geoids first and then the
  // levels; kind 3 selects neither list.
  const WalkCase cases[] = {
      {0, 0, {0, 1, 900}},  {0, 1, {1, 900}},      {0, 2, {900}},
      {1, 1000, {1000, 1900}}, {1, 1001, {1900}},  {2, 0, {0, 1, 900, 1900}},  // kind 2 never yields 1000
      {2, 2, {900, 1900}},  {3, 0, {}},
  };
  for (const WalkCase& c : cases) {
    CGeoidList list(c.kind, c.start, -1, 0);
    EXPECT_EQ(c.ids, Walk(list)) << "kind " << c.kind << " start " << c.start;
  }
}

TEST_F(GeoidListTest, FilterKeepsFixedEntriesAndTheSelectedOne) {
  // The selected id 57 is not in the library, so the filter has only the built-ins to judge. They
  // stay because they are fixed entries.
  CGeoidList list(0, 0, 57, 1);
  EXPECT_EQ((std::vector<int>{0, 1, 900}), Ids(list.m_Geoids));

  // The four entries separate the filter's rules. 130 is enabled, not selected and has no file on
  // disk, so it goes; 131 differs from it by its fixed status and stays; 57 stays as the selected
  // entry; 58 equals 57 except for its id and goes.
  CGeoidInfo missing;
  missing.Id = 130;
  missing.Status = GeoidStatusEnabled;
  missing.GeoidFile = "nowhere.gtx";
  CGeoidInfo fixed_missing = missing;
  fixed_missing.Id = 131;
  fixed_missing.Status = GeoidStatusFixed;
  CGeoidInfo selected;
  selected.Id = 57;
  selected.Status = GeoidStatusEnabled;
  CGeoidInfo other = selected;
  other.Id = 58;
  // Replaces the loaded entries directly, so the built-ins do not take part in the second half of
  // the test.
  list.m_Geoids = {missing, fixed_missing, selected, other};
  list.m_Filter = 1;
  list.m_Selected = 57;
  list.Filter();
  EXPECT_EQ((std::vector<int>{131, 57}), Ids(list.m_Geoids));
  // Usable is a stricter question than listed. 57 names no file and passes, 131 is listed but
  // fails on its missing file, 58 has been filtered out and 1999 was not in the list at all.
  EXPECT_TRUE(list.IsUsableId(57));
  EXPECT_FALSE(list.IsUsableId(131)) << "a fixed entry stays listed though its file is missing";
  EXPECT_FALSE(list.IsUsableId(58));
  EXPECT_FALSE(list.IsUsableId(1999));
  list.Clear();
  EXPECT_TRUE(list.m_Geoids.empty());
  EXPECT_EQ(-1, list.GetFirstId());
}

TEST_F(GeoidListTest, OtherSourcesGiveNothing) {
  // Unlike an empty library, a source number that is not supported gives not even the built-ins,
  // and Load reports failure.
  SetGeoidModelSource(7);
  CGeoidList list(2, 0, -1, 0);
  EXPECT_TRUE(list.m_Geoids.empty());
  EXPECT_FALSE(list.Load());
  EXPECT_FALSE(CGeoidList::IsSourceAvailable());
  EXPECT_FALSE(CGeoidInfo::MakeBuiltIn(150).SaveToModelFile());
}

// ---- The model file -------------------------------------------------------------------

TEST_F(ModelFileTest, TheEntryTextIsInsertedBeforeItsMarker) {
  // InsertIntoModelText edits the text in place, so the test works on a copy and builds the
  // expected text by putting the entry at the position of the marker. Comparing whole texts also
  // proves that nothing around the entry moved.
  CString text = kModelFile;
  ASSERT_TRUE(UserModel(150).InsertIntoModelText(text));
  std::string expected = kModelFile;
  expected.insert(expected.find("<!-- GEOID_LINES = 900"), kEntry150);
  EXPECT_EQ(expected, std::string(text.GetString()));

  // An id in the level range must use the other marker. The new entry has to follow the existing
  // 1120 and end directly before LEVEL_LINES, which together fix its place.
  CString level_text = kModelFile;
  ASSERT_TRUE(UserModel(1150).InsertIntoModelText(level_text));
  const std::string level(level_text.GetString());
  const std::size_t entry = level.find("\t<LevelModel id=\"1150\" status=\"enabled\">\n");
  ASSERT_NE(std::string::npos, entry);
  EXPECT_GT(entry, level.find("<LevelModel id=\"1120\""));
  EXPECT_NE(std::string::npos, level.find("\t</LevelModel>\n\t<!-- LEVEL_LINES")) << "right before the marker";

  // The refused ids lie on both sides of the accepted 150 and 1150: 99 and 250 around the first,
  // 1099 and 1200 around the second. A refusal must leave the caller's text as it was.
  for (int id : {250, 99, 1099, 1200}) {
    CString unchanged = kModelFile;
    EXPECT_FALSE(UserModel(id).InsertIntoModelText(unchanged)) << id;
    EXPECT_EQ(CString(kModelFile), unchanged);
  }
  CString without_marker = "<GEOIDMODELS></GEOIDMODELS>";
  EXPECT_FALSE(UserModel(150).InsertIntoModelText(without_marker));
  EXPECT_EQ(CString("<GEOIDMODELS></GEOIDMODELS>"), without_marker);
}

TEST_F(ModelFileTest, AnAddedModelIsReadBack) {
  WriteModelFile();
  EXPECT_TRUE(CGeoidList::IsSourceAvailable());
  ASSERT_TRUE(UserModel(150).AddToModelFile());
  std::string expected = kModelFile;
  expected.insert(expected.find("<!-- GEOID_LINES = 900"), kEntry150);
  EXPECT_EQ(expected, ReadFile(ModelFilePath()));
  // The default-constructed directory iterator marks the end, so the distance is the number of
  // entries in the folder. One entry means the model file stands alone after the write.
  EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(GeoidFolder()), {})) << "no temporary file stays";

  // ReadFromModelFile looks the entry up by Id, so Id is the one field that has to be set
  // beforehand.
  CGeoidInfo read;
  read.Id = 150;
  ASSERT_TRUE(read.ReadFromModelFile());
  const CGeoidInfo written = UserModel(150);
  EXPECT_EQ(GeoidStatusEnabled, read.Status);
  EXPECT_EQ(written.GeoidName, read.GeoidName);
  EXPECT_EQ(written.DatumName, read.DatumName);
  EXPECT_EQ(written.ShortName, read.ShortName);
  EXPECT_EQ(written.CalcOption, read.CalcOption);
  EXPECT_EQ(CString("tg.gtx"), read.GeoidFile) << "a file not found keeps its bare name";
  EXPECT_EQ(written.FileOption, read.FileOption);
  EXPECT_EQ(written.FileType, read.FileType);
  EXPECT_EQ(written.FileDatum, read.FileDatum);
  EXPECT_EQ(GeoidValueText, read.DataType);
  EXPECT_EQ(-1, read.DataField) << "DataField is not written";
  // The entry holds three decimals, so the value read is the rounded one and not the -88.8888 that
  // was written.
  EXPECT_DOUBLE_EQ(-88.889, read.Mask);
  EXPECT_DOUBLE_EQ(0.05, read.StDev);

  // Loading by id reads the same entry and its (missing) file's header.
  const CGeoidInfo loaded(150);
  // The id survives although tg.gtx does not exist: a header that cannot be read does not turn the
  // loaded definition back into the default.
  EXPECT_EQ(150, loaded.Id);
  EXPECT_EQ(CString("Test Geoid"), loaded.GeoidName);
  EXPECT_EQ(GeoidStatusFixed, CGeoidInfo(122).Status);
}

TEST_F(ModelFileTest, ReadingIsForwardOnlyAndFollowsTheStatusRules) {
  WriteModelFile();
  CGeoidInfo info;
  // The reader looks for GeoidName before DatumName and does not go back. In entry 122 the search
  // for the name has already passed DatumName, which therefore keeps its default text, while
  // ShortName comes later and is found.
  info.Id = 122;
  ASSERT_TRUE(info.ReadFromModelFile());
  EXPECT_EQ(CString("Late Name"), info.GeoidName);
  EXPECT_EQ(CString("Undefined or Horizontal Datum"), info.DatumName) << "DatumName stands before GeoidName";
  EXPECT_EQ(CString("Short"), info.ShortName);
  EXPECT_EQ(GeoidStatusFixed, info.Status);

  // Drops the fields read from 122, so that what is checked next comes from the new entry or the
  // defaults. Id is set after Reset for each lookup that follows one.
  info.Reset();
  info.Id = 121;
  EXPECT_FALSE(info.ReadFromModelFile()) << "a disabled geoid entry is not read";
  info.Id = 1120;
  ASSERT_TRUE(info.ReadFromModelFile()) << "a level entry is read whatever its status";
  EXPECT_EQ(GeoidStatusDisabled, info.Status);
  EXPECT_EQ(12, info.DataField);
  // 1999 and 777 have no entry in the file, which gives the same answer as a disabled geoid entry.
  info.Id = 1999;
  EXPECT_FALSE(info.ReadFromModelFile());
  info.Id = 777;
  EXPECT_FALSE(info.ReadFromModelFile());

  CGeoidInfo enabled;
  enabled.Id = 120;
  ASSERT_TRUE(enabled.ReadFromModelFile());
  EXPECT_EQ(GeoidFileNga, enabled.FileOption);
  EXPECT_DOUBLE_EQ(0.2, enabled.StDev);
}

TEST_F(ModelFileTest, TheListReadsEntriesByStatus) {
  WriteModelFile();
  // With the filter on and nothing selected, enabled 120 and fixed 122 remain. The library's
  // built-ins 0, 1 and 900 are missing from both lists because this source takes its entries from
  // the file.
  CGeoidList filtered(2, 0, -1, 1);
  EXPECT_EQ((std::vector<int>{120, 122}), Ids(filtered.m_Geoids));
  EXPECT_TRUE(filtered.m_Levels.empty()) << "the filtered list drops the disabled level";
  // Without the filter the disabled 121 keeps its place in the list but shows up as id 0, whereas
  // the disabled level 1120 loads under its own id.
  CGeoidList all(2, 0, -1, 0);
  // A disabled geoid entry cannot be loaded by id and comes back as the default.
  EXPECT_EQ((std::vector<int>{120, 0, 122}), Ids(all.m_Geoids));
  EXPECT_EQ((std::vector<int>{1120}), Ids(all.m_Levels));
}

TEST_F(ModelFileTest, NamesWithMarkupCharactersSurviveWriteAndRead) {
  WriteModelFile();
  CGeoidInfo odd = UserModel(151);
  // A double hyphen may not stand inside an XML comment, so the comment line gets "- -" in its
  // place. The GeoidName element keeps the real name, which is why reading back returns it
  // unchanged.
  odd.GeoidName = "A<B & \"C\" -- D>";
  // Written without escaping, this value would close Reference early and put a StDev of 99 ahead
  // of the real one. Reading 0.05 below shows that it stayed plain text.
  odd.Reference = "x</Reference><StDev>99";
  ASSERT_TRUE(odd.AddToModelFile());
  const std::string text = ReadFile(ModelFilePath());
  EXPECT_NE(std::string::npos, text.find("<!-- User created model \"A<B & \"C\" - - D>\" -->"));
  CMarkup xml;
  ASSERT_TRUE(xml.SetDoc(CString(text.c_str()))) << "the file still parses";

  CGeoidInfo read;
  read.Id = 151;
  ASSERT_TRUE(read.ReadFromModelFile());
  EXPECT_EQ(odd.GeoidName, read.GeoidName);
  EXPECT_EQ(odd.Reference, read.Reference);
  EXPECT_DOUBLE_EQ(0.05, read.StDev);
}

TEST_F(ModelFileTest, AFailedAddLeavesTheFileWhole) {
  // The file is found in folder 23, but folder 25 (where it is written) has
  // no "Geoid" folder: the write fails.
  std::filesystem::remove_all(GeoidFolder());
  // Reading and writing use different folders here: the search finds this copy, and the new text
  // would go to GeoidFolder, which was just removed. The original must stay as it is, and the
  // failed write must not create the folder.
  const std::string path = Folder23() + "/Geoid/GEOIDMODELS.xml";
  WriteFile(path, kModelFile);
  EXPECT_FALSE(UserModel(150).AddToModelFile());
  EXPECT_EQ(kModelFile, ReadFile(path));
  EXPECT_FALSE(std::filesystem::exists(GeoidFolder()));

  // No marker, an id out of range, or no file at all: false as well.
  WriteFile(ModelFilePath(), "<GEOIDMODELS></GEOIDMODELS>");
  EXPECT_FALSE(UserModel(150).AddToModelFile());
  EXPECT_EQ("<GEOIDMODELS></GEOIDMODELS>", ReadFile(ModelFilePath()));
  WriteModelFile();
  EXPECT_FALSE(UserModel(250).AddToModelFile());
  EXPECT_EQ(kModelFile, ReadFile(ModelFilePath()));
  // Both copies have to go. With the one under Folder23 left in place, the search would still find
  // a file and the missing-file case would not be reached.
  std::filesystem::remove(ModelFilePath());
  std::filesystem::remove(path);
  EXPECT_FALSE(UserModel(150).AddToModelFile());
  EXPECT_FALSE(CGeoidList::IsSourceAvailable());
  // A file in the current folder itself is no search result.
  WriteFile(Folder22() + "/GEOIDMODELS.xml", kModelFile);
  EXPECT_FALSE(CGeoidList::IsSourceAvailable());
  EXPECT_FALSE(UserModel(150).AddToModelFile());
  EXPECT_EQ(kModelFile, ReadFile(Folder22() + "/GEOIDMODELS.xml"));
}

TEST_F(ModelFileTest, RefusedFilesReadAsNoFile) {
  struct FileCase {
    std::string text;
    const char* fault;
  };
  // The first three texts carry an enabled entry 120, so a reader that skipped the check in
  // question could return it. The last one does too, behind padding: the elements take 66
  // characters, which puts the file 27 bytes above the limit.
  const FileCase cases[] = {
      {"<GEOIDMODELS><GeoidModel id=\"120\" status=\"enabled\">", "unclosed elements"},
      {"<OTHER><GeoidModel id=\"120\" status=\"enabled\"/></OTHER>", "another root"},
      {"<!DOCTYPE GEOIDMODELS [<!ENTITY x SYSTEM \"/etc/passwd\">]><GEOIDMODELS>"
       "<GeoidModel id=\"120\" status=\"enabled\"><GeoidName>&x;</GeoidName></GeoidModel></GEOIDMODELS>",
       "an external entity"},
      {std::string(kMaxGeoidModelFileBytes + 1 - 40, ' ') +
           "<GEOIDMODELS><GeoidModel id=\"120\" status=\"enabled\"/></GEOIDMODELS>",
       "a file above 16 MiB"},
  };
  for (const FileCase& c : cases) {
    WriteModelFile(c.text);
    CGeoidInfo info;
    info.Id = 120;
    EXPECT_FALSE(info.ReadFromModelFile()) << c.fault;
    // The default name shows that a refused file leaves the definition untouched, without a partly
    // read entry.
    EXPECT_EQ(CString("Datum Ellipsoid"), info.GeoidName) << c.fault;
    CGeoidList list(2, 0, -1, 0);
    EXPECT_TRUE(list.m_Geoids.empty()) << c.fault;
    EXPECT_FALSE(list.ReadModelFile()) << c.fault;
  }
  // Lines are joined without separators before parsing; numbers read as atoi/atof.
  WriteModelFile("<GEOIDMODELS>\r\n<GeoidModel id=\"12x0\" status=\"Enabled\">\n<GeoidName>Split\nName</GeoidName>"
                 "<Mask>-9.5e1junk</Mask></GeoidModel>\n<GeoidModel id=\"13\" status=\"ENABLED\">"
                 "<FileType>TEXT</FileType><DataField>99999999999</DataField></GeoidModel></GEOIDMODELS>");
  CGeoidInfo info;
  info.Id = 12;
  ASSERT_TRUE(info.ReadFromModelFile());
  EXPECT_EQ(CString("SplitName"), info.GeoidName);
  EXPECT_DOUBLE_EQ(-95.0, info.Mask);
  info.Reset();
  info.Id = 13;
  ASSERT_TRUE(info.ReadFromModelFile());
  EXPECT_EQ(2147483647, info.DataField) << "an integer beyond the range is clamped, never undefined";
  EXPECT_EQ(GeoidValueText, info.FileType);
}

TEST_F(ModelFileTest, AppendToMarkupAddsAnElementThatReadsBack) {
  // Starts with another GeoidModel as the current element, so the test can tell the appended
  // element from the one that was there.
  CMarkup xml("<GEOIDMODELS><GeoidModel id=\"2\"/></GEOIDMODELS>");
  ASSERT_TRUE(xml.FindElem("GEOIDMODELS"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem("GeoidModel"));
  // The refused id must add nothing. A leftover element would become the second GeoidModel, the
  // one that is read back below.
  EXPECT_FALSE(UserModel(250).AppendToMarkup(xml));
  ASSERT_TRUE(UserModel(150).AppendToMarkup(xml));
  // AppendToMarkup leaves the position inside the new element, so one step out makes that element
  // current and its attributes readable.
  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_EQ(CString("150"), xml.GetAttrib("id"));
  EXPECT_EQ(CString("enabled"), xml.GetAttrib("status"));
  const CString doc = xml.GetDoc();
  EXPECT_NE(-1, doc.Find("<Mask>-88.888800</Mask>"));
  EXPECT_EQ(-1, doc.Find("DataField"));

  CMarkup back(doc);
  ASSERT_TRUE(back.FindElem("GEOIDMODELS"));
  ASSERT_TRUE(back.IntoElem());
  // The first FindElem stops at the existing id 2 and the second moves on to the appended entry.
  // ReadElements reads the children at the current level, hence the IntoElem before it.
  ASSERT_TRUE(back.FindElem("GeoidModel"));
  ASSERT_TRUE(back.FindElem("GeoidModel"));
  ASSERT_TRUE(back.IntoElem());
  CGeoidInfo read;
  read.ReadElements(back);
  EXPECT_EQ(CString("Test Geoid"), read.GeoidName);
  EXPECT_EQ(GeoidFileGtx, read.FileOption);
  EXPECT_DOUBLE_EQ(-88.8888, read.Mask);
}

}  // namespace
