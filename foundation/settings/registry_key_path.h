// The names of the suite's settings keys in the registry:
// Software\ZAV\<product>\<version>\<area>[\<application>[\<section>]], each
// level taken from the product, version and area tables below, and the
// shorter product key name that the framework's application registry key
// takes.
#pragma once

#include "platform/mfc/mfc_string.h"

// The key path of a settings section: "Software\ZAV", then the product name,
// the version text and the area name (each "" for an id without one), then
// "\" + application when application is neither null nor empty, and then,
// only in that case, "\" + section when section is neither null nor empty.
// The "\Settings" level that the store opens below is not part of it.
// Application Marivane, product 11, area 2: Software\ZAV\Sorim\9.0\Displays\Marivane.
// Products 10 and 12 with area 0: Software\ZAV.
CString BuildKeyPath(const char* application, const char* section, int product, int area);

// "ZAV", then the product name, version text and area name of the tables
// (ZAV\Sorim\9.0\Displays for product 11, area 2): a key name relative to
// "Software".
CString BuildProductKeyName(int product, int area);

namespace Zav::settings {

// The product level of a key path with its leading backslash: 1, 2 and 11
// "\Sorim", 3 "\Bramid", 4 "\Brelland", 5 "\Talvorin", 6 "\PEMLA",
// 7 "\Utilities", 8 "\Wrenk", 9 "\Dravik"; "" for any other id.
CString ProductKeyLevel(int product);

// The version level ("\%.1lf" of the product's version): 1 "\7.0", 2 "\8.0",
// 3, 8 and 9 "\2.0", 4 "\1.1", 5 to 7 "\1.0", 11 "\9.0"; "" for any other id.
CString VersionKeyLevel(int product);

// The area level: 1 "\Core", 2 "\Displays", 3 "\Drivers", 4 "\Processing",
// 5 "\Utilities", 6 "\Calibration", 7 "\Import", 8 "\Export"; "" otherwise.
CString AreaKeyLevel(int area);

}  // namespace Zav::settings
