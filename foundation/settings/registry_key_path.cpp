// The product, version and area tables of the settings keys and the two key
// names built from them.
#include "foundation/settings/registry_key_path.h"

namespace Zav::settings {

// The level brings its own backslash and is empty for an unknown id, so callers append it
// unconditionally. Products 1, 2 and 11 share a name and are told apart by the version level
// alone.
CString ProductKeyLevel(int product) {
  switch (product) {
    case 1:
    case 2:
    case 11:
      return "\\Sorim";
    case 3:
      return "\\Bramid";
    case 4:
      return "\\Brelland";
    case 5:
      return "\\Talvorin";
    case 6:
      return "\\PEMLA";
    case 7:
      return "\\Utilities";
    case 8:
      return "\\Wrenk";
    case 9:
      return "\\Dravik";
    default:
      return CString();
  }
}

CString VersionKeyLevel(int product) {
  double version = 0.0;
  switch (product) {
    case 1:
      version = 7.0;
      break;
    case 2:
      version = 8.0;
      break;
    case 3:
    case 8:
    case 9:
      version = 2.0;
      break;
    case 4:
      version = 1.1f;  // kept in single precision; still prints as 1.1
      break;
    case 5:
    case 6:
    case 7:
      version = 1.0;
      break;
    case 11:
      version = 9.0;
      break;
    default:
      // Leaves before the formatting, so an unknown product adds no "\0.0" level.
      return CString();
  }
  CString level;
  level.Format("\\%.1lf", version);
  return level;
}

CString AreaKeyLevel(int area) {
  static const char* const kAreas[] = {"\\Core",       "\\Displays",    "\\Drivers", "\\Processing",
                                       "\\Utilities",  "\\Calibration", "\\Import",  "\\Export"};
  // Areas count from 1 and the table from 0. The limit 8 must match the number of entries in
  // kAreas.
  if (area < 1 || area > 8) return CString();
  return kAreas[area - 1];
}

}  // namespace Zav::settings

namespace {

// "\" + part, kept only when the part is not empty.
void AppendLevel(CString& path, const char* part) {
  // An empty part formats to the backslash alone, length 1, and is dropped, so the path gets no
  // empty level.
  CString level;
  level.Format("\\%s", part);
  if (level.GetLength() > 1) path += level;
}

}  // namespace

CString BuildKeyPath(const char* application, const char* section, int product, int area) {
  CString path = "Software\\ZAV";
  path += Zav::settings::ProductKeyLevel(product);
  path += Zav::settings::VersionKeyLevel(product);
  path += Zav::settings::AreaKeyLevel(area);
  // Returns before the section is looked at: an empty application with section "Main", product 11
  // and area 2 gives Software\ZAV\Sorim\9.0\Displays.
  if (application == nullptr || *application == '\0') return path;
  AppendLevel(path, application);
  if (section != nullptr) AppendLevel(path, section);
  return path;
}

// Each level is looked up independently, so an unknown product does not suppress the area: product
// 10 with area 2 gives ZAV\Displays.
CString BuildProductKeyName(int product, int area) {
  CString name = "ZAV";
  name += Zav::settings::ProductKeyLevel(product);
  name += Zav::settings::VersionKeyLevel(product);
  name += Zav::settings::AreaKeyLevel(area);
  return name;
}
