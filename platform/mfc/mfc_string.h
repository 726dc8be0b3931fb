// CString: the ANSI text of the older code, a counted run of Windows-1252
// bytes (embedded zeros allowed) that converts to a zero-terminated LPCSTR.
// Case folding touches only the ASCII letters, so bytes at or above 0x80 are
// never changed; comparisons follow strcmp on unsigned bytes.
#pragma once

#include <concepts>
#include <cstdarg>
#include <string>
#include <type_traits>

#include "platform/win32/types.h"

class CString;

namespace Zav::platform::detail {

// What a Format argument becomes in the C argument list: a CString its text,
// a char array its address, anything else itself. Only trivially copyable
// values may cross the C argument list.
const char* FormatArgument(const CString& text);
template <typename T>
auto FormatArgument(const T& value) {
  if constexpr (std::is_array_v<T>) {
    return static_cast<const std::remove_extent_t<T>*>(value);
  } else {
    static_assert(std::is_trivially_copyable_v<T>,
                  "only numbers, pointers, texts and CStrings can be formatted");
    return value;
  }
}

}  // namespace Zav::platform::detail

class CString {
 public:
  using XCHAR = char;
  using PXSTR = char*;
  using PCXSTR = const char*;

  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  // Copies the zero-terminated text; null gives an empty string.
  CString(LPCSTR text);  // NOLINT: implicit as in the framework
  CString(const unsigned char* text);
  // Copies `length` bytes, zeros included. Throws CInvalidArgException for a
  // negative length or a null text with a positive length.
  CString(LPCSTR text, int length);
  // `repeat` copies of ch (none for repeat <= 0).
  explicit CString(char ch, int repeat = 1);
  // Wide text (one UTF-16 unit per element) converted to Windows-1252;
  // characters outside the code page become '?'. Null gives an empty string.
  CString(LPCWSTR wide);
  CString(LPCWSTR wide, int length);
  ~CString() = default;

  CString& operator=(const CString& other) = default;
  CString& operator=(CString&& other) noexcept = default;
  CString& operator=(LPCSTR text);
  CString& operator=(const unsigned char* text);
  CString& operator=(char ch);
  CString& operator=(LPCWSTR wide);

  // --- Size and access -----------------------------------------------------
  int GetLength() const { return static_cast<int>(data_.size()); }
  BOOL IsEmpty() const { return data_.empty(); }
  void Empty() { data_.clear(); }
  // The byte at index (0 <= index <= length; the length gives the terminating
  // zero). Throws CInvalidArgException otherwise.
  char GetAt(int index) const;
  template <std::integral I>
  char operator[](I index) const { return GetAt(static_cast<int>(index)); }
  // Replaces the byte at 0 <= index < length; CInvalidArgException otherwise.
  void SetAt(int index, char ch);
  operator LPCSTR() const { return data_.c_str(); }  // NOLINT: implicit as in the framework
  LPCSTR GetString() const { return data_.c_str(); }

  // --- Direct buffer -------------------------------------------------------
  // A writable buffer of at least min_length bytes plus a terminating zero,
  // holding the current text; valid until the next change. The text's length
  // is then max(length, min_length) until ReleaseBuffer fixes it.
  LPSTR GetBuffer(int min_length = 0);
  // A buffer of exactly `length` bytes (old text kept, new bytes zero).
  LPSTR GetBufferSetLength(int length);
  // Ends direct writing: the length becomes new_length, or, for -1, the
  // length up to the first zero byte.
  void ReleaseBuffer(int new_length = -1);
  void ReleaseBufferSetLength(int new_length) { ReleaseBuffer(new_length); }
  void Preallocate(int length);
  void FreeExtra() { data_.shrink_to_fit(); }
  // Keeps the first `length` bytes (no change when already shorter).
  void Truncate(int length);
  void SetString(LPCSTR text, int length);

  // --- Concatenation ---------------------------------------------------------
  CString& operator+=(const CString& text);
  CString& operator+=(LPCSTR text);
  CString& operator+=(char ch);
  CString& operator+=(LPCWSTR wide);
  void Append(const CString& text) { *this += text; }
  void Append(LPCSTR text) { *this += text; }
  void Append(LPCSTR text, int length);
  void AppendChar(char ch) { data_.push_back(ch); }

  // --- Comparison ------------------------------------------------------------
  // strcmp's sign (-1, 0 or 1) on unsigned bytes, up to the first zero byte.
  int Compare(LPCSTR text) const;
  // As Compare after folding ASCII letters to lower case.
  int CompareNoCase(LPCSTR text) const;
  // Collation is byte order here; nothing depends on the host's locale.
  int Collate(LPCSTR text) const { return Compare(text); }
  int CollateNoCase(LPCSTR text) const { return CompareNoCase(text); }

  // --- Search ------------------------------------------------------------------
  // Index of the first ch / sub at or after start; -1 when none or when start
  // lies beyond the text. An empty sub is found at start.
  int Find(char ch, int start = 0) const;
  int Find(LPCSTR sub, int start = 0) const;
  int ReverseFind(char ch) const;
  // Index of the first byte that is one of `set`; -1 when none.
  int FindOneOf(LPCSTR set) const;

  // --- Extraction --------------------------------------------------------------
  // Counts and positions are clamped to the text (a negative count gives an
  // empty string), as the framework does.
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  // The leading run of bytes in / not in `set`.
  CString SpanIncluding(LPCSTR set) const;
  CString SpanExcluding(LPCSTR set) const;
  // Next token after skipping delimiters from `start`: start moves past the
  // token and its delimiter; at the end an empty string and start = -1.
  // Throws CInvalidArgException for a negative start.
  CString Tokenize(LPCSTR delimiters, int& start) const;

  // --- Editing -------------------------------------------------------------------
  // Replace every occurrence; the number replaced (0 for an empty `old`).
  int Replace(char old_ch, char new_ch);
  int Replace(LPCSTR old_text, LPCSTR new_text);
  // Removes every ch; the number removed.
  int Remove(char ch);
  // Insert at index (clamped to 0..length); the new length.
  int Insert(int index, char ch);
  int Insert(int index, LPCSTR text);
  // Deletes count bytes from index (clamped); the new length.
  int Delete(int index, int count = 1);
  // Trim ASCII white space (space, \t \n \v \f \r), a byte, or bytes of a set.
  CString& Trim();
  CString& Trim(char ch);
  CString& Trim(LPCSTR set);
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(LPCSTR set);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(LPCSTR set);
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // --- Formatting ------------------------------------------------------------------
  // printf forms (C99, with the Windows size prefixes I64, I32 and I also
  // understood); a CString argument is passed as its text.
  template <typename... Args>
  void Format(LPCSTR format, const Args&... args) {
    FormatArgs(format, Zav::platform::detail::FormatArgument(args)...);
  }
  // The format is text `format_id` of the string table (empty when unknown).
  template <typename... Args>
  void Format(UINT format_id, const Args&... args) {
    CString format;
    format.LoadString(format_id);
    FormatArgs(format.GetString(), Zav::platform::detail::FormatArgument(args)...);
  }
  template <typename... Args>
  void AppendFormat(LPCSTR format, const Args&... args) {
    AppendFormatArgs(format, Zav::platform::detail::FormatArgument(args)...);
  }
  void FormatV(LPCSTR format, va_list args);
  void AppendFormatV(LPCSTR format, va_list args);

  // --- String table ----------------------------------------------------------------
  // Replaces the text with the string table's text `id`; FALSE (text
  // unchanged) when the table has no such text.
  BOOL LoadString(UINT id);

 private:
  void FormatArgs(LPCSTR format, ...);
  void AppendFormatArgs(LPCSTR format, ...);

  std::string data_;
};

CString operator+(const CString& left, const CString& right);
CString operator+(const CString& left, LPCSTR right);
CString operator+(LPCSTR left, const CString& right);
CString operator+(const CString& left, char right);
CString operator+(char left, const CString& right);

bool operator==(const CString& left, const CString& right);
bool operator==(const CString& left, LPCSTR right);
bool operator==(LPCSTR left, const CString& right);
bool operator!=(const CString& left, const CString& right);
bool operator!=(const CString& left, LPCSTR right);
bool operator!=(LPCSTR left, const CString& right);
bool operator<(const CString& left, const CString& right);
bool operator<(const CString& left, LPCSTR right);
bool operator<(LPCSTR left, const CString& right);
bool operator>(const CString& left, const CString& right);
bool operator>(const CString& left, LPCSTR right);
bool operator>(LPCSTR left, const CString& right);
bool operator<=(const CString& left, const CString& right);
bool operator<=(const CString& left, LPCSTR right);
bool operator<=(LPCSTR left, const CString& right);
bool operator>=(const CString& left, const CString& right);
bool operator>=(const CString& left, LPCSTR right);
bool operator>=(LPCSTR left, const CString& right);

// The framework's other names for the same class.
using CStringA = CString;
