// Path text utilities: generic form, joining and clean-up by text rules, and
// the lexical containment test over boost.filesystem path elements.
#include "foundation/files/path_text.h"

#include "foundation/files/fs_path.h"

#include <algorithm>
#include <cstddef>
#include <locale>
#include <utility>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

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

bool IsLineBreak(char c) { return c == '\n' || c == '\r' || c == '\f'; }

// The clean-up rules hold for each line of a text on its own (a path holds
// no line break, but a text read from elsewhere may): lines end at "\n",
// "\r" or "\f", which stay. cut(text, begin, end) gives the part of the
// line [begin, end) that is kept, as a pair (first, last).
template <typename Cut>
std::string CutLines(const std::string& text, Cut&& cut) {
  std::string out;
  out.reserve(text.size());
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = begin;
    while (end < text.size() && !IsLineBreak(text[end])) ++end;
    const std::pair<std::size_t, std::size_t> kept = cut(text, begin, end);
    out.append(text, kept.first, kept.second - kept.first);
    if (end == text.size()) return out;
    out += text[end];
    begin = end + 1;
  }
}

// Length of the dot-and-separator runs ("./", ".\\", ".//", repeated) that
// open the line [begin, end).
std::size_t LeadingDotRuns(const std::string& text, std::size_t begin, std::size_t end) {
  std::size_t i = begin;
  while (i + 1 < end && text[i] == '.' && IsSeparatorCharacter(text[i + 1])) {
    i += 2;
    while (i < end && IsSeparatorCharacter(text[i])) ++i;
  }
  return i - begin;
}

// Where the line [begin, end) stops being kept: the first dot of its longest
// ending made of dots and separators only, with no two dots side by side and
// beginning with a dot (a final dot with any separators after it, and the
// dot-and-separator runs just before it). end when there is none.
std::size_t TrailingDotStart(const std::string& text, std::size_t begin, std::size_t end) {
  std::size_t start = end;
  while (start > begin) {
    const char c = text[start - 1];
    if (!IsSeparatorCharacter(c) && (c != '.' || (start < end && text[start] == '.'))) break;
    --start;
  }
  while (start < end && text[start] != '.') ++start;
  return start;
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

std::string CleanHead(const std::string& path) {
  return CutLines(path, [](const std::string& text, std::size_t begin, std::size_t end) {
    return std::pair<std::size_t, std::size_t>(begin + LeadingDotRuns(text, begin, end), end);
  });
}

std::string CleanTail(const std::string& path) {
  return CutLines(path, [](const std::string& text, std::size_t begin, std::size_t end) {
    return std::pair<std::size_t, std::size_t>(begin, TrailingDotStart(text, begin, end));
  });
}

// The path's last element, any separators after it aside, is "..".
bool EndsWithParentElement(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && IsSeparatorCharacter(path[end - 1])) --end;
  return end >= 2 && path.compare(end - 2, 2, "..") == 0 && (end == 2 || IsSeparatorCharacter(path[end - 3]));
}

// The path text whose elements the containment test compares. The tail
// rule of fs_clean_path reads a final ".." as a name ending in a dot and
// keeps one dot ("a/b/.." gives "a/b/."), which would turn the parent into
// the folder itself; such a path keeps its ".." for lexical normalisation.
boost::filesystem::path InsideForm(const std::string& path) {
  const std::string head_cleaned = CleanHead(path);
  const bool keep_tail = EndsWithParentElement(head_cleaned);
  return Zav::files_detail::to_fs_path(keep_tail ? head_cleaned : CleanTail(head_cleaned));
}

}  // namespace

std::string fs_clean_path(const std::string& path) { return CleanTail(CleanHead(path)); }

namespace {

std::vector<std::string> ElementsOf(const boost::filesystem::path& path) {
  std::vector<std::string> elements;
  for (const boost::filesystem::path& element : path) elements.push_back(element.native());
  return elements;
}

}  // namespace

std::vector<std::string> fs_inside_path_elements(const std::string& path) {
  return ElementsOf(InsideForm(path).lexically_normal());
}

std::vector<std::string> fs_inside_folder_elements(const std::string& folder) {
  boost::filesystem::path outer = InsideForm(folder);
  outer.remove_trailing_separator();
  return ElementsOf(outer.lexically_normal());
}

bool fs_elements_inside(const std::vector<std::string>& path, const std::vector<std::string>& folder) {
  return path.size() > folder.size() && std::equal(folder.begin(), folder.end(), path.begin());
}

bool fs_is_inside(const std::string& path, const std::string& folder) {
  return fs_elements_inside(fs_inside_path_elements(path), fs_inside_folder_elements(folder));
}
