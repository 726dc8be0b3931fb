// Fuzz target of the version-block reader behind CFileVersion: any bytes as a
// file's version resource, looked up by every key in both translations and
// through the fixed information; nothing may be read outside the block.
#include <cstddef>
#include <cstdint>

#include "display/framework/file_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  CFileVersion version("", "040904B0", "040904E4");
  if (!version.OpenBlock(data, static_cast<DWORD>(size))) return 0;
  volatile int total = 0;
  for (const CString& text : {version.GetComments(), version.GetCompanyName(), version.GetFileDescription(),
                              version.GetFileVersion(), version.GetInternalName(), version.GetLegalCopyright(),
                              version.GetLegalTrademarks(), version.GetOriginalFilename(), version.GetPrivateBuild(),
                              version.GetProductName(), version.GetProductVersion(), version.GetSpecialBuild()}) {
    total = total + text.GetLength();
  }
  int major = 0, minor = 0, build = 0, revision = 0;
  version.GetFixedProductVersion(major, minor, build, revision);
  return 0;
}
