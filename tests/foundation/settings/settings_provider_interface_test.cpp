// The settings interface's own rules, checked through a small in-memory store:
// the getter-with-default rule, the std::string text pair as exact inverses
// through the ANSI code page, and the stored forms of the two records.
#include "foundation/settings/settings_provider_interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every value is kept as its bytes under the key; a reader succeeds only for a
// value of its own size. Counts every write so tests can tell that none happened.
class MemorySettings : public ISettingsProvider {
 public:
  // Raw bytes by exact key name, without a type; unlike registry names, these keys are
  // case-sensitive.
  std::map<std::string, std::vector<BYTE>> values;
  // Raised in WriteBinary, which every storing method ends in. A byte array counts as two writes,
  // its size and its data.
  int writes = 0;

  BOOL WriteBool(const CString& key, bool value) override { return Put(key, value); }
  BOOL WriteWord(const CString& key, WORD value) override { return Put(key, value); }
  BOOL WriteDword(const CString& key, DWORD value) override { return Put(key, value); }
  BOOL WriteByteArray(const CString& key, const CByteArray& value) override {
    // The size goes under a name derived from the key, so an array stored as Blob also makes the
    // entry "Blob-size of bytearray". ReadByteArray needs both entries.
    WriteInt(key + "-size of bytearray", static_cast<int>(value.GetSize()));
    return WriteBinary(key, value.GetData(), static_cast<UINT>(value.GetSize()));
  }
  BOOL WriteBinary(const CString& key, const BYTE* data, UINT count) override {
    ++writes;
    // Replaces the earlier value whole, so a shorter value leaves no old bytes at its end.
    values[Name(key)] = std::vector<BYTE>(data, data + count);
    return TRUE;
  }
  BOOL WriteString(const CString& key, const char* text) override { return WriteString(key, CString(text)); }
  BOOL WriteString(const CString& key, const CString& text) override {
    // Only the characters are stored, without a terminating null; the length lives in the size of
    // the byte vector. Stored can therefore be compared directly with the expected text.
    return WriteBinary(key, reinterpret_cast<const BYTE*>(text.GetString()), static_cast<UINT>(text.GetLength()));
  }
  BOOL WriteDouble(const CString& key, double value) override { return Put(key, value); }
  BOOL WriteFloat(const CString& key, float value) override { return Put(key, value); }
  BOOL WriteLong(const CString& key, LONG value) override { return Put(key, value); }
  BOOL WriteUint(const CString& key, UINT value) override { return Put(key, value); }
  BOOL WriteInt(const CString& key, int value) override { return Put(key, value); }
  BOOL WriteChar(const CString& key, char value) override { return Put(key, value); }
  BOOL WriteByte(const CString& key, BYTE value) override { return Put(key, value); }
  // Bar states are not kept here: writing and reading both report failure.
  BOOL WriteBarState(CFrameWnd*, CString) override { return FALSE; }
  BOOL WriteWindowPlacement(WINDOWPLACEMENT record) override {
    // The length field is passed on as the caller left it, so the 44 that the tests find in the
    // stored bytes is put there by ToStoredBytes.
    const auto bytes = Zav::settings::ToStoredBytes(record);
    return WriteBinary("Window", bytes.data(), static_cast<UINT>(bytes.size()));
  }
  BOOL WriteDisplaySettings(DisplaySettingsRecord record) override {
    const auto bytes = Zav::settings::ToStoredBytes(record);
    return WriteBinary("Display Registry Settings", bytes.data(), static_cast<UINT>(bytes.size()));
  }

  BOOL ReadBool(const CString& key, bool& value) override { return Get(key, value); }
  BOOL ReadWord(const CString& key, WORD& value) override { return Get(key, value); }
  BOOL ReadDword(const CString& key, DWORD& value) override { return Get(key, value); }
  BOOL ReadByteArray(const CString& key, CByteArray& value) override {
    int count = 0;
    // Bytes without their size entry do not count as an array.
    if (!ReadInt(key + "-size of bytearray", count)) return FALSE;
    const auto found = values.find(Name(key));
    // Size entry and data must agree, or the read fails before the caller's array is resized.
    if (found == values.end() || found->second.size() != static_cast<std::size_t>(count)) return FALSE;
    value.SetSize(count);
    // For an empty array both data pointers may be null, which memcpy must not be given even for
    // zero bytes.
    if (count > 0) std::memcpy(value.GetData(), found->second.data(), found->second.size());
    return TRUE;
  }
  BOOL ReadBinary(const CString& key, BYTE* buffer, UINT capacity) override {
    const auto found = values.find(Name(key));
    if (found == values.end()) return FALSE;
    // Copies the smaller of the two sizes and reports success either way: a longer value is cut,
    // and a shorter one leaves the rest of the buffer as it was. The caller is not told how many
    // bytes arrived.
    std::memcpy(buffer, found->second.data(), std::min<std::size_t>(capacity, found->second.size()));
    return TRUE;
  }
  BOOL ReadString(const CString& key, CString& value) override {
    const auto found = values.find(Name(key));
    if (found == values.end()) return FALSE;
    // The length is passed explicitly because the stored bytes have no terminating null to stop
    // at.
    value = CString(reinterpret_cast<const char*>(found->second.data()), static_cast<int>(found->second.size()));
    return TRUE;
  }
  BOOL ReadDouble(const CString& key, double& value) override { return Get(key, value); }
  BOOL ReadFloat(const CString& key, float& value) override { return Get(key, value); }
  BOOL ReadLong(const CString& key, LONG& value) override { return Get(key, value); }
  BOOL ReadUint(const CString& key, UINT& value) override { return Get(key, value); }
  BOOL ReadInt(const CString& key, int& value) override { return Get(key, value); }
  BOOL ReadChar(const CString& key, char& value) override { return Get(key, value); }
  BOOL ReadByte(const CString& key, BYTE& value) override { return Get(key, value); }
  BOOL ReadBarState(CFrameWnd*, CString) override { return FALSE; }
  BOOL ReadWindowPlacement(WINDOWPLACEMENT& record) override { return GetRecord("Window", record); }
  // Unlike the number readers, this accepts a record of any stored size; GetRecord leaves the size
  // to FromStoredBytes.
  BOOL ReadDisplaySettings(DisplaySettingsRecord& record) override {
    return GetRecord("Display Registry Settings", record);
  }

  CString GetSectionPath() override { return "Memory\\Section"; }
  // Empties the whole store, whichever section is named.
  void DeleteSection(const CString&) override { values.clear(); }

  // Returns the raw bytes, embedded nulls included, so tests can check single offsets with substr.
  // A missing key gives "(none)", which differs from an empty stored value.
  std::string Stored(const char* key) const {
    const auto found = values.find(key);
    return found == values.end() ? std::string("(none)") : std::string(found->second.begin(), found->second.end());
  }

 private:
  static std::string Name(const CString& key) { return key.GetString(); }

  // Stores the value's bytes as they lie in memory, so T must be a plain type without pointers or
  // padding that matters.
  template <typename T>
  BOOL Put(const CString& key, const T& value) {
    return WriteBinary(key, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  template <typename T>
  BOOL Get(const CString& key, T& value) {
    const auto found = values.find(Name(key));
    // Size is the only check of type: a value written as a four-byte int can be read as a DWORD,
    // but not as an eight-byte double. On failure the caller's variable is untouched.
    if (found == values.end() || found->second.size() != sizeof value) return FALSE;
    std::memcpy(&value, found->second.data(), sizeof value);
    return TRUE;
  }
  template <typename Record>
  BOOL GetRecord(const char* key, Record& record) {
    const auto found = values.find(key);
    if (found == values.end()) return FALSE;
    Zav::settings::FromStoredBytes(found->second.data(), found->second.size(), record);
    return TRUE;
  }
};

TEST(SettingsProviderInterface, GetterWithDefaultOnAMissingKeyGivesTheDefaultAndWritesNothing) {
  MemorySettings settings;
  ISettingsProvider& provider = settings;

  // Starts at neither the default nor a stored value, so finding 42 proves that the getter
  // assigned it.
  int number = 7;
  EXPECT_FALSE(provider.GetInt("Missing", number, 42));
  EXPECT_EQ(42, number);
  CString text("old");
  EXPECT_FALSE(provider.GetString("Missing", text, "fallback"));
  EXPECT_EQ(CString("fallback"), text);
  // A null default counts as empty text and replaces the "fallback" left by the call before.
  EXPECT_FALSE(provider.GetString("Missing", text, nullptr));
  EXPECT_TRUE(text.IsEmpty());
  double real = 1.0;
  EXPECT_FALSE(provider.GetDouble("Missing", real, 2.5));
  EXPECT_EQ(2.5, real);

  EXPECT_EQ(0, settings.writes);
  EXPECT_FALSE(provider.ReadInt("Missing", number));  // the default was not stored

  ASSERT_TRUE(provider.WriteInt("Present", 5));
  // A stored value wins over the default.
  EXPECT_TRUE(provider.GetInt("Present", number, 42));
  EXPECT_EQ(5, number);
}

TEST(SettingsProviderInterface, StdStringPairRoundTripsEveryCharacter) {
  MemorySettings settings;
  ISettingsProvider& provider = settings;
  // The escapes are UTF-8 sequences of two and three bytes. The pair must give back exactly these
  // bytes, although the store in between holds text in the ANSI code page.
  const std::string texts[] = {"plain", "", "12\xc2\xb0 30'", "M\xc3\xbcller \xe2\x82\xac",
                               "\xd0\x9a\xd0\xb0\xd1\x80\xd1\x82\xd1\x8b \xe5\x9c\xb0\xe5\x9b\xb3"};
  for (const std::string& text : texts) {
    ASSERT_TRUE(provider.WriteStdString("Text", text));
    // The starting text differs from every sample, so the empty sample also has to be written back
    // and cannot pass by chance.
    std::string back = "something else";
    EXPECT_TRUE(provider.ReadStdString("Text", back));
    EXPECT_EQ(text, back);
  }
  // What the store holds is the ANSI text, one byte per character.
  ASSERT_TRUE(provider.WriteStdString("Degrees", "12\xc2\xb0"));
  // The degree sign takes two bytes in UTF-8, C2 B0, but one in the code page, B0, so four bytes
  // become three.
  EXPECT_EQ("12\xb0", settings.Stored("Degrees"));
}

TEST(SettingsProviderInterface, ReadStdStringOnAMissingKeyLeavesTheCallersText) {
  MemorySettings settings;
  ISettingsProvider& provider = settings;
  std::string ascii = "default text";
  EXPECT_FALSE(provider.ReadStdString("Missing", ascii));
  EXPECT_EQ("default text", ascii);
  // The two UTF-8 bytes must come back as they were and not as the single ANSI byte, even though
  // no value was read.
  std::string accented = "\xc3\xa4";
  EXPECT_FALSE(provider.ReadStdString("Missing", accented));
  EXPECT_EQ("\xc3\xa4", accented);
  std::string beyond = "\xe2\x88\x9e";  // not in the code page: kept all the same
  EXPECT_FALSE(provider.ReadStdString("Missing", beyond));
  EXPECT_EQ("\xe2\x88\x9e", beyond);
}

TEST(SettingsProviderInterface, StdStringPairRefusesTextThatIsNotUtf8) {
  MemorySettings settings;
  ISettingsProvider& provider = settings;
  // B0 is a UTF-8 continuation byte with no lead byte before it, so the text is malformed. The
  // exception comes before the store is reached, which the write count confirms.
  EXPECT_THROW(provider.WriteStdString("Text", "\xb0"), std::range_error);
  EXPECT_EQ(0, settings.writes);
  std::string bad = "\xb0";
  // The reader also checks the text the caller passes in: it throws although the key is missing
  // and there is nothing to decode.
  EXPECT_THROW(provider.ReadStdString("Text", bad), std::range_error);
}

TEST(SettingsProviderInterface, WindowPlacementIsStoredAndReadWithLength44) {
  MemorySettings settings;
  ISettingsProvider& provider = settings;
  WINDOWPLACEMENT written{};
  // Left at zero on purpose: the stored form must carry 44 whatever the caller put here.
  written.length = 0;
  written.flags = 2;
  written.showCmd = 3;
  written.ptMinPosition = {-1, -2};
  written.ptMaxPosition = {10, 20};
  written.rcNormalPosition = {100, 200, 300, 400};
  ASSERT_TRUE(provider.WriteWindowPlacement(written));

  const std::string stored = settings.Stored("Window");
  // Three four-byte fields, two points of eight bytes and a rectangle of sixteen make 12 + 16 + 16
  // = 44. The first point therefore starts at offset 12, and the bottom edge is the last field, at
  // 40.
  ASSERT_EQ(44u, stored.size());
  EXPECT_EQ(std::string("\x2c\0\0\0", 4), stored.substr(0, 4));           // length 44, little-endian
  EXPECT_EQ(std::string("\xff\xff\xff\xff", 4), stored.substr(12, 4));   // min x = -1
  EXPECT_EQ(std::string("\x90\x01\0\0", 4), stored.substr(40, 4));        // bottom = 400

  WINDOWPLACEMENT read{};
  ASSERT_TRUE(provider.ReadWindowPlacement(read));
  EXPECT_EQ(44u, read.length);
  EXPECT_EQ(2u, read.flags);
  EXPECT_EQ(3u, read.showCmd);
  EXPECT_EQ(-2, read.ptMinPosition.y);
  EXPECT_EQ(20, read.ptMaxPosition.y);
  EXPECT_EQ(300, read.rcNormalPosition.right);
}

TEST(SettingsProviderInterface, DisplayRecordIsStoredAs64Bytes) {
  MemorySettings settings;
  ISettingsProvider& provider = settings;
  DisplaySettingsRecord written{};
  written.windowPlacement.rcNormalPosition = {1, 2, 3, 4};
  written.toolBarVisible = 1;
  written.statusBarVisible = 0;
  written.menuAndTitle = 1;
  written.alwaysOnTop = 1;
  written.refreshRate = 2.5f;
  ASSERT_TRUE(provider.WriteDisplaySettings(written));

  const std::string stored = settings.Stored("Display Registry Settings");
  // The window placement takes the first 44 bytes, four flags of four bytes follow from offset 44,
  // and the refresh rate fills the last four at 60: 44 + 16 + 4 = 64.
  ASSERT_EQ(64u, stored.size());
  // The nested placement gets its length of 44 too, although the record was written with zero
  // there.
  EXPECT_EQ(std::string("\x2c\0\0\0", 4), stored.substr(0, 4));
  EXPECT_EQ(std::string("\x01\0\0\0", 4), stored.substr(44, 4));
  EXPECT_EQ(std::string("\0\0\x20\x40", 4), stored.substr(60, 4));  // 2.5f

  DisplaySettingsRecord read{};
  ASSERT_TRUE(provider.ReadDisplaySettings(read));
  EXPECT_EQ(44u, read.windowPlacement.length);
  EXPECT_EQ(4, read.windowPlacement.rcNormalPosition.bottom);
  EXPECT_EQ(1, read.toolBarVisible);
  EXPECT_EQ(0, read.statusBarVisible);
  EXPECT_EQ(1, read.alwaysOnTop);
  EXPECT_EQ(2.5f, read.refreshRate);
}

TEST(SettingsProviderInterface, ShortStoredRecordsFillOnlyTheirBytes) {
  WINDOWPLACEMENT record{};
  record.length = 0;
  // Set beforehand to a value the short input does not reach, to show that later fields are kept
  // and not cleared.
  record.showCmd = 9;
  const BYTE stored[] = {0, 0, 0, 0, 7, 0, 0, 0};  // length field 0, flags 7
  Zav::settings::FromStoredBytes(stored, sizeof stored, record);
  EXPECT_EQ(0u, record.length);  // the stored bytes are taken as they are
  EXPECT_EQ(7u, record.flags);
  EXPECT_EQ(9u, record.showCmd);  // beyond the stored bytes: unchanged

  // With null data nothing is copied, even though the size says 44: flags keep the 7 from the call
  // before, and only the length is set.
  Zav::settings::FromStoredBytes(nullptr, 44, record);
  EXPECT_EQ(44u, record.length);
  EXPECT_EQ(7u, record.flags);
}

TEST(SettingsProviderInterface, ByteArrayIsCountAndBytes) {
  MemorySettings settings;
  ISettingsProvider& provider = settings;
  CByteArray bytes;
  bytes.Add(1);
  // A zero in the middle shows that the bytes are not treated as text that ends there, and 255
  // that they stay unsigned.
  bytes.Add(0);
  bytes.Add(255);
  ASSERT_TRUE(provider.WriteByteArray("Blob", bytes));
  int count = 0;
  // The size is an ordinary int entry that can be read on its own under the derived name.
  EXPECT_TRUE(provider.ReadInt("Blob-size of bytearray", count));
  EXPECT_EQ(3, count);
  CByteArray back;
  ASSERT_TRUE(provider.ReadByteArray("Blob", back));
  ASSERT_EQ(3, back.GetSize());
  EXPECT_EQ(255, back[2]);
}

}  // namespace
