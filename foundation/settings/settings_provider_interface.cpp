// The three operations the settings interface implements itself: its
// destructor and the std::string text pair, which cross between the UTF-8 of
// the newer code and the ANSI texts the stores keep.
#include "foundation/settings/settings_provider_interface.h"

#include "foundation/text/mbcs_conversion.h"

#include <utility>

ISettingsProvider::~ISettingsProvider() = default;

BOOL ISettingsProvider::WriteStdString(const CString& key, const std::string& value) {
  // Converted so that ReadStdString (which converts back with MbcsToUtf8) is its
  // exact inverse; storing the UTF-8 bytes as they are would read back
  // double-encoded for any non-ASCII text.
  return WriteString(key, Utf8ToMbcs(value));
}

BOOL ISettingsProvider::ReadStdString(const CString& key, std::string& value) {
  CString text = Utf8ToMbcs(value);
  const BOOL read = ReadString(key, text);
  value = MbcsToUtf8(text);
  return read;
}
