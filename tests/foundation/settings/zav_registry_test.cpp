// The registry store against the raw hive: which key it opens, how each type
// is encoded, the size rules of the readers, stores without a key or with a
// read-only key, and the whole-text and own-root rules.
#include "foundation/settings/zav_registry.h"

#include "foundation/settings/registry_key_path.h"
#include "tests/foundation/settings/registry_settings_fixture.h"

#include <cstring>
#include <string>

namespace {

using zav_test::RawValue;

// Checks CZAVRegistry from two sides: what its typed methods write is looked up with the fixture's
// Raw, which takes root, key path and value name and gives type and bytes, or is read back through
// the store itself. The path builders are checked apart from a store, by comparing strings. Steps
// inside a test build on one another, since later reads use values and variables left by earlier
// ones. Variables are often preset to something the call must change or must leave alone, so that
// both its result and its effect are seen.
class ZavRegistryTest : public zav_test::RegistrySettingsTest {};

// Where product 11, area 2 and the application "Marivane" lead, including the "Settings" key that
// the store adds below the application and that GetSectionPath leaves out.
const char kMarivaneKey[] = "Software\\ZAV\\Sorim\\9.0\\Displays\\Marivane\\Settings";

// Copies the object's bytes as they lie in memory, so the expected bytes of a double or float need
// not be worked out by hand. The caller must pass no more than the object's own size.
std::vector<BYTE> BytesOf(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(bytes, bytes + size);
}

}  // namespace

TEST(RegistryKeyPath, BuildKeyPath) {
  // A null and an empty application or section are separate inputs here, so both fields stay plain
  // pointers that can hold either.
  struct Case {
    const char* application;
    const char* section;
    int product;
    int area;
    const char* path;
  };
  // Products 1, 2 and 11 share the name Sorim and differ in the version, 7.0, 8.0 and 9.0.
  // Products 0, 10 and 12 end at "Software\ZAV". Areas 1 to 8 add a part of their own, while area
  // 9 with product 8 and area 0 with product 9 add none.
  const Case cases[] = {
      {"Marivane", nullptr, 11, 2, "Software\\ZAV\\Sorim\\9.0\\Displays\\Marivane"},
      {"Marivane", "Print", 11, 2, "Software\\ZAV\\Sorim\\9.0\\Displays\\Marivane\\Print"},
      {nullptr, nullptr, 1, 1, "Software\\ZAV\\Sorim\\7.0\\Core"},
      {nullptr, nullptr, 2, 3, "Software\\ZAV\\Sorim\\8.0\\Drivers"},
      {nullptr, nullptr, 3, 4, "Software\\ZAV\\Bramid\\2.0\\Processing"},
      {nullptr, nullptr, 4, 5, "Software\\ZAV\\Brelland\\1.1\\Utilities"},  // single-precision 1.1 still "1.1"
      {nullptr, nullptr, 5, 6, "Software\\ZAV\\Talvorin\\1.0\\Calibration"},
      {nullptr, nullptr, 6, 7, "Software\\ZAV\\PEMLA\\1.0\\Import"},
      {nullptr, nullptr, 7, 8, "Software\\ZAV\\Utilities\\1.0\\Export"},
      {nullptr, nullptr, 8, 9, "Software\\ZAV\\Wrenk\\2.0"},
      {nullptr, nullptr, 9, 0, "Software\\ZAV\\Dravik\\2.0"},
      {nullptr, nullptr, 10, 0, "Software\\ZAV"},
      {nullptr, nullptr, 12, 0, "Software\\ZAV"},
      {nullptr, nullptr, 0, -1, "Software\\ZAV"},
      {"", "Section", 2, 2, "Software\\ZAV\\Sorim\\8.0\\Displays"},          // empty application: no section either
      {nullptr, "Section", 2, 2, "Software\\ZAV\\Sorim\\8.0\\Displays"},
      {"App", "", 2, 2, "Software\\ZAV\\Sorim\\8.0\\Displays\\App"},
  };
  for (const Case& c : cases) {
    // Each result is used up within its own statement, so the test makes no demand on how long a
    // returned path stays valid.
    EXPECT_STREQ(c.path, BuildKeyPath(c.application, c.section, c.product, c.area)) << c.product << "/" << c.area;
  }
  // The product key name is the same path without the leading "Software\" and without an
  // application or section.
  EXPECT_STREQ("ZAV\\Sorim\\9.0\\Displays", BuildProductKeyName(11, 2));
  EXPECT_STREQ("ZAV", BuildProductKeyName(10, 0));
  EXPECT_STREQ("ZAV\\Brelland\\1.1\\Core", BuildProductKeyName(4, 1));
}

// Each block opens its store in a scope of its own, and the key it expects differs from the
// others', so a "probe" left by an earlier block cannot satisfy a later check.
TEST_F(ZavRegistryTest, OpensTheSettingsKeyOfItsNames) {
  {
    CZAVRegistry store("Marivane", 11, 2, HKEY_CURRENT_USER, 0);
    EXPECT_TRUE(store.HasKey());
    EXPECT_TRUE(store.WriteInt("probe", 1));
    EXPECT_TRUE(Raw(HKEY_CURRENT_USER, kMarivaneKey, "probe"));
    // The section path stops at the application, although the value was just found one level
    // deeper, under "Settings".
    EXPECT_STREQ("Software\\ZAV\\Sorim\\9.0\\Displays\\Marivane", store.GetSectionPath());
    EXPECT_STREQ("Marivane", store.GetSectionName());
  }
  {
    CZAVRegistry store(4, 1, HKEY_CURRENT_USER, 0);  // no application: no "\Settings"
    EXPECT_TRUE(store.WriteInt("probe", 1));
    EXPECT_TRUE(Raw(HKEY_CURRENT_USER, "Software\\ZAV\\Brelland\\1.1\\Core", "probe"));
  }
  {
    CZAVRegistry store(10, 0, HKEY_CURRENT_USER, 0);
    EXPECT_TRUE(store.WriteInt("probe", 1));
    EXPECT_TRUE(Raw(HKEY_CURRENT_USER, "Software\\ZAV", "probe"));
  }
  {
    CZAVRegistry store("", "Section", 2, 2, HKEY_CURRENT_USER, 0);  // empty application: "\Settings" all the same
    EXPECT_TRUE(store.WriteInt("probe", 1));
    EXPECT_TRUE(Raw(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\Settings", "probe"));
    // The section name still joins application and section with a backslash: "" and "Section" give
    // "\Section", while the key path above has dropped the section.
    EXPECT_STREQ("\\Section", store.GetSectionName());
  }
  {
    CZAVRegistry store("App", "Sub\\Part", 2, 2, HKEY_CURRENT_USER, 1);  // 32-bit view: the same keys
    EXPECT_TRUE(store.WriteInt("probe", 1));
    // A backslash inside the section makes nested keys, so "Sub\Part" becomes two levels below
    // "App" before "Settings" is added.
    EXPECT_TRUE(Raw(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Sub\\Part\\Settings", "probe"));
    EXPECT_STREQ("App\\Sub\\Part", store.GetSectionName());
  }
  {
    CZAVRegistry store(2, 2, HKEY_CURRENT_USER, 0);
    // Open moves an existing store to the key of the new names. A null application gets no
    // "Settings" key, unlike the empty one passed to the constructor above.
    EXPECT_TRUE(store.Open(nullptr, "Section", 2, 2, HKEY_CURRENT_USER, 0));  // null application: section ignored
    EXPECT_TRUE(store.WriteInt("probe2", 1));
    EXPECT_TRUE(Raw(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays", "probe2"));
  }
}

TEST_F(ZavRegistryTest, TypesAreStoredWithTheirRegistryTypeAndSize) {
  CZAVRegistry store("App", 2, 2, HKEY_CURRENT_USER, 0);
  const std::string key = "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Settings";
  ASSERT_TRUE(store.WriteBool("bool", true));
  ASSERT_TRUE(store.WriteWord("word", 0x1234));
  ASSERT_TRUE(store.WriteDword("dword", 0x12345678u));
  ASSERT_TRUE(store.WriteDouble("double", 1.5));
  ASSERT_TRUE(store.WriteFloat("float", 2.5f));
  ASSERT_TRUE(store.WriteLong("long", -2));
  ASSERT_TRUE(store.WriteUint("uint", 7u));
  ASSERT_TRUE(store.WriteInt("int", -3));
  ASSERT_TRUE(store.WriteChar("char", 'x'));
  ASSERT_TRUE(store.WriteByte("byte", 0xAB));
  ASSERT_TRUE(store.WriteString("string", "abc"));
  ASSERT_TRUE(store.WriteString("cstring", CString("de")));
  const BYTE block[3] = {1, 2, 3};
  ASSERT_TRUE(store.WriteBinary("binary", block, 3));

  // Named copies of the written values, because BytesOf needs an address to read from.
  const double d = 1.5;
  const float f = 2.5f;
  const LONG l = -2;
  const int i = -3;
  struct Case {
    const char* name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  // Only int and uint are stored as REG_DWORD; the dword, like the other numbers, is REG_BINARY.
  // The low byte comes first, so 0x1234 is stored as 34 12. Strings count their terminator, so
  // "abc" takes four bytes.
  const Case cases[] = {
      {"bool", REG_BINARY, {1}},
      {"word", REG_BINARY, {0x34, 0x12}},
      {"dword", REG_BINARY, {0x78, 0x56, 0x34, 0x12}},
      {"double", REG_BINARY, BytesOf(&d, 8)},
      {"float", REG_BINARY, BytesOf(&f, 4)},
      {"long", REG_BINARY, BytesOf(&l, 4)},
      {"uint", REG_DWORD, {7, 0, 0, 0}},
      {"int", REG_DWORD, BytesOf(&i, 4)},
      {"char", REG_BINARY, {'x'}},
      {"byte", REG_BINARY, {0xAB}},
      {"string", REG_SZ, {'a', 'b', 'c', 0}},
      {"cstring", REG_SZ, {'d', 'e', 0}},
      {"binary", REG_BINARY, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const std::optional<RawValue> raw = Raw(HKEY_CURRENT_USER, key, c.name);
    // Must stop the test when the value is missing, since the next lines look inside the optional.
    ASSERT_TRUE(raw) << c.name;
    EXPECT_EQ(c.type, raw->type) << c.name;
    EXPECT_EQ(c.bytes, raw->bytes) << c.name;
  }
}

TEST_F(ZavRegistryTest, ValuesReadBackWithTheirOwnReaders) {
  CZAVRegistry store("App", 2, 2, HKEY_CURRENT_USER, 0);
  ASSERT_TRUE(store.WriteBool("bool", true));
  ASSERT_TRUE(store.WriteWord("word", 0xBEEF));
  ASSERT_TRUE(store.WriteDouble("double", -1.25e300));
  ASSERT_TRUE(store.WriteFloat("float", 3.5f));
  ASSERT_TRUE(store.WriteChar("char", -5));
  ASSERT_TRUE(store.WriteUint("uint", 0xFFFFFFFFu));
  ASSERT_TRUE(store.WriteString("string", "text"));

  // Every variable starts with a value other than the one expected, so a reader that reports
  // success without storing anything is noticed.
  bool b = false;
  WORD w = 0;
  double d = 0;
  float f = 0;
  char c = 0;
  UINT u = 0;
  CString s;
  EXPECT_TRUE(store.ReadBool("bool", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(store.ReadWord("word", w));
  EXPECT_EQ(0xBEEF, w);
  EXPECT_TRUE(store.ReadDouble("double", d));
  // Exact equality is right here: the eight bytes are stored as they are, with no detour through
  // decimal text.
  EXPECT_EQ(-1.25e300, d);
  EXPECT_TRUE(store.ReadFloat("float", f));
  EXPECT_EQ(3.5f, f);
  EXPECT_TRUE(store.ReadChar("char", c));
  EXPECT_EQ(-5, c);
  EXPECT_TRUE(store.ReadUint("uint", u));
  EXPECT_EQ(0xFFFFFFFFu, u);
  EXPECT_TRUE(store.ReadString("string", s));
  EXPECT_STREQ("text", s);

  // A byte other than 0 or 1 reads as true.
  ASSERT_TRUE(store.WriteByte("two", 2));
  // The earlier read left b true, so it has to be cleared for the next check to show anything.
  b = false;
  EXPECT_TRUE(store.ReadBool("two", b));
  EXPECT_TRUE(b);
}

// The readers go by the stored size and not by the registry type: ReadLong accepts the REG_DWORD
// of WriteInt, although WriteLong itself stores REG_BINARY.
TEST_F(ZavRegistryTest, ReadersTakeShorterValuesPartlyAndRefuseLongerOnes) {
  CZAVRegistry store("App", 2, 2, HKEY_CURRENT_USER, 0);
  // Same 4 bytes: WriteInt then ReadLong; WriteDword then ReadInt.
  ASSERT_TRUE(store.WriteInt("int", -123456));
  LONG l = 0;
  EXPECT_TRUE(store.ReadLong("int", l));
  EXPECT_EQ(-123456, l);
  ASSERT_TRUE(store.WriteDword("dword", 0x01020304u));
  int i = 0;
  EXPECT_TRUE(store.ReadInt("dword", i));
  EXPECT_EQ(0x01020304, i);

  // Shorter: only the low byte changes.
  ASSERT_TRUE(store.WriteBool("bool", true));
  // Four different bytes make a partial read visible. The one stored byte, 01, replaces the lowest
  // byte, 44, and the upper three stay: 0x11223344 becomes 0x11223301.
  i = 0x11223344;
  EXPECT_TRUE(store.ReadInt("bool", i));
  EXPECT_EQ(0x11223301, i);

  // Longer: refused, the variable untouched.
  ASSERT_TRUE(store.WriteDouble("double", 1.0));
  i = 42;
  EXPECT_FALSE(store.ReadInt("double", i));
  EXPECT_EQ(42, i);
  WORD w = 9;
  // The int holds four bytes and a WORD has room for two, so nothing is copied, not even the low
  // half.
  EXPECT_FALSE(store.ReadWord("int", w));
  EXPECT_EQ(9, w);

  BYTE buffer[4] = {9, 9, 9, 9};
  // The size passed is the buffer's capacity, not the length expected: a one-byte value succeeds
  // and leaves the other three bytes at 9.
  EXPECT_TRUE(store.ReadBinary("bool", buffer, 4));
  EXPECT_EQ(1, buffer[0]);
  EXPECT_EQ(9, buffer[1]);
  EXPECT_FALSE(store.ReadBinary("double", buffer, 4));
}

TEST_F(ZavRegistryTest, ByteArraysAreACountAndTheBytes) {
  CZAVRegistry store("App", 2, 2, HKEY_CURRENT_USER, 0);
  const std::string key = "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Settings";
  CByteArray bytes;
  for (BYTE b : {5, 6, 7}) bytes.Add(b);
  ASSERT_TRUE(store.WriteByteArray("Colors", bytes));

  // One array makes two values, the bytes under the given name and their number under that name
  // with "-size of bytearray" added. Code that renames or deletes an array has to handle both.
  const std::optional<RawValue> count = Raw(HKEY_CURRENT_USER, key, "Colors-size of bytearray");
  ASSERT_TRUE(count);
  EXPECT_EQ(REG_DWORD, count->type);
  // The extra parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ((std::vector<BYTE>{3, 0, 0, 0}), count->bytes);
  const std::optional<RawValue> data = Raw(HKEY_CURRENT_USER, key, "Colors");
  ASSERT_TRUE(data);
  EXPECT_EQ(REG_BINARY, data->type);
  EXPECT_EQ((std::vector<BYTE>{5, 6, 7}), data->bytes);

  CByteArray back;
  EXPECT_TRUE(store.ReadByteArray("Colors", back));
  ASSERT_EQ(3, back.GetSize());
  EXPECT_EQ(7, back[2]);

  // No count: empty and false, even with the bytes present.
  CByteArray missing;
  // An element put in beforehand shows that a failed read empties the array, where the scalar
  // readers leave their variable as it was.
  missing.Add(1);
  ASSERT_TRUE(store.DeleteValue("Colors-size of bytearray"));
  EXPECT_FALSE(store.ReadByteArray("Colors", missing));
  EXPECT_EQ(0, missing.GetSize());

  // A damaged (negative) count is refused, not allocated.
  ASSERT_TRUE(store.WriteInt("Colors-size of bytearray", -5));
  EXPECT_FALSE(store.ReadByteArray("Colors", missing));
  EXPECT_EQ(0, missing.GetSize());

  CByteArray empty;
  ASSERT_TRUE(store.WriteByteArray("Empty", empty));
  // A stored count of 0 is a success, which tells an empty array from a missing one. back still
  // holds three elements from the read above, so size 0 proves it was emptied.
  EXPECT_TRUE(store.ReadByteArray("Empty", back));
  EXPECT_EQ(0, back.GetSize());
}

TEST_F(ZavRegistryTest, WindowPlacementAndDisplayRecords) {
  CZAVRegistry store("App", 2, 2, HKEY_CURRENT_USER, 0);
  const std::string key = "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Settings";

  // Missing values: false, and the length field is 44 all the same.
  WINDOWPLACEMENT placement{};
  EXPECT_FALSE(store.ReadWindowPlacement(placement));
  // 44 is the size of a WINDOWPLACEMENT: three 4-byte fields, two points of 8 bytes and a
  // rectangle of 16, or 12 + 16 + 16.
  EXPECT_EQ(44u, placement.length);
  DisplaySettingsRecord display{};
  EXPECT_FALSE(store.ReadDisplaySettings(display));
  EXPECT_EQ(44u, display.windowPlacement.length);

  placement = WINDOWPLACEMENT{};
  placement.length = 0;
  placement.showCmd = 3;
  placement.rcNormalPosition = {10, 20, 300, 400};
  ASSERT_TRUE(store.WriteWindowPlacement(placement));
  const std::optional<RawValue> window = Raw(HKEY_CURRENT_USER, key, "Window");
  ASSERT_TRUE(window);
  EXPECT_EQ(REG_BINARY, window->type);
  ASSERT_EQ(44u, window->bytes.size());
  EXPECT_EQ(44, window->bytes[0]);  // the length field is set by the writer

  WINDOWPLACEMENT back{};
  EXPECT_TRUE(store.ReadWindowPlacement(back));
  EXPECT_EQ(44u, back.length);
  EXPECT_EQ(3u, back.showCmd);
  EXPECT_EQ(400, back.rcNormalPosition.bottom);

  display = DisplaySettingsRecord{};
  display.toolBarVisible = 1;
  display.alwaysOnTop = 1;
  display.refreshRate = 2.5f;
  ASSERT_TRUE(store.WriteDisplaySettings(display));
  const std::optional<RawValue> stored = Raw(HKEY_CURRENT_USER, key, "Display Registry Settings");
  ASSERT_TRUE(stored);
  EXPECT_EQ(REG_BINARY, stored->type);
  // The record is the 44 bytes of the placement followed by 20 bytes of display fields.
  ASSERT_EQ(64u, stored->bytes.size());
  // The test left the placement's length at 0, so the 44 comes from the writer, as it does for the
  // plain placement.
  EXPECT_EQ(44, stored->bytes[0]);

  DisplaySettingsRecord display_back{};
  EXPECT_TRUE(store.ReadDisplaySettings(display_back));
  EXPECT_EQ(44u, display_back.windowPlacement.length);
  EXPECT_EQ(1, display_back.toolBarVisible);
  EXPECT_EQ(1, display_back.alwaysOnTop);
  EXPECT_EQ(2.5f, display_back.refreshRate);

  // A longer "Window" value is refused.
  const std::vector<BYTE> longer(48, 1);
  // WriteBinary reaches the same value as WriteWindowPlacement because both use the name "Window".
  // 48 bytes are four more than the record holds.
  ASSERT_TRUE(store.WriteBinary("Window", longer.data(), 48));
  back.showCmd = 77;
  EXPECT_FALSE(store.ReadWindowPlacement(back));
  EXPECT_EQ(77u, back.showCmd);
}

TEST_F(ZavRegistryTest, StringsOfAnyLengthReadBackWhole) {
  CZAVRegistry store("App", 2, 2, HKEY_CURRENT_USER, 0);
  for (int length : {0, 259, 260, 300, 5000}) {
    // The fill letter depends on the length, giving 'z' for 259, 'a' for 260 and 'o' for 300, so
    // text left from the previous round in the same value cannot pass for the new one.
    const CString text(static_cast<char>('a' + length % 26), length);
    ASSERT_TRUE(store.WriteString("path", text)) << length;
    // For length 0 the reader has to replace "old" with empty text, not merely return true.
    CString back("old");
    EXPECT_TRUE(store.ReadString("path", back)) << length;
    EXPECT_EQ(text, back) << length;
    CString got;
    EXPECT_TRUE(store.GetString("path", got, "default")) << length;  // not the default
    EXPECT_EQ(text, got) << length;
  }
  // A value stored without its terminator reads as its bytes.
  ASSERT_TRUE(store.WriteRawValue("bare", REG_SZ, reinterpret_cast<const BYTE*>("xyz"), 3));
  CString bare;
  EXPECT_TRUE(store.ReadString("bare", bare));
  EXPECT_STREQ("xyz", bare);
}

TEST_F(ZavRegistryTest, GettersGiveTheDefaultAndWriteNothing) {
  CZAVRegistry store("Marivane", 2, 2, HKEY_CURRENT_USER, 0);
  // Preset to -1 so that a default of 0 can be told from a variable never touched.
  int center = -1;
  EXPECT_FALSE(store.GetInt("CenterDepthLabel", center, 0));
  EXPECT_EQ(0, center);
  int unit = -1;
  EXPECT_FALSE(store.GetInt("ShowUnitLabel", unit, 1));
  EXPECT_EQ(1, unit);
  EXPECT_FALSE(store.ReadInt("ShowUnitLabel", unit));  // nothing was written
  // The display keeps the defaults itself.
  ASSERT_TRUE(store.WriteInt("ShowUnitLabel", unit));
  unit = 0;
  // The value now exists, so the getter returns true with the stored 1 and ignores the default of
  // 5.
  EXPECT_TRUE(store.GetInt("ShowUnitLabel", unit, 5));
  EXPECT_EQ(1, unit);

  CString text("x");
  // A null default counts as empty text: "x" is replaced, not kept.
  EXPECT_FALSE(store.GetString("none", text, nullptr));
  EXPECT_STREQ("", text);
  double d = 0;
  EXPECT_FALSE(store.GetDouble("none", d, 2.5));
  EXPECT_EQ(2.5, d);
  bool b = false;
  EXPECT_FALSE(store.GetBool("none", b, true));
  EXPECT_TRUE(b);
  BYTE by = 0;
  EXPECT_FALSE(store.GetByte("none", by, 200));
  EXPECT_EQ(200, by);

  std::string std_text = "keep";
  // This is a reader and not a getter, so a missing value leaves the string as it was.
  EXPECT_FALSE(store.ReadStdString("none", std_text));
  EXPECT_EQ("keep", std_text);
}

TEST_F(ZavRegistryTest, WithoutAKeyEverythingFailsAndGettersGiveDefaults) {
  // Both create and open refused: the path names a key part longer than the
  // registry allows.
  const CString too_long('n', 300);
  // The constructor reports nothing itself; HasKey is how a caller learns that no key was opened.
  CZAVRegistry store(too_long, 2, 2, HKEY_CURRENT_USER, 0);
  EXPECT_FALSE(store.HasKey());
  EXPECT_FALSE(store.WriteInt("a", 1));
  EXPECT_FALSE(store.WriteString("a", "x"));
  EXPECT_FALSE(store.WriteBool("a", true));
  EXPECT_FALSE(store.WriteRawValue("a", REG_BINARY, nullptr, 0));
  int i = 5;
  EXPECT_FALSE(store.ReadInt("a", i));
  EXPECT_EQ(5, i);
  EXPECT_FALSE(store.GetInt("a", i, 7));
  EXPECT_EQ(7, i);
  CString s;
  EXPECT_FALSE(store.GetString("a", s, "def"));
  EXPECT_STREQ("def", s);
  WINDOWPLACEMENT placement{};
  EXPECT_FALSE(store.WriteWindowPlacement(placement));
  EXPECT_FALSE(store.ReadWindowPlacement(placement));
  EXPECT_EQ(44u, placement.length);
  EXPECT_FALSE(store.DeleteValue("a"));
  DWORD size = 4;
  EXPECT_FALSE(store.ReadRawValue("a", nullptr, nullptr, &size));
}

TEST_F(ZavRegistryTest, AReadOnlyKeyReadsButDoesNotWrite) {
  {
    // The value has to be in place before the root is protected, because afterwards no store can
    // write it.
    CZAVRegistry admin(9, 0, HKEY_LOCAL_MACHINE, 0);
    ASSERT_TRUE(admin.WriteString("ZAV_DRAVIK2_DATA", "C:\\Data"));
  }
  Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, true);
  // Opened after the protection is set. The key already exists, so the store still gets it, for
  // reading only.
  CZAVRegistry store(9, 0, HKEY_LOCAL_MACHINE, 0);
  EXPECT_TRUE(store.HasKey());
  CString text;
  EXPECT_TRUE(store.ReadString("ZAV_DRAVIK2_DATA", text));
  EXPECT_STREQ("C:\\Data", text);
  EXPECT_FALSE(store.WriteString("ZAV_DRAVIK2_DATA", "D:\\Other"));
  EXPECT_FALSE(store.WriteInt("new", 1));
  EXPECT_FALSE(store.DeleteValue("ZAV_DRAVIK2_DATA"));
  // Reading once more shows that neither the refused write nor the refused deletion changed the
  // value.
  EXPECT_TRUE(store.ReadString("ZAV_DRAVIK2_DATA", text));
  EXPECT_STREQ("C:\\Data", text);

  // A key that does not exist under the protected root: no key at all.
  CZAVRegistry missing(3, 0, HKEY_LOCAL_MACHINE, 0);
  EXPECT_FALSE(missing.HasKey());
}

TEST_F(ZavRegistryTest, RawValuesKeepTheCallersTypeAndSize) {
  CZAVRegistry store("App", 2, 2, HKEY_CURRENT_USER, 0);
  const BYTE data[6] = {1, 2, 3, 4, 5, 6};
  // Six bytes are fewer than a REG_QWORD normally has; the raw writer stores the type and size it
  // is given without matching them.
  ASSERT_TRUE(store.WriteRawValue("raw", REG_QWORD, data, 6));
  DWORD type = 0;
  BYTE back[8] = {};
  // The size works both ways: it goes in as the capacity, 8, and comes out as the length of the
  // value, 6.
  DWORD size = sizeof(back);
  EXPECT_TRUE(store.ReadRawValue("raw", &type, back, &size));
  EXPECT_EQ(REG_QWORD, type);
  EXPECT_EQ(6u, size);
  EXPECT_EQ(6, back[5]);
  size = 2;
  EXPECT_FALSE(store.ReadRawValue("raw", &type, back, &size));  // too small
  // Even when the call fails for lack of room, the size comes out as the 6 bytes needed, so a
  // caller can enlarge its buffer and try again.
  EXPECT_EQ(6u, size);
}

TEST_F(ZavRegistryTest, DeleteValueAndDeleteSectionUnderTheStoresOwnRoot) {
  CZAVRegistry store("App", 2, 2, HKEY_CURRENT_USER, 0);
  ASSERT_TRUE(store.WriteInt("a", 1));
  EXPECT_TRUE(store.DeleteValue("a"));
  // Deleting a value that is not there counts as a failure.
  EXPECT_FALSE(store.DeleteValue("a"));

  // Both roots hold the same section; a store of the machine deletes the
  // machine's copy only.
  MakeKey(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\Other\\Settings");
  MakeKey(HKEY_LOCAL_MACHINE, "Software\\ZAV\\Sorim\\8.0\\Displays\\Other\\Settings");
  {
    CZAVRegistry machine("Other", 2, 2, HKEY_LOCAL_MACHINE, 0);
    // The section path stops above "Settings", so the whole "Other" key goes together with what
    // lies below it.
    machine.DeleteSection(machine.GetSectionPath());
  }
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\ZAV\\Sorim\\8.0\\Displays\\Other"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\Other\\Settings"));

  // The argument is a full path from the root, not one relative to the store's section: a store of
  // "App" deletes its neighbour "Other".
  store.DeleteSection("Software\\ZAV\\Sorim\\8.0\\Displays\\Other");
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\Other"));
}
