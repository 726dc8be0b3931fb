// Version blocks: the Windows node layout built and read back, lookups by
// path ignoring case, ANSI copies of the texts, damaged blocks, and which
// files have a block at all.
#include "platform/win32/version_info.h"

#include "platform/win32/module_resources.h"
#include "platform/win32/process_info.h"
#include "platform/win32/version_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A block as GetFileVersionInfoA lays it out: the resource, then as much room
// again for the ANSI copies.
std::vector<BYTE> Block(const std::vector<BYTE>& resource) {
  // Rounds the size up to a multiple of 4 and doubles it: 38 bytes become 40, then 80. The part
  // after the resource starts out as zeros.
  std::vector<BYTE> block(2 * ((resource.size() + 3) & ~std::size_t{3}), 0);
  std::memcpy(block.data(), resource.data(), resource.size());
  return block;
}

// Version numbers are packed two to a DWORD, high half first, so these two read 2.1 and 3.4. The
// texts include one beyond ASCII, given in UTF-8, and an empty one.
std::vector<BYTE> SampleResource() {
  VS_FIXEDFILEINFO fixed{};
  fixed.dwFileVersionMS = 0x00020001;
  fixed.dwFileVersionLS = 0x00030004;
  fixed.dwProductVersionMS = 0x00020000;
  return Zav::platform::BuildVersionResource(
      fixed, {{"ProductVersion", "2.0"}, {"LegalCopyright", "\xc2\xa9 ZAV"}, {"Empty", ""}, {"FileVersion", "2.1.3.4"}});
}

// The reported length counts the terminating zero, hence the minus one, and a length of 0 is
// handled apart so that it cannot wrap. "(none)" keeps a failed look-up distinct from an empty
// text.
std::string Text(const std::vector<BYTE>& block, const char* path) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), path, &value, &length)) return "(none)";
  return std::string(static_cast<const char*>(value), length == 0 ? 0 : length - 1);
}

TEST(VersionInfo, BuiltBlockHasTheWindowsLayout) {
  const std::vector<BYTE> resource = SampleResource();
  ASSERT_GE(resource.size(), 6u);
  // A node opens with three 16-bit words, low byte first: its whole length, the length of its
  // value, and the value's type. The key follows in UTF-16, so 'V' is followed by a zero byte.
  EXPECT_EQ(resource.size(), static_cast<std::size_t>(resource[0] | resource[1] << 8));  // root length
  EXPECT_EQ(52, resource[2] | resource[3] << 8);                                        // the fixed record
  EXPECT_EQ(0, resource[4] | resource[5] << 8);                                         // binary
  EXPECT_EQ('V', resource[6]);                                                          // L"VS_VERSION_INFO"
  EXPECT_EQ(0, resource[7]);
  // Key (15 units and the zero) ends at 6 + 32 = 38; the record starts on the
  // next 4-byte boundary with the signature.
  EXPECT_EQ(0xBD, resource[40]);
  // The signature 0xFEEF04BD is stored low byte first: BD 04 EF FE.
  EXPECT_EQ(0x04, resource[41]);
  EXPECT_EQ(0xEF, resource[42]);
  EXPECT_EQ(0xFE, resource[43]);
}

TEST(VersionInfo, QueriesFindFixedRecordTranslationAndTexts) {
  std::vector<BYTE> block = Block(SampleResource());

  void* value = nullptr;
  UINT length = 0;
  // A lone backslash names the root node, whose value is the fixed record.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  ASSERT_EQ(52u, length);
  VS_FIXEDFILEINFO fixed{};
  // Copied out because the value is a pointer into a plain byte buffer.
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(VS_FFI_SIGNATURE, fixed.dwSignature);
  EXPECT_EQ(0x00020001u, fixed.dwFileVersionMS);
  EXPECT_EQ(0x00030004u, fixed.dwFileVersionLS);

  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(4u, length);
  const BYTE* translation = static_cast<const BYTE*>(value);
  // Language and code page together name the string table: 0x0409 and 1200, which is 0x04b0, give
  // the key 040904b0 used in the paths below.
  EXPECT_EQ(0x0409, translation[0] | translation[1] << 8);
  EXPECT_EQ(1200, translation[2] | translation[3] << 8);

  EXPECT_EQ("2.0", Text(block, "\\StringFileInfo\\040904b0\\ProductVersion"));
  EXPECT_EQ("2.1.3.4", Text(block, "\\StringFileInfo\\040904B0\\fileversion"));  // keys ignore case
  EXPECT_EQ("\xa9 ZAV", Text(block, "\\StringFileInfo\\040904b0\\LegalCopyright"));  // in the ANSI code page
  EXPECT_EQ("", Text(block, "\\StringFileInfo\\040904b0\\Empty"));
  EXPECT_EQ("2.0", Text(block, "\\StringFileInfo\\040904b0\\ProductVersion"));  // again, after the others

  EXPECT_EQ("(none)", Text(block, "\\StringFileInfo\\040904e4\\ProductVersion"));  // another code page
  EXPECT_EQ("(none)", Text(block, "\\StringFileInfo\\040904b0\\Missing"));
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\Nothing", &value, &length));
  // Both outputs still held the translation's pointer and length, so these checks show that a
  // failed look-up clears them.
  EXPECT_EQ(nullptr, value);
  EXPECT_EQ(0u, length);
  EXPECT_FALSE(VerQueryValueA(nullptr, "\\", &value, &length));
}

TEST(VersionInfo, DamagedBlocksAreNotRead) {
  std::vector<BYTE> block = Block(SampleResource());
  // Only the root length is changed; the texts behind it stay intact, so the look-up fails only if
  // that length is respected. The fixed record would need bytes 40 to 91.
  std::vector<BYTE> short_root = block;
  short_root[0] = 40;  // the root claims to end inside its own record
  short_root[1] = 0;
  void* value = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValueA(short_root.data(), "\\StringFileInfo\\040904b0\\ProductVersion", &value, &length));

  // Here the root length is 0, too short even for its own head.
  std::vector<BYTE> zero(64, 0);
  EXPECT_FALSE(VerQueryValueA(zero.data(), "\\", &value, &length));
}

TEST(VersionInfo, OnlyTheRunningProgramHasABlock) {
  char module[1024] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, module, sizeof module), 0u);
  // A value other than zero, to show that the call resets it.
  DWORD handle = 99;
  const DWORD size = GetFileVersionInfoSizeA(module, &handle);
  EXPECT_EQ(0u, handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(module, 0, size, block.data()));
  // Follows the whole path from the program's table through the size call and the copied block to
  // the text, which must come back unchanged.
  EXPECT_EQ(Zav::platform::ProgramVersionTable().product_version,
            Text(block, "\\StringFileInfo\\040904b0\\ProductVersion"));

  // Both this and the next file give size 0, so only the last error tells a file that exists
  // without a block from one that is missing.
  EXPECT_EQ(0u, GetFileVersionInfoSizeA("\\etc\\hostname", &handle));
  EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND), GetLastError());
  EXPECT_EQ(0u, GetFileVersionInfoSizeA("\\zav-no-such-file.exe", &handle));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_EQ(0u, GetFileVersionInfoSizeA(nullptr, &handle));
  // The buffer is large enough, but a stated size of 0 leaves no room to write.
  EXPECT_FALSE(GetFileVersionInfoA(module, 0, 0, block.data()));
}

TEST(VersionInfo, ProgramFixedRecordFollowsTheTablesNumbers) {
  const std::vector<BYTE>& resource = Zav::platform::ProgramVersionResource();
  std::vector<BYTE> block = Block(resource);
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  VS_FIXEDFILEINFO fixed{};
  std::memcpy(&fixed, value, sizeof fixed);
  const std::string file_version = Zav::platform::ProgramVersionTable().file_version;
  const std::string expected_major = file_version.substr(0, file_version.find('.'));
  // The major number sits in the upper 16 bits of the first version word.
  EXPECT_EQ(std::stoul(expected_major), fixed.dwFileVersionMS >> 16);
  EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed.dwFileType);
}

TEST(ModuleResources, FindsByIdTextAndHashNumber) {
  // Registered in mixed case and looked up below in other cases. The test does not take its
  // registrations back, so later look-ups in the same process can still find them.
  Zav::platform::RegisterProgramResource("MyType", "Named", "abc", 3);
  Zav::platform::RegisterProgramResource(RT_RCDATA, MAKEINTRESOURCEA(7), "xyz", 3);

  HRSRC named = FindResourceA(nullptr, "NAMED", "mytype");
  ASSERT_NE(nullptr, named);
  EXPECT_EQ(3u, SizeofResource(nullptr, named));
  EXPECT_EQ(0, std::memcmp("abc", LockResource(LoadResource(nullptr, named)), 3));

  EXPECT_NE(nullptr, FindResourceA(nullptr, "#7", RT_RCDATA));
  // RT_RCDATA is type number 10, so "#10" names the same type, and the program's own module handle
  // finds the same resources as null.
  EXPECT_NE(nullptr, FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7), "#10"));

  // Three failures with an error each: a known type without that id, a type nobody registered, and
  // another module, which does not see the program's resources.
  EXPECT_EQ(nullptr, FindResourceA(nullptr, MAKEINTRESOURCEA(8), RT_RCDATA));
  EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND), GetLastError());
  EXPECT_EQ(nullptr, FindResourceA(nullptr, MAKEINTRESOURCEA(7), "NOTYPE"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND), GetLastError());
  EXPECT_EQ(nullptr, FindResourceA(GetModuleHandleA("KERNEL32.DLL"), MAKEINTRESOURCEA(7), RT_RCDATA));
  EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND), GetLastError());

  // A new registration replaces the old one for later look-ups only.
  Zav::platform::RegisterProgramResource("MyType", "Named", "defg", 4);
  EXPECT_EQ(0, std::memcmp("abc", LockResource(LoadResource(nullptr, named)), 3));
  // The new look-up finds the replacement with its size of 4, while the handle from before still
  // gives the old bytes.
  EXPECT_EQ(4u, SizeofResource(nullptr, FindResourceA(nullptr, "Named", "MyType")));
}

}  // namespace
