// The release version of an installed product: the machine's release record,
// else the running program's own version resource, optionally shown to the
// user in a message box.
#include "foundation/settings/zav_registry.h"

#include "foundation/files/file_version_reader.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/ui_hooks.h"

#include <exception>

namespace {

const char kReleaseValue[] = "Release Version";
const char kNoFileVersion[] = "0000.00.00.0";
const char kNotFound[] = "[NOT FOUND]";

// "<product version>.<file version>" of the running program; empty when it
// has no product version or its version resource cannot be read.
CString ProgramRelease() {
  CString release;
  try {
    CFileVersionReader reader;
    reader.Load("");
    CString product_version;
    CString file_version;
    reader.GetStringValue("ProductVersion", product_version);
    reader.GetStringValue("FileVersion", file_version);
    if (!product_version.IsEmpty()) {
      release.Format("%s.%s", product_version, file_version.IsEmpty() ? CString(kNoFileVersion) : file_version);
    }
  } catch (CException* error) {
    error->Delete();
  } catch (const std::exception&) {
  }
  return release;
}

}  // namespace

bool CZAVRegistry::GetReleaseVersion(CString productName, CString version, CString* out, BOOL show) {
  CString path;
  path.Format("Software\\ZAV\\%s\\%s", productName, version);
  CZAVRegistry store(HKEY_LOCAL_MACHINE, path);
  CString release;
  store.GetString(kReleaseValue, release, "");
  if (release.IsEmpty()) release = ProgramRelease();

  if (show) {
    CString message;
    message.Format("Product: %s\nVersion: %s\nProduct Release Version: %s", productName, version,
                   release.IsEmpty() ? CString(kNotFound) : release);
    AfxMessageBox(message, release.IsEmpty() ? MB_ICONEXCLAMATION : MB_ICONINFORMATION);
  }
  if (out != nullptr) *out = release;
  return !release.IsEmpty();
}
