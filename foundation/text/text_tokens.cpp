// Fields and tokens of a line: each function walks the text once with the
// CString search operations, cutting at separators as its header describes.
#include "foundation/text/text_tokens.h"

CString GetTextBetween(const CString& text, char open, char close) {
  const int open_at = text.Find(open);
  const int close_at = text.Find(close);
  // One test covers three cases: a missing close (-1), a close before the open, and nothing
  // between them. Equal markers find the same position, so they also give an empty text.
  if (open_at < 0 || close_at - open_at - 1 <= 0) return CString();
  return text.Mid(open_at + 1, close_at - open_at - 1);
}

CString GetToken(const CString& text, int index, char separator) {
  int start = 0;
  int field = -1;
  int end = 0;
  for (;;) {
    const int found = text.Find(separator, start);
    ++field;
    if (found < 0) {
      end = text.GetLength();
      break;
    }
    end = found;
    // A negative index stops here at field 0 and then fails the equality test below, as does an
    // index past the last field: 'a,b' with index 2 runs out of separators at field 1.
    if (field >= index) break;
    start = found + 1;
  }
  if (field != index) return CString();
  return text.Mid(start, end - start);
}

int CountChar(const CString& text, char c) {
  int count = 0;
  const char* bytes = text.GetString();
  for (int i = 0; i < text.GetLength(); ++i) {
    if (bytes[i] == c) ++count;
  }
  return count;
}

unsigned CountChar(const std::string& text, char c) {
  unsigned count = 0;
  for (char ch : text) {
    if (ch == c) ++count;
  }
  return count;
}

int SplitAtChar(const char* text, CStringArray& fields, char separator, BOOL skipEmpty) {
  fields.RemoveAll();
  if (text == nullptr || *text == '\0') return 0;
  // The text stands between an implied separator in front and one behind.
  const char* field_start = text;
  // The loop has no end condition because the terminating zero must pass through the body once,
  // closing the last field before the break.
  for (const char* p = text;; ++p) {
    if (*p != separator && *p != '\0') continue;
    const int length = static_cast<int>(p - field_start);
    if (!skipEmpty || length > 0) fields.Add(CString(field_start, length));
    if (*p == '\0') break;
    field_start = p + 1;
  }
  return static_cast<int>(fields.GetSize());
}

int SplitAtAnyOf(const char* text, CStringArray& fields, const CString& separators, BOOL keepEmpty, BOOL trim) {
  fields.RemoveAll();
  CString work(text);
  // Trimming comes before the empty test, so a text of white space alone gives 0 fields.
  if (trim) work.Trim();
  if (work.IsEmpty() || separators.IsEmpty()) return 0;
  // A separator behind the text makes the last field end like every other.
  work += separators.GetAt(0);
  int found = work.FindOneOf(separators);
  while (found >= 0) {
    CString field = work.Left(found);
    if (keepEmpty || !field.IsEmpty()) fields.Add(field);
    // The separator found is the last character, normally the one appended above, so no text is
    // left to cut.
    if (found == work.GetLength() - 1) break;
    work = work.Mid(found + 1);
    // This also removes separators that are white space: 'a  b' cut at a blank leaves ' b ',
    // trimmed to 'b ', so no empty field arises even with keepEmpty.
    if (trim) work.TrimLeft();
    found = work.FindOneOf(separators);
  }
  return static_cast<int>(fields.GetSize());
}

namespace {

template <typename IsSeparator>
std::vector<std::string> SplitWhere(const std::string& text, IsSeparator is_separator) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  std::string::size_type field_start = 0;
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    if (!is_separator(text[i])) continue;
    fields.push_back(text.substr(field_start, i - field_start));
    field_start = i + 1;
  }
  // Added unconditionally, so n separators give n + 1 fields. For 'a;' field_start is 2, the
  // text's size, where substr still returns an empty string.
  fields.push_back(text.substr(field_start));
  return fields;
}

}  // namespace

std::vector<std::string> SplitString(const std::string& text, char separator) {
  return SplitWhere(text, [separator](char c) { return c == separator; });
}

std::vector<std::string> SplitStringAtAnyOf(const std::string& text, const std::string& separators) {
  // With no separators nothing matches and a non-empty text comes back as one field, whereas
  // SplitAtAnyOf gives none.
  return SplitWhere(text, [&separators](char c) { return separators.find(c) != std::string::npos; });
}
