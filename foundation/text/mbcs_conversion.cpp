// ANSI <-> UTF-8 / UTF-16 conversions of the older code. The ANSI side always
// goes through the platform's code-page calls, so the process code page is
// decided in one place; the UTF-8 side uses the newer libraries' decoder,
// whose std::range_error is the documented failure of Utf8ToMbcs.
#include "foundation/text/mbcs_conversion.h"

#include "foundation/text/wide_utf8_conversion.h"
#include "platform/win32/atl_exception.h"
#include "platform/win32/code_page.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// The framework's conversion helpers start with a buffer of this many
// characters and grow it when the system asks for more.
constexpr int kInitialConversionBuffer = 128;

bool IsAscii(const char* data, std::size_t length) {
  return std::all_of(data, data + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int CheckedLength(std::size_t length) {
  if (length > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::bad_alloc();
  return static_cast<int>(length);
}

}  // namespace

std::string MbcsToUtf8(const CString& text) {
  const char* data = text.GetString();
  const int length = text.GetLength();
  if (IsAscii(data, static_cast<std::size_t>(length))) return std::string(data, static_cast<std::size_t>(length));

  // The platform's reading of ANSI text: the same characters as through
  // UTF-16, and also a character beyond 16 bits and a carried byte of a name
  // that is not UTF-8 come back whole (code_page.h).
  return Zav::platform::AnsiToUtf8(std::string_view(data, static_cast<std::size_t>(length)));
}

CString Utf8ToMbcs(const std::string& text) {
  if (IsAscii(text.data(), text.size())) return CString(text.c_str());

  const std::wstring wide = str_from_utf8(text);  // std::range_error for invalid UTF-8
  const int wide_length = CheckedLength(wide.size());
  const int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return CString();

  CString result;
  char* buffer = nullptr;
  try {
    buffer = result.GetBuffer(needed);
  } catch (const std::bad_alloc&) {
    buffer = nullptr;
  } catch (const std::length_error&) {
    buffer = nullptr;
  }
  if (buffer == nullptr) throw std::runtime_error("Could not reserve memory for UTF-8 to MCBS conversion.");
  const int written = WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, buffer, needed, nullptr, nullptr);
  buffer[written > 0 ? written : 0] = '\0';
  result.ReleaseBuffer();  // ends at the first zero byte
  return result;
}

std::wstring MbcsToWide(LPCSTR text, UINT code_page) {
  if (text == nullptr) return {};
  std::vector<wchar_t> buffer(kInitialConversionBuffer);
  int written = MultiByteToWideChar(code_page, 0, text, -1, buffer.data(), static_cast<int>(buffer.size()));
  if (written == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    const int needed = MultiByteToWideChar(code_page, 0, text, -1, nullptr, 0);
    if (needed > 0) {
      buffer.resize(static_cast<std::size_t>(needed));
      written = MultiByteToWideChar(code_page, 0, text, -1, buffer.data(), needed);
    }
  }
  if (written == 0) AtlThrowLastWin32();
  return std::wstring(buffer.data());  // up to the terminating zero
}

CString WideToMbcs(const std::wstring& text, UINT code_page) {
  std::vector<char> buffer(kInitialConversionBuffer);
  const wchar_t* wide = text.c_str();
  int written =
      WideCharToMultiByte(code_page, 0, wide, -1, buffer.data(), static_cast<int>(buffer.size()), nullptr, nullptr);
  if (written == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    const int needed = WideCharToMultiByte(code_page, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed > 0) {
      buffer.resize(static_cast<std::size_t>(needed));
      written = WideCharToMultiByte(code_page, 0, wide, -1, buffer.data(), needed, nullptr, nullptr);
    }
  }
  if (written == 0) AtlThrowLastWin32();
  return CString(buffer.data());
}

CString StdStringToCString(const std::string& text) { return CString(text.c_str()); }

std::string CStringToStdString(const CString& text) {
  return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}
