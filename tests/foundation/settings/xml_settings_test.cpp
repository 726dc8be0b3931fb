// CXMLSettings: how names become elements (cleaning, nesting, literal
// matching with the names that would leave their parent refused), that reads
// never change the document, and the typed, binary, list, section and
// attribute access with the file it gives.
#include "foundation/settings/xml_settings.h"

#include "tests/foundation/settings/xml_tree_lines.h"
#include "tests/platform/mfc/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
// How the tree helper prints the declaration of the dt prefix. Typed elements carry their type in
// a dt:dt attribute, so the prefix has to be declared on the root or on the element itself.
constexpr const char* kTypes = "[xmlns:dt=urn:schemas-microsoft-com:datatypes]";

// The tree of the object's document, through its markup.
Lines Tree(CXMLSettings& settings) {
  CString xml;
  if (!settings.GetXml(xml)) return {"no document"};
  Zav::com::XmlDocument document;
  if (FAILED(document.LoadXml(xml.GetString()))) return {"empty"};
  Lines lines;
  zav_test::AppendTreeLines(*document.DocumentElement(), 0, lines);
  return lines;
}

struct NameCase {
  const char* name;
  const char* element;
};

class ElementNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ElementNameTest, CleansTheName) {
  CXMLSettings settings;
  EXPECT_EQ(CString(GetParam().element), settings.MakeElementName(GetParam().name));
}

// Two rules show here: a first character that may not start an XML name gets an underscore put
// before it, and other characters not allowed in a name are each replaced by one. Thus "3D View"
// becomes "_3D_View". Both slashes pass through unchanged, since '/' separates levels.
INSTANTIATE_TEST_SUITE_P(Table, ElementNameTest,
                         ::testing::Values(NameCase{"3D View", "_3D_View"}, NameCase{".hidden", "_.hidden"},
                                           NameCase{"-x", "_-x"}, NameCase{"a.b-c_d", "a.b-c_d"},
                                           NameCase{"\xC3\xA4" "x", "__x"},  // each byte of a two-byte character
                                           NameCase{"a\tb:c", "a_b_c"}, NameCase{"Grid/Colour", "Grid/Colour"},
                                           NameCase{"a\\b", "a\\b"}, NameCase{"", ""}));

TEST(XmlSettingsTest, DataTypeNamesFollowTheVariantType) {
  // The mapping cannot be reversed: VT_UI4 and VT_UINT share "ui4", and VT_EMPTY is named "string"
  // like VT_BSTR.
  const std::vector<std::pair<VARTYPE, const char*>> table = {
      {VT_I1, "i1"},     {VT_I2, "i2"},     {VT_I4, "i4"},   {VT_INT, "int"},       {VT_UI1, "ui1"},
      {VT_UI2, "ui2"},   {VT_UI4, "ui4"},   {VT_UINT, "ui4"}, {VT_R4, "r4"},         {VT_R8, "r8"},
      {VT_CY, "Fixed.14.4"}, {VT_DATE, "dateTime"}, {VT_BOOL, "Boolean"}, {VT_ARRAY | VT_UI1, "bin.base64"},
      {VT_BSTR, "string"}, {VT_EMPTY, "string"}};
  for (const auto& [type, name] : table) EXPECT_EQ(CString(name), CXMLSettings::GetDataTypeName(type)) << type;
}

TEST(XmlSettingsTest, KeyPathsNestAndASecondWriteChangesTheSameElement) {
  CXMLSettings settings;
  ASSERT_TRUE(settings.WriteString("App", "Grid/Colour", "red"));
  ASSERT_TRUE(settings.WriteString("App", "Grid/Colour", "blue"));
  // The '/' made Colour a child of Grid, and the single Colour line shows that the second write
  // found the element instead of adding a sibling.
  EXPECT_EQ((Lines{"settings " + std::string(kTypes) + " [version=1.0]", "  App", "    Grid", "      Colour = blue"}),
            Tree(settings));
}

TEST(XmlSettingsTest, NamesThatCleanAlikeShareOneElement) {
  CXMLSettings settings;
  ASSERT_TRUE(settings.WriteString("S", "a b", "1"));
  ASSERT_TRUE(settings.WriteString("S", "a_b", "2"));
  CString value;
  // Both names clean to "a_b", so the second write replaced the first value and either name reads
  // 2.
  ASSERT_TRUE(settings.ReadString("S", "a b", value));
  EXPECT_EQ(CString("2"), value);
}

TEST(XmlSettingsTest, ReadingNeverChangesTheDocument) {
  CXMLSettings settings;
  // Preset so that the check below can show that a failed read leaves the caller's value alone.
  CString value = "kept";
  EXPECT_FALSE(settings.ReadString("App", "Missing", value));
  EXPECT_EQ(CString("kept"), value);
  VARIANT typed;
  EXPECT_FALSE(settings.ReadValue("App", "Missing", typed));
  EXPECT_EQ(nullptr, settings.GetRootNode(TRUE)) << "a read made the root";
  // Preset to a non-empty text, so the empty result proves that GetXml wrote its output and did
  // not just return.
  CString xml = "x";
  ASSERT_TRUE(settings.GetXml(xml));
  EXPECT_EQ(CString(""), xml);

  ASSERT_TRUE(settings.WriteString("App", "Present", "1"));
  // Here the section exists but the nested parent does not; in the next line the section itself is
  // missing. Neither may be created on the way.
  EXPECT_FALSE(settings.ReadString("App", "Other/Deeper", value));
  EXPECT_FALSE(settings.ReadString("Other", "Present", value));
  EXPECT_EQ((Lines{"settings " + std::string(kTypes) + " [version=1.0]", "  App", "    Present = 1"}), Tree(settings));
}

TEST(XmlSettingsTest, TheRootTakesTheConstructorsNameVersionAndDeclaration) {
  CXMLSettings plain("config", "2.5", false);
  ASSERT_TRUE(plain.WriteString("S", "k", "v"));
  EXPECT_EQ((Lines{"config [version=2.5]", "  S", "    k = v"}), Tree(plain));
  // Without the declaration on the root, a typed element declares it itself.
  VARIANT value;
  value.vt = VT_INT;
  value.intVal = 3;
  ASSERT_TRUE(plain.WriteValue("S", "n", value));
  // The attribute keeps the name "int" that was written, yet the value reads back as VT_I4, so
  // code that checks `vt` after a read must expect VT_I4.
  EXPECT_EQ("    n [xmlns:dt=urn:schemas-microsoft-com:datatypes] [dt:dt=int] = 3", Tree(plain).back());
  VARIANT back;
  ASSERT_TRUE(plain.ReadValue("S", "n", back));
  EXPECT_EQ(VT_I4, back.vt);
  EXPECT_EQ(3, back.lVal);
}

struct BadName {
  const char* section;
  const char* key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadName. It prints the names instead of raw bytes in failure messages.
void PrintTo(const BadName& c, std::ostream* os) { *os << "'" << c.section << "' '" << c.key << "'"; }

class NamesLeavingTheirParentTest : public ::testing::TestWithParam<BadName> {};

// A refused name must fail the write, the read and the deletion alike, without touching the tree
// or the caller's value. "Good" is stored first because several cases, such as "x/../Good", would
// reach that element if the steps were followed.
TEST_P(NamesLeavingTheirParentTest, FailOnlyTheirOwnOperation) {
  CXMLSettings settings;
  ASSERT_TRUE(settings.WriteString("App", "Good", "1"));
  const Lines before = Tree(settings);
  const BadName& c = GetParam();
  EXPECT_FALSE(settings.WriteString(c.section, c.key, "x"));
  CString value = "kept";
  EXPECT_FALSE(settings.ReadString(c.section, c.key, value));
  EXPECT_EQ(CString("kept"), value);
  EXPECT_FALSE(settings.DeleteKey(c.section, c.key));
  EXPECT_EQ(before, Tree(settings));
  ASSERT_TRUE(settings.ReadString("App", "Good", value)) << "the store is still usable";
}

// Refused are empty parts, a leading or trailing slash, dot steps and the backslash. "a/3D" fails
// because cleaning guards just the start of the whole name: "3D" alone would become "_3D", but
// after a slash the digit stays and is no valid element name.
INSTANTIATE_TEST_SUITE_P(
    Table, NamesLeavingTheirParentTest,
    ::testing::Values(BadName{"App", "/Good"}, BadName{"/App", "Good"}, BadName{"App", ".."},
                      BadName{"App", "."}, BadName{"App", "Good/.."}, BadName{"App", "x/../Good"},
                      BadName{"App/..", "Good"}, BadName{"App", "Good/"}, BadName{"App", "a//b"},
                      BadName{"App", ""}, BadName{"", "Good"}, BadName{"App", "a/3D"}, BadName{"App", "a\\b"}));

TEST(XmlSettingsTest, TextTheFileCannotCarryFailsTheWrite) {
  CXMLSettings settings;
  // XML 1.0 has no way to hold the control character 0x07, not even as a character reference, so
  // the write fails rather than storing a text that could not be loaded.
  EXPECT_FALSE(settings.WriteString("App", "Bell", "ring\x07"));
  EXPECT_TRUE(settings.WriteString("App", "Lines", "a\r\nb\tc <&> \xE4"));  // ANSI text, markup characters
  CString value;
  ASSERT_TRUE(settings.ReadString("App", "Lines", value));
  EXPECT_EQ(CString("a\r\nb\tc <&> \xE4"), value);
}

// A stored text holds every character of the name it was given: one the
// ANSI code page lacks (its escaped form in ANSI text) is kept in the file as
// the character and reads back in the same form, through a saved file too.
TEST(XmlSettingsTest, TextsReadBackWholeThroughTheFile) {
  zav_test::TempFolder folder;
  const char* const paths[] = {
      "/home/u/Gr\xF6\xDF" "e/karte \xFC.clr",                       // Windows-1252
      "/home/u/\x81\xD0\x9A\x81\xD0\xB0/\x81\xE5\x9C\xB0.clr",  // Ка/地: escaped
  };
  CXMLSettings settings;
  for (const char* path : paths) {
    // Comparing pointers is enough here, as `path` is a copy of the array's own entry.
    const CString key = path == paths[0] ? "Western" : "Beyond";
    ASSERT_TRUE(settings.WriteString("App", key, path)) << path;
    CString value;
    ASSERT_TRUE(settings.ReadString("App", key, value)) << path;
    EXPECT_STREQ(path, value.GetString());
  }
  ASSERT_TRUE(settings.Save(folder.Path("s.xml").c_str()));
  // In the ANSI text each such character is the byte 0x81 followed by its UTF-8 bytes: 81 D0 9A in
  // memory is D0 9A in the file. The save has to drop the marker and the load has to put it back.
  EXPECT_NE(std::string::npos, folder.Read("s.xml").find("/home/u/\xD0\x9A\xD0\xB0/\xE5\x9C\xB0.clr"))
      << "the file holds the characters themselves";
  // A second object makes sure the texts come from the file and not from the document still in
  // memory.
  CXMLSettings again;
  ASSERT_TRUE(again.Load(folder.Path("s.xml").c_str()));
  CString value;
  ASSERT_TRUE(again.ReadString("App", "Beyond", value));
  EXPECT_STREQ(paths[1], value.GetString());
  ASSERT_TRUE(again.ReadString("App", "Western", value));
  EXPECT_STREQ(paths[0], value.GetString());
}

TEST(XmlSettingsTest, ReadValueGivesTheElementsKindOfVariant) {
  CXMLSettings settings;
  ASSERT_TRUE(settings.WriteString("S", "text", "12"));
  const BYTE bytes[] = {1, 2, 3};
  ASSERT_TRUE(settings.WriteBinary("S", "bytes", bytes, 3));
  VARIANT value;
  ASSERT_TRUE(settings.ReadValue("S", "text", value));
  // WriteString leaves no type on the element, so even a text of digits comes back as a string
  // unless a type is forced.
  EXPECT_EQ(VT_BSTR, value.vt);
  ASSERT_TRUE(settings.ReadValue("S", "bytes", value));
  EXPECT_EQ(VT_ARRAY | VT_UI1, value.vt);
  UINT size = 0;
  ASSERT_TRUE(settings.GetBinarySize("S", "bytes", size));
  EXPECT_EQ(3u, size);
  EXPECT_FALSE(settings.GetBinarySize("S", "text", size)) << "text is no byte value";

  // Forcing a type retypes the element before reading it.
  value.vt = VT_INT;
  // With TRUE, `value.vt` is an input that names the wanted type, so it must be set before the
  // call. VT_INT turns the text "12" into the number 12, again delivered as VT_I4.
  ASSERT_TRUE(settings.ReadValue("S", "text", value, TRUE));
  EXPECT_EQ(VT_I4, value.vt);
  EXPECT_EQ(12, value.lVal);
}

TEST(XmlSettingsTest, ReadBinaryCopiesAtMostItsCapacity) {
  CXMLSettings settings;
  const BYTE bytes[] = {10, 20, 30, 40};
  ASSERT_TRUE(settings.WriteBinary("S", "b", bytes, 4));
  // The 99 is a guard: with a capacity of 3 the fourth byte must stay as it is. The read still
  // succeeds, so the returned count of 3 does not tell the caller that the value has 4 bytes.
  BYTE out[4] = {0, 0, 0, 99};
  UINT count = 0;
  ASSERT_TRUE(settings.ReadBinary("S", "b", 3, out, count));
  EXPECT_EQ(3u, count);
  EXPECT_EQ((std::vector<BYTE>{10, 20, 30, 99}), std::vector<BYTE>(out, out + 4));
  EXPECT_FALSE(settings.ReadBinary("S", "b", 3, nullptr, count));
  // A null pointer is refused when a size comes with it, but accepted with size 0, which stores an
  // empty value.
  EXPECT_FALSE(settings.WriteBinary("S", "c", nullptr, 2));
  ASSERT_TRUE(settings.WriteBinary("S", "empty", nullptr, 0));
  ASSERT_TRUE(settings.ReadBinary("S", "empty", 4, out, count));
  EXPECT_EQ(0u, count);
}

TEST(XmlSettingsTest, StringListsStoreZeroTerminatedStrings) {
  CXMLSettings settings;
  CStringArray list;
  ASSERT_TRUE(settings.WriteStringList("S", "none", list));
  VARIANT stored;
  ASSERT_TRUE(settings.ReadValue("S", "none", stored));
  EXPECT_EQ(std::vector<BYTE>{0}, stored.parray->data) << "an empty list is one zero byte";
  // Left in the list to show that reading replaces the contents instead of adding to them. The
  // list is empty again afterwards and is reused below.
  list.Add("stale");
  ASSERT_TRUE(settings.ReadStringList("S", "none", list));
  EXPECT_EQ(0, list.GetSize());

  list.Add("ab");
  list.Add("c");
  ASSERT_TRUE(settings.WriteStringList("S", "two", list));
  ASSERT_TRUE(settings.ReadValue("S", "two", stored));
  // Each string ends in a zero and one more zero ends the list, so "ab" and "c" take 3 + 2 + 1 = 6
  // bytes.
  EXPECT_EQ((std::vector<BYTE>{'a', 'b', 0, 'c', 0, 0}), stored.parray->data);
  CStringArray back;
  ASSERT_TRUE(settings.ReadStringList("S", "two", back));
  ASSERT_EQ(2, back.GetSize());
  EXPECT_EQ(CString("ab"), back[0]);
  EXPECT_EQ(CString("c"), back[1]);

  ASSERT_TRUE(settings.WriteString("S", "text", "x"));
  EXPECT_FALSE(settings.ReadStringList("S", "text", back));
  // Unlike ReadString, which keeps the caller's value on failure, a failed list read leaves the
  // list empty.
  EXPECT_EQ(0, back.GetSize());
}

TEST(XmlSettingsTest, StringListWithoutItsFinalZeroStopsAtTheData) {
  CXMLSettings settings;
  // After "a" and its zero, "bc" runs to the end of the four bytes. The reader has to stop at the
  // size of the data, as no zero follows.
  const BYTE bytes[] = {'a', 0, 'b', 'c'};
  ASSERT_TRUE(settings.WriteBinary("S", "l", bytes, 4));
  CStringArray list;
  ASSERT_TRUE(settings.ReadStringList("S", "l", list));
  ASSERT_EQ(2, list.GetSize());
  EXPECT_EQ(CString("bc"), list[1]);
}

TEST(XmlSettingsTest, SectionsAsNameValueLists) {
  CXMLSettings settings;
  ASSERT_TRUE(settings.WriteString("S", "old", "gone"));
  CStringArray entries;
  // The split is at the first '=', so the key is "a" and the value "b=c". An entry without '='
  // becomes a key with an empty text.
  entries.Add("a=b=c");
  entries.Add("x");
  ASSERT_TRUE(settings.WriteSection("S", entries));
  CString value;
  ASSERT_TRUE(settings.ReadString("S", "a", value));
  EXPECT_EQ(CString("b=c"), value);
  ASSERT_TRUE(settings.ReadString("S", "x", value));
  EXPECT_EQ(CString(""), value);
  EXPECT_FALSE(settings.ReadString("S", "old", value)) << "the section was not replaced";

  CStringArray read;
  read.Add("stale");
  ASSERT_TRUE(settings.ReadSection("S", read));
  ASSERT_EQ(2, read.GetSize());
  EXPECT_EQ(CString("a=b=c"), read[0]);
  // The entry went in as "x" and comes out as "x=", so a section does not return its entries
  // letter for letter.
  EXPECT_EQ(CString("x="), read[1]);
  EXPECT_FALSE(settings.ReadSection("None", read));
  EXPECT_EQ(0, read.GetSize());

  CStringArray none;
  EXPECT_TRUE(settings.WriteSection("S", none));
  // A section without entries reads as FALSE, the same answer as for a section that does not
  // exist.
  EXPECT_FALSE(settings.ReadSection("S", read));
}

TEST(XmlSettingsTest, AttributesOnKeyElements) {
  CXMLSettings settings;
  ASSERT_TRUE(settings.WriteAttribute("S", "k", "unit", "m"));
  CString value;
  ASSERT_TRUE(settings.ReadAttribute("S", "k", "unit", value));
  EXPECT_EQ(CString("m"), value);
  value = "stale";
  // Unlike the other plain reads, this one changes the document: it adds the missing key element,
  // succeeds and gives an empty text.
  ASSERT_TRUE(settings.ReadAttribute("S", "fresh", "unit", value)) << "the key is made when missing";
  EXPECT_EQ(CString(""), value);
  EXPECT_EQ("    fresh = ", Tree(settings).back());
  // Attribute names are not cleaned as element names are: a blank makes the call fail instead of
  // turning into an underscore.
  EXPECT_FALSE(settings.WriteAttribute("S", "k", "bad name", "x"));
}

TEST(XmlSettingsTest, DeletingKeysAndSections) {
  CXMLSettings settings;
  ASSERT_TRUE(settings.WriteString("A/B", "k", "1"));
  ASSERT_TRUE(settings.WriteString("A/B", "l", "2"));
  ASSERT_TRUE(settings.WriteString("A", "m", "3"));
  EXPECT_TRUE(settings.DeleteKey("A/B", "k"));
  EXPECT_FALSE(settings.DeleteKey("A/B", "k"));
  // "l" is still in the section, so the deletion takes the remaining keys along. It removes just
  // the last part of the path, B, and leaves A with its own key.
  EXPECT_TRUE(settings.DeleteSection("A/B"));
  EXPECT_FALSE(settings.DeleteSection("A/B"));
  EXPECT_EQ((Lines{"settings " + std::string(kTypes) + " [version=1.0]", "  A", "    m = 3"}), Tree(settings));
}

TEST(XmlSettingsTest, AFileWithAnotherRootLoadsAndServes) {
  zav_test::TempFolder folder;
  folder.Write("f.xml", "<?xml version=\"1.0\"?>\n<config>\n  <App>\n    <k>v</k>\n  </App>\n</config>\n");
  CXMLSettings settings;
  ASSERT_TRUE(settings.Load(folder.WindowsPath("f.xml").c_str()));
  CString value;
  ASSERT_TRUE(settings.ReadString("App", "k", value));
  EXPECT_EQ(CString("v"), value);
  ASSERT_TRUE(settings.WriteString("App", "n", "w"));
  // The loaded root keeps its name and gains no version or dt declaration; the constructor's
  // settings apply to a root the object makes itself. Sections are looked up below whatever root
  // the file has.
  EXPECT_EQ((Lines{"config", "  App", "    k = v", "    n = w"}), Tree(settings));
}

TEST(XmlSettingsTest, AFailedLoadLeavesAnEmptyDocumentThatTheFirstWriteRoots) {
  zav_test::TempFolder folder;
  folder.Write("bad.xml", "<settings><App></settings>");
  CXMLSettings settings;
  ASSERT_TRUE(settings.WriteString("Old", "k", "v"));
  // The mismatched end tag makes the parse fail. The old content is gone by then, so a caller
  // cannot count on its earlier settings after a failed load.
  EXPECT_FALSE(settings.Load(folder.Path("bad.xml").c_str()));
  CString value;
  EXPECT_FALSE(settings.ReadString("Old", "k", value));
  EXPECT_FALSE(settings.Load(folder.Path("missing.xml").c_str()));
  ASSERT_TRUE(settings.WriteString("App", "k", "v"));
  EXPECT_EQ((Lines{"settings " + std::string(kTypes) + " [version=1.0]", "  App", "    k = v"}), Tree(settings));
}

TEST(XmlSettingsTest, SavesAreWholeAndFailedSavesKeepTheOldFile) {
  zav_test::TempFolder folder;
  CXMLSettings settings;
  EXPECT_FALSE(settings.Save(folder.Path("s.xml").c_str())) << "no document yet";
  ASSERT_TRUE(settings.CreateDocument());
  EXPECT_FALSE(settings.Save(folder.Path("s.xml").c_str())) << "a document without a root";
  ASSERT_TRUE(settings.WriteString("App", "k", "v"));
  ASSERT_TRUE(settings.Save(folder.WindowsPath("s.xml").c_str()));
  const std::string saved = folder.Read("s.xml");
  EXPECT_FALSE(settings.Save(folder.Path("missing/s.xml").c_str()));
  // The folder "missing" does not exist, so the save above fails, and the file saved earlier must
  // be unchanged to the byte.
  EXPECT_EQ(saved, folder.Read("s.xml"));
  // Counts the folder's entries while s.xml is the sole file expected. It has to run before the
  // indented saves below add more.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.Path("")), std::filesystem::directory_iterator()))
      << "a temporary file was left behind";

  ASSERT_TRUE(settings.SaveIndented(folder.Path("i.xml").c_str()));
  EXPECT_EQ(zav_test::TreeLinesOfFile(folder.Path("s.xml")), zav_test::TreeLinesOfFile(folder.Path("i.xml")));
  // The indented form uses CR LF and one tab per level, and a key's text stays on the line of its
  // tags, so the added white space does not get into values.
  EXPECT_NE(std::string::npos, folder.Read("i.xml").find("\r\n\t<App>\r\n\t\t<k>v</k>\r\n"));
  ASSERT_TRUE(settings.SaveIndented(folder.Path("w.xml").c_str(), TRUE));
  // FF FE is the byte order mark of little-endian UTF-16, which the TRUE argument selects. The
  // tree comparison below shows that the encoding does not alter the content.
  EXPECT_EQ("\xFF\xFE", folder.Read("w.xml").substr(0, 2));
  EXPECT_EQ(zav_test::TreeLinesOfFile(folder.Path("s.xml")), zav_test::TreeLinesOfFile(folder.Path("w.xml")));
}

}  // namespace
