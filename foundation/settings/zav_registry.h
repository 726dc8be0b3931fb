// CZAVRegistry: the settings store on the registry. One object opens one key,
// Software\ZAV\<product>\<version>\<area>[\<application>[\<section>]]\Settings
// (see registry_key_path.h), and reads and writes typed values in it; every
// write reaches the registry at once. Failures are answered with FALSE, never
// reported otherwise.
//
// How each type is stored (value name = the key):
//   REG_BINARY: bool (1 byte, 0 or 1), WORD (2), DWORD (4), double (8),
//               float (4), long (4), char (1), BYTE (1), byte blocks
//   REG_DWORD:  UINT, int
//   REG_SZ:     texts, with their terminating zero
//   byte arrays: the count as an int under key + "-size of bytearray" and the
//               bytes under the key
//   "Window": the 44-byte window placement; "Display Registry Settings": the
//               64-byte display record
// Values are little-endian images of the variables and readers do not check
// the stored type: a value longer than the reader's variable fails the read,
// a shorter one fills only its own leading bytes (WriteBool(true) then
// ReadInt changes only the int's low byte). Texts are read whole, whatever
// their length.
#pragma once

#include "foundation/settings/settings_provider_interface.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win32/registry.h"
#include "platform/win32/types.h"

class CZAVRegistry : public CObject, public ISettingsProvider {
 public:
  // Each opens its key at once (Open); the first with no application and no
  // section (so no "\Settings" level), the second with the application and
  // no section, the third with both. root: HKEY_CURRENT_USER or
  // HKEY_LOCAL_MACHINE. flags: a low byte of 1 asks for the 32-bit registry
  // view (KEY_WOW64_32KEY; here the same keys).
  CZAVRegistry(int product, int area, HKEY root, int flags);
  CZAVRegistry(const CString& application, int product, int area, HKEY root, int flags);
  CZAVRegistry(const CString& application, const CString& section, int product, int area, HKEY root, int flags);
  CZAVRegistry(const CZAVRegistry&) = delete;
  CZAVRegistry& operator=(const CZAVRegistry&) = delete;
  // Closes the key.
  ~CZAVRegistry() override;

  // Records the texts (null gives "") and ids, builds the key path, and
  // opens BuildKeyPath(application, section, product, area), with "\Settings"
  // appended when application is not null: created or opened for reading
  // and writing, or, when that is refused (a root without write rights),
  // opened for reading values only. Returns whether the store has a key; a
  // key the store held before is closed first.
  bool Open(const char* application, const char* section, int product, int area, HKEY root, int flags);

  // ---- Own operations ------------------------------------------------------------
  // Deletes the value `name` from the key; FALSE without a key or when the
  // registry refuses (a missing value, a read-only key).
  virtual BOOL DeleteValue(const CString& name);
  // Whether the layout saved under `profile` fits the frame
  // (Zav::settings::VerifySavedBarState).
  virtual BOOL VerifyBarState(CFrameWnd* frame, const CString& profile);

  // The application, followed by "\" and the section when there is one.
  CString GetSectionName() const;
  // RegSetValueExA / RegQueryValueExA on the store's key with the caller's
  // type, data and sizes (for ReadRawValue *size is the capacity on entry and
  // the value's size on return; a null data asks for the size only). FALSE
  // without a key or when the call fails (ERROR_MORE_DATA included).
  BOOL WriteRawValue(const char* name, DWORD type, const BYTE* data, DWORD size);
  BOOL ReadRawValue(const char* name, DWORD* type, BYTE* data, DWORD* size);

  // Whether the store has an open key.
  bool HasKey() const { return key_ != nullptr; }

  // ---- ISettingsProvider ----------------------------------------------------------
  BOOL WriteBool(const CString& key, bool value) override;
  BOOL WriteWord(const CString& key, WORD value) override;
  BOOL WriteDword(const CString& key, DWORD value) override;
  BOOL WriteByteArray(const CString& key, const CByteArray& value) override;
  BOOL WriteBinary(const CString& key, const BYTE* data, UINT count) override;
  BOOL WriteString(const CString& key, const char* text) override;
  BOOL WriteString(const CString& key, const CString& text) override;
  BOOL WriteDouble(const CString& key, double value) override;
  BOOL WriteFloat(const CString& key, float value) override;
  BOOL WriteLong(const CString& key, LONG value) override;
  BOOL WriteUint(const CString& key, UINT value) override;
  BOOL WriteInt(const CString& key, int value) override;
  BOOL WriteChar(const CString& key, char value) override;
  BOOL WriteByte(const CString& key, BYTE value) override;
  // Saves the frame's layout through the framework (bar_state_framework.h)
  // under the profile section + "\" + name (name "BarState" when empty; no
  // section part when the section is empty). The framework keeps it in the
  // application's profile, not in this store's key. TRUE, except for a null
  // frame.
  BOOL WriteBarState(CFrameWnd* frame, CString name) override;
  BOOL WriteWindowPlacement(WINDOWPLACEMENT record) override;
  BOOL WriteDisplaySettings(DisplaySettingsRecord record) override;

  // A stored byte other than 0 reads as true.
  BOOL ReadBool(const CString& key, bool& value) override;
  BOOL ReadWord(const CString& key, WORD& value) override;
  BOOL ReadDword(const CString& key, DWORD& value) override;
  // The count, then that many bytes. A missing (or negative) count empties
  // the array and fails.
  BOOL ReadByteArray(const CString& key, CByteArray& value) override;
  // At most capacity bytes; the caller learns only success.
  BOOL ReadBinary(const CString& key, BYTE* buffer, UINT capacity) override;
  // The whole text (up to its first zero byte); on failure value is left as
  // it was.
  BOOL ReadString(const CString& key, CString& value) override;
  BOOL ReadDouble(const CString& key, double& value) override;
  BOOL ReadFloat(const CString& key, float& value) override;
  BOOL ReadLong(const CString& key, LONG& value) override;
  BOOL ReadUint(const CString& key, UINT& value) override;
  BOOL ReadInt(const CString& key, int& value) override;
  BOOL ReadChar(const CString& key, char& value) override;
  BOOL ReadByte(const CString& key, BYTE& value) override;
  // Applies the layout saved under the WriteBarState profile when
  // VerifyBarState says it fits the frame; TRUE when applied.
  BOOL ReadBarState(CFrameWnd* frame, CString name) override;
  // The length field reads 44 afterwards, also when the read fails.
  BOOL ReadWindowPlacement(WINDOWPLACEMENT& record) override;
  BOOL ReadDisplaySettings(DisplaySettingsRecord& record) override;

  // The key path, without the "\Settings" level.
  CString GetSectionPath() override;
  // Deletes root\path with everything below it, under the root this store
  // was opened on.
  void DeleteSection(const CString& path) override;

  // ---- Whole-key operations --------------------------------------------------------
  // The form in which the display calls DeleteSettingsSection
  // (registry_settings_utilities.h).
  static void DeleteSettingsSection(const char* application, CString section, int product, int area);

  // The release version of an installed product: the string "Release
  // Version" of HKEY_LOCAL_MACHINE\Software\ZAV\<productName>\<version>;
  // when there is none, the running program's product version and file
  // version joined by "." (file version "0000.00.00.0" when it has none).
  // With show set, a message box tells the product, version and release
  // ("[NOT FOUND]" when none; information icon when found, exclamation icon
  // otherwise). out (may be null) receives the release. Returns whether a
  // release was found.
  static bool GetReleaseVersion(CString productName, CString version, CString* out, BOOL show);

 private:
  // A store on an existing key root\path, opened for reading values only.
  CZAVRegistry(HKEY root, const CString& path);

  void CloseKey();
  // The registry calls behind the typed writers and readers.
  BOOL SetValue(const CString& key, DWORD type, const void* data, DWORD size);
  BOOL QueryValue(const CString& key, void* data, DWORD capacity);
  CString BarStateProfile(const CString& name) const;

  HKEY key_ = nullptr;
  CString keyPath_;
  CString section_;
  CString application_;
  int product_ = 0;
  int area_ = 0;
  HKEY root_ = nullptr;  // the root the key was opened under
};
