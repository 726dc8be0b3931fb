// The program's version resource, built once from the generated table.
#include "platform/win32/version_resource.h"

#include "platform/win32/version_info.h"

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

namespace Zav::platform {
namespace {

// The first four numbers of a dotted version text as two DWORDs (major << 16
// | minor, build << 16 | revision); missing or unreadable numbers are 0.
std::pair<DWORD, DWORD> VersionNumbers(const char* text) {
  // Numbers the loop does not reach keep this 0: "1.0" gives 0x00010000 and 0.
  WORD parts[4] = {0, 0, 0, 0};
  const char* at = text == nullptr ? "" : text;
  for (int i = 0; i < 4 && *at != '\0'; ++i) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(at, &end, 10);
    // No digits here ends the parse: "1..3" yields 1, 0, 0, 0, and the 3 is not read.
    if (end == at) break;
    // Clamped so that a large number does not wrap: 70000 becomes 65535 and not 4464.
    parts[i] = static_cast<WORD>(number > 0xFFFF ? 0xFFFF : number);
    at = *end == '.' ? end + 1 : end;
    // Anything but a dot after a number ends the text, so "2.5-beta" counts as 2.5.
    if (*end != '.') break;
  }
  return {static_cast<DWORD>(parts[0]) << 16 | parts[1], static_cast<DWORD>(parts[2]) << 16 | parts[3]};
}

std::vector<BYTE> Build() {
  const VersionResourceTable& table = ProgramVersionTable();
  // Starts as all zeros, so the flags, subtype and dates not set below stay 0;
  // BuildVersionResource fills in the signature and structure version.
  VS_FIXEDFILEINFO fixed{};
  std::tie(fixed.dwFileVersionMS, fixed.dwFileVersionLS) = VersionNumbers(table.file_version);
  std::tie(fixed.dwProductVersionMS, fixed.dwProductVersionLS) = VersionNumbers(table.product_version);
  fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  fixed.dwFileOS = VOS_NT_WINDOWS32;
  fixed.dwFileType = VFT_APP;

  // A std::string must not be made from a null pointer, so null becomes an empty text; its name
  // still gets an entry in the block.
  const auto text = [](const char* value) { return std::string(value == nullptr ? "" : value); };
  return BuildVersionResource(fixed, {
                                         {"CompanyName", text(table.company_name)},
                                         {"FileDescription", text(table.file_description)},
                                         {"FileVersion", text(table.file_version)},
                                         {"InternalName", text(table.internal_name)},
                                         {"LegalCopyright", text(table.legal_copyright)},
                                         {"OriginalFilename", text(table.original_filename)},
                                         {"ProductName", text(table.product_name)},
                                         {"ProductVersion", text(table.product_version)},
                                     });
}

}  // namespace

const std::vector<BYTE>& ProgramVersionResource() {
  // Initialised on the first call, and only once even if several threads arrive together. Later
  // calls return the same vector, so pointers into it stay good while the program runs.
  static const std::vector<BYTE> resource = Build();
  return resource;
}

}  // namespace Zav::platform
