// The registry store: opening its key, and each typed writer and reader as
// one registry call with the type and size of its table (zav_registry.h).
#include "foundation/settings/zav_registry.h"

#include "foundation/settings/bar_state_framework.h"
#include "foundation/settings/registry_key_path.h"
#include "foundation/settings/registry_key_tree.h"
#include "foundation/settings/registry_string_value.h"
#include "foundation/settings/registry_view_flag.h"

namespace {

// The two masks overlap: 0x20019 | 0x20006 = 0x2001F. Open falls back to KEY_QUERY_VALUE alone
// when this much access is refused.
constexpr REGSAM kReadWriteAccess = KEY_READ | KEY_WRITE;  // 0x2001F
using Zav::settings_detail::kView32Flag;
// WriteByteArray and ReadByteArray must build the same name from this suffix; changing it would
// cut stored arrays off from their counts.
const char kByteArraySizeSuffix[] = "-size of bytearray";
const char kWindowValue[] = "Window";
const char kDisplayValue[] = "Display Registry Settings";
// Starts with a backslash because Open appends it directly to the key path.
const char kSettingsLevel[] = "\\Settings";
const char kDefaultBarStateName[] = "BarState";

}  // namespace

// The null application does more than leave the name empty: Open tests the pointer, and null keeps
// the "\Settings" level off the opened key.
CZAVRegistry::CZAVRegistry(int product, int area, HKEY root, int flags) {
  Open(nullptr, nullptr, product, area, root, flags);
}

// A CString converts to a non-null pointer even when it is empty, so this form and the next always
// open the "\Settings" key below the path.
CZAVRegistry::CZAVRegistry(const CString& application, int product, int area, HKEY root, int flags) {
  Open(application, nullptr, product, area, root, flags);
}

CZAVRegistry::CZAVRegistry(const CString& application, const CString& section, int product, int area, HKEY root,
                           int flags) {
  Open(application, section, product, area, root, flags);
}

// Opens the path exactly as given, without "\Settings" and without creating it. The handle may
// only query values, so reads work and writes return FALSE. If the key is missing, the object
// still exists, but every value operation returns FALSE.
CZAVRegistry::CZAVRegistry(HKEY root, const CString& path) : keyPath_(path), root_(root) {
  if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
}

CZAVRegistry::~CZAVRegistry() { CloseKey(); }

void CZAVRegistry::CloseKey() {
  if (key_ != nullptr) RegCloseKey(key_);
  // Cleared so that a second close does nothing and the value operations, which test for null,
  // fail quietly.
  key_ = nullptr;
}

// Records what identifies the section, then opens the key for reading and writing, creating it if
// needed, or failing that for reading alone. It returns false only when both attempts fail. The
// constructors ignore that result, so a failure shows up later as FALSE from the value operations.
bool CZAVRegistry::Open(const char* application, const char* section, int product, int area, HKEY root, int flags) {
  // Releases the handle of an earlier Open, so key_ must already hold null or an open handle when
  // this runs, also from a constructor.
  CloseKey();
  application_ = CString(application);
  section_ = CString(section);
  product_ = product;
  area_ = area;
  root_ = root;
  keyPath_ = BuildKeyPath(application, section, product, area);

  // The extra level goes into a copy. keyPath_, which GetSectionPath returns, stays the path above
  // "\Settings", so deleting that path also removes the "\Settings" key with its values.
  CString opened = keyPath_;
  if (application != nullptr) opened += kSettingsLevel;
  // Only the low byte of flags is compared with the view flag; higher bits do not affect the
  // choice. The same view is used for both attempts below.
  const REGSAM view = (flags & 0xFF) == kView32Flag ? KEY_WOW64_32KEY : 0;
  if (RegCreateKeyExA(root, opened, 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWriteAccess | view, nullptr, &key_,
                      nullptr) == ERROR_SUCCESS) {
    return true;
  }
  // A root that refuses writing may still be read.
  if (RegOpenKeyExA(root, opened, 0, KEY_QUERY_VALUE | view, &key_) == ERROR_SUCCESS) return true;
  // After a failed call the handle is not usable, and the null checks and CloseKey depend on a
  // definite null.
  key_ = nullptr;
  return false;
}

// ---- Raw access ---------------------------------------------------------------------

BOOL CZAVRegistry::SetValue(const CString& key, DWORD type, const void* data, DWORD size) {
  if (key_ == nullptr) return FALSE;
  return RegSetValueExA(key_, key, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

// Passes no type pointer, so the stored type is not checked; only the size matters. A 4-byte value
// read into a WORD fails with ERROR_MORE_DATA and gives FALSE, while an int read as a LONG
// succeeds because both are 4 bytes.
BOOL CZAVRegistry::QueryValue(const CString& key, void* data, DWORD capacity) {
  if (key_ == nullptr) return FALSE;
  // The call overwrites size with the stored byte count, so it works on a local; callers of
  // QueryValue do not learn how many bytes arrived.
  DWORD size = capacity;
  return RegQueryValueExA(key_, key, nullptr, nullptr, static_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
}

BOOL CZAVRegistry::WriteRawValue(const char* name, DWORD type, const BYTE* data, DWORD size) {
  if (key_ == nullptr) return FALSE;
  return RegSetValueExA(key_, name, 0, type, data, size) == ERROR_SUCCESS;
}

// Unlike QueryValue, this hands back the type and the size. On entry *size is the capacity of data
// and on return the stored byte count; with null data the call succeeds and just reports the size
// needed.
BOOL CZAVRegistry::ReadRawValue(const char* name, DWORD* type, BYTE* data, DWORD* size) {
  if (key_ == nullptr) return FALSE;
  return RegQueryValueExA(key_, name, nullptr, type, data, size) == ERROR_SUCCESS;
}

BOOL CZAVRegistry::DeleteValue(const CString& name) {
  if (key_ == nullptr) return FALSE;
  return RegDeleteValueA(key_, name) == ERROR_SUCCESS;
}

CString CZAVRegistry::GetSectionName() const {
  CString name = application_;
  // Application "Viewer" and section "Main" give "Viewer\Main"; without a section the name is the
  // application alone, with no trailing backslash.
  if (!section_.IsEmpty()) name += "\\" + section_;
  return name;
}

CString CZAVRegistry::GetSectionPath() { return keyPath_; }

// The path is taken relative to the root this object was opened with, not to its open key, so it
// has the form GetSectionPath returns. A null root falls back to the current user's hive.
void CZAVRegistry::DeleteSection(const CString& path) { DeleteKeyTree(root_ != nullptr ? root_ : HKEY_CURRENT_USER, path); }

// ---- Writers --------------------------------------------------------------------------

BOOL CZAVRegistry::WriteBool(const CString& key, bool value) {
  // Stored as one explicit byte, 0 or 1, so the stored form does not depend on how the compiler
  // represents a bool.
  const BYTE byte = value ? 1 : 0;
  return SetValue(key, REG_BINARY, &byte, sizeof(byte));
}

BOOL CZAVRegistry::WriteWord(const CString& key, WORD value) { return SetValue(key, REG_BINARY, &value, sizeof(value)); }

BOOL CZAVRegistry::WriteDword(const CString& key, DWORD value) {
  return SetValue(key, REG_BINARY, &value, sizeof(value));
}

BOOL CZAVRegistry::WriteByteArray(const CString& key, const CByteArray& value) {
  const int count = static_cast<int>(value.GetSize());
  // The count has to be stored because ReadByteArray sizes its array from it before fetching the
  // bytes. For key "Layout" with 300 bytes, "Layout-size of bytearray" holds 300.
  WriteInt(key + kByteArraySizeSuffix, count);
  return WriteBinary(key, value.GetData(), static_cast<UINT>(count));
}

BOOL CZAVRegistry::WriteBinary(const CString& key, const BYTE* data, UINT count) {
  return SetValue(key, REG_BINARY, data, count);
}

// The explicit CString selects the other overload; passing text on as it is would call this method
// again without end. A null text becomes an empty string.
BOOL CZAVRegistry::WriteString(const CString& key, const char* text) { return WriteString(key, CString(text)); }

// GetLength leaves out the terminating zero, so "abc" is stored as 4 bytes and an empty text as 1.
BOOL CZAVRegistry::WriteString(const CString& key, const CString& text) {
  // The text with its terminating zero.
  return SetValue(key, REG_SZ, text.GetString(), static_cast<DWORD>(text.GetLength()) + 1);
}

BOOL CZAVRegistry::WriteDouble(const CString& key, double value) {
  return SetValue(key, REG_BINARY, &value, sizeof(value));
}

BOOL CZAVRegistry::WriteFloat(const CString& key, float value) {
  return SetValue(key, REG_BINARY, &value, sizeof(value));
}

BOOL CZAVRegistry::WriteLong(const CString& key, LONG value) { return SetValue(key, REG_BINARY, &value, sizeof(value)); }

// UINT and int are stored as REG_DWORD, the other numeric types as REG_BINARY of their own size.
// The readers do not look at the type, so the difference shows only to other programs that read
// the registry.
BOOL CZAVRegistry::WriteUint(const CString& key, UINT value) { return SetValue(key, REG_DWORD, &value, sizeof(value)); }

BOOL CZAVRegistry::WriteInt(const CString& key, int value) { return SetValue(key, REG_DWORD, &value, sizeof(value)); }

BOOL CZAVRegistry::WriteChar(const CString& key, char value) {
  return SetValue(key, REG_BINARY, &value, sizeof(value));
}

BOOL CZAVRegistry::WriteByte(const CString& key, BYTE value) { return SetValue(key, REG_BINARY, &value, sizeof(value)); }

// The value name is fixed, so an open key holds one window placement and a second write replaces
// the first. The record comes by value, so the caller's copy is not touched.
BOOL CZAVRegistry::WriteWindowPlacement(WINDOWPLACEMENT record) {
  const Zav::settings::WindowPlacementBytes bytes = Zav::settings::ToStoredBytes(record);
  return SetValue(kWindowValue, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

BOOL CZAVRegistry::WriteDisplaySettings(DisplaySettingsRecord record) {
  const Zav::settings::DisplaySettingsBytes bytes = Zav::settings::ToStoredBytes(record);
  return SetValue(kDisplayValue, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// ---- Readers ------------------------------------------------------------------------------

BOOL CZAVRegistry::ReadBool(const CString& key, bool& value) {
  // Read as a byte: a stored byte other than 0 or 1 must not land in a bool.
  BYTE byte = value ? 1 : 0;
  // On failure the method returns before the assignment, so the caller's flag keeps its value.
  if (!QueryValue(key, &byte, sizeof(byte))) return FALSE;
  value = byte != 0;
  return TRUE;
}

BOOL CZAVRegistry::ReadWord(const CString& key, WORD& value) { return QueryValue(key, &value, sizeof(value)); }

BOOL CZAVRegistry::ReadDword(const CString& key, DWORD& value) { return QueryValue(key, &value, sizeof(value)); }

BOOL CZAVRegistry::ReadByteArray(const CString& key, CByteArray& value) {
  int count = 0;
  // Without a usable count there is no size to read by, so the array is emptied and the read
  // fails. A negative count is refused before it can reach SetSize or turn into a huge UINT.
  if (!ReadInt(key + kByteArraySizeSuffix, count) || count < 0) {
    value.SetSize(0);
    return FALSE;
  }
  value.SetSize(count);
  // The count is also the capacity: if more bytes are stored under the key than the count says,
  // the query fails with ERROR_MORE_DATA and the result is FALSE.
  return ReadBinary(key, value.GetData(), static_cast<UINT>(count));
}

BOOL CZAVRegistry::ReadBinary(const CString& key, BYTE* buffer, UINT capacity) {
  return QueryValue(key, buffer, capacity);
}

BOOL CZAVRegistry::ReadString(const CString& key, CString& value) {
  if (key_ == nullptr) return FALSE;
  // Text has its own query because its length is not known beforehand, whereas QueryValue needs a
  // buffer of fixed capacity.
  return Zav::settings::QueryStringValue(key_, key, value) == ERROR_SUCCESS;
}

BOOL CZAVRegistry::ReadDouble(const CString& key, double& value) { return QueryValue(key, &value, sizeof(value)); }

BOOL CZAVRegistry::ReadFloat(const CString& key, float& value) { return QueryValue(key, &value, sizeof(value)); }

BOOL CZAVRegistry::ReadLong(const CString& key, LONG& value) { return QueryValue(key, &value, sizeof(value)); }

BOOL CZAVRegistry::ReadUint(const CString& key, UINT& value) { return QueryValue(key, &value, sizeof(value)); }

BOOL CZAVRegistry::ReadInt(const CString& key, int& value) { return QueryValue(key, &value, sizeof(value)); }

BOOL CZAVRegistry::ReadChar(const CString& key, char& value) { return QueryValue(key, &value, sizeof(value)); }

BOOL CZAVRegistry::ReadByte(const CString& key, BYTE& value) { return QueryValue(key, &value, sizeof(value)); }

BOOL CZAVRegistry::ReadWindowPlacement(WINDOWPLACEMENT& record) {
  // A shorter stored value overwrites only its own leading bytes.
  Zav::settings::WindowPlacementBytes bytes = Zav::settings::ToStoredBytes(record);
  if (!QueryValue(kWindowValue, bytes.data(), static_cast<DWORD>(bytes.size()))) {
    Zav::settings::FromStoredBytes(nullptr, 0, record);
    return FALSE;
  }
  Zav::settings::FromStoredBytes(bytes.data(), bytes.size(), record);
  return TRUE;
}

BOOL CZAVRegistry::ReadDisplaySettings(DisplaySettingsRecord& record) {
  // Starting from the caller's record lets a shorter stored value succeed: with 44 bytes stored,
  // the first 44 of the 64 are replaced and the last 20 keep what the caller passed in. A value
  // longer than 64 bytes fails.
  Zav::settings::DisplaySettingsBytes bytes = Zav::settings::ToStoredBytes(record);
  if (!QueryValue(kDisplayValue, bytes.data(), static_cast<DWORD>(bytes.size()))) {
    Zav::settings::FromStoredBytes(nullptr, 0, record);
    return FALSE;
  }
  Zav::settings::FromStoredBytes(bytes.data(), bytes.size(), record);
  return TRUE;
}

// ---- Bar state ----------------------------------------------------------------------------

CString CZAVRegistry::BarStateProfile(const CString& name) const {
  // Section "Main" with an empty name gives "Main\BarState"; without a section it is just
  // "BarState". Writer and reader both build the profile here, so a layout is looked up under the
  // name it was saved with.
  CString profile = section_;
  if (!section_.IsEmpty()) profile += "\\";
  profile += name.IsEmpty() ? CString(kDefaultBarStateName) : name;
  return profile;
}

BOOL CZAVRegistry::WriteBarState(CFrameWnd* frame, CString name) {
  if (frame == nullptr) return FALSE;
  // The layout goes to the framework under the profile name, not through key_. TRUE therefore says
  // only that a frame was given, not that the layout was stored.
  Zav::settings::BarStateFramework().SaveBarState(frame, BarStateProfile(name));
  return TRUE;
}

BOOL CZAVRegistry::ReadBarState(CFrameWnd* frame, CString name) {
  const CString profile = BarStateProfile(name);
  // Checked before loading because LoadBarState changes the frame and its outcome is not examined
  // here; a layout that fails the check leaves the frame as it is.
  if (!VerifyBarState(frame, profile)) return FALSE;
  Zav::settings::BarStateFramework().LoadBarState(frame, profile);
  return TRUE;
}

BOOL CZAVRegistry::VerifyBarState(CFrameWnd* frame, const CString& profile) {
  return Zav::settings::VerifySavedBarState(frame, profile);
}
