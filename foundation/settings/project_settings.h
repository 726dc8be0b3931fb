// CProjectSettings: the settings of the current survey project. It finds the
// project settings file through the registry, loads it, keeps it in step with
// the project's "zav.project", answers where each project folder lies, hands
// out the colour maps of its table, and (with its watcher on) reloads the file
// whenever the suite's console sets the named event "Console_Global_Settings".
//
// Threads. With the watcher on, reloads run on the watcher thread. A reload
// reads the file into a record of its own and swaps it in whole under the
// object's lock; every operation below that reads the record takes the same
// lock, and GetRecord copies the whole record under it. The record's fields
// are also public, as the older code reads them; such a direct read is safe
// on the owner's thread only while no watcher runs (or when a torn value does
// not matter): copy with GetRecord otherwise. Loads never overlap: a load
// started while another runs waits for it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/settings/project_settings_record.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/mfc/sync_objects.h"
#include "platform/mfc/thread.h"
#include "platform/win32/types.h"

class CProjectSettings : public CObject, public sProjectSettingsRecord {
  DECLARE_SERIAL(CProjectSettings)

 public:
  // Folder flags of GetFolder and GetSubfolderName (single bits).
  static constexpr DWORD kDisplaySettingsFolder = 0x00200000;
  // The flags whose folder may lie under AlternateRootFolder.
  static constexpr DWORD kShareableFolders = 0x01F880FF;

  // Stores the mode (0 or 1), applies Reset, reads the settings-file path from
  // the registry (HKEY_CURRENT_USER; mode 1: value "Last Project" of
  // Software\ZAV\Bramid\2.0\Project\Settings; any other mode: value
  // "ProjectSettingsFile 9" of Software\ZAV; missing: empty), loads it
  // (LoadFile, result dropped) and, with `watch`, starts the watcher. The
  // run-time class creates objects with watch on and mode 0.
  explicit CProjectSettings(bool watch = true, int mode = 0);
  // Stops the watcher (it ends cooperatively: the stop event takes precedence
  // over a pending reload; no thread is ever terminated), then resets.
  ~CProjectSettings() override;
  CProjectSettings(const CProjectSettings&) = delete;
  CProjectSettings& operator=(const CProjectSettings&) = delete;

  // Reads the record from a loading archive or writes it (version 11) into a
  // storing one (format: project_settings_file.h). Reading fills a record of
  // its own first: a version outside 8 to 11 (badSchema) or data cut short
  // (endOfFile) leave this object's record as it was; a complete record is
  // swapped in, and when an option lies outside its range CArchiveException
  // badIndex is raised after that. ColourPalette is taken only when it lies
  // in 0 to 3.
  // Exceptions are CArchiveException* / CFileException*.
  void SerializeSettings(CArchive& ar);

  // Restores every default of the record for the object's mode, empties the
  // project folder and name and clears ReportErrors. The settings-file path,
  // the mode and the watcher are kept.
  void Reset();
  // Writes the default value ranges into columns 0 to 5 of every table row.
  void SetDefaultColourRanges();

  // Loads the settings file at `path`, or at the stored settings-file path
  // for null. The project folder and name change to those of the path before
  // the file is opened. After a good read the five values of "zav.project"
  // beside the file (user, survey type, description, CRS WKT, job number)
  // replace the file's; in mode 0 a missing "zav.project" is created from the
  // loaded values. False when the file cannot be opened or fails its checks
  // (see SerializeSettings); a message is shown only while ReportErrors is on.
  bool LoadFile(LPCSTR path = nullptr);

  // The folder of a folder flag: the project folder + GetSubfolderName(flag);
  // the root is AlternateRootFolder instead when every bit of the flag lies in
  // kShareableFolders, AlternateRootFolder is not empty and the flag's bits
  // are not all set in FolderMask. An unknown flag (0, several bits,
  // 0x80000000) gives the project folder alone. With `trailingSeparator` a
  // "\" is appended. Nothing is created or checked on disk.
  CString GetFolder(DWORD flag, bool trailingSeparator) const;
  // The subfolder text of a single-bit flag ("\Database", "\Settings\Display",
  // ...); empty for any other value.
  static CString GetSubfolderName(DWORD flag);
  // GetFolder(kDisplaySettingsFolder, trailingSeparator).
  CString GetDisplaySettingsFolder(bool trailingSeparator) const;

  // Copies: the folder of the last loaded path without trailing backslash,
  // its last part without extension, the settings-file path, and the
  // alternate root.
  CString GetProjectFolder() const;
  CString GetProjectName() const;
  CString GetSettingsFilePath() const;
  CString GetAlternateRootFolder() const;

  // Colour maps. row 0 to 4, column 0 to 6; a reach into the table outside
  // these raises CInvalidArgException*. GetEntryPath: CommonColourMap while
  // SingleColourMap is non-zero (row and column unused), otherwise the
  // entry's path; with `withFolder`,
  // ColourMapFolder + "\" + that path (also when either is empty).
  CString GetEntryPath(int row, int column, bool withFolder) const;
  // The entry's value range.
  void GetEntryValues(int row, int column, double& minimum, double& maximum) const;

  // A copy of the whole record, taken under the object's lock.
  sProjectSettingsRecord GetRecord() const;
  int GetMode() const { return mode_; }

  // Load failures are shown in a message box while this is on. Off after
  // every Reset; nothing in the system sets it.
  std::atomic<bool> ReportErrors{false};

 private:
  // The file loaded (algorithm behind LoadFile); throws CFileException* and
  // CArchiveException*.
  bool Load(LPCSTR path);
  // Opens the file under a loading (or storing) archive; false for an empty
  // path; CFileException* when the file cannot be opened.
  bool OpenArchive(const CString& path, bool forReading);
  bool CloseArchive();
  void AbortArchive();
  CString GetProjectInfoPath(LPCSTR path, bool withFolder) const;
  // The values of "zav.project" at `infoPath` copied into `record` (absent
  // ones left alone); false when no such file exists.
  bool ReadProjectInfoFile(const CString& infoPath, sProjectSettingsRecord& record) const;
  // The five values of the live record written into "zav.project".
  bool WriteProjectInfoFile(const CString& infoPath) const;
  // Replaces the live record under the lock.
  void Commit(const sProjectSettingsRecord& record);
  void ReportException(CException* error) const;

  void StartWatcher(bool watch);
  void StopWatcher();
  static UINT WatcherThreadEntry(LPVOID self);
  UINT WatcherThreadProc();

  int mode_ = 0;
  mutable std::mutex record_mutex_;  // the record, folder, name and settings-file path
  std::mutex load_mutex_;            // one load (or reset) at a time; owns file_ and archive_
  CString settingsFilePath_;
  CString projectFolder_;
  CString projectName_;
  CFile file_;
  std::unique_ptr<CArchive> archive_;

  std::unique_ptr<CEvent> settingsEvent_;
  std::unique_ptr<CEvent> stopEvent_;
  std::unique_ptr<CWinThread> watcher_;
};

namespace Zav::project_settings {

// The named event through which the console announces new global settings.
inline constexpr const char* kSettingsEventName = "Console_Global_Settings";

// The event name that watchers started from now on use; the fixed name above
// unless changed. For tests, which must not share the global event with other
// runs. An empty name restores the default. Returns the name it replaces.
std::string set_settings_event_name(std::string name);
std::string settings_event_name();

}  // namespace Zav::project_settings
