// The settings provider: the mode chosen from the command line, the own and
// shared stores of each mode, their saving, and the module folders below the
// project's display-settings folder.
#include "foundation/settings/settings_provider.h"

#include <boost/filesystem/operations.hpp>

#include "foundation/files/file_checks.h"
#include "foundation/files/folder_operations.h"
#include "foundation/files/fs_path.h"
#include "foundation/files/path_names.h"
#include "foundation/files/program_info.h"
#include "foundation/settings/project_settings.h"
#include "foundation/settings/registry_settings_utilities.h"
#include "foundation/settings/zav_registry.h"
#include "foundation/settings/zav_settings.h"
#include "foundation/text/mbcs_conversion.h"
#include "platform/mfc/array.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/win32/process_info.h"

namespace {

const char kSharedName[] = "Shared";
constexpr int kFileModeQuotes = 6;  // "program" "instance" "settings folder"
constexpr int kFileModeItems = 3;

bool IsDotName(const CString& name) { return name == "." || name == ".."; }

// A name that may stand as one component of a path in file mode.
bool IsFileNameComponent(const CString& name) { return IsValidFileName(name) && !IsDotName(name); }

// A name that may stand as one registry key level (or none, when empty) and
// never leads to a folder elsewhere.
bool IsKeyNameComponent(const CString& name) {
  return name.Find('\\') < 0 && name.Find('/') < 0 && !IsDotName(name);
}

// The running program's file name without folder and extension.
CString ProgramName() { return RemoveFileExtension(GetFileNameFromPath(GetProgramFolder(false), false)); }

// The project's display-settings folder, with its trailing backslash, from a
// short-lived project settings object.
CString DisplaySettingsFolder() {
  const CProjectSettings project(true, 0);
  return project.GetDisplaySettingsFolder(true);
}

CString SubName(const char* first, const CString& section) {
  if (section.IsEmpty()) return first;
  CString name;
  name.Format("%s\\%s", first, section.GetString());
  return name;
}

// The folder as a path, created with its parents when it is not there.
boost::filesystem::path MakeFolder(const CString& folder) {
  const boost::filesystem::path path = Zav::files_detail::to_fs_path(MbcsToUtf8(folder));
  boost::system::error_code error;
  const boost::filesystem::file_status status = boost::filesystem::status(path, error);
  if (error || !boost::filesystem::exists(status)) boost::filesystem::create_directories(path);
  return path;
}

}  // namespace

CSettingsProvider::CSettingsProvider(int product, int area) : product_(product), area_(area) {
  ReadCommandLine();
  ResolveOwnFile();
}

CSettingsProvider::~CSettingsProvider() {
  try {
    if (fileMode_) {
      SaveStore(own_.get(), ownFolder_, true);
      CString sharedFolder;
      if (dynamic_cast<CZAVSettings*>(shared_.get()) != nullptr) {
        GetSharedSettingsFolder(sharedFolder);
        SaveStore(shared_.get(), sharedFolder, true);
      }
    }
  } catch (CException* error) {
    error->Delete();
  } catch (...) {
    // A provider's end cannot report a failed save; the stores go regardless.
  }
}

void CSettingsProvider::ReadCommandLine() {
  const CString line = GetCommandLineA();
  int quotes = 0;
  for (int i = 0; i < line.GetLength(); ++i) {
    if (line[i] == '"') ++quotes;
  }
  const bool fileMode = !line.IsEmpty() && line[line.GetLength() - 1] == '"' && quotes >= kFileModeQuotes;
  if (fileMode) {
    CStringArray items;
    SplitCommandLine(items);
    if (items.GetSize() < kFileModeItems) AfxThrowInvalidArgException();
    const CString instance = items[1];
    const CString folderName = items[2];
    if (!IsFileNameComponent(instance) || !IsFileNameComponent(folderName)) AfxThrowInvalidArgException();
    instance_ = instance;
    settingsFolderName_ = folderName;
  } else {
    const CString instance = GetCommandLineArguments();
    if (!IsKeyNameComponent(instance)) AfxThrowInvalidArgException();
    instance_ = instance;
  }
  fileMode_ = fileMode;
}

void CSettingsProvider::ResolveOwnFile() {
  const CString folder = DisplaySettingsFolder() + settingsFolderName_;
  const CString fileName = CZAVSettings::MakeSettingsFileName(ProgramName(), instance_);
  ownFileExists_ = FileExists(folder + "\\" + fileName);
  if (!fileMode_) return;
  ownFolder_ = folder;
  ownFileName_ = fileName;
}

void CSettingsProvider::Reinitialise() {
  ReadCommandLine();
  ResolveOwnFile();
}

// ---- The settings objects ------------------------------------------------------------

ISettingsProvider* CSettingsProvider::GetSettings(CString section) {
  section_ = section;
  if (fileMode_) {
    if (auto* store = dynamic_cast<CZAVSettings*>(own_.get())) {
      store->SetSection(section);
      return store;
    }
    auto store = std::make_unique<CZAVSettings>(ProgramName(), instance_, section);
    if (!ownFolder_.IsEmpty()) store->Load(ownFolder_);
    own_ = std::move(store);
    return own_.get();
  }
  own_.reset();
  own_ = std::make_unique<CZAVRegistry>(AfxGetAppName(), SubName(instance_, section), product_, area_,
                                        HKEY_CURRENT_USER, 0);
  return own_.get();
}

ISettingsProvider* CSettingsProvider::GetSharedSettings(CString section) {
  section_ = section;
  if (fileMode_) {
    if (auto* store = dynamic_cast<CZAVSettings*>(shared_.get())) {
      store->SetSection(section);
      return store;
    }
    auto store = std::make_unique<CZAVSettings>(ProgramName(), kSharedName, section);
    CString folder;
    if (GetSharedSettingsFolder(folder)) store->Load(folder);
    shared_ = std::move(store);
    return shared_.get();
  }
  shared_.reset();
  shared_ = std::make_unique<CZAVRegistry>(AfxGetAppName(), SubName(kSharedName, section), product_, area_,
                                           HKEY_CURRENT_USER, 0);
  return shared_.get();
}

bool CSettingsProvider::SaveStore(ISettingsProvider* store, const CString& folder, bool create) {
  auto* file = dynamic_cast<CZAVSettings*>(store);
  // A file store with no folder resolved is never written (it would land at
  // the root of the file system).
  if (file == nullptr || folder.IsEmpty()) return false;
  if (create && !IsDirectory(folder)) CreateFolderTree(folder);
  return file->Save(folder) != FALSE;
}

bool CSettingsProvider::SaveOwnSettings() {
  if (!fileMode_ || dynamic_cast<CZAVSettings*>(own_.get()) == nullptr) return false;
  const bool saved = SaveStore(own_.get(), ownFolder_, true);
  own_.reset();
  return saved;
}

bool CSettingsProvider::SaveSharedSettings() {
  if (!fileMode_ || dynamic_cast<CZAVSettings*>(shared_.get()) == nullptr) return false;
  CString folder;
  GetSharedSettingsFolder(folder);
  const bool saved = SaveStore(shared_.get(), folder, true);
  shared_.reset();
  return saved;
}

void CSettingsProvider::SetFileMode(bool on) {
  if (on == fileMode_) return;
  if (!on) {
    // File stores are kept where they belong before they go; folders that are
    // missing are not made for them.
    SaveStore(own_.get(), ownFolder_, false);
    if (dynamic_cast<CZAVSettings*>(shared_.get()) != nullptr) {
      CString folder;
      if (GetSharedSettingsFolder(folder)) SaveStore(shared_.get(), folder, false);
    }
  }
  // Neither object suits the new mode: the next request makes one that does.
  own_.reset();
  shared_.reset();
  fileMode_ = on;
}

void CSettingsProvider::DeleteSettingsSection(const CString& section) {
  if (fileMode_) return;
  ::DeleteSettingsSection(AfxGetAppName(), SubName(instance_, section), product_, area_);
}

// ---- Names and folders ------------------------------------------------------------------

CString CSettingsProvider::GetRegistrySectionName() const {
  CString name;
  if (section_.IsEmpty()) {
    name.Format("%s\\%s", AfxGetAppName(), instance_.GetString());
  } else {
    name.Format("%s\\%s\\%s", AfxGetAppName(), instance_.GetString(), section_.GetString());
  }
  return name;
}

bool CSettingsProvider::GetSharedSettingsFolder(CString& folder) const {
  folder = DisplaySettingsFolder() + kSharedName + "\\";
  return IsDirectory(folder);
}

bool CSettingsProvider::GetVejFolder(CString& folder) const {
  folder = ownFolder_ + "\\Vej\\";
  return IsDirectory(folder);
}

bool CSettingsProvider::GetVejInstanceFolder(CString& folder) const {
  folder = ownFolder_ + "\\Vej\\" + instance_ + "\\";
  return IsDirectory(folder);
}

boost::filesystem::path CSettingsProvider::MakeVejFolder() const { return MakeFolder(ownFolder_ + "\\Vej"); }

boost::filesystem::path CSettingsProvider::MakeVejInstanceFolder() const {
  return MakeFolder(ownFolder_ + "\\Vej\\" + instance_);
}

std::string CSettingsProvider::GetXulInstanceFolder() const {
  return MbcsToUtf8(DisplaySettingsFolder() + settingsFolderName_ + "\\Xul\\" + instance_ + "\\");
}
