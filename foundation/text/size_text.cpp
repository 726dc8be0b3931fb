// Size texts. The long kilobyte form goes through the national-language number
// format so it groups digits as the system's language does.
#include "foundation/text/size_text.h"

#include "platform/win32/nls.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kKilo = 1024.0;
// Room for 11 characters and the terminator: enough for the sizes lists show.
constexpr int kNumberBufferSize = 12;

// A text of a national-language call that fills a buffer: first in the usual
// small buffer, then, when that is too small, in one of the size the call
// asks for, so a long text is never cut. Empty when the call fails.
template <typename Call>
CString NlsText(Call call) {
  char buffer[kNumberBufferSize] = {};
  if (call(buffer, kNumberBufferSize) > 0) {
    return CString(buffer);
  }
  const int needed = call(nullptr, 0);
  if (needed <= 0) {
    return CString();
  }
  std::vector<char> large(static_cast<std::size_t>(needed) + 1, '\0');
  if (call(large.data(), needed) <= 0) {
    return CString();
  }
  return CString(large.data());
}

CString CompactKilobytes(double kilobytes) {
  static const char* const kUnits[] = {"KB", "MB", "GB"};
  int unit = 0;
  while (kilobytes >= kKilo && unit < 2) {
    kilobytes /= kKilo;
    ++unit;
  }
  CString text;
  text.Format("%.1lf%s", kilobytes, kUnits[unit]);
  return text;
}

// The whole kilobytes in the system locale's number format, cut before the
// locale's decimal separator; a format without decimals is kept whole.
CString LocaleKilobytes(double kilobytes) {
  CString plain;
  plain.Format("%lf", std::ceil(kilobytes));
  CString number = NlsText([&](LPSTR out, int size) {
    return GetNumberFormatA(LOCALE_SYSTEM_DEFAULT, 0, plain, nullptr, out, size);
  });
  if (number.IsEmpty()) {
    number.Format("%.0lf", std::ceil(kilobytes));
  } else {
    const CString separator =
        NlsText([](LPSTR out, int size) { return GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL, out, size); });
    if (!separator.IsEmpty()) {
      // The last occurrence: grouping may reuse the character before it.
      int cut = -1;
      for (int at = number.Find(separator); at >= 0; at = number.Find(separator, at + 1)) {
        cut = at;
      }
      if (cut >= 0) number.Truncate(cut);
    }
  }
  return number + "KB";
}

CString KilobytesText(double bytes, BOOL compact) {
  const double kilobytes = bytes / kKilo;
  return compact ? CompactKilobytes(kilobytes) : LocaleKilobytes(kilobytes);
}

}  // namespace

CString FormatKilobytes(DWORD bytes, BOOL compact) { return KilobytesText(static_cast<double>(bytes), compact); }

CString FormatKilobytes(DWORD low, DWORD high, BOOL compact) {
  const std::uint64_t bytes = (static_cast<std::uint64_t>(high) << 32) | low;
  return KilobytesText(static_cast<double>(bytes), compact);
}

CString FormatByteSize(double bytes) {
  CString text;
  if (bytes < kKilo) {
    text.Format("%d bytes", static_cast<int>(bytes));
    return text;
  }
  static const char* const kUnits[] = {"KB", "MB", "GB"};
  double value = bytes / kKilo;
  int unit = 0;
  while (value >= kKilo && unit < 2) {
    value /= kKilo;
    ++unit;
  }
  text.Format("%.1lf %s", value, kUnits[unit]);
  return text;
}

CString FormatByteSizeShort(int bytes) {
  CString text;
  if (bytes > 1048576) {
    text.Format("%.2f %s", bytes / 1048576.0, "MB");
  } else if (bytes >= 1024) {
    text.Format("%.2f %s", bytes / 1024.0, "KB");
  } else {
    text.Format("%.2f %s", static_cast<double>(bytes), "B");
  }
  return text;
}
