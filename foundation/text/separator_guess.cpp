// Separator guessing: take away what numbers are made of, then count what is
// left and keep the most frequent ASCII character.
#include "foundation/text/separator_guess.h"

#include "platform/win32/nls.h"

namespace {

// The user's decimal separator, "." when the locale cannot tell (or uses a
// separator of more than one character).
CString DecimalSeparator() {
  char buffer[2] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof(buffer)) == 0) return ".";
  return buffer;
}

}  // namespace

bool GuessSeparator(char& separator, const CString& line) {
  separator = 0;
  if (line.IsEmpty()) return false;
  CString rest(line);
  const CString decimal = DecimalSeparator();
  if (!decimal.IsEmpty()) rest.Replace(decimal, "");
  for (const char* number_part : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-", "+"}) {
    rest.Replace(number_part, "");
  }
  int counts[128] = {};
  const char* bytes = rest.GetString();
  for (int i = 0; i < rest.GetLength(); ++i) {
    const auto code = static_cast<unsigned char>(bytes[i]);
    if (code >= 1 && code <= 127) ++counts[code];
  }
  int best = 0;
  for (int code = 1; code <= 127; ++code) {
    if (counts[code] > counts[best]) best = code;
  }
  if (best == 0) return false;
  separator = static_cast<char>(best);
  return true;
}
