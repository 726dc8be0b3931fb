// Windows version codes and names from the version record.
#include "foundation/files/windows_version.h"

#include "platform/win32/registry.h"

#include <cstdio>
#include <cstring>

namespace {

// The size field tells GetVersionExA which record it is to fill. The basic one is five DWORDs and
// 128 characters (20 + 128 = 148); the extended one adds 8 bytes for the service pack numbers, the
// suite mask, the product type and a reserved byte.
constexpr DWORD kExtendedRecordSize = 156;
constexpr DWORD kBasicRecordSize = 148;
constexpr DWORD kBrowserVersionBuffer = 100;

struct CodeName {
  int code;
  const char* name;
};

// Codes are matched exactly, so a version without an entry here has no name even when its code can
// be computed.
constexpr CodeName kVersionNames[] = {
    {310, "Windows 3.1"},          {400, "Windows 95"},
    {410, "Windows 98"},           {490, "Windows Me"},
    {499, "Windows NT"},           {500, "Windows 2000"},
    {510, "Windows XP"},           {521, "Windows Server 2003"},
    {600, "Windows Vista"},        {601, "Windows Server 2008"},
    {610, "Windows 7"},            {611, "Windows Server 2008 R2"},
    {620, "Windows 8"},            {621, "Windows Server 2012"},
    {630, "Windows 8.1"},          {631, "Windows Server 2012 R2"},
    {1000, "Windows 10"},          {1001, "Windows Server 2016"},
};

int Windows9xCode(DWORD major, DWORD minor) {
  if (major != 4) return 0;
  switch (minor) {
    case 0: return 400;
    case 10: return 410;
    case 90: return 490;
    default: return 0;
  }
}

int WindowsNtCode(const OSVERSIONINFOEXA& version) {
  const DWORD major = version.dwMajorVersion;
  const DWORD minor = version.dwMinorVersion;
  // NT 3.51 and 4.0 share one code. They must not reach the formula below, which would turn 4.0
  // into 400, the code of Windows 95.
  if (major <= 4) return 499;
  if (major == 5) {
    switch (minor) {
      case 0: return 500;
      case 1: return 510;
      // The product type is not looked at for 5.x, so 5.2 is 521 on a workstation too.
      case 2: return 521;
      default: return 0;
    }
  }
  // A domain controller counts as a server as well, since only the workstation type is excluded.
  const int server = version.wProductType != VER_NT_WORKSTATION ? 1 : 0;
  // Version 6.1 gives (60 + 1) * 10 = 610, or 611 on a server; 10.0 gives 1000 or 1001.
  return static_cast<int>((major * 10 + minor) * 10) + server;
}

}  // namespace

OSVERSIONINFOEXA GetOsVersionInfo() {
  OSVERSIONINFOEXA version{};
  version.dwOSVersionInfoSize = kExtendedRecordSize;
  if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version))) return version;
  // Cleared so that nothing from the failed call remains in the fields beyond the basic record.
  version = OSVERSIONINFOEXA{};
  version.dwOSVersionInfoSize = kBasicRecordSize;
  if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version))) return version;
  return OSVERSIONINFOEXA{};
}

int GetWindowsVersionCode(const OSVERSIONINFOEXA& version) {
  switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32s: return 310;
    case VER_PLATFORM_WIN32_WINDOWS: return Windows9xCode(version.dwMajorVersion, version.dwMinorVersion);
    case VER_PLATFORM_WIN32_NT: return WindowsNtCode(version);
    default: return 0;
  }
}

CString GetWindowsVersionName(const OSVERSIONINFOEXA& version) {
  const int code = GetWindowsVersionCode(version);
  for (const CodeName& entry : kVersionNames) {
    if (entry.code == code) return entry.name;
  }
  // For example, NT 6.4 gives code 640, which has no entry.
  return "Unknown";
}

CString GetWindowsNameFromVersion(int major, int minor) {
  // No product type is known here, so the names are those of the desktop editions: 6.1 gives 61,
  // "Windows 7", and 10.0 gives 100.
  const int version = major * 10 + minor;
  if (version >= 100) return "Windows 10";
  switch (version) {
    case 50: return "Windows 2000";
    case 51: return "Windows XP";
    case 52: return "Windows XP 64-Bit";
    case 60: return "Windows Vista";
    case 61: return "Windows 7";
    case 62: return "Windows 8";
    case 63: return "Windows 8.1";
    default: return "Windows";
  }
}

CString FormatWindowsVersionNumber(const OSVERSIONINFOEXA& version) {
  CString text;
  text.Format("%u.%u.%u", version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber);
  return text;
}

DWORD GetNtMajorVersion(const OSVERSIONINFOEXA& version) {
  // Windows 98 (4.10) therefore gives 0 and is not mistaken for NT 4.
  return version.dwPlatformId == VER_PLATFORM_WIN32_NT ? version.dwMajorVersion : 0;
}

int GetInternetExplorerVersion() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return 0;
  }
  char text[kBrowserVersionBuffer + 1] = {};  // one more, so the text always ends
  DWORD size = kBrowserVersionBuffer;
  const LONG read = RegQueryValueExA(key, "Version", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  // A value longer than the 100 bytes offered fails with ERROR_MORE_DATA and so counts as no
  // version.
  if (read != ERROR_SUCCESS) return 0;

  int major = 0;
  int minor = 0;
  // One number is enough: "7" leaves minor at 0 and still gives 600, while text that does not
  // start with a number gives 0.
  if (std::sscanf(text, "%d.%d", &major, &minor) < 1) return 0;
  switch (major) {
    // "4.72" gives 471, "4.40" gives 0.
    case 4: return minor < 71 ? 0 : 471;
    case 5: return minor < 55 ? 500 : 550;
    case 6:
    case 7:
    case 8: return 600;
    default: return 0;
  }
}
