// The registry store of a display's settings, found also where earlier
// drivers left it. Those handed their UTF-8 arguments over as ANSI text, so
// a display named "Lot Süd" ran as "Lot SÃ¼d" and kept its settings under
// that key; the display now runs under the name the user gave, and a user's
// settings under the earlier key are read from there until the display's
// first save writes them under its own name.
#pragma once

#include <memory>

#include "foundation/settings/zav_registry.h"
#include "platform/mfc/mfc_string.h"

namespace Zav::display {

// The key earlier drivers used for the display name `displayName` (ANSI
// text): its UTF-8 bytes taken as ANSI text. Empty when that is the name
// itself (an ASCII name).
CString EarlierRegistrySettingsName(const CString& displayName);

// The registry store of application `application` and display
// `displayName` (product 2, area 2, current user): under the display's own
// name, or under the earlier name when only that one holds a display record.
std::unique_ptr<CZAVRegistry> OpenDisplayRegistrySettings(const CString& application, const CString& displayName);

} // namespace Zav::display
