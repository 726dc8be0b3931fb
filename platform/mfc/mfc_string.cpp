// CString operations on a byte string. Searches, edits and case folding work
// byte by byte; only ASCII letters fold, so Windows-1252 letters above 0x7F
// stay as they are. Formatting goes through vsnprintf after the Windows
// integer size prefixes are rewritten to their C99 forms.
#include "platform/mfc/mfc_string.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/mfc/exception.h"
#include "platform/mfc/string_table.h"
#include "platform/mfc/windows_1252.h"

namespace {

// Range checks instead of tolower keep the result independent of the C locale, and a byte at or
// above 0x80 falls outside 'A' to 'Z' whether char is signed or not.
char AsciiLower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }
char AsciiUpper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool IsAsciiSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

int Sign(int value) { return (value > 0) - (value < 0); }

// strcmp on unsigned bytes with an optional fold, giving -1, 0 or 1.
int CompareZeroTerminated(const char* left, const char* right, bool fold) {
  if (right == nullptr) right = "";
  for (;; ++left, ++right) {
    // Through unsigned char, bytes from 0x80 up sort after ASCII; as signed char they would be
    // negative and sort before it.
    unsigned char a = static_cast<unsigned char>(fold ? AsciiLower(*left) : *left);
    unsigned char b = static_cast<unsigned char>(fold ? AsciiLower(*right) : *right);
    if (a != b) return Sign(static_cast<int>(a) - static_cast<int>(b));
    // Both bytes are equal here, so one zero test ends both texts, and neither pointer moves past
    // its terminator.
    if (a == 0) return 0;
  }
}

// Converts exactly length elements and doesn't look for a terminator, so the caller must have
// measured or checked the length.
std::string WideToBytes(LPCWSTR wide, std::size_t length) {
  std::u16string units;
  units.reserve(length);
  // An element may be wider than 16 bits, depending on the platform's wide type; only its low 16
  // bits are taken as the UTF-16 unit.
  for (std::size_t i = 0; i < length; ++i) units.push_back(static_cast<char16_t>(wide[i] & 0xFFFF));
  return Zav::platform::Utf16ToWindows1252(units.data(), units.size());
}

std::size_t WideLength(LPCWSTR wide) {
  std::size_t length = 0;
  while (wide[length] != 0) ++length;
  return length;
}

// Rewrites the Windows size prefixes of printf conversions (I64, I32, I) to
// C99's (ll, none, z); everything else is copied.
std::string ToC99Format(const char* format) {
  std::string out;
  const std::size_t length = std::strlen(format);
  out.reserve(length + 8);
  for (std::size_t i = 0; i < length;) {
    if (format[i] != '%') {
      out.push_back(format[i++]);
      continue;
    }
    out.push_back(format[i++]);
    // "%%" is copied as a pair. Otherwise its second sign would look like the start of a
    // conversion, and the literal text in "%%I64d" would be rewritten.
    if (i < length && format[i] == '%') {
      out.push_back(format[i++]);
      continue;
    }
    // flags, width, precision
    while (i < length && std::strchr("-+ #0123456789.*", format[i]) != nullptr) out.push_back(format[i++]);
    if (i < length && format[i] == 'I') {
      if (std::strncmp(format + i, "I64", 3) == 0) {
        out += "ll";
        i += 3;
      } else if (std::strncmp(format + i, "I32", 3) == 0) {
        i += 3;
      } else {
        out.push_back('z');
        i += 1;
      }
    }
  }
  return out;
}

// Formats in two passes, first to measure and then to write, so the output has no fixed size
// limit. The result is a separate string, which lets callers pass the text of the very CString
// they are about to change.
std::string FormatToString(LPCSTR format, va_list args) {
  if (format == nullptr) AfxThrowInvalidArgException();
  const std::string c99 = ToC99Format(format);
  va_list measure;
  // vsnprintf uses up the list it is given, so the measuring pass works on a copy and args stays
  // fresh for the writing pass.
  va_copy(measure, args);
  const int needed = std::vsnprintf(nullptr, 0, c99.c_str(), measure);
  va_end(measure);
  if (needed < 0) AfxThrowInvalidArgException();
  // The extra byte holds the terminator vsnprintf writes: for "%d" with 42, needed is 2 and the
  // buffer has 3 bytes. The returned string leaves it out.
  std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), c99.c_str(), args);
  return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

// The length must not be negative, since std::clamp requires its lower bound not to exceed the
// upper one.
int ClampIndex(int index, int length) { return std::clamp(index, 0, length); }

}  // namespace

// The pointer refers to the CString's own storage, so it holds only while that object lives
// unchanged. A %s conversion stops at the first zero byte, even when the CString goes on after it.
const char* Zav::platform::detail::FormatArgument(const CString& text) { return text.GetString(); }

// --- Construction and assignment ---------------------------------------------

CString::CString(LPCSTR text) : data_(text ? text : "") {}

CString::CString(const unsigned char* text) : CString(reinterpret_cast<LPCSTR>(text)) {}

CString::CString(LPCSTR text, int length) {
  // A null text with length 0 passes and gives an empty string. The check comes before the cast,
  // which would turn a negative length into a huge size.
  if (length < 0 || (text == nullptr && length > 0)) AfxThrowInvalidArgException();
  if (length > 0) data_.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) data_.assign(static_cast<std::size_t>(repeat), ch);
}

CString::CString(LPCWSTR wide) {
  if (wide) data_ = WideToBytes(wide, WideLength(wide));
}

CString::CString(LPCWSTR wide, int length) {
  if (length < 0 || (wide == nullptr && length > 0)) AfxThrowInvalidArgException();
  if (length > 0) data_ = WideToBytes(wide, static_cast<std::size_t>(length));
}

CString& CString::operator=(LPCSTR text) {
  if (text == nullptr) {
    data_.clear();
  } else {
    data_.assign(text);  // safe even when text points into this string
  }
  return *this;
}

CString& CString::operator=(const unsigned char* text) { return *this = reinterpret_cast<LPCSTR>(text); }

// The result has length 1 for every ch, so assigning '\0' gives one zero byte and not an empty
// string.
CString& CString::operator=(char ch) {
  data_.assign(1, ch);
  return *this;
}

CString& CString::operator=(LPCWSTR wide) {
  data_ = wide ? WideToBytes(wide, WideLength(wide)) : std::string();
  return *this;
}

// --- Access --------------------------------------------------------------------

char CString::GetAt(int index) const {
  // The index may equal the length, which reads the terminator through c_str(); SetAt refuses that
  // index, so the terminator can't be overwritten there.
  if (index < 0 || index > GetLength()) AfxThrowInvalidArgException();
  return data_.c_str()[index];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  data_[static_cast<std::size_t>(index)] = ch;
}

LPSTR CString::GetBuffer(int min_length) {
  if (min_length < 0) AfxThrowInvalidArgException();
  // Only grows, filling the new bytes with zeros. With "abc" and min_length 10 the length is 10
  // until ReleaseBuffer is called; after writing "hello" and a zero, ReleaseBuffer() brings it to
  // 5.
  if (static_cast<std::size_t>(min_length) > data_.size()) data_.resize(static_cast<std::size_t>(min_length));
  return data_.data();
}

// Unlike GetBuffer this also shrinks, cutting off the text past length.
LPSTR CString::GetBufferSetLength(int length) {
  if (length < 0) AfxThrowInvalidArgException();
  data_.resize(static_cast<std::size_t>(length));
  return data_.data();
}

void CString::ReleaseBuffer(int new_length) {
  // Any negative value, not just -1, asks for the length to be measured. A zero byte must then
  // mark the end of the written text, or the bytes up to the string's own terminator count as
  // text.
  if (new_length < 0) {
    data_.resize(std::strlen(data_.c_str()));
    return;
  }
  // A length beyond the current size means the caller claims more than the buffer it was given, so
  // it throws and leaves the text as it was.
  if (static_cast<std::size_t>(new_length) > data_.size()) AfxThrowInvalidArgException();
  data_.resize(static_cast<std::size_t>(new_length));
}

void CString::Preallocate(int length) {
  if (length > 0) data_.reserve(static_cast<std::size_t>(length));
}

void CString::Truncate(int length) {
  if (length < 0) AfxThrowInvalidArgException();
  if (static_cast<std::size_t>(length) < data_.size()) data_.resize(static_cast<std::size_t>(length));
}

// The new text is built in a temporary first, so text may point into this string, and a rejected
// argument leaves the old value in place.
void CString::SetString(LPCSTR text, int length) { *this = CString(text, length); }

// --- Concatenation -------------------------------------------------------------

CString& CString::operator+=(const CString& text) {
  data_ += text.data_;
  return *this;
}

CString& CString::operator+=(LPCSTR text) {
  if (text) data_.append(text);
  return *this;
}

CString& CString::operator+=(char ch) {
  data_.push_back(ch);
  return *this;
}

CString& CString::operator+=(LPCWSTR wide) { return *this += CString(wide); }

void CString::Append(LPCSTR text, int length) { *this += CString(text, length); }

// --- Comparison ----------------------------------------------------------------

int CString::Compare(LPCSTR text) const { return CompareZeroTerminated(data_.c_str(), text, false); }

int CString::CompareNoCase(LPCSTR text) const { return CompareZeroTerminated(data_.c_str(), text, true); }

// --- Search --------------------------------------------------------------------

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  // A start equal to the length can't match a single byte. The text form below does allow it, so
  // that an empty sub is found at the very end.
  if (start >= GetLength()) return -1;
  const std::size_t found = data_.find(ch, static_cast<std::size_t>(start));
  return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::Find(LPCSTR sub, int start) const {
  if (sub == nullptr) return -1;
  if (start < 0) start = 0;
  if (start > GetLength()) return -1;
  const std::size_t found = data_.find(sub, static_cast<std::size_t>(start));
  return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::ReverseFind(char ch) const {
  const std::size_t found = data_.rfind(ch);
  return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::FindOneOf(LPCSTR set) const {
  if (set == nullptr) return -1;
  const std::size_t found = data_.find_first_of(set);
  return found == std::string::npos ? -1 : static_cast<int>(found);
}

// --- Extraction ----------------------------------------------------------------

CString CString::Left(int count) const {
  count = ClampIndex(count, GetLength());
  return CString(data_.data(), count);
}

CString CString::Right(int count) const {
  count = ClampIndex(count, GetLength());
  // The clamp keeps count at or below the length, so the offset can't fall before the first byte.
  return CString(data_.data() + (GetLength() - count), count);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// The start is clamped before the count, so the room left is never negative. On "hello", Mid(3,
// 10) reduces count to 2 and gives "lo"; Mid(-2, 3) starts at 0 and keeps the full count, giving
// "hel".
CString CString::Mid(int first, int count) const {
  first = ClampIndex(first, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(data_.data() + first, count);
}

CString CString::SpanIncluding(LPCSTR set) const {
  if (set == nullptr) return CString();
  const std::size_t end = data_.find_first_not_of(set);
  return Left(end == std::string::npos ? GetLength() : static_cast<int>(end));
}

CString CString::SpanExcluding(LPCSTR set) const {
  // A null set excludes nothing, so the whole text is returned, as it is for an empty set;
  // SpanIncluding returns an empty string in both cases.
  if (set == nullptr) return *this;
  const std::size_t end = data_.find_first_of(set);
  return Left(end == std::string::npos ? GetLength() : static_cast<int>(end));
}

// The caller keeps start between calls and stops once it is -1; passing that -1 back in throws. On
// "a,,b" with "," the calls return "a" (start 2), then "b" (start 5), then an empty string (start
// -1). Runs of delimiters are skipped, so no empty tokens come out between them.
CString CString::Tokenize(LPCSTR delimiters, int& start) const {
  if (start < 0) AfxThrowInvalidArgException();
  const int length = GetLength();
  if (delimiters == nullptr || *delimiters == '\0') {
    // No delimiters: the rest is one token, and the next call ends.
    if (start < length) {
      CString rest = Mid(start);
      start = length;
      return rest;
    }
    start = -1;
    return CString();
  }
  if (start < length) {
    const std::size_t token_start = data_.find_first_not_of(delimiters, static_cast<std::size_t>(start));
    if (token_start != std::string::npos) {
      std::size_t token_end = data_.find_first_of(delimiters, token_start);
      if (token_end == std::string::npos) token_end = data_.size();
      // After a last token that runs to the end, start is one past the length; the start < length
      // test above turns that into the end on the next call.
      start = static_cast<int>(token_end) + 1;
      return Mid(static_cast<int>(token_start), static_cast<int>(token_end - token_start));
    }
  }
  start = -1;
  return CString();
}

// --- Editing -------------------------------------------------------------------

int CString::Replace(char old_ch, char new_ch) {
  int count = 0;
  for (char& ch : data_) {
    if (ch == old_ch) {
      // Bytes are counted even when old_ch equals new_ch and nothing visibly changes.
      ch = new_ch;
      ++count;
    }
  }
  return count;
}

int CString::Replace(LPCSTR old_text, LPCSTR new_text) {
  // An empty search text would match at every position without moving forward, and the loop below
  // would never end.
  if (old_text == nullptr || *old_text == '\0') return 0;
  const std::string from(old_text);
  const std::string to(new_text ? new_text : "");
  std::string result;
  int count = 0;
  std::size_t position = 0;
  for (;;) {
    const std::size_t found = data_.find(from, position);
    if (found == std::string::npos) break;
    result.append(data_, position, found - position);
    result += to;
    // The search goes on after the match in the old text, so matches don't overlap and inserted
    // text isn't searched again. Replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
    position = found + from.size();
    ++count;
  }
  if (count == 0) return 0;
  // Copies the tail after the last match, which the loop leaves out.
  result.append(data_, position, std::string::npos);
  data_ = std::move(result);
  return count;
}

int CString::Remove(char ch) {
  const std::size_t before = data_.size();
  data_.erase(std::remove(data_.begin(), data_.end(), ch), data_.end());
  return static_cast<int>(before - data_.size());
}

int CString::Insert(int index, char ch) {
  index = ClampIndex(index, GetLength());
  data_.insert(static_cast<std::size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, LPCSTR text) {
  index = ClampIndex(index, GetLength());
  // A null text inserts nothing, but the call still returns the current length.
  if (text) data_.insert(static_cast<std::size_t>(index), std::string(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  index = ClampIndex(index, GetLength());
  // The index is already clamped, so the count is cut to the bytes that remain; an index at or
  // past the end deletes nothing.
  count = std::clamp(count, 0, GetLength() - index);
  data_.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  return GetLength();
}

CString& CString::TrimLeft() {
  std::size_t first = 0;
  while (first < data_.size() && IsAsciiSpace(data_[first])) ++first;
  data_.erase(0, first);
  return *this;
}

CString& CString::TrimLeft(char ch) {
  std::size_t first = 0;
  while (first < data_.size() && data_[first] == ch) ++first;
  data_.erase(0, first);
  return *this;
}

CString& CString::TrimLeft(LPCSTR set) {
  if (set == nullptr || *set == '\0') return *this;
  const std::size_t first = data_.find_first_not_of(set);
  // When every byte belongs to the set there is no first byte to keep, and the whole text goes.
  data_.erase(0, first == std::string::npos ? data_.size() : first);
  return *this;
}

CString& CString::TrimRight() {
  std::size_t end = data_.size();
  while (end > 0 && IsAsciiSpace(data_[end - 1])) --end;
  data_.resize(end);
  return *this;
}

CString& CString::TrimRight(char ch) {
  std::size_t end = data_.size();
  while (end > 0 && data_[end - 1] == ch) --end;
  data_.resize(end);
  return *this;
}

CString& CString::TrimRight(LPCSTR set) {
  if (set == nullptr || *set == '\0') return *this;
  const std::size_t last = data_.find_last_not_of(set);
  // last is the index of the final byte kept, hence the + 1; npos means that no byte is kept.
  data_.resize(last == std::string::npos ? 0 : last + 1);
  return *this;
}

// The right end is cut first, so the erase in TrimLeft has fewer bytes to move down.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(LPCSTR set) { return TrimRight(set).TrimLeft(set); }

CString& CString::MakeUpper() {
  for (char& ch : data_) ch = AsciiUpper(ch);
  return *this;
}

CString& CString::MakeLower() {
  for (char& ch : data_) ch = AsciiLower(ch);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(data_.begin(), data_.end());
  return *this;
}

// --- Formatting and the string table --------------------------------------------

void CString::FormatV(LPCSTR format, va_list args) { data_ = FormatToString(format, args); }

// The addition is formatted in full before data_ changes, so a throw leaves the text alone and the
// string's own text may be an argument.
void CString::AppendFormatV(LPCSTR format, va_list args) { data_ += FormatToString(format, args); }

void CString::FormatArgs(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  // FormatV can throw for a null format or a failed conversion. va_end must run in the function
  // that called va_start, so the exception is caught, the list closed and the exception passed on.
  try {
    FormatV(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CString::AppendFormatArgs(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  try {
    AppendFormatV(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  LPCSTR text = AfxFindString(id);
  // Returning before the assign keeps the old text for an unknown id. The Format overload taking
  // an id loads into a fresh CString, so there an unknown id means an empty format.
  if (text == nullptr) return FALSE;
  data_.assign(text);
  return TRUE;
}

// --- Free operators --------------------------------------------------------------

CString operator+(const CString& left, const CString& right) {
  CString result(left);
  result += right;
  return result;
}

CString operator+(const CString& left, LPCSTR right) {
  CString result(left);
  result += right;
  return result;
}

CString operator+(LPCSTR left, const CString& right) {
  // A null left counts as empty text, so the result is then a copy of right.
  CString result(left);
  result += right;
  return result;
}

CString operator+(const CString& left, char right) {
  CString result(left);
  result += right;
  return result;
}

CString operator+(char left, const CString& right) {
  CString result(left);
  result += right;
  return result;
}

// Right converts to LPCSTR here, so two CStrings also compare only up to their first zero byte:
// "a" and the three bytes 'a', 0, 'b' are equal although their lengths differ.
bool operator==(const CString& left, const CString& right) { return left.Compare(right) == 0; }
bool operator==(const CString& left, LPCSTR right) { return left.Compare(right) == 0; }
bool operator==(LPCSTR left, const CString& right) { return right.Compare(left) == 0; }
bool operator!=(const CString& left, const CString& right) { return left.Compare(right) != 0; }
bool operator!=(const CString& left, LPCSTR right) { return left.Compare(right) != 0; }
bool operator!=(LPCSTR left, const CString& right) { return right.Compare(left) != 0; }
bool operator<(const CString& left, const CString& right) { return left.Compare(right) < 0; }
bool operator<(const CString& left, LPCSTR right) { return left.Compare(right) < 0; }
// With the plain text on the left the comparison runs from the right operand, so the test is
// mirrored: left < right holds when right compares greater. The other ordering operators of this
// form do the same.
bool operator<(LPCSTR left, const CString& right) { return right.Compare(left) > 0; }
bool operator>(const CString& left, const CString& right) { return left.Compare(right) > 0; }
bool operator>(const CString& left, LPCSTR right) { return left.Compare(right) > 0; }
bool operator>(LPCSTR left, const CString& right) { return right.Compare(left) < 0; }
bool operator<=(const CString& left, const CString& right) { return left.Compare(right) <= 0; }
bool operator<=(const CString& left, LPCSTR right) { return left.Compare(right) <= 0; }
bool operator<=(LPCSTR left, const CString& right) { return right.Compare(left) >= 0; }
bool operator>=(const CString& left, const CString& right) { return left.Compare(right) >= 0; }
bool operator>=(const CString& left, LPCSTR right) { return left.Compare(right) >= 0; }
bool operator>=(LPCSTR left, const CString& right) { return right.Compare(left) <= 0; }
