// Where a project's folders lie (the folder flags, their subfolder texts and
// the choice between the project folder and the alternate root) and the
// colour maps of the project's table.
#include "foundation/settings/project_settings.h"

#include <cstring>

#include "platform/mfc/exception.h"

namespace {

struct FolderName {
  // One bit per row: GetSubfolderName compares the whole value, so a combination of flags matches
  // no row.
  DWORD flag;
  const char* subfolder;
};

// Two flags may share a text yet differ in root: 0x00000001 and 0x00004000 both give "\Database",
// but only the first lies in kShareableFolders and can move to the alternate root. Each text
// starts with a backslash because GetFolder appends it to a root directly.
constexpr FolderName kFolderNames[] = {
    {0x00000001, "\\Database"},        {0x00000002, "\\DxfToTzm"},         {0x00000004, "\\GridData"},
    {0x00000008, "\\LineData"},        {0x00000010, "\\Tide"},             {0x00000020, "\\Mapping"},
    {0x00000040, "\\Support"},         {0x00000080, "\\Graphics"},         {0x00000100, "\\DtmData"},
    {0x00000200, "\\Export"},          {0x00000400, "\\Import"},           {0x00000800, "\\LogFiles"},
    {0x00001000, "\\Results"},         {0x00002000, "\\TEMP"},             {0x00004000, "\\Database"},
    {0x00008000, "\\DxfToTzm"},        {0x00010000, "\\Export\\PRO"},      {0x00020000, "\\Export\\Donar"},
    {0x00040000, "\\Export\\KWP"},     {0x00080000, "\\Geoid"},            {0x00100000, "\\Settings"},
    {0x00200000, "\\Settings\\Display"}, {0x00400000, "\\Settings\\LogFile"}, {0x00800000, "\\Settings\\Export"},
    {0x01000000, "\\Annotations"},     {0x02000000, "\\Recordings"},       {0x04000000, "\\Settings\\VesselTypes"},
    {0x08000000, "\\Tide\\TideDefinition"}, {0x10000000, "\\Tide\\TideData"}, {0x20000000, "\\Annotations\\Icons"},
    {0x40000000, "\\ZLB"},
};

// Raises the exception before an index reaches the table; row 4, column 6 is the last entry
// accepted.
void CheckEntryIndex(int row, int column) {
  if (row < 0 || row >= kColourMapRows || column < 0 || column >= kColourMapColumns) {
    AfxThrowInvalidArgException();
  }
}

}  // namespace

CString CProjectSettings::GetSubfolderName(DWORD flag) {
  for (const FolderName& name : kFolderNames) {
    if (name.flag == flag) return name.subfolder;
  }
  return CString();
}

CString CProjectSettings::GetFolder(DWORD flag, bool trailingSeparator) const {
  const CString sub = GetSubfolderName(flag);
  CString folder;
  {
    // Root, mask and project folder are read under one lock, so a reload cannot mix values of two
    // projects.
    std::lock_guard lock(record_mutex_);
    folder = projectFolder_;
    // True when no bit falls outside the mask: 0x00000010 passes, 0x00000100 does not.
    const bool shareable = (flag & ~kShareableFolders) == 0;
    // A set bit in FolderMask keeps that folder in the project even when an alternate root exists.
    const bool takenFromProject = (FolderMask & flag) == flag;
    if (!sub.IsEmpty() && shareable && !AlternateRootFolder.IsEmpty() && !takenFromProject) {
      folder = AlternateRootFolder;
    }
  }
  folder += sub;
  if (trailingSeparator) folder += '\\';
  return folder;
}

CString CProjectSettings::GetDisplaySettingsFolder(bool trailingSeparator) const {
  return GetFolder(kDisplaySettingsFolder, trailingSeparator);
}

CString CProjectSettings::GetEntryPath(int row, int column, bool withFolder) const {
  std::lock_guard lock(record_mutex_);
  CString path;
  if (SingleColourMap != 0) {
    path = CString(CommonColourMap, static_cast<int>(strnlen(CommonColourMap, sizeof CommonColourMap)));
  } else {
    // Checked only here, since the common map ignores row and column; the lock is released as the
    // exception leaves.
    CheckEntryIndex(row, column);
    const char* entryPath = ColourMapTable[row][column].path;
    // The length is bounded by the field size, so a path without a NUL ends at 260 characters
    // instead of running into the next field.
    path = CString(entryPath, static_cast<int>(strnlen(entryPath, sizeof ColourMapTable[row][column].path)));
  }
  if (!withFolder) return path;
  const CString folder(ColourMapFolder, static_cast<int>(strnlen(ColourMapFolder, sizeof ColourMapFolder)));
  return folder + "\\" + path;
}

void CProjectSettings::GetEntryValues(int row, int column, double& minimum, double& maximum) const {
  // Checked even while SingleColourMap is set, as the range always comes from the table; on a bad
  // index both outputs stay unchanged.
  CheckEntryIndex(row, column);
  std::lock_guard lock(record_mutex_);
  minimum = ColourMapTable[row][column].minimum;
  maximum = ColourMapTable[row][column].maximum;
}
