// Grid file names, paths and checks of the datum shifts; see the header.
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"

#include <memory>

#include "foundation/log/log.h"
#include "foundation/settings/project_settings.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_find.h"

namespace {

// Turns a shift id into grid file names, looks those files up and reports the missing ones.
// GetShiftGridFileNames resolves the id through a catalogue of its own into a type and up to two
// names; CheckShiftFiles takes these values and searches for each name, so it needs no catalogue
// entry itself. The path helpers and existence tests form a separate route that starts from a file
// name alone.
constexpr int kPrimeMeridianType = 8900;

// The text holds `part`, ignoring case.
bool ContainsNoCase(const CString& text, const char* part)
{
    CString upper_text = text;
    CString upper_part = part;
    upper_text.MakeUpper();
    upper_part.MakeUpper();
    return upper_text.Find(upper_part) >= 0;
}

CString WithExtension(const CString& name, const char* extension)
{
    // The extension counts anywhere in the name, not only at its end: "a" becomes "a.gsb", while
    // "a.GSB" and "a.gsb.old" stay as they are.
    return ContainsNoCase(name, extension) ? name : name + extension;
}

bool PathFound(const CString& path)
{
    if (path.IsEmpty())
        return false;
    CFileFind finder;
    const bool found = finder.FindFile(path) != FALSE;
    finder.Close();
    return found;
}

// A grid file name as the check looks it up: first in the shift model
// folders (where the grid readers open it), then through the project's
// search. Empty when found nowhere.
CString LookUpGridFile(const CString& name, CProjectSettings* settings,
                       std::unique_ptr<CProjectSettings>& temporary)
{
    const CString in_shift_folders = FindExistingShiftFile(name);
    if (!in_shift_folders.IsEmpty())
        return in_shift_folders;
    if (settings == nullptr) {
        // The caller owns `temporary`, so the lookup of a second name reuses the settings made for
        // the first. None are made while the shift folders hold the files.
        if (!temporary)
            temporary = std::make_unique<CProjectSettings>(true, 1);
        settings = temporary.get();
    }
    return FindGeoidFileInProject(name, settings);
}

}  // namespace

int FixedGridFileNames(int type, CString& first, CString& second)
{
    switch (type) {
    case 4:
    case 5:
    case 8:
        first = "RDNAPTRANSX2C.grd";
        second = "RDNAPTRANSY2C.grd";
        return 2;
    case 6:
        first = "OSTN02E.BIN";
        second = "OSTN02N.BIN";
        return 2;
    case 16:
        first = "OSTN15E.BIN";
        second = "OSTN15N.BIN";
        return 2;
    default:
        return 0;
    }
}

int GridFileNamesByType(int type, const CString& base, CString& first, CString& second)
{
    switch (type) {
    case 2:
    case 3:
        first = base + ".las";
        second = base + ".los";
        return 2;
    case 12:
        first = WithExtension(base, ".gsb");
        // Only `first` is written here; `second` keeps what the caller passed, which is why
        // GetShiftGridFileNames empties both names beforehand.
        return 1;
    case 13:
    case 15:
        first = base + "E" + ".bin";
        second = base + "N" + ".bin";
        return 2;
    default:
        return 0;
    }
}

int GetShiftGridFileNames(int code, int& type, CString& first, CString& second)
{
    first.Empty();
    second.Empty();
    type = -1;
    // The list owns its entries, so `entry` dies with it on return; whatever the caller needs is
    // copied into `type` and the two names.
    CShiftList list;
    list.Load();
    const CShiftInfo* entry = list.FindById(code);
    if (entry == nullptr)
        return -1;
    type = entry->m_nType;
    // The fixed pairs come before the file name test because they do not depend on the entry's
    // name: a type 6 entry with an empty name still gives its two OSTN02 files, not 0.
    if (const int fixed = FixedGridFileNames(type, first, second); fixed > 0)
        return fixed;
    if (type == kPrimeMeridianType || entry->m_strFileName.IsEmpty())
        return 0;
    if (const int built = GridFileNamesByType(type, entry->m_strFileName, first, second); built > 0)
        return built;
    first = entry->m_strFileName;
    return 1;
}

CString NadConLasPath(const CString& name)
{
    return FindShiftFile(WithExtension(legacy_geodesy::GetFileNameFromPath(name, true), ".las"), "NadCon");
}

CString NadConLosPath(const CString& name)
{
    return FindShiftFile(WithExtension(legacy_geodesy::GetFileNameFromPath(name, true), ".los"), "NadCon");
}

CString NTv2GridPath(const CString& name)
{
    return FindShiftFile(WithExtension(legacy_geodesy::GetFileNameFromPath(name, false), ".gsb"), "Shift");
}

CString EastNorthGridPath(const CString& name)
{
    return FindShiftFile(WithExtension(legacy_geodesy::GetFileNameFromPath(name, false), ".bin"), "Shift");
}

bool EastNorthGridsExist(const CString& base)
{
    if (base.IsEmpty())
        return false;
    // The letter is added before the extension, so `base` must come without one: "X" leads to
    // "XE.bin", but "X.bin" would become "X.binE", which already holds ".bin" and is searched for
    // as it stands.
    return PathFound(EastNorthGridPath(base + "E")) && PathFound(EastNorthGridPath(base + "N"));
}

bool EastNorthGridPairExists(const CString& east, const CString& north)
{
    return PathFound(EastNorthGridPath(east)) && PathFound(EastNorthGridPath(north));
}

bool NadConFilesExist(const CString& name)
{
    // The path helpers return the bare name when their search fails, so a non-empty path proves
    // nothing and the file system has to be asked.
    return PathFound(NadConLasPath(name)) && PathFound(NadConLosPath(name));
}

bool NTv2GridExists(const CString& name) { return PathFound(NTv2GridPath(name)); }

CString GetShiftDescription(int code)
{
    CShiftList list;
    list.Load();
    const CShiftInfo* entry = list.FindById(code);
    // The text is copied into the return value before `list` is destroyed and deletes the entry.
    return entry ? entry->m_strDescription : CString();
}

CString GetShiftFileName(int code)
{
    CShiftList list;
    list.Load();
    const CShiftInfo* entry = list.FindById(code);
    return entry ? entry->m_strFileName : CString();
}

CString GetShiftDisplayName(int code, int type, bool use_description)
{
    if (type == kPrimeMeridianType || use_description)
        return GetShiftDescription(code);
    return GetShiftTypeName(type);
}

unsigned short CheckShiftFilesForCode(int code, CProjectSettings* settings, int report)
{
    int type = -1;
    CString first;
    CString second;
    // The returned count can be ignored: an unknown code leaves `type` at -1, which
    // CheckShiftFiles turns into kShiftModelUnknown.
    GetShiftGridFileNames(code, type, first, second);
    CString message;
    return CheckShiftFiles(code, type, first, second, settings, message, report);
}

unsigned short CheckShiftFiles(int code, int type, const CString& first, const CString& second,
                               CProjectSettings* settings, CString& message, int report)
{
    if (code <= 0)
        return kShiftFilesFine;
    message.Empty();
    std::unique_ptr<CProjectSettings> temporary;
    const CString found_first = first.IsEmpty() ? CString() : LookUpGridFile(first, settings, temporary);
    const CString found_second = second.IsEmpty() ? CString() : LookUpGridFile(second, settings, temporary);

    unsigned short status = kShiftFilesFine;
    if (type == -1) {
        if (report != 0)
            message += GetGeodesyMessage(43024) + "\n";
        status = kShiftModelUnknown;
    } else if (!first.IsEmpty() && !second.IsEmpty()) {
        if (found_first.IsEmpty() || found_second.IsEmpty()) {
            if (report != 0) {
                CString text;
                // The arguments must keep the order of the placeholders in text 43005: type name,
                // first file, second file. Both files are named even when only one is missing.
                text.Format(GetGeodesyMessage(43005).GetString(), GetShiftTypeName(type).GetString(),
                            legacy_geodesy::GetFileNameFromPath(first, false).GetString(),
                            legacy_geodesy::GetFileNameFromPath(second, false).GetString());
                message += text + "\n";
            }
            status = kShiftFileMissing;
        }
    } else if (!first.IsEmpty()) {
        if (found_first.IsEmpty()) {
            if (report != 0) {
                CString text;
                text.Format(GetGeodesyMessage(43004).GetString(), legacy_geodesy::GetFileNameFromPath(first, false).GetString());
                message += text + "\n";
            }
            status = kShiftFileMissing;
        }
    }

    // With `report` 0 nothing was composed, so the advice text is skipped too and only the status
    // tells of the failure.
    if (!message.IsEmpty()) {
        message += CString("\n") + GetGeodesyMessage(43000);
        if (report == 1)
            QLog::LogPrintf(1, QLog::Warning, "%s", message.GetString());
    }
    return status;
}
