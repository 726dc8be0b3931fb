// Where a display keeps its window settings and the names it keeps them
// under: the 64-byte display record, the four transparency keys, the
// display's own settings and its bar layout, per display name, either in the
// project's XML settings file or in the registry. The frame's
// LoadWindowSettings and SaveWindowSettings (dsp_window_settings.cpp) use
// these; tests read the stores through the same names.
#pragma once

#include <memory>

#include "foundation/settings/settings_provider_interface.h"
#include "platform/mfc/mfc_string.h"

class CDspMainFrame;

namespace Zav::display {

// The registry store of the displays: product 2, area 2.
inline constexpr int kDisplaySettingsProduct = 2;
inline constexpr int kDisplaySettingsArea = 2;

inline constexpr const char* kTransparencyModeKey = "TransparencyMode";
inline constexpr const char* kTransparencyPercentKey = "TransparencyPercent";
inline constexpr const char* kTransparencyS52ColorKey = "TransparencyS52Color";
inline constexpr const char* kTransparencyRgbColorKey = "TransparencyRGBColor";

// The application name of the XML settings file: the program's file name
// without folder and extension.
CString XmlSettingsApplication();
// The application name of the registry store: the MFC application's name.
CString RegistrySettingsApplication();

// The store a load uses: the XML file when the frame keeps XML settings and
// the file exists in its folder (loaded; a malformed file loads as empty),
// else the registry (OpenDisplayRegistrySettings: under the display's name,
// or the earlier name when only that holds settings). Null when the frame's
// names are not usable.
std::unique_ptr<ISettingsProvider> OpenSettingsForLoad(CDspMainFrame& frame);
// The store a save uses: XML, with the existing file loaded first so that
// keys of others survive; registry, with the section "<display name>\Settings"
// of this application deleted first. Null when the frame's names are not
// usable.
std::unique_ptr<ISettingsProvider> OpenSettingsForSave(CDspMainFrame& frame);

} // namespace Zav::display
