// Windows version codes and names as tables of version records, the record
// this platform reports, and the browser version read from the registry.
#include "foundation/files/windows_version.h"

#include "platform/win32/registry.h"
#include "tests/platform/win32/registry_test_folder.h"

#include <gtest/gtest.h>

#include <string>
#include "tests/support/cstring_text.h"

namespace {

using zav_test::S;

// Builds a record with only the fields the tests vary; the rest, such as build number and service
// pack, stay zero. The product type defaults to a workstation.
OSVERSIONINFOEXA Version(DWORD platform, DWORD major, DWORD minor, BYTE product = VER_NT_WORKSTATION) {
  OSVERSIONINFOEXA version{};
  version.dwOSVersionInfoSize = sizeof version;
  version.dwPlatformId = platform;
  version.dwMajorVersion = major;
  version.dwMinorVersion = minor;
  version.wProductType = product;
  return version;
}

TEST(WindowsVersion, CodesAndNames) {
  struct Case {
    OSVERSIONINFOEXA version;
    int code;
    const char* name;
  };
  // For the older platforms the code is major times 100 plus the minor as it stands: 4.10 gives
  // 410. For NT from 5.0 the minor counts tenfold, and a server or domain controller adds one: 6.1
  // gives 610 or 611. Exceptions are NT before 5.0, always 499 here, and 5.2, which is 521 even
  // for a workstation. Version 6.4 shows that code and name are separate: it gets 640 but no known
  // name.
  const Case cases[] = {
      {Version(VER_PLATFORM_WIN32s, 3, 10), 310, "Windows 3.1"},
      {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 0), 400, "Windows 95"},
      {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 10), 410, "Windows 98"},
      {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 90), 490, "Windows Me"},
      {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 20), 0, "Unknown"},
      {Version(VER_PLATFORM_WIN32_NT, 3, 51), 499, "Windows NT"},
      {Version(VER_PLATFORM_WIN32_NT, 4, 0), 499, "Windows NT"},
      {Version(VER_PLATFORM_WIN32_NT, 5, 0), 500, "Windows 2000"},
      {Version(VER_PLATFORM_WIN32_NT, 5, 1), 510, "Windows XP"},
      {Version(VER_PLATFORM_WIN32_NT, 5, 2), 521, "Windows Server 2003"},
      {Version(VER_PLATFORM_WIN32_NT, 5, 2, VER_NT_SERVER), 521, "Windows Server 2003"},  // any product type
      {Version(VER_PLATFORM_WIN32_NT, 6, 0), 600, "Windows Vista"},
      {Version(VER_PLATFORM_WIN32_NT, 6, 0, VER_NT_SERVER), 601, "Windows Server 2008"},
      {Version(VER_PLATFORM_WIN32_NT, 6, 1), 610, "Windows 7"},
      {Version(VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_DOMAIN_CONTROLLER), 611, "Windows Server 2008 R2"},
      {Version(VER_PLATFORM_WIN32_NT, 6, 3), 630, "Windows 8.1"},
      {Version(VER_PLATFORM_WIN32_NT, 10, 0), 1000, "Windows 10"},      // Windows 11 too
      {Version(VER_PLATFORM_WIN32_NT, 10, 0, VER_NT_SERVER), 1001, "Windows Server 2016"},
      {Version(VER_PLATFORM_WIN32_NT, 6, 4), 640, "Unknown"},
      {Version(7, 10, 0), 0, "Unknown"},
  };
  for (const Case& c : cases) {
    // Names the failing row as platform:major.minor/product, since many rows share a code or a
    // name.
    SCOPED_TRACE(std::to_string(c.version.dwPlatformId) + ":" + std::to_string(c.version.dwMajorVersion) + "." +
                 std::to_string(c.version.dwMinorVersion) + "/" + std::to_string(c.version.wProductType));
    EXPECT_EQ(c.code, GetWindowsVersionCode(c.version));
    EXPECT_EQ(c.name, S(GetWindowsVersionName(c.version)));
  }
}

TEST(WindowsVersion, NameFromVersionNumbers) {
  struct Case {
    int major;
    int minor;
    const char* name;
  };
  // These names differ from those for full records: without a product type 5.2 is the 64-bit XP,
  // not Server 2003, and an unlisted version gives plain "Windows" instead of "Unknown". Major 11
  // is named like 10.
  const Case cases[] = {
      {10, 0, "Windows 10"}, {11, 0, "Windows 10"}, {5, 0, "Windows 2000"}, {5, 1, "Windows XP"},
      {5, 2, "Windows XP 64-Bit"}, {6, 0, "Windows Vista"}, {6, 1, "Windows 7"}, {6, 2, "Windows 8"},
      {6, 3, "Windows 8.1"}, {6, 4, "Windows"}, {4, 0, "Windows"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name, S(GetWindowsNameFromVersion(c.major, c.minor))) << c.major << "." << c.minor;
  }
}

TEST(WindowsVersion, TheRecordThisPlatformReports) {
  const OSVERSIONINFOEXA version = GetOsVersionInfo();
  // The size of the extended ANSI record: five DWORDs (20), 128 characters of service pack text,
  // three WORDs (6) and two bytes make 156.
  EXPECT_EQ(156u, version.dwOSVersionInfoSize);
  EXPECT_EQ("Windows 10", S(GetWindowsVersionName(version)));
  EXPECT_EQ(10u, GetNtMajorVersion(version));
  // The build number comes from the record itself, so the test does not depend on a particular
  // build.
  EXPECT_EQ("10.0." + std::to_string(version.dwBuildNumber), S(FormatWindowsVersionNumber(version)));
  // The major version counts for the NT platform only; a Windows 98 record gives 0, not 4.
  EXPECT_EQ(0u, GetNtMajorVersion(Version(VER_PLATFORM_WIN32_WINDOWS, 4, 10)));
}

class BrowserVersion : public zav_test::RegistryFolderTest {
 protected:
  // Returns void because gtest's ASSERT macros can only be used in functions that do.
  void SetVersion(const char* text) {
    HKEY key = nullptr;
    // Opens the key if it is already there, so the helper can be called again for each row.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // The size of a REG_SZ value includes the terminating null, so "4.72" is written as 5 bytes.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                            static_cast<DWORD>(std::string(text).size() + 1)));
    RegCloseKey(key);
  }
};

TEST_F(BrowserVersion, MapsTheRegistryVersion) {
  // Has to come before the loop, whose first SetVersion creates the key.
  EXPECT_EQ(0, GetInternetExplorerVersion());  // no key
  struct Case {
    const char* text;
    int code;
  };
  // The result is a step, not the version's digits: 4.72 falls to 471, 5.50 to 500, and 7.0 and
  // 8.0 to 600. The rows on both sides of a step, such as 4.70 and 4.71 or 5.50 and 5.55, pin its
  // place. 9.11 and text without a number give 0, the same as a missing key.
  const Case cases[] = {
      {"4.70.1155", 0}, {"4.71.1712", 471}, {"4.72", 471}, {"5.00.2014", 500}, {"5.50.4134", 500},
      {"5.55", 550},    {"6.0.2900", 600},  {"7.0", 600},  {"8.0.7601", 600},  {"9.11.19041", 0},
      {"garbage", 0},
  };
  for (const Case& c : cases) {
    SetVersion(c.text);
    EXPECT_EQ(c.code, GetInternetExplorerVersion()) << c.text;
  }
}

}  // namespace
