// Default folders from the shell and the registry, and the settings set-up
// that uses them.

#include "geo2/catalogues/startup_folders.h"

#include <algorithm>
#include <cstring>

#include <boost/filesystem/operations.hpp>

#include "foundation/files/fs_path.h"
#include "foundation/files/path_text.h"
#include "geo2/base/settings.h"
#include "platform/win32/file_system.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/registry.h"
#include "platform/win32/special_folders.h"

namespace Zav::geo2 {

namespace {

// Collects start-up folders from the shell, the working directory and the registry, and hands them
// to the settings as path tokens. default_folders fills one structure step by step, so a step that
// fails leaves its field empty or ends the gathering with the earlier fields intact.
// configure_settings takes that structure and has to run after it. The functions that must not
// throw catch everything at their own border, while read_project_paths lets exceptions through to
// its callers.
constexpr DWORD kValueBufferSize = 260;

// The shell folder, or nothing when the shell cannot give it. `existing_only`
// accepts only a folder that exists (S_OK).
bool shell_folder(int csidl, std::string& out, bool existing_only)
{
    char buffer[MAX_PATH + 1] = {};
    const HRESULT result = SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
    // S_FALSE means that the folder is valid but does not exist yet. That is enough for a default
    // path, but not when the caller asked for an existing folder.
    if (result != S_OK && (existing_only || result != S_FALSE))
        return false;
    out.assign(buffer, strnlen(buffer, sizeof buffer));
    return true;
}

bool is_directory(const std::string& folder)
{
    if (folder.empty())
        return false;
    // With the error code, a folder that cannot be examined counts as no directory instead of
    // throwing.
    boost::system::error_code ec;
    return boost::filesystem::is_directory(files_detail::to_fs_path(folder), ec);
}

// The text of one registry value: by the returned byte count, up to the first
// NUL; empty when the value is missing or does not fit the buffer.
std::string read_value(HKEY key, const char* name)
{
    BYTE buffer[kValueBufferSize] = {};
    // Goes in as the capacity of the buffer and comes back as the number of bytes stored.
    DWORD size = kValueBufferSize;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, buffer, &size) != ERROR_SUCCESS)
        return {};
    // Registry text need not end in a NUL, so the search for one is bounded by the returned byte
    // count.
    const std::size_t count = std::min<std::size_t>(size, kValueBufferSize);
    const char* text = reinterpret_cast<const char*>(buffer);
    return std::string(text, strnlen(text, count));
}

std::string generic_parent_folder(const std::string& file)
{
    const std::string generic = path_to_generic(file, false);
    const auto slash = generic.rfind('/');
    if (slash == std::string::npos)
        return {};
    // The slash stays in the cut: "C:/jobs/site.xml" gives "C:/jobs/". A name without a slash has
    // no parent and gives an empty text above.
    return path_to_generic(generic.substr(0, slash + 1), true);
}

}  // namespace

geo2_folders default_folders() noexcept
{
    geo2_folders folders;
    try {
        std::string folder;
        if (shell_folder(CSIDL_COMMON_DOCUMENTS, folder, false))
            folders.public_folder = folder + "\\ZAV\\Shared\\Geo\\";
        if (shell_folder(CSIDL_PROGRAM_FILES_COMMON, folder, false))
            folders.settings_folder = folder + "\\ZAV\\Geo\\";
        if (shell_folder(CSIDL_LOCAL_APPDATA, folder, false))
            folders.app_data_folder = folder + "\\ZAV\\";
        // Runs after the first settings folder was tried. An empty settings_folder is no directory
        // either, so the 32-bit folder also steps in when the shell gave no first answer.
        if (!is_directory(folders.settings_folder) && shell_folder(CSIDL_PROGRAM_FILES_COMMONX86, folder, true))
            folders.settings_folder = folder + "\\ZAV\\Geo\\";
        char buffer[MAX_PATH + 1] = {};
        const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
        // On success the length excludes the final NUL. For a buffer that is too small the call
        // returns the size it needs, which exceeds MAX_PATH, and the field then stays empty.
        if (length > 0 && length <= MAX_PATH)
            folders.program_folder.assign(buffer, length);
        // Comes last, so that an exception here costs only the two project folders.
        auto [project, support] = read_project_paths();
        folders.project_folder = std::move(project);
        folders.support_folder = std::move(support);
    } catch (...) {
        // The folders found so far serve; the settings fall back for the rest.
    }
    return folders;
}

std::pair<std::string, std::string> read_project_paths()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ZAV", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    // Closes the key on each way out, including an exception while the texts below are built.
    struct key_closer {
        HKEY key;
        ~key_closer() { RegCloseKey(key); }
    } closer{key};
    const std::string file = read_value(key, "ProjectSettingsFile 9");
    const std::string support = read_value(key, "ProjectSupportFolder 9");
    return {generic_parent_folder(file), path_to_generic(support, true)};
}

std::pair<std::string, std::string> project_paths() noexcept
{
    try {
        return read_project_paths();
    } catch (...) {
        return {};
    }
}

bool configure_settings(const geo2_folders& folders) noexcept
{
    try {
        // Comes before the tokens: when it throws, none of them is set by this call.
        settings::init(folders.settings_folder, "settings.xml");
        settings::set_path_token("$PUBLIC_PATH$", folders.public_folder);
        settings::set_path_token("$SETTINGS_PATH$", folders.settings_folder);
        settings::set_path_token("$PROGRAM_PATH$", folders.program_folder);
        settings::set_path_token("$SUPPORT_PATH$", folders.support_folder);
        settings::set_path_token("$PROJECT_PATH$", folders.project_folder);
        settings::set_path_token("$APPDATA_PATH$", folders.app_data_folder);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace Zav::geo2
