// The model file search over the standard and project folders, the project
// model-file extensions and the numbered message texts.
#include "legacy_geodesy/engine/model_file_search.h"

#include <memory>
#include <string>

#include "foundation/files/path_names.h"
#include "foundation/files/standard_folder_layout.h"
#include "foundation/log/log.h"
#include "foundation/settings/project_settings.h"
#include "foundation/settings/zav_registry.h"
#include "platform/mfc/file.h"

namespace {

// The standard folders searched, in this order.
constexpr int kSearchFolderIds[3] = {25, 23, 22};
// The project folder flag of the geoid models ("\Geoid").
constexpr DWORD kProjectGeoidFolder = 0x80000;

// The name part of a path taken from data: after the last '\' or '/'; "."
// and ".." name no file.
CString DataFileName(LPCSTR path)
{
    const std::string text = path != nullptr ? path : "";
    // Both separators count, so "C:\Data/geo.vkdvom" gives "geo.vkdvom". A path that ends in a
    // separator gives an empty name, as does a null path, and the searches return early on that.
    const std::size_t slash = text.find_last_of("\\/");
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name == "." || name == "..")
        name.clear();
    return CString(name.c_str());
}

// The sub-folder with every separator removed ("Geo\Geoid" is "GeoGeoid").
CString CleanSubfolder(const CString& subfolder)
{
    CString clean = subfolder;
    clean.Remove('\\');
    clean.Remove('/');
    return clean;
}

CString Candidate(const CString& folder, const CString& subfolder, const CString& name)
{
    CString path;
    path.Format("%s\\%s\\%s", folder.GetString(), subfolder.GetString(), name.GetString());
    return path;
}

// Whether a path with a folder part exists (its status can be read). A bare
// name never counts: it would be looked for in the process's current folder.
bool PathExists(const CString& path)
{
    const std::string text = path.GetString();
    // The search functions return the bare name when nothing was found, so this test is also how
    // their callers tell a miss from a hit.
    if (text.find_first_of("\\/") == std::string::npos)
        return false;
    CFileStatus status;
    return CFile::GetStatus(path, status) != FALSE;
}

CString StandardFolder(int id)
{
    std::string path;
    GetStandardFolderPath(id, path, false, false);  // used even when it does not exist yet
    return CString(path.c_str());
}

// The standard-folder search; `log` gets every candidate not found when given.
CString SearchStandardFolders(const CString& name, const CString& subfolder, CString* log)
{
    // The first folder that holds the file wins, so the order of the ids decides between files of
    // the same name.
    for (const int id : kSearchFolderIds) {
        const CString candidate = Candidate(StandardFolder(id), subfolder, name);
        if (PathExists(candidate))
            return candidate;
        if (log != nullptr) {
            *log += candidate;
            *log += "\n";
        }
    }
    // A miss returns the name without a folder and not an empty string; callers that need to know
    // check the result with PathExists.
    return name;
}

bool EndsWithDll(const CString& name)
{
    const std::string text = name.GetString();
    // Without this test the start position below would wrap around for names shorter than three
    // characters and substr would throw.
    if (text.size() < 3)
        return false;
    const std::string tail = text.substr(text.size() - 3);
    return tail == "dll" || tail == "DLL";
}

CString ReadProjectExtension(const char* value, const char* fallback)
{
    CString extension = fallback;
    CZAVRegistry registry(2, 1, HKEY_CURRENT_USER, 0);
    registry.ReadString(value, extension);  // leaves the default when it fails
    return extension;
}

}  // namespace

namespace legacy_geodesy {

CString GetFileNameFromPath(LPCSTR path, bool dropExtension)
{
    // In contrast to DataFileName, only the backslash separates here, and "." and ".." are
    // returned as they stand.
    const std::string text = path != nullptr ? path : "";
    const std::size_t slash = text.rfind('\\');
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (dropExtension) {
        // The dot is looked for after the folder part is gone, so a dot in a folder name cannot
        // cut the path. Only the last extension goes: "a.b.pro" becomes "a.b".
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.resize(dot);
    }
    return CString(name.c_str());
}

}  // namespace legacy_geodesy

CString ReplaceFileExtension(LPCSTR path, LPCSTR extension)
{
    const std::string ext = extension != nullptr ? extension : "";
    // With no extension to set, the name keeps the one it has, but the folder part is still
    // dropped.
    if (ext.empty())
        return legacy_geodesy::GetFileNameFromPath(path, false);
    CString name = legacy_geodesy::GetFileNameFromPath(path, true);
    // The extension may come with or without its dot: "C:\Geo\model.pro" with "vkdvom" or
    // ".vkdvom" gives "model.vkdvom".
    if (ext[0] != '.')
        name += ".";
    name += ext.c_str();
    return name;
}

CString GetGeoidSubfolder(LPCSTR /*fileName*/) { return CString("Geoid"); }

CString GetShiftSubfolder(LPCSTR fileName)
{
    const CString extension = GetFileExtension(fileName, false);
    // Files with the extensions las and los, the latitude and longitude grids of NADCON, have a
    // folder of their own; the comparison ignores case.
    if (extension.GetLength() > 2 && (extension.CompareNoCase("las") == 0 || extension.CompareNoCase("los") == 0))
        return CString("NadCon");
    return CString("Shift");
}

CString GetProjectGeoidFileExtension() { return ReadProjectExtension("ProjectGeoidFileExt", "vkdvom"); }

CString GetProjectShiftFileExtension() { return ReadProjectExtension("ProjectShiftFileExt", "vkdhom"); }

CString FindGeoidFileWithLog(LPCSTR fileName, CString& log, LPCSTR subfolder)
{
    const CString name = DataFileName(fileName);
    // A DLL name is handed back as it is, with no search and no entry in the log.
    if (name.IsEmpty() || EndsWithDll(name))
        return name;
    CString folder = subfolder != nullptr ? subfolder : "";
    // An empty sub-folder means the same as null: the default for geoid files is used.
    if (folder.IsEmpty())
        folder = GetGeoidSubfolder(name);
    return SearchStandardFolders(name, CleanSubfolder(folder), &log);
}

CString FindGeoidFile(LPCSTR fileName, LPCSTR subfolder)
{
    CString log;
    return FindGeoidFileWithLog(fileName, log, subfolder);
}

CString FindGeoidFileInProjectWithLog(LPCSTR fileName, CString& log, const CProjectSettings* project)
{
    const CString name = DataFileName(fileName);
    if (name.IsEmpty())
        return name;
    // The places are tried in a fixed order: standard folders, the project's alternate root, then
    // the project folder. Each miss is added to the log, which the caller can show as the list of
    // places searched.
    const CString standard = FindGeoidFileWithLog(name, log, "");
    if (PathExists(standard))
        return standard;
    // After a miss this is the bare name, so the log gets it as a line of its own after the full
    // candidates.
    log += standard;
    log += "\n";
    // Without a project the search ends here. This function reports a miss with an empty string,
    // where FindGeoidFile returns the bare name.
    if (project == nullptr)
        return CString();

    const CString subfolder = CleanSubfolder(CProjectSettings::GetSubfolderName(kProjectGeoidFolder));
    const CString alternateRoot = project->GetAlternateRootFolder();
    // The alternate root is tried only when it is set and the project's folder mask does not have
    // the geoid bit. With the bit set, the search goes straight to the project folder.
    if ((project->GetRecord().FolderMask & kProjectGeoidFolder) == 0 && !alternateRoot.IsEmpty()) {
        const CString candidate = Candidate(alternateRoot, subfolder, name);
        if (PathExists(candidate))
            return candidate;
        log += candidate;
        log += "\n";
    }
    const CString candidate = Candidate(project->GetProjectFolder(), subfolder, name);
    if (PathExists(candidate))
        return candidate;
    log += candidate;
    log += "\n";
    return CString();
}

CString FindGeoidFileInProject(LPCSTR fileName, const CProjectSettings* project)
{
    CString log;
    if (project != nullptr)
        return FindGeoidFileInProjectWithLog(fileName, log, project);
    // Without a project, a settings object is made for this call alone. The found path is returned
    // as a string of its own, so nothing refers to that object afterwards.
    const CProjectSettings lastProject(true, 1);
    return FindGeoidFileInProjectWithLog(fileName, log, &lastProject);
}

CString FindShiftFile(LPCSTR fileName, LPCSTR subfolder)
{
    const CString name = DataFileName(fileName);
    if (name.IsEmpty())
        return name;
    CString folder = subfolder != nullptr ? subfolder : "";
    if (folder.IsEmpty())
        folder = GetShiftSubfolder(name);
    // Passing null for the log means that misses are not recorded, and a DLL name gets no special
    // treatment here as it does for geoid files.
    return SearchStandardFolders(name, CleanSubfolder(folder), nullptr);
}

CString FindExistingShiftFile(LPCSTR fileName)
{
    const CString path = FindShiftFile(fileName, "");
    // This turns the bare name that FindShiftFile returns for a miss into an empty string, so
    // callers need only test for emptiness.
    if (path.IsEmpty() || !PathExists(path))
        return CString();
    return path;
}

CString GetGeodesyMessage(int number)
{
    // The position in this table is the message number less 43000: 43022 picks entry 22, "Invalid
    // map projection defined". Inserting or removing a text in the middle would shift the numbers
    // used elsewhere, so new texts belong at the end, with the count below adjusted. Some texts
    // contain %s and are returned unfilled; the caller has to supply the arguments.
    static const char* const kMessages[] = {
        "Please verify that Database Setup is using the correct geodetic datums and that the required geodetic "
        "files are found.\n\nFailure to do so may result in incorrect survey positioning.",
        "Please verify that Database Setup is using the correct vertical datums and that the required geoid model "
        "files are found.\n\nFailure to do so may result in incorrect survey positioning.",
        "Setup file %s was not found in the Sorim search paths.",
        "Geoid file %s was not found in the Sorim search paths.",
        "Shift file %s was not found in the Sorim search paths.",
        "%s Files %s and %s were not found in the Sorim search paths.",
        "Geoid Model %s could not be found in the %s in the Sorim search paths.\n\n[%s]\n",
        "Level Model %s could not be found in the %s in the Sorim search paths.\n\n[%s]\n",
        "Survey Datum will be used for Chart Datum or Mean Water Level Model.",
        "Geoid Model will be used for Chart Datum or Mean Water Level Model.",
        "No height model files available",
        "No height datum model available",
        "No geoid height model available",
        "No height level model available",
        "Vertical model file not defined",
        "Vertical model file not linked",
        "Absolute geoid model file not defined",
        "Relative level model file not defined",
        "Vertical models do not use TerraModel project files (*.pro) anymore.",
        "Create a new VKD model file or convert old model file to *.vkdvom file.",
        "No Survey Datum defined",
        "No Survey Datum ellipsoid available",
        "Invalid map projection defined",
        "Invalid geoid model defined",
        "Invalid shift model defined",
        "No Chart Datum defined",
        "Chart Datum selection requires WGS84 datum or GRS80 datum and \ndatum transformation between WGS84 or "
        "GRS80 and Survey Datum.",
        "Mean Water Level Model requires WGS84 datum or GRS80 datum and \ndatum transformation between WGS84 or "
        "GRS80 and Survey Datum.",
        "GNSS system requires WGS84 datum and \ndatum transformation between WGS84 and Survey Datum.",
        "\n--File Found--\n%s\n\n--File(s) Not Found--\n%s",
    };
    constexpr int kFirst = 43000;
    constexpr int kCount = static_cast<int>(sizeof kMessages / sizeof kMessages[0]);
    static_assert(kCount == 30, "messages 43000..43029");
    // The range is tested before the number is used as an index; a number outside 43000 to 43029
    // gives an empty text.
    if (number < kFirst || number >= kFirst + kCount)
        return CString();
    return CString(kMessages[number - kFirst]);
}

bool SetLogMessageBoxes(bool on)
{
    // The old state is read before it is changed and returned, so a caller can switch the boxes
    // off for a while and then restore what was set before.
    const bool previous = QLog::GetMessageBoxes();
    QLog::SetMessageBoxes(on);
    return previous;
}
