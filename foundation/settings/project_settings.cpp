// The project settings object: finding the settings file through the
// registry, loading it through a framework archive into a record of its own,
// the link to "zav.project", and the reset to defaults.
#include "foundation/settings/project_settings.h"

#include <cstring>
#include <string>

#include "foundation/files/file_checks.h"
#include "foundation/files/fs_path.h"
#include "foundation/files/path_names.h"
#include "foundation/settings/project_info_file.h"
#include "foundation/settings/project_settings_file.h"
#include "foundation/settings/zav_registry.h"
#include "foundation/text/mbcs_conversion.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/win32/path_mapping.h"

IMPLEMENT_SERIAL(CProjectSettings, CObject, kProjectSettingsFileVersion)

namespace {

const char kProjectInfoFileName[] = "zav.project";
const char kMode0PathValue[] = "ProjectSettingsFile 9";
const char kMode1PathValue[] = "Last Project";
const char kMode1Application[] = "Project";
constexpr int kMode1Product = 3;  // Bramid 2.0
constexpr int kProjectArchiveBufferSize = 4096;
constexpr UINT kMaxMessageLength = 260;

std::string Bytes(const CString& text) { return std::string(text.GetString(), text.GetLength()); }

// A fixed text field up to its NUL (or its full size when it has none).
template <std::size_t N>
std::string FixedText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The settings-file path recorded in the registry for `mode`; empty when none.
CString ReadSettingsFilePath(int mode) {
  CString path;
  if (mode == 1) {
    CZAVRegistry store(kMode1Application, kMode1Product, 0, HKEY_CURRENT_USER, 0);
    store.ReadString(kMode1PathValue, path);
  } else {
    CZAVRegistry store(0, 0, HKEY_CURRENT_USER, 0);
    store.ReadString(kMode0PathValue, path);
  }
  // The value may have been written by a Linux tool in '/' form.
  return CString(Zav::platform::ToBackslashPath(path).c_str());
}

}  // namespace

CProjectSettings::CProjectSettings(bool watch, int mode) : mode_(mode) {
  Reset();
  const CString path = ReadSettingsFilePath(mode);
  {
    std::lock_guard lock(record_mutex_);
    settingsFilePath_ = path;
  }
  LoadFile(nullptr);
  StartWatcher(watch);
}

CProjectSettings::~CProjectSettings() {
  // The watcher uses the archive and the record; it is stopped before they go.
  StopWatcher();
  Reset();
}

void CProjectSettings::Reset() {
  std::lock_guard load(load_mutex_);
  archive_.reset();
  ReportErrors = false;
  std::lock_guard lock(record_mutex_);
  projectFolder_.Empty();
  projectName_.Empty();
  ResetProjectSettingsRecord(*this, mode_);
}

void CProjectSettings::SetDefaultColourRanges() {
  std::lock_guard lock(record_mutex_);
  ::SetDefaultColourRanges(*this);
}

void CProjectSettings::Commit(const sProjectSettingsRecord& record) {
  std::lock_guard lock(record_mutex_);
  static_cast<sProjectSettingsRecord&>(*this) = record;
}

sProjectSettingsRecord CProjectSettings::GetRecord() const {
  std::lock_guard lock(record_mutex_);
  return *this;
}

CString CProjectSettings::GetProjectFolder() const {
  std::lock_guard lock(record_mutex_);
  return projectFolder_;
}

CString CProjectSettings::GetProjectName() const {
  std::lock_guard lock(record_mutex_);
  return projectName_;
}

CString CProjectSettings::GetSettingsFilePath() const {
  std::lock_guard lock(record_mutex_);
  return settingsFilePath_;
}

CString CProjectSettings::GetAlternateRootFolder() const {
  std::lock_guard lock(record_mutex_);
  return AlternateRootFolder;
}

// ---- Reading and writing the record ----------------------------------------------

void CProjectSettings::SerializeSettings(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteProjectSettingsRecord(ar, GetRecord());
    return;
  }
  sProjectSettingsRecord fresh = GetRecord();
  const bool inRange = ReadProjectSettingsRecord(ar, fresh);
  Commit(fresh);
  if (!inRange) ThrowProjectSettingsFileError(ar, CArchiveException::badIndex);
}

// ---- Loading ----------------------------------------------------------------------

bool CProjectSettings::LoadFile(LPCSTR path) {
  std::lock_guard load(load_mutex_);
  try {
    return Load(path);
  } catch (CFileException* error) {
    // A read that failed half-way leaves the file open; let it go, so the
    // console is not kept from rewriting it.
    AbortArchive();
    if (ReportErrors) error->ReportError();
    error->Delete();
    return false;
  } catch (CArchiveException* error) {
    if (ReportErrors) ReportException(error);
    error->Delete();
    AbortArchive();
    return false;
  }
}

void CProjectSettings::ReportException(CException* error) const {
  char message[kMaxMessageLength + 1] = {};
  error->GetErrorMessage(message, sizeof message);
  CString text(message);
  if (auto* archiveError = dynamic_cast<CArchiveException*>(error)) {
    if (archiveError->m_cause == CArchiveException::badSchema) text += "\nIncompatible file version detected.\n";
    if (archiveError->m_cause == CArchiveException::badIndex) text += "\nCorrupt YHT file detected.\n";
  }
  AfxMessageBox(text, MB_OK);
}

bool CProjectSettings::Load(LPCSTR path) {
  // A caller's path may come in the Linux '/' form (a command line, a file
  // dialog); the folder and name answers below need backslashes.
  const CString file =
      path != nullptr ? CString(Zav::platform::ToBackslashPath(path).c_str()) : GetSettingsFilePath();
  {
    std::lock_guard lock(record_mutex_);
    projectFolder_ = GetFolderFromPath(file, true);
    projectName_ = GetFileNameFromPath(projectFolder_, true);
  }
  if (!OpenArchive(file, true)) return false;

  // Read apart from the live record: a file cut short or of a version this
  // system does not read leaves the live record as it was. Exceptions end in
  // LoadFile, which aborts the archive.
  sProjectSettingsRecord fresh = GetRecord();
  if (!ReadProjectSettingsRecord(*archive_, fresh)) {
    // The whole record arrived: it is kept, as the format's readers keep it.
    Commit(fresh);
    ThrowProjectSettingsFileError(*archive_, CArchiveException::badIndex);
  }

  const CString infoPath = GetProjectInfoPath(file, true);
  const bool infoRead = ReadProjectInfoFile(infoPath, fresh);
  Commit(fresh);
  if (!infoRead && mode_ == 0) WriteProjectInfoFile(infoPath);
  return CloseArchive();
}

bool CProjectSettings::OpenArchive(const CString& path, bool forReading) {
  if (path.IsEmpty()) return false;
  CloseArchive();
  const UINT flags = forReading ? CFile::modeRead | CFile::shareDenyWrite
                                : CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
  CFileException error;
  if (!file_.Open(path, flags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, path);
  archive_ = std::make_unique<CArchive>(&file_, forReading ? CArchive::load : CArchive::store, kProjectArchiveBufferSize);
  std::lock_guard lock(record_mutex_);
  settingsFilePath_ = path;
  return true;
}

bool CProjectSettings::CloseArchive() {
  if (!archive_) return false;
  try {
    archive_->Close();
    file_.Close();
    archive_.reset();
    return true;
  } catch (CFileException* error) {
    if (ReportErrors) error->ReportError();
    error->Delete();
  } catch (CArchiveException* error) {
    if (ReportErrors) ReportException(error);
    error->Delete();
  }
  AbortArchive();
  return false;
}

void CProjectSettings::AbortArchive() {
  if (archive_) {
    archive_->Abort();
    archive_.reset();
  }
  file_.Abort();
}

// ---- The project-information file ---------------------------------------------------

CString CProjectSettings::GetProjectInfoPath(LPCSTR path, bool withFolder) const {
  if (!withFolder) return kProjectInfoFileName;
  // A caller's path may come in the Linux '/' form (a command line, a file
  // dialog); the folder and name answers below need backslashes.
  const CString file =
      path != nullptr ? CString(Zav::platform::ToBackslashPath(path).c_str()) : GetSettingsFilePath();
  return GetFolderFromPath(file, false) + kProjectInfoFileName;
}

bool CProjectSettings::ReadProjectInfoFile(const CString& infoPath, sProjectSettingsRecord& record) const {
  if (!FileExists(infoPath)) return false;
  const Zav::project_info_file info(Zav::files_detail::to_fs_path(MbcsToUtf8(infoPath)));
  if (const auto user = info.get_user()) record.UserName = CString(user->c_str(), static_cast<int>(user->size()));
  if (const auto type = info.get_survey_type()) {
    CopyFixedText(record.SurveyType, sizeof record.SurveyType, type->c_str(), type->size());
  }
  if (const auto text = info.get_description()) {
    CopyFixedText(record.Description, sizeof record.Description, text->c_str(), text->size());
  }
  if (const auto wkt = info.get_crs_wkt()) record.CrsWkt = CString(wkt->c_str(), static_cast<int>(wkt->size()));
  if (const auto job = info.get_job_number()) {
    record.JobNumber = CString(job->c_str(), static_cast<int>(job->size()));
  }
  return true;
}

bool CProjectSettings::WriteProjectInfoFile(const CString& infoPath) const {
  const sProjectSettingsRecord record = GetRecord();
  Zav::project_info_file info(Zav::files_detail::to_fs_path(MbcsToUtf8(infoPath)));
  info.set_user(Bytes(record.UserName));
  info.set_survey_type(FixedText(record.SurveyType));
  info.set_description(FixedText(record.Description));
  info.set_crs_wkt(Bytes(record.CrsWkt));
  info.set_job_number(Bytes(record.JobNumber));
  return info.save();
}
