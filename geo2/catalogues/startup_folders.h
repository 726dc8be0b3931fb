// The machine folders the geodesy library starts from: the shell's shared,
// program and application data folders with the library's sub-folders, the
// working directory, and the project folders the survey suite names in the
// registry; and pointing the settings at them.
#pragma once

#include <string>
#include <utility>

namespace Zav::geo2 {

/// The six default folders of a start-up; any of them may be empty.
struct geo2_folders {
    std::string public_folder;    // shared documents + "\ZAV\Shared\Geo\"
    std::string settings_folder;  // common program files + "\ZAV\Geo\" (or the 32-bit one's)
    std::string program_folder;   // the working directory
    std::string project_folder;   // parent folder of the project settings file, generic form
    std::string support_folder;   // the project support folder, generic form
    std::string app_data_folder;  // local application data + "\ZAV\"
};

/// Gathers the six folders. A shell folder counts as obtained when the shell
/// answers S_OK or S_FALSE (a folder that does not exist yet); the 32-bit
/// common program files folder replaces the settings folder only when the
/// settings folder is not an existing directory and the 32-bit folder exists.
/// Never throws: a failure ends the gathering with the folders found so far.
geo2_folders default_folders() noexcept;

/// (project folder, support folder) from the values "ProjectSettingsFile 9"
/// and "ProjectSupportFolder 9" of HKEY_CURRENT_USER\Software\ZAV, read into
/// a 260-byte buffer: a key that cannot be opened gives two empty texts; a
/// value that is missing or does not fit gives that text empty. A value is
/// taken by its byte count up to its first NUL. The project folder is the
/// parent folder of the settings file; both in generic form with a trailing "/".
std::pair<std::string, std::string> read_project_paths();

/// read_project_paths, or two empty texts when it throws.
std::pair<std::string, std::string> project_paths() noexcept;

/// settings::init(settings folder, "settings.xml"), then the path tokens
/// $PUBLIC_PATH$, $SETTINGS_PATH$, $PROGRAM_PATH$, $SUPPORT_PATH$,
/// $PROJECT_PATH$, $APPDATA_PATH$ in that order. False when anything threw
/// (a missing settings file in particular); the tokens set before stay.
bool configure_settings(const geo2_folders& folders) noexcept;

}  // namespace Zav::geo2
