// CSettingsProvider: decides once per program start where the program's
// settings live and hands out the settings objects for them. Started by the
// suite's controller as "program" "instance" "settings folder" (three quoted
// items), a program runs in file mode: XML settings files in the project's
// display-settings folder, loaded on first use and saved when the provider
// ends. Otherwise it runs in registry mode: registry stores under
// HKEY_CURRENT_USER. One object serves the program's own settings, another
// those shared by several programs ("Shared").
//
// Files (file mode), for a project in C:\Projects\P1, program Marivane,
// instance Main and settings folder Display1:
//   own:    C:\Projects\P1\Settings\Display\Display1\Settings.Marivane.Main.xml
//   shared: C:\Projects\P1\Settings\Display\Shared\Settings.Marivane.Shared.xml
// Registry (registry mode): Software\ZAV\<product>\<version>\<area>\<program>
// \<instance>[\<section>]\Settings, and the same with "Shared" in place of the
// instance.
//
// The instance and settings-folder names come from the command line and are
// taken only as single path components: in file mode valid file names (none
// of \ / ? * & : > < " |) other than "." and ".."; in registry mode a text
// without "\" or "/" other than "." and ".." (empty allowed: a program
// started without arguments). Anything else is refused with
// CInvalidArgException*, so a command line can never lead the provider out of
// the project's display-settings folder or into another registry key.
//
// One thread: the one that made the provider.
#pragma once

#include <memory>
#include <string>

#include <boost/filesystem/path.hpp>

#include "foundation/settings/settings_provider_interface.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

class CSettingsProvider {
 public:
  // product, area: the ids of the registry key naming (registry_key_path.h).
  // Reads the command line (see Reinitialise). Throws CInvalidArgException*
  // for a file-mode command line of fewer than three items and for names that
  // are not single path components.
  CSettingsProvider(int product, int area);
  // File mode: saves the file stores (own into the own folder, shared into the
  // shared folder, each created when missing; failures ignored). Deletes both
  // objects.
  virtual ~CSettingsProvider();
  CSettingsProvider(const CSettingsProvider&) = delete;
  CSettingsProvider& operator=(const CSettingsProvider&) = delete;

  // The own settings object, switched to `section`. File mode: one store,
  // made and loaded from the own folder on the first request (a missing file
  // leaves it empty) and switched between sections after that. Registry
  // mode: a new store for every request (the previous one is deleted), named
  // instance or instance + "\" + section. The object stays owned by the
  // provider and valid until the next request in registry mode, a mode change
  // or the provider's end.
  ISettingsProvider* GetSettings(CString section);
  // The same for the shared object ("Shared" in place of the instance; file
  // mode loads it from the shared folder when that exists).
  ISettingsProvider* GetSharedSettings(CString section);

  // Switches the mode. To file mode: the objects (registry stores) are
  // deleted. To registry mode: the file stores are saved into their folders
  // when those exist (no folder is created) and deleted. No change: nothing.
  void SetFileMode(bool on);
  // File mode with a file store present: creates the folder when missing,
  // saves, deletes the store (made anew on the next request); true when the
  // save worked. Otherwise false.
  bool SaveOwnSettings();
  bool SaveSharedSettings();
  // Registry mode only: deletes the key of instance (+ "\" + section when not
  // empty) under the program's key for this provider's product and area, with
  // everything below it.
  void DeleteSettingsSection(const CString& section);

  // Reads the command line and resolves the own file again. Refused names
  // (CInvalidArgException*) leave the provider as it was.
  void Reinitialise();

  // program \ instance [\ section of the last request].
  CString GetRegistrySectionName() const;
  // Display-settings folder + "Shared\"; true when it is a folder.
  bool GetSharedSettingsFolder(CString& folder) const;
  // Own folder + "\Vej\"; own folder + "\Vej\" + instance + "\". True when a folder.
  bool GetVejFolder(CString& folder) const;
  bool GetVejInstanceFolder(CString& folder) const;
  // The same folders as paths, created with their parents when missing.
  // Throws boost::filesystem::filesystem_error when they cannot be created.
  boost::filesystem::path MakeVejFolder() const;
  boost::filesystem::path MakeVejInstanceFolder() const;
  // Display-settings folder + settings folder name + "\Xul\" + instance + "\"
  // (UTF-8), unchecked.
  std::string GetXulInstanceFolder() const;

  bool IsFileMode() const { return fileMode_; }
  bool OwnFileExists() const { return ownFileExists_; }
  const CString& GetInstance() const { return instance_; }
  const CString& GetSettingsFolderName() const { return settingsFolderName_; }
  const CString& GetOwnFolder() const { return ownFolder_; }
  const CString& GetOwnFileName() const { return ownFileName_; }

 private:
  void ReadCommandLine();
  void ResolveOwnFile();
  // Saves a file store into `folder` (created first when `create`); false for
  // a registry store, an empty folder or a failed save.
  static bool SaveStore(ISettingsProvider* store, const CString& folder, bool create);

  std::unique_ptr<ISettingsProvider> own_;
  std::unique_ptr<ISettingsProvider> shared_;
  bool fileMode_ = false;
  bool ownFileExists_ = false;
  CString instance_;
  CString settingsFolderName_;
  CString section_;
  CString ownFolder_;
  CString ownFileName_;
  int product_;
  int area_;
};
