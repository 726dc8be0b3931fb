// Path text utilities: generic form, joining and clean-up by text rules, and
// the lexical containment test over boost.filesystem path elements.
#include "foundation/files/path_text.h"

#include "foundation/files/fs_path.h"

#include <locale>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/regex.hpp>

namespace {

template <typename String>
String ToGeneric(const String& path, bool trailing_slash) {
  using Char = typename String::value_type;
  String text = boost::algorithm::trim_copy(path, std::locale());
  if (text.empty()) return text;
  for (Char& c : text) {
    if (c == Char('\\')) c = Char('/');
  }
  if (trailing_slash) {
    if (text.back() != Char('/')) text += Char('/');
  } else if (text.back() == Char('/')) {
    text.pop_back();
  }
  return text;
}

template <typename Char>
bool IsSeparatorCharacter(Char c) {
  return c == Char('/') || c == Char('\\');
}

// folder ends, ignoring case, with name as whole path components: the text
// before name is empty or ends with a separator (or name begins with one).
template <typename String>
bool EndsWithComponents(const String& folder, const String& name) {
  if (!boost::algorithm::iends_with(folder, name, std::locale())) return false;
  const auto rest = folder.size() - name.size();
  return rest == 0 || IsSeparatorCharacter(folder[rest - 1]) || IsSeparatorCharacter(name.front());
}

template <typename String>
String Join(const String& folder, const String& name) {
  using Char = typename String::value_type;
  if (folder.empty()) return name;
  if (name.empty() || EndsWithComponents(folder, name)) return folder;
  if (IsSeparatorCharacter(folder.back())) return folder + name;
  if (folder.find(Char('\\')) != String::npos) return folder + Char('\\') + name;
  return folder + Char('/') + name;
}

}  // namespace

std::string path_to_generic(const std::string& path, bool trailing_slash) {
  return ToGeneric(path, trailing_slash);
}

std::wstring path_to_generic(const std::wstring& path, bool trailing_slash) {
  return ToGeneric(path, trailing_slash);
}

std::string path_join(const std::string& folder, const std::string& name) { return Join(folder, name); }

std::wstring path_join(const std::wstring& folder, const std::wstring& name) { return Join(folder, name); }

namespace {

// The clean-up as two regular expressions. Their "^" and "$" also match at
// line breaks, so they stay the rule for a text that holds one; every other
// text takes the plain walk below, which gives the same result (the search
// of the model folders runs this several times per grid opened).
std::string CleanPathByExpressions(const std::string& path) {
  static const boost::regex kLeadingDots(R"(^(\.[\\/]+)+)");
  static const boost::regex kTrailingDot(R"((\.[\\/]+)*\.[\\/]*$)");
  const std::string head_cleaned = boost::regex_replace(path, kLeadingDots, "");
  return boost::regex_replace(head_cleaned, kTrailingDot, "");
}

}  // namespace

std::string fs_clean_path(const std::string& path) {
  // The characters the expressions take for line breaks.
  if (path.find_first_of("\n\r\f") != std::string::npos) return CleanPathByExpressions(path);
  // Leading: "." followed by one or more separators, as often as it comes.
  std::size_t begin = 0;
  while (begin + 1 < path.size() && path[begin] == '.' && IsSeparatorCharacter(path[begin + 1])) {
    begin += 2;
    while (begin < path.size() && IsSeparatorCharacter(path[begin])) ++begin;
  }
  // Trailing: the longest tail made of dots and separators alone, starting
  // with a dot and holding no two dots side by side.
  std::size_t first = path.size();
  std::size_t end = path.size();
  while (first > begin) {
    const char c = path[first - 1];
    if (c != '.' && !IsSeparatorCharacter(c)) break;
    if (c == '.' && first < path.size() && path[first] == '.') break;
    --first;
    if (c == '.') end = first;
  }
  return path.substr(begin, end - begin);
}

namespace {

boost::filesystem::path InnerForm(const std::string& path) {
  return Zav::files_detail::to_fs_path(fs_clean_path(path)).lexically_normal();
}

bool IsInsideForm(const boost::filesystem::path& inner, const std::string& folder) {
  boost::filesystem::path outer = Zav::files_detail::to_fs_path(fs_clean_path(folder));
  outer.remove_trailing_separator();
  outer = outer.lexically_normal();

  auto a = inner.begin();
  auto b = outer.begin();
  for (; a != inner.end() && b != outer.end(); ++a, ++b) {
    if (*a != *b) return false;
  }
  return b == outer.end() && a != inner.end();
}

}  // namespace

bool fs_is_inside(const std::string& path, const std::string& folder) {
  return IsInsideForm(InnerForm(path), folder);
}

bool fs_is_inside_any(const std::string& path, const std::vector<std::string>& folders) {
  if (folders.empty()) return false;
  const boost::filesystem::path inner = InnerForm(path);
  for (const std::string& folder : folders) {
    if (IsInsideForm(inner, folder)) return true;
  }
  return false;
}
