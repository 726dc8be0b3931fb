// Operations on whole keys of the registry settings store rather than single
// values: copying and deleting settings, checking that settings exist,
// moving version 7.0 settings to 8.0, the core library's data and program
// folders, and the installation folder of a product version. Registry
// failures are answered with false (or an empty result), never reported.
#pragma once

#include "foundation/settings/zav_registry.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/registry.h"
#include "platform/win32/types.h"

#include <string>

// Copies the key tree at source.GetSectionPath() (the section with its
// "\Settings" key) into the child `name` of the key at
// destination.GetSectionPath(), both under HKEY_CURRENT_USER. Two stores of
// the same key path give true only for an empty name (nothing to copy). False
// when either key does not open or the copy fails.
bool CopySettings(CZAVRegistry& source, CZAVRegistry& destination, const CString& name);

// Deletes HKEY_CURRENT_USER\BuildKeyPath(application, no section, product,
// area) with everything below it.
void DeleteSettings(const char* application, int product, int area);

// Deletes HKEY_CURRENT_USER\BuildKeyPath(application, section, product, area)
// (the key that holds the section's "\Settings" key) with everything below.
void DeleteSettingsSection(const char* application, CString section, int product, int area);

// Deletes the value valueName from HKEY_CURRENT_USER\BuildKeyPath(application,
// section, product, area) itself (no "\Settings" level). False when the key
// does not open or the value cannot be deleted.
bool DeleteSettingsValue(const char* application, CString section, const CString& valueName, int product, int area);

// Whether HKEY_CURRENT_USER\BuildKeyPath(application, no section, product,
// area) exists and opens for reading values.
bool SettingsKeyExists(const char* application, int product, int area);

// Reads the string value valueName of root\subKey, whole, into out. False
// (out unchanged) when the key does not open or the value cannot be read.
bool ReadRegistryString(HKEY root, const CString& subKey, const CString& valueName, CString& out);

// Reads the 4-byte value valueName of root\subKey into out (a shorter value
// fills only its own leading bytes; a longer one fails). False when the key
// does not open or the value cannot be read.
bool ReadRegistryDword(HKEY root, const CString& subKey, const CString& valueName, DWORD& out);

// Product 2 only: when the current user has settings of version 7.0
// (Software\ZAV\Sorim\7.0) and none of 8.0 (Software\ZAV\Sorim\8.0), copies
// the 7.0 tree to 8.0. Does nothing otherwise; copy failures are not
// reported.
void MigrateSettings(int product);

// The core library's data folder ("ZAV_DRAVIK2_DATA" of Software\ZAV\Dravik\2.0):
// the machine's value; the user's value, else the machine's.
bool GetMachineCoreDataFolder(CString& folder);
bool GetCoreDataFolder(CString& folder);
// Writes the value for the machine and then for the user; true when either
// write worked (writing for the machine needs administrative rights).
bool SetCoreDataFolder(const CString& folder);

// The core library's program folder ("ZAV_DRAVIK2_PATH"): the user's value,
// else the machine's, else the machine's in the 32-bit registry view.
bool GetCoreProgramFolder(CString& folder);
// As SetCoreDataFolder, for "ZAV_DRAVIK2_PATH".
bool SetCoreProgramFolder(const CString& folder);

// The "InstallDir" of the greatest installed version of product 10 at or
// above `lowest` and strictly below `bound` (an empty bound: no upper limit),
// among the sub-keys of HKEY_LOCAL_MACHINE\SOFTWARE\ZAV\Survey manager (each
// named by its version; of equal versions the one enumerated last wins).
// When none qualifies, the sub-key named exactly `lowest` is tried. Empty
// when the key, the sub-key or the value is missing. Throws an exception
// derived from std::exception with the message "This function is not yet
// implemented for the passed product" for any other product, before
// touching the registry.
std::string GetInstallFolder(const int& product, std::string lowest, std::string bound);
