// Finding geoid model and datum-shift grid files by their bare names: the
// suite's standard folders 25, 23 and 22 (and, for geoid models, the current
// project's folders), with a log of every path tried; the project's model
// file extensions from the registry; and the legacy geodesy's numbered
// message texts (43000..43029).
//
// File names come from survey data, so only the name after the last '\' or
// '/' is used ("." and ".." count as empty), and a result without a folder
// part (the bare name given back when nothing was found) never counts as
// existing: nothing is resolved against the process's current folder.
// Nothing here throws; a failed search is told by its result.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

class CProjectSettings;

namespace legacy_geodesy {
// The text after the last '\' (the whole path when there is none); with
// `dropExtension` and a '.' after that position, only the text up to the last
// '.' (also for a bare name, unlike the foundation's function of this name).
CString GetFileNameFromPath(LPCSTR path, bool dropExtension);
}  // namespace legacy_geodesy

// The file name of `path` (folder removed) with its extension replaced: an
// empty extension keeps the name's own; one beginning with '.' replaces it as
// given; any other is put after a '.'.
CString ReplaceFileExtension(LPCSTR path, LPCSTR extension);

// "Geoid", whatever the argument.
CString GetGeoidSubfolder(LPCSTR fileName);
// "NadCon" for the extensions "las" and "los" (any case), else "Shift".
CString GetShiftSubfolder(LPCSTR fileName);
// The registry values "ProjectGeoidFileExt" and "ProjectShiftFileExt" of the
// suite's settings key (product 2, area 1, current user); "vkdvom" and
// "vkdhom" when they cannot be read.
CString GetProjectGeoidFileExtension();
CString GetProjectShiftFileExtension();

// Searches "<folder>\<sub-folder>\<name>" in the standard folders 25, 23, 22
// (empty sub-folder: "Geoid"; backslashes removed from it) and returns the
// first that exists; every candidate tried and not found is appended to `log`
// with "\n". The bare name when none exists. An empty name, or one ending in
// "dll"/"DLL" (a model computed by a library, loaded by name), is returned as
// it is, with nothing logged.
CString FindGeoidFileWithLog(LPCSTR fileName, CString& log, LPCSTR subfolder);
CString FindGeoidFile(LPCSTR fileName, LPCSTR subfolder);
// FindGeoidFileWithLog with the default sub-folder; when that finds nothing
// (its result, logged, is bare or missing), the project's geoid folder under
// the alternate root (when the project takes that folder from there) and
// then under the project folder. Empty when nothing exists, also without
// project settings.
CString FindGeoidFileInProjectWithLog(LPCSTR fileName, CString& log, const CProjectSettings* project);
// The same with a log that is thrown away; without project settings, those
// of the last project are read for the call.
CString FindGeoidFileInProject(LPCSTR fileName, const CProjectSettings* project);
// The standard-folder search for a shift grid (empty sub-folder: the name's
// GetShiftSubfolder); the bare name when none exists. Nothing is logged.
CString FindShiftFile(LPCSTR fileName, LPCSTR subfolder);
// FindShiftFile with the default sub-folder when the result exists, else an
// empty text.
CString FindExistingShiftFile(LPCSTR fileName);

// The message text of `number` (43000..43029), "" for any other number.
CString GetGeodesyMessage(int number);
// Sets whether the log may show message boxes; returns the previous setting.
bool SetLogMessageBoxes(bool on);
