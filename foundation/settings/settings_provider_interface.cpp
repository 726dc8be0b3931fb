// The operations the settings interface implements itself: its destructor,
// the getters with a default (one rule for every store) and the std::string
// text pair, which cross between the UTF-8 of the newer code and the ANSI
// texts the stores keep.
#include "foundation/settings/settings_provider_interface.h"

#include "foundation/text/mbcs_conversion.h"
#include "platform/win32/code_page.h"

#include <utility>

namespace {

// The getter-with-default rule: the stored value when it was read, else the
// default, and nothing written either way.
template <typename Value, typename Default>
BOOL GetOrDefault(BOOL read, Value& value, const Default& defaultValue) {
  if (read) return TRUE;
  value = defaultValue;
  return FALSE;
}

// UTF-8 text as the ANSI text the stores keep: Windows-1252, a character it
// lacks in the escaped form (code_page.h), so every text comes back whole.
// Throws std::range_error, as Utf8ToMbcs does, for text that is not UTF-8.
CString AnsiOfUtf8(const std::string& utf8) {
  (void)Utf8ToMbcs(utf8);  // refuses what is not UTF-8
  return CString(Zav::platform::Utf8ToAnsi(utf8).c_str());
}

}  // namespace

ISettingsProvider::~ISettingsProvider() = default;

BOOL ISettingsProvider::WriteStdString(const CString& key, const std::string& value) {
  // Converted so that ReadStdString (which converts back with MbcsToUtf8) is its
  // exact inverse; storing the UTF-8 bytes as they are would read back
  // double-encoded for any non-ASCII text.
  return WriteString(key, AnsiOfUtf8(value));
}

BOOL ISettingsProvider::ReadStdString(const CString& key, std::string& value) {
  CString text = AnsiOfUtf8(value);
  const BOOL read = ReadString(key, text);
  value = MbcsToUtf8(text);
  return read;
}

BOOL ISettingsProvider::GetBool(const CString& key, bool& value, bool defaultValue) {
  return GetOrDefault(ReadBool(key, value), value, defaultValue);
}
BOOL ISettingsProvider::GetWord(const CString& key, WORD& value, WORD defaultValue) {
  return GetOrDefault(ReadWord(key, value), value, defaultValue);
}
BOOL ISettingsProvider::GetDword(const CString& key, DWORD& value, DWORD defaultValue) {
  return GetOrDefault(ReadDword(key, value), value, defaultValue);
}
BOOL ISettingsProvider::GetString(const CString& key, CString& value, const char* defaultValue) {
  return GetOrDefault(ReadString(key, value), value, CString(defaultValue));
}
BOOL ISettingsProvider::GetDouble(const CString& key, double& value, double defaultValue) {
  return GetOrDefault(ReadDouble(key, value), value, defaultValue);
}
BOOL ISettingsProvider::GetFloat(const CString& key, float& value, float defaultValue) {
  return GetOrDefault(ReadFloat(key, value), value, defaultValue);
}
BOOL ISettingsProvider::GetLong(const CString& key, LONG& value, LONG defaultValue) {
  return GetOrDefault(ReadLong(key, value), value, defaultValue);
}
BOOL ISettingsProvider::GetUint(const CString& key, UINT& value, UINT defaultValue) {
  return GetOrDefault(ReadUint(key, value), value, defaultValue);
}
BOOL ISettingsProvider::GetInt(const CString& key, int& value, int defaultValue) {
  return GetOrDefault(ReadInt(key, value), value, defaultValue);
}
BOOL ISettingsProvider::GetChar(const CString& key, char& value, char defaultValue) {
  return GetOrDefault(ReadChar(key, value), value, defaultValue);
}
BOOL ISettingsProvider::GetByte(const CString& key, BYTE& value, BYTE defaultValue) {
  return GetOrDefault(ReadByte(key, value), value, defaultValue);
}
