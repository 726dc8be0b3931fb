// Replacement and lower-casing on std::string and std::wstring.
#include "foundation/text/string_edit.h"

#include <cctype>
#include <cwctype>
#include <locale>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/replace.hpp>

namespace {

template <typename String>
void ReplaceAll(String& text, const String& find, const String& replacement) {
  if (find.empty()) return;  // nothing to find: every position would match
  typename String::size_type pos = 0;
  while ((pos = text.find(find, pos)) != String::npos) {
    text.replace(pos, find.size(), replacement);
    pos += replacement.size();
  }
}

template <typename String>
bool ReplaceSuffixNoCase(String& text, const String& suffix, const String& replacement) {
  const std::locale locale;
  if (!boost::algorithm::iends_with(text, suffix, locale)) return false;
  // The text ends with the suffix, so its last occurrence is that ending.
  boost::algorithm::ireplace_last(text, suffix, replacement, locale);
  return true;
}

}  // namespace

void str_replace_all(std::string& text, const std::string& find, const std::string& replacement) {
  ReplaceAll(text, find, replacement);
}

void str_replace_all(std::wstring& text, const std::wstring& find, const std::wstring& replacement) {
  ReplaceAll(text, find, replacement);
}

bool str_replace_suffix_nocase(std::string& text, const std::string& suffix, const std::string& replacement) {
  return ReplaceSuffixNoCase(text, suffix, replacement);
}

bool str_replace_suffix_nocase(std::wstring& text, const std::wstring& suffix, const std::wstring& replacement) {
  return ReplaceSuffixNoCase(text, suffix, replacement);
}

std::string str_to_lower(const std::string& text) {
  std::string lower = text;
  // Passed as unsigned char: the C library defines tolower only for those
  // values (and EOF); under the classic locale the result is the same.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::wstring str_to_lower(const std::wstring& text) {
  std::wstring lower = text;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  return lower;
}
