// CZAVSettings: the file and section naming, the stored form of each value
// (the document compared as a tree, not as text), the readers' conversions,
// the records and byte arrays, the bar state through the framework's
// serializer, and loading and saving through real files.
#include "foundation/settings/zav_settings.h"

#include "foundation/settings/dock_state_serializer.h"
#include "tests/foundation/settings/xml_tree_lines.h"
#include "tests/platform/mfc/expect_exception.h"
#include "tests/platform/mfc/temp_folder.h"
#include "tests/support/folder_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
// Exercises CZAVSettings on its document in memory and through files in a temporary folder. To
// check the stored form, Tree saves the store and lists the file's elements, with this constant as
// the root's line; to check the readers, values are read back from the same store or from a fresh
// one that has loaded the file. Loading, writing and saving are separate steps, and nothing
// reaches the disk before Save. Bar states pass through a globally installed serializer, which
// FakeDockStates replaces for as long as it lives.
constexpr const char* kRoot = "settings [xmlns:dt=urn:schemas-microsoft-com:datatypes] [version=1.0]";

// The tree the store's document saves as.
Lines Tree(CZAVSettings& store, const zav_test::TempFolder& folder) {
  // Save fills in the full name of the file it wrote, so the listing follows whatever name the
  // store builds.
  CString path;
  // A failed save becomes a line of its own, so the caller's comparison fails with a readable
  // message.
  if (!store.Save(folder.WindowsPath("").c_str(), FALSE, &path)) return {"not saved"};
  return zav_test::TreeLinesOfFile(path.GetString());
}

TEST(ZavSettingsTest, FileNameAndSectionPath) {
  CZAVSettings store("Viewer", "Layout");
  EXPECT_EQ(CString("Settings.Viewer.Layout.xml"), store.GetFileName());
  EXPECT_EQ(CString("Settings.Viewer.Shared.xml"), CZAVSettings::MakeSettingsFileName("Viewer", "Shared"));
  // The section path starts at the application and uses forward slashes, unlike the backslashes of
  // the registry store.
  EXPECT_EQ(CString("Viewer"), store.GetSectionPath());
  // A leading slash makes no difference, and an empty section leads back to the application
  // itself.
  const std::vector<std::pair<const char*, const char*>> sections = {
      {"Grid", "Viewer/Grid"}, {"/Grid", "Viewer/Grid"}, {"Grid/Lines", "Viewer/Grid/Lines"}, {"", "Viewer"}};
  for (const auto& [section, path] : sections) {
    // Each call replaces the section and does not nest in the previous one: "/Grid" after "Grid"
    // gives "Viewer/Grid", not "Viewer/Grid/Grid".
    store.SetSection(section);
    EXPECT_EQ(CString(path), store.GetSectionPath()) << section;
    EXPECT_EQ(CString(path), CZAVSettings("Viewer", "Layout", section).GetSectionPath()) << section;
  }
}

TEST(ZavSettingsTest, AnEmptyApplicationIsRefused) {
  // The constructor itself throws, so the store is built inside a lambda that the helper can run
  // and watch.
  EXPECT_TRUE(zav_test::ThrowsInvalidArg([] { CZAVSettings store("", "Shared"); }));
  EXPECT_TRUE(zav_test::ThrowsInvalidArg([] { CZAVSettings store("", "Shared", "Grid"); }));
}

TEST(ZavSettingsTest, ASectionNestsBelowTheApplication) {
  zav_test::TempFolder folder;
  CZAVSettings store("Viewer", "Layout", "/Grid");
  ASSERT_TRUE(store.WriteInt("TransparencyPercent", 50));
  // Each level indents by two spaces: the application by 2, the section by 4 and the key by 6. The
  // element carries its data type as an attribute, which the readers' conversions start from.
  EXPECT_EQ((Lines{kRoot, "  Viewer", "    Grid", "      TransparencyPercent [dt:dt=int] = 50"}), Tree(store, folder));
}

TEST(ZavSettingsTest, TheDocumentOfTheDisplaysCloseDown) {
  zav_test::TempFolder folder;
  CZAVSettings store("Viewer", "Shared");
  DisplaySettingsRecord record{};
  record.toolBarVisible = 1;
  ASSERT_TRUE(store.WriteDisplaySettings(record));
  ASSERT_TRUE(store.WriteInt("TransparencyPercent", 50));
  ASSERT_TRUE(store.WriteDword("TransparencyRGBColor", 255));
  // The address of an int serves as the frame. That works only while the serializer in use does
  // not look inside the frame.
  int frame_storage = 0;
  ASSERT_TRUE(store.WriteBarState(reinterpret_cast<CFrameWnd*>(&frame_storage), ""));

  const Lines tree = Tree(store, folder);
  // The lines are indexed below, so a wrong count has to end the test here. The elements come in
  // the order in which they were written.
  ASSERT_EQ(6u, tree.size()) << ::testing::PrintToString(tree);
  EXPECT_EQ(kRoot, tree[0]);
  EXPECT_EQ("  Viewer", tree[1]);
  // rfind with position 0 can match only at the start, which makes this a prefix test. The base64
  // text is left open here, and the record's bytes are compared further down.
  EXPECT_EQ(0u, tree[2].rfind("    DspSettings [dt:dt=bin.base64] = ", 0)) << tree[2];
  EXPECT_EQ("    TransparencyPercent [dt:dt=int] = 50", tree[3]);
  EXPECT_EQ("    TransparencyRGBColor [dt:dt=ui4] = 255", tree[4]);
  EXPECT_EQ(0u, tree[5].rfind("    BarState [dt:dt=bin.base64] = ", 0)) << tree[5];

  // The record's bytes, its placement's length set to 44.
  const auto expected = Zav::settings::ToStoredBytes(record);
  // The file is read back through CXMLSettings, which takes the section and the key separately, so
  // the check does not lean on the display record reader of CZAVSettings.
  CXMLSettings reread;
  ASSERT_TRUE(reread.Load(folder.Path(store.GetFileName().GetString()).c_str()));
  BYTE stored[64] = {};
  UINT count = 0;
  ASSERT_TRUE(reread.ReadBinary("Viewer", "DspSettings", 64, stored, count));
  ASSERT_EQ(64u, count);
  EXPECT_EQ(0, std::memcmp(expected.data(), stored, 64));
  // The record was written with a length of 0, so this 44 was put there on the way into the store.
  EXPECT_EQ(44, stored[0]);
}

// One row of the conversion table: write stores something under the key "k" and check reads it
// back as other types. Both are plain function pointers, so the lambdas in the table cannot
// capture anything.
struct ConversionCase {
  const char* fault;
  void (*write)(CZAVSettings&);
  void (*check)(CZAVSettings&);
};

// Found by GoogleTest through the argument's type, so a failing case is shown by its text and not
// as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.fault; }

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, ReadsConvertToTheTypeAskedFor) {
  CZAVSettings store("Viewer", "Layout");
  // An ASSERT that fails inside write leaves only that lambda, so check runs all the same and may
  // add failures that merely follow from the first.
  GetParam().write(store);
  GetParam().check(store);
}

// Each case runs as a test of its own with a new store, so all of them can share the key "k".
INSTANTIATE_TEST_SUITE_P(
    Table, ConversionTest,
    ::testing::Values(
        ConversionCase{"long read as double",
                       [](CZAVSettings& s) { ASSERT_TRUE(s.WriteLong("k", 7)); },
                       [](CZAVSettings& s) {
                         double value = 0;
                         // The element is marked as an integer, and the reader converts it to the
                         // type of its variable.
                         ASSERT_TRUE(s.ReadDouble("k", value));
                         EXPECT_EQ(7.0, value);
                       }},
        ConversionCase{"text is no int, and the getter gives its default",
                       [](CZAVSettings& s) { ASSERT_TRUE(s.WriteString("k", "abc")); },
                       [](CZAVSettings& s) {
                         int value = 5;
                         // A reader that fails leaves the variable at 5, while the getter after it
                         // puts in its default of 9. Both return false.
                         EXPECT_FALSE(s.ReadInt("k", value));
                         EXPECT_EQ(5, value);
                         EXPECT_FALSE(s.GetInt("k", value, 9));
                         EXPECT_EQ(9, value);
                         EXPECT_FALSE(s.ReadInt("k", value)) << "the getter stored its default";
                       }},
        ConversionCase{"dword maximum is no long, but a uint",
                       [](CZAVSettings& s) { ASSERT_TRUE(s.WriteDword("k", 4294967295u)); },
                       [](CZAVSettings& s) {
                         LONG as_long = 3;
                         // 4294967295 lies above the largest LONG, 2147483647. The read fails
                         // instead of wrapping round to -1, while a UINT holds the number.
                         EXPECT_FALSE(s.ReadLong("k", as_long));
                         EXPECT_EQ(3, as_long);
                         UINT as_uint = 0;
                         ASSERT_TRUE(s.ReadUint("k", as_uint));
                         EXPECT_EQ(4294967295u, as_uint);
                       }},
        ConversionCase{"true reads as -1",
                       [](CZAVSettings& s) { ASSERT_TRUE(s.WriteBool("k", true)); },
                       [](CZAVSettings& s) {
                         int value = 0;
                         ASSERT_TRUE(s.ReadInt("k", value));
                         // Automation represents true as -1, and that is the number an integer
                         // reader gets. Code comparing a stored flag with 1 would miss it.
                         EXPECT_EQ(-1, value);
                         bool flag = false;
                         ASSERT_TRUE(s.ReadBool("k", flag));
                         EXPECT_TRUE(flag);
                       }},
        ConversionCase{"a number reads as a flag",
                       [](CZAVSettings& s) { ASSERT_TRUE(s.WriteInt("k", 2)); },
                       [](CZAVSettings& s) {
                         bool flag = false;
                         ASSERT_TRUE(s.ReadBool("k", flag));
                         // Any number other than zero counts as true, so 2 does too.
                         EXPECT_TRUE(flag);
                       }},
        ConversionCase{"a real rounds half to even",
                       [](CZAVSettings& s) { ASSERT_TRUE(s.WriteDouble("k", 2.5)); },
                       [](CZAVSettings& s) {
                         BYTE value = 0;
                         ASSERT_TRUE(s.ReadByte("k", value));
                         // 2.5 lies midway between 2 and 3, and the even neighbour wins. Rounding
                         // halves upwards would give 3.
                         EXPECT_EQ(2, value);
                       }},
        ConversionCase{"out of a byte's range",
                       [](CZAVSettings& s) { ASSERT_TRUE(s.WriteInt("k", 300)); },
                       [](CZAVSettings& s) {
                         BYTE value = 7;
                         // 300 fits neither a BYTE, which ends at 255, nor a signed char, which
                         // ends at 127, so both reads fail without cutting the number down. A WORD
                         // has room for it.
                         EXPECT_FALSE(s.ReadByte("k", value));
                         EXPECT_EQ(7, value);
                         char c = 1;
                         EXPECT_FALSE(s.ReadChar("k", c));
                         WORD word = 0;
                         ASSERT_TRUE(s.ReadWord("k", word));
                         EXPECT_EQ(300, word);
                       }},
        ConversionCase{"numeric text reads as a number",
                       [](CZAVSettings& s) { ASSERT_TRUE(s.WriteString("k", " 42 ")); },
                       [](CZAVSettings& s) {
                         DWORD value = 0;
                         // The spaces around the digits do not stop the conversion.
                         ASSERT_TRUE(s.ReadDword("k", value));
                         EXPECT_EQ(42u, value);
                       }},
        ConversionCase{"bytes are no number",
                       [](CZAVSettings& s) {
                         const BYTE b[] = {1};
                         ASSERT_TRUE(s.WriteBinary("k", b, 1));
                       },
                       [](CZAVSettings& s) {
                         float value = 1.5f;
                         // A value stored as binary is not interpreted as a number, even when it
                         // is a single byte.
                         EXPECT_FALSE(s.ReadFloat("k", value));
                         EXPECT_EQ(1.5f, value);
                       }},
        ConversionCase{"a missing key, getters included",
                       [](CZAVSettings&) {},
                       [](CZAVSettings& s) {
                         CString text = "mine";
                         EXPECT_FALSE(s.ReadString("k", text));
                         // The three ways to ask for a missing key side by side: ReadString and
                         // ReadStdString keep the caller's text, and GetString replaces it with
                         // the default.
                         EXPECT_EQ(CString("mine"), text);
                         EXPECT_FALSE(s.GetString("k", text, "default"));
                         EXPECT_EQ(CString("default"), text);
                         std::string utf8 = "keep";
                         EXPECT_FALSE(s.ReadStdString("k", utf8));
                         EXPECT_EQ("keep", utf8);
                       }}));

TEST(ZavSettingsTest, ByteArraysStoreTheirCountBeside) {
  zav_test::TempFolder folder;
  CZAVSettings store("Viewer", "Layout");
  CByteArray bytes;
  bytes.Add(1);
  bytes.Add(2);
  ASSERT_TRUE(store.WriteByteArray("Palette", bytes));
  const Lines tree = Tree(store, folder);
  EXPECT_EQ((Lines{kRoot, "  Viewer", "    Palette-size_of_bytearray [dt:dt=int] = 2",
                   "    Palette [dt:dt=bin.base64] = AQI="}),
            tree);
  CByteArray back;
  ASSERT_TRUE(store.ReadByteArray("Palette", back));
  ASSERT_EQ(2, back.GetSize());
  EXPECT_EQ(2, back[1]);
}

TEST(ZavSettingsTest, AByteArrayTakesItsCountFromTheCountElement) {
  CZAVSettings store("Viewer", "Layout");
  const BYTE four[] = {9, 8, 7, 6};
  // WriteBinary stores the bytes alone, without the count element that WriteByteArray adds.
  ASSERT_TRUE(store.WriteBinary("Palette", four, 4));
  CByteArray bytes;
  bytes.Add(5);
  EXPECT_FALSE(store.ReadByteArray("Palette", bytes)) << "no count element";
  // The 5 put in beforehand is gone: a failed read empties the array.
  EXPECT_EQ(0, bytes.GetSize());

  // The key is spelled with spaces here and still reaches the element that ReadByteArray looks
  // for.
  ASSERT_TRUE(store.WriteInt("Palette-size of bytearray", 10));
  ASSERT_TRUE(store.ReadByteArray("Palette", bytes));
  ASSERT_EQ(10, bytes.GetSize());
  // The count decides the size and not the data: a count of 10 over four bytes gives those four
  // followed by six zeros.
  EXPECT_EQ((std::vector<BYTE>{9, 8, 7, 6, 0, 0, 0, 0, 0, 0}), std::vector<BYTE>(bytes.GetData(), bytes.GetData() + 10));

  ASSERT_TRUE(store.WriteInt("Palette-size of bytearray", 2));
  ASSERT_TRUE(store.ReadByteArray("Palette", bytes));
  // A count below the stored length cuts the array: 2 keeps 9 and 8 and drops the rest.
  EXPECT_EQ((std::vector<BYTE>{9, 8}), std::vector<BYTE>(bytes.GetData(), bytes.GetData() + 2));

  ASSERT_TRUE(store.WriteInt("Palette-size of bytearray", -3));
  EXPECT_FALSE(store.ReadByteArray("Palette", bytes)) << "a negative count";
  EXPECT_EQ(0, bytes.GetSize());
}

TEST(ZavSettingsTest, WindowPlacementLengthIs44EitherWay) {
  CZAVSettings store("Viewer", "Layout");
  WINDOWPLACEMENT missing{};
  // Marks the record so that the failed read can be seen to set the length and leave the other
  // fields alone.
  missing.showCmd = 3;
  EXPECT_FALSE(store.ReadWindowPlacement(missing));
  EXPECT_EQ(44u, missing.length);
  EXPECT_EQ(3u, missing.showCmd);

  WINDOWPLACEMENT record{};
  record.showCmd = 1;
  record.rcNormalPosition = {10, 20, 300, 400};
  ASSERT_TRUE(store.WriteWindowPlacement(record));
  WINDOWPLACEMENT back{};
  ASSERT_TRUE(store.ReadWindowPlacement(back));
  EXPECT_EQ(44u, back.length);
  EXPECT_EQ(400, back.rcNormalPosition.bottom);

  // A shorter stored value overwrites only its own bytes.
  const BYTE eight[8] = {44, 0, 0, 0, 2, 0, 0, 0};
  ASSERT_TRUE(store.WriteBinary("WindowPlacement", eight, 8));
  ASSERT_TRUE(store.ReadWindowPlacement(back));
  EXPECT_EQ(44u, back.length);
  EXPECT_EQ(2u, back.flags);
  // The 400 is left over from the earlier read into back, as the eight bytes stop well before the
  // rectangle.
  EXPECT_EQ(400, back.rcNormalPosition.bottom);
}

TEST(ZavSettingsTest, DisplayRecordRoundTrips) {
  CZAVSettings store("Viewer", "Layout");
  DisplaySettingsRecord record{};
  record.alwaysOnTop = 1;
  record.refreshRate = 2.5f;
  ASSERT_TRUE(store.WriteDisplaySettings(record));
  DisplaySettingsRecord back{};
  ASSERT_TRUE(store.ReadDisplaySettings(back));
  // The test never sets the length, so it comes from the store.
  EXPECT_EQ(44u, back.windowPlacement.length);
  EXPECT_EQ(1, back.alwaysOnTop);
  EXPECT_EQ(2.5f, back.refreshRate);
}

// A framework whose frames keep their layouts as bar entries.
class FakeDockStates : public Zav::settings::IDockStateSerializer {
 public:
  // Installs itself for the whole process and remembers the serializer it replaced. Instances have
  // to end in the reverse order of their creation, or an outdated one would be put back.
  FakeDockStates() : previous_(Zav::settings::SetDockStateSerializer(this)) {}
  ~FakeDockStates() override { Zav::settings::SetDockStateSerializer(previous_); }
  void StoreDockState(CFrameWnd* frame, CArchive& archive) override {
    // A frame without an entry gets an empty one through operator[], so storing an unknown frame
    // writes an empty layout.
    Zav::settings::StoreDockStateEntries(archive, layouts[frame]);
  }
  void LoadDockState(CFrameWnd* frame, CArchive& archive) override {
    // The entries are read in full before the assignment, so an exception from damaged data leaves
    // the frame's earlier layout in place.
    layouts[frame] = Zav::settings::LoadDockStateEntries(archive);
  }
  // Frames serve only as keys here and are never dereferenced, which is why the tests can pass
  // addresses of plain integers.
  std::map<CFrameWnd*, std::vector<Zav::settings::SavedBarEntry>> layouts;

 private:
  Zav::settings::IDockStateSerializer* previous_;
};

TEST(ZavSettingsTest, BarStateTravelsThroughTheFrameworksSerializer) {
  FakeDockStates framework;
  // Two elements give two different addresses, and so two different frames.
  int storage[2] = {};
  CFrameWnd* main_frame = reinterpret_cast<CFrameWnd*>(&storage[0]);
  CFrameWnd* other_frame = reinterpret_cast<CFrameWnd*>(&storage[1]);
  Zav::settings::SavedBarEntry entry;
  entry.barId = 59392;
  entry.dockedIds = {0, 59393};
  framework.layouts[main_frame] = {entry};

  CZAVSettings store("Viewer", "Layout");
  // The name goes in front of "BarState", so "Main" has its own value beside the one that an empty
  // name leads to.
  ASSERT_TRUE(store.WriteBarState(main_frame, "Main"));
  EXPECT_FALSE(store.ReadBarState(other_frame, "Other")) << "nothing under MainBarState's neighbour";
  // Loading into the other frame shows that the layout came out of the store, since the map has
  // nothing for that frame until then.
  ASSERT_TRUE(store.ReadBarState(other_frame, "Main"));
  ASSERT_EQ(1u, framework.layouts[other_frame].size());
  EXPECT_EQ(59392u, framework.layouts[other_frame][0].barId);
  EXPECT_EQ((std::vector<DWORD>{0, 59393}), framework.layouts[other_frame][0].dockedIds);

  EXPECT_FALSE(store.WriteBarState(nullptr, ""));
  // A layout is stored under "Main", so it is the null frame that makes this read fail.
  EXPECT_FALSE(store.ReadBarState(nullptr, "Main"));
}

TEST(ZavSettingsTest, ADamagedBarStateLeavesTheFrameAlone) {
  FakeDockStates framework;
  int storage = 0;
  CFrameWnd* frame = reinterpret_cast<CFrameWnd*>(&storage);
  Zav::settings::SavedBarEntry entry;
  entry.barId = 7;
  framework.layouts[frame] = {entry};

  CZAVSettings store("Viewer", "Layout");
  // The rows get further into the data one after another. The last has version 1 in four bytes and
  // a count of 1 in two, and is refused only at its flag byte.
  const std::vector<std::vector<BYTE>> damaged = {
      {},                                       // nothing at all
      {1, 0, 0},                                // cut inside the version
      {2, 0, 0, 0, 0, 0},                       // an unknown version
      {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0},  // a count the data cannot hold
      {1, 0, 0, 0, 1, 0, 5, 7, 0, 0, 0, 0, 0},  // a flag byte of 5
  };
  for (const auto& bytes : damaged) {
    // Writing succeeds for every row, the empty one included: the store keeps bytes without
    // judging them, and only ReadBarState checks the layout.
    ASSERT_TRUE(store.WriteBinary("BarState", bytes.data(), static_cast<UINT>(bytes.size())));
    EXPECT_FALSE(store.ReadBarState(frame, ""));
    // The frame still has the one entry with id 7 that it was given before the loop.
    ASSERT_EQ(1u, framework.layouts[frame].size());
    EXPECT_EQ(7u, framework.layouts[frame][0].barId);
  }
  ASSERT_TRUE(store.WriteString("BarState", "text"));
  EXPECT_FALSE(store.ReadBarState(frame, "")) << "a text value is no layout";
}

TEST(ZavSettingsTest, TheHeadlessFrameworkStoresAnEmptyLayout) {
  int storage = 0;
  CFrameWnd* frame = reinterpret_cast<CFrameWnd*>(&storage);
  CZAVSettings store("Viewer", "Layout");
  // No FakeDockStates is installed in this test, so the default serializer does the work. What it
  // writes for a frame it also accepts when reading.
  ASSERT_TRUE(store.WriteBarState(frame, ""));
  EXPECT_TRUE(store.ReadBarState(frame, ""));
  const BYTE damaged[] = {9};
  ASSERT_TRUE(store.WriteBinary("BarState", damaged, 1));
  // A single byte cannot hold the version, and the default serializer refuses it too.
  EXPECT_FALSE(store.ReadBarState(frame, ""));
}

TEST(ZavSettingsTest, EveryTypeSurvivesASaveAndALoadByAFreshStore) {
  zav_test::TempFolder folder;
  const CString dir = folder.WindowsPath("").c_str();
  {
    // The inner scope ends this store before the fresh one is made, so the values can come only
    // from the file.
    CZAVSettings store("Viewer", "Shared", "All");
    CByteArray bytes;
    bytes.Add(0);
    bytes.Add(255);
    ASSERT_TRUE(store.WriteBool("bool", true));
    ASSERT_TRUE(store.WriteWord("word", 65535));
    ASSERT_TRUE(store.WriteDword("dword", 4294967295u));
    ASSERT_TRUE(store.WriteByteArray("array", bytes));
    const BYTE block[] = {1, 2, 3};
    ASSERT_TRUE(store.WriteBinary("block", block, 3));
    ASSERT_TRUE(store.WriteString("zstring", "zero-terminated"));
    // One string with everything that XML text makes difficult: a character outside ASCII, the
    // markup characters & and <, and a carriage return, which an XML parser turns into a plain
    // line feed unless it is written as a character reference.
    ASSERT_TRUE(store.WriteString("string", CString("\xC4rger & <Mut>\r\n")));
    // The std::string is UTF-8, with two bytes for each of the last two letters, while the CString
    // above has one byte for its first letter.
    ASSERT_TRUE(store.WriteStdString("std", "gr\xC3\xBC\xC3\x9F"));
    // 0.1 has no exact binary form, so the stored text needs enough digits to lead back to the
    // very same double. 5e-324 below is the smallest double above zero.
    ASSERT_TRUE(store.WriteDouble("double", 0.1));
    ASSERT_TRUE(store.WriteDouble("tiny", 5e-324));
    ASSERT_TRUE(store.WriteFloat("float", 3.4028235e38f));
    // The integers sit at or near the ends of their ranges, where a conversion through too narrow
    // or wrongly signed a type would show.
    ASSERT_TRUE(store.WriteLong("long", INT32_MIN));
    ASSERT_TRUE(store.WriteUint("uint", 4000000000u));
    ASSERT_TRUE(store.WriteInt("int", -12345));
    ASSERT_TRUE(store.WriteChar("char", -128));
    ASSERT_TRUE(store.WriteByte("byte", 200));
    WINDOWPLACEMENT placement{};
    placement.ptMaxPosition = {-1, -1};
    ASSERT_TRUE(store.WriteWindowPlacement(placement));
    DisplaySettingsRecord record{};
    record.refreshRate = 0.25f;
    ASSERT_TRUE(store.WriteDisplaySettings(record));
    ASSERT_TRUE(store.Save(dir));
  }
  // The same three names lead to the same file and the same section.
  CZAVSettings fresh("Viewer", "Shared", "All");
  ASSERT_TRUE(fresh.Load(dir));
  bool flag = false;
  WORD word = 0;
  DWORD dword = 0;
  CByteArray bytes;
  BYTE block[3] = {};
  CString zstring, string;
  std::string std_text;
  double real = 0, tiny = 0;
  float single = 0;
  LONG long_value = 0;
  UINT uint_value = 0;
  int int_value = 0;
  char char_value = 0;
  BYTE byte_value = 0;
  WINDOWPLACEMENT placement{};
  DisplaySettingsRecord record{};
  ASSERT_TRUE(fresh.ReadBool("bool", flag));
  ASSERT_TRUE(fresh.ReadWord("word", word));
  ASSERT_TRUE(fresh.ReadDword("dword", dword));
  ASSERT_TRUE(fresh.ReadByteArray("array", bytes));
  ASSERT_TRUE(fresh.ReadBinary("block", block, 3));
  ASSERT_TRUE(fresh.ReadString("zstring", zstring));
  ASSERT_TRUE(fresh.ReadString("string", string));
  ASSERT_TRUE(fresh.ReadStdString("std", std_text));
  ASSERT_TRUE(fresh.ReadDouble("double", real));
  ASSERT_TRUE(fresh.ReadDouble("tiny", tiny));
  ASSERT_TRUE(fresh.ReadFloat("float", single));
  ASSERT_TRUE(fresh.ReadLong("long", long_value));
  ASSERT_TRUE(fresh.ReadUint("uint", uint_value));
  ASSERT_TRUE(fresh.ReadInt("int", int_value));
  ASSERT_TRUE(fresh.ReadChar("char", char_value));
  ASSERT_TRUE(fresh.ReadByte("byte", byte_value));
  ASSERT_TRUE(fresh.ReadWindowPlacement(placement));
  ASSERT_TRUE(fresh.ReadDisplaySettings(record));
  EXPECT_TRUE(flag);
  EXPECT_EQ(65535, word);
  EXPECT_EQ(4294967295u, dword);
  ASSERT_EQ(2, bytes.GetSize());
  EXPECT_EQ(255, bytes[1]);
  EXPECT_EQ(3, block[2]);
  EXPECT_EQ(CString("zero-terminated"), zstring);
  EXPECT_EQ(CString("\xC4rger & <Mut>\r\n"), string);
  EXPECT_EQ("gr\xC3\xBC\xC3\x9F", std_text);
  // Compared exactly and not within a tolerance, because saving and loading must not lose the last
  // digit.
  EXPECT_EQ(0.1, real);
  EXPECT_EQ(5e-324, tiny);
  EXPECT_EQ(3.4028235e38f, single);
  EXPECT_EQ(INT32_MIN, long_value);
  EXPECT_EQ(4000000000u, uint_value);
  EXPECT_EQ(-12345, int_value);
  EXPECT_EQ(-128, char_value);
  EXPECT_EQ(200, byte_value);
  EXPECT_EQ(-1, placement.ptMaxPosition.x);
  EXPECT_EQ(0.25f, record.refreshRate);
}

TEST(ZavSettingsTest, LoadingAndSavingByName) {
  zav_test::TempFolder folder;
  const CString dir = folder.WindowsPath("").c_str();
  CZAVSettings store("Viewer", "Layout");
  EXPECT_FALSE(store.Load(dir)) << "no file yet";
  // A store without any value has no root element yet, so there is nothing to save and no file is
  // made.
  EXPECT_FALSE(store.Save(dir)) << "nothing written: no root to save";
  ASSERT_TRUE(store.WriteInt("n", 1));
  CString path;
  ASSERT_TRUE(store.Save(dir, FALSE, &path));
  EXPECT_EQ(dir + "\\Settings.Viewer.Layout.xml", path);
  // Save adds the extension to the name it is given: "Backup" becomes the "Backup.xml" that is
  // loaded below.
  ASSERT_TRUE(store.Save(dir, "Backup"));
  ASSERT_TRUE(store.Save(dir, "Pretty", TRUE));
  // The final TRUE changes how the document is written; this looks for the standalone mark in its
  // declaration.
  EXPECT_NE(std::string::npos, folder.Read("Pretty.xml").find("standalone=\"yes\""));

  CZAVSettings other("Viewer", "Layout");
  ASSERT_TRUE(other.Load(dir, "Backup.xml"));
  int value = 0;
  ASSERT_TRUE(other.ReadInt("n", value));
  EXPECT_EQ(1, value);
  ASSERT_TRUE(other.Load(dir, "Pretty.xml"));
  ASSERT_TRUE(other.ReadInt("n", value));
  // Load takes the name as it stands, so a name that was passed to Save needs ".xml" added before
  // it can be loaded.
  EXPECT_FALSE(other.Load(dir, "Backup")) << "no extension is added";
  // The value read a moment ago is gone, so a caller that wants to keep its settings must not try
  // out a file on the same store.
  EXPECT_FALSE(other.ReadInt("n", value)) << "a failed load leaves the store empty";
}

TEST(ZavSettingsTest, DestructionDoesNotSaveAndAFailedSaveKeepsTheDocument) {
  zav_test::TempFolder folder;
  const CString dir = folder.WindowsPath("").c_str();
  {
    CZAVSettings store("Viewer", "Layout");
    ASSERT_TRUE(store.WriteInt("n", 1));
    ASSERT_TRUE(store.Save(dir));
    ASSERT_TRUE(store.WriteInt("n", 2));
    // The folder does not exist, and saving does not create it.
    EXPECT_FALSE(store.Save(dir + "\\missing"));
    int value = 0;
    ASSERT_TRUE(store.ReadInt("n", value));
    // The failed save leaves the newer value in memory, so the caller can save again elsewhere.
    EXPECT_EQ(2, value);
  }
  CZAVSettings fresh("Viewer", "Layout");
  ASSERT_TRUE(fresh.Load(dir));
  int value = 0;
  ASSERT_TRUE(fresh.ReadInt("n", value));
  // The file still holds the 1 of the last successful save, while memory held 2 when the store
  // went away.
  EXPECT_EQ(1, value) << "the destructor saved";
}

// An XML settings file the user keeps as a link (into a synced folder, in
// the folder itself, or in a chain) stays one: a save writes where it leads,
// with the temporary file there, and a fresh store loads it through the
// link. A link that leads nowhere or in a loop loads nothing and is never
// saved over, and nothing is made where it leads.
TEST(ZavSettingsTest, AFileKeptAsALinkStaysOneAndALinkThatLeadsNowhereIsNotSavedOver) {
  zav_test::TempFolder folder;
  const CString dir = folder.WindowsPath("settings").c_str();
  std::filesystem::create_directories(folder.Path("settings"));
  std::filesystem::create_directories(folder.Path("synced"));
  const std::string file = folder.Path("settings/Settings.Viewer.Layout.xml");
  {
    CZAVSettings first("Viewer", "Layout");
    ASSERT_TRUE(first.WriteInt("n", 1));
    ASSERT_TRUE(first.Save(folder.WindowsPath("synced").c_str()));
  }
  // An "@" at the start is replaced below by the folder's own path, which is known only at run
  // time.
  const char* layouts[][2] = {
      {"relative link to another folder", "../synced/Settings.Viewer.Layout.xml"},
      {"absolute link", "@/synced/Settings.Viewer.Layout.xml"},
      {"chain of links", "hop"},
  };
  // The number currently in the synced file. Every round expects it, writes the next one and
  // leaves that for the following round, so it goes from 1 to 4.
  int n = 1;
  for (const auto& [what, text] : layouts) {
    SCOPED_TRACE(what);
    // Removing a symbolic link deletes the link and not the file it leads to, so the synced file
    // lives through all rounds.
    std::filesystem::remove(file);
    std::filesystem::remove(folder.Path("settings/hop"));
    std::string link = text[0] == '@' ? folder.Path("") + (text + 1) : std::string(text);
    // Makes the chain: the settings file links to "hop", and "hop" links to the synced file.
    if (link == "hop") std::filesystem::create_symlink(folder.Path("synced/Settings.Viewer.Layout.xml"), folder.Path("settings/hop"));
    std::filesystem::create_symlink(link, file);
    // The watches start after the links are in place, so they record only what the store does.
    zav_test::FolderWatch near(folder.Path("settings"));
    zav_test::FolderWatch far(folder.Path("synced"));

    CZAVSettings store("Viewer", "Layout");
    ASSERT_TRUE(store.Load(dir)) << "read through the link";
    int value = 0;
    ASSERT_TRUE(store.ReadInt("n", value));
    EXPECT_EQ(n, value);
    ASSERT_TRUE(store.WriteInt("n", ++n));
    ASSERT_TRUE(store.Save(dir));

    // read_symlink gives the text of the link without resolving it, so even a relative link has to
    // keep its exact wording.
    EXPECT_EQ(link, std::filesystem::read_symlink(file).string()) << "the link stays";
    EXPECT_TRUE(near.Names().empty()) << "nothing made beside the link";
    const std::vector<std::string> saved = far.Names();
    // Two entries, in this order: a temporary name built from the file's own, of which only the
    // start is compared, and then the file itself.
    ASSERT_EQ(2u, saved.size());
    EXPECT_EQ(0u, saved[0].rfind("+Settings.Viewer.Layout.xml.~", 0)) << saved[0];
    EXPECT_EQ(">Settings.Viewer.Layout.xml", saved[1]);
    CZAVSettings fresh("Viewer", "Layout");
    // Loads straight from the target's folder, past the link, to prove that the new number really
    // arrived there.
    ASSERT_TRUE(fresh.Load(folder.WindowsPath("synced").c_str()));
    ASSERT_TRUE(fresh.ReadInt("n", value));
    EXPECT_EQ(n, value);
  }

  // The links fail in different ways: the first lacks even the folder, the second has the folder
  // but no file, and the third leads back to itself.
  const std::pair<const char*, std::string> refused[] = {
      {"a link that leads nowhere", folder.Path("gone/Settings.Viewer.Layout.xml")},
      {"a link to a file that is not there", "../synced/missing.xml"},
      {"a link to itself", "Settings.Viewer.Layout.xml"},
  };
  for (const auto& [what, text] : refused) {
    SCOPED_TRACE(what);
    std::filesystem::remove(file);
    std::filesystem::create_symlink(text, file);
    CZAVSettings store("Viewer", "Layout");
    EXPECT_FALSE(store.Load(dir));
    // Gives the document a root, so the save below is refused because of the link and not for want
    // of content.
    ASSERT_TRUE(store.WriteInt("n", 99));
    EXPECT_FALSE(store.Save(dir)) << "never a fresh file in the user's place";
    EXPECT_EQ(text, std::filesystem::read_symlink(file).string());
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path("gone")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("synced/missing.xml")));
}

TEST(ZavSettingsTest, TwoStoresOnOneFileAndDeleteSection) {
  zav_test::TempFolder folder;
  const CString dir = folder.WindowsPath("").c_str();
  CZAVSettings grid("Viewer", "Layout", "Grid");
  CZAVSettings colours("Viewer", "Layout", "Colours");
  ASSERT_TRUE(grid.WriteInt("n", 1));
  ASSERT_TRUE(grid.Save(dir));
  // A save writes the store's whole document. Without this load, the save below would replace the
  // file with the Colours section alone and lose Grid.
  ASSERT_TRUE(colours.Load(dir));
  ASSERT_TRUE(colours.WriteInt("c", 2));
  ASSERT_TRUE(colours.Save(dir));  // the later save holds both sections
  EXPECT_EQ((Lines{kRoot, "  Viewer", "    Grid", "      n [dt:dt=int] = 1", "    Colours",
                   "      c [dt:dt=int] = 2"}),
            zav_test::TreeLinesOfFile(folder.Path("Settings.Viewer.Layout.xml")));

  // The path counts from the application down, not from the store's own section. The deletion is
  // made in memory and reaches the file when Tree saves.
  colours.DeleteSection("Viewer/Grid");  // whatever the store's own section
  EXPECT_EQ((Lines{kRoot, "  Viewer", "    Colours", "      c [dt:dt=int] = 2"}), Tree(colours, folder));
}

TEST(ZavSettingsTest, AKeyThatWouldLeaveItsSectionFailsAlone) {
  CZAVSettings store("Viewer", "Layout", "Grid");
  ASSERT_TRUE(store.WriteInt("n", 1));
  EXPECT_FALSE(store.WriteInt("../n", 2));
  EXPECT_FALSE(store.WriteInt("/n", 2));
  int value = 0;
  // This path would come back to an element that exists, and it still fails: stepping out of the
  // section is refused wherever the path ends.
  EXPECT_FALSE(store.ReadInt("../Grid/n", value));
  ASSERT_TRUE(store.ReadInt("n", value));
  // The refused writes changed nothing, and the store goes on working after them.
  EXPECT_EQ(1, value);
  // The missing "Sub" level is created on the way, and its "n" is separate from the one directly
  // in the section.
  ASSERT_TRUE(store.WriteInt("Sub/n", 3)) << "a key may reach deeper";
  ASSERT_TRUE(store.ReadInt("Sub/n", value));
  EXPECT_EQ(3, value);
}

}  // namespace
