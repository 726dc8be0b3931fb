// Path texts taken apart and related purely as text, and the case-blind
// comparisons of ANSI texts; nothing here reads the disk.
#include "platform/win32/path_text.h"

#include "platform/win32/code_page.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/path_separators.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A byte difference from _strnicmp stays within -255 to 255, so this value can't be mistaken for
// one; a caller that tests only the sign sees "greater".
constexpr int kCompareError = INT_MAX;  // the run-time library's answer to a null text

using Zav::platform::IsPathSeparator;

// Bytes above 0x7F pass through unchanged, so accented letters fold only in _mbsicmp.
unsigned char AsciiLower(unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch; }


// A path as root ("C:\", "C:", "\\server\share", "\" or "" for a relative
// path) and its folder and file names.
struct SplitPath {
  // Holds '\' even where the path had '/', so roots can be compared as whole texts; "C:" and "C:\"
  // stay different roots.
  std::string root;
  std::vector<std::string> names;
};

// "C:/a//b\" gives the root "C:\" and the names "a" and "b". "." and ".." are kept as ordinary
// names, not resolved.
SplitPath Split(std::string_view path) {
  SplitPath split;
  std::size_t i = 0;
  if (path.size() >= 2 && path[1] == ':') {
    i = 2;
    if (path.size() > 2 && IsPathSeparator(path[2])) i = 3;
    split.root = std::string(path.substr(0, i));
  } else if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    // \\server\share: the root runs to the end of the share name.
    std::size_t end = 2;
    // For "\\srv\share\x" the first round stops at index 5 and steps over that separator, and the
    // second stops at 11, giving the root "\\srv\share". A missing share just ends the root at the
    // end of the text.
    for (int part = 0; part < 2 && end <= path.size(); ++part) {
      while (end < path.size() && !IsPathSeparator(path[end])) ++end;
      if (part == 0 && end < path.size()) ++end;
    }
    i = end;
    split.root = std::string(path.substr(0, i));
  } else if (!path.empty() && IsPathSeparator(path[0])) {
    i = 1;
    split.root = "\\";
  }
  for (char& ch : split.root) {
    if (ch == '/') ch = '\\';
  }
  std::string name;
  // Runs one step past the last character so that the final name is stored too. Empty names are
  // dropped, which absorbs doubled, trailing and root-following separators.
  for (; i <= path.size(); ++i) {
    if (i == path.size() || IsPathSeparator(path[i])) {
      if (!name.empty()) split.names.push_back(name);
      name.clear();
    } else {
      name.push_back(path[i]);
    }
  }
  return split;
}

// Copies part into a caller's buffer; false when it does not fit.
bool PutPart(std::string_view part, char* buffer, std::size_t size) {
  if (buffer == nullptr) return true;
  if (part.size() + 1 > size) return false;
  if (!part.empty()) std::memcpy(buffer, part.data(), part.size());
  buffer[part.size()] = '\0';
  return true;
}

}  // namespace

errno_t _splitpath_s(const char* path, char* drive, std::size_t drive_size, char* dir, std::size_t dir_size,
                     char* fname, std::size_t fname_size, char* ext, std::size_t ext_size) {
  // Also runs when a pointer and its size disagree, so each buffer needs both tests before its
  // first byte is written.
  const auto clear_all = [&] {
    if (drive != nullptr && drive_size > 0) drive[0] = '\0';
    if (dir != nullptr && dir_size > 0) dir[0] = '\0';
    if (fname != nullptr && fname_size > 0) fname[0] = '\0';
    if (ext != nullptr && ext_size > 0) ext[0] = '\0';
  };
  const auto disagrees = [](const char* buffer, std::size_t size) { return (buffer == nullptr) != (size == 0); };
  if (path == nullptr || disagrees(drive, drive_size) || disagrees(dir, dir_size) ||
      disagrees(fname, fname_size) || disagrees(ext, ext_size)) {
    clear_all();
    return EINVAL;
  }

  std::string_view rest(path);
  std::string_view drive_part;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive_part = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  std::string_view dir_part;
  const auto last_separator = rest.find_last_of("\\/");
  if (last_separator != std::string_view::npos) {
    dir_part = rest.substr(0, last_separator + 1);
    rest.remove_prefix(last_separator + 1);
  }
  // The dot is sought only after the folder is cut off, so "C:\a.b\c.tar.gz" yields "\a.b\",
  // "c.tar" and ".gz", and a dot in a folder name is never taken. A name like ".cfg" is all
  // extension.
  std::string_view ext_part;
  const auto dot = rest.rfind('.');
  if (dot != std::string_view::npos) {
    ext_part = rest.substr(dot);
    rest = rest.substr(0, dot);
  }

  // Parts are written in turn, so earlier buffers may already be filled when a later one is too
  // small; hence the clearing.
  if (!PutPart(drive_part, drive, drive_size) || !PutPart(dir_part, dir, dir_size) ||
      !PutPart(rest, fname, fname_size) || !PutPart(ext_part, ext, ext_size)) {
    clear_all();
    return ERANGE;
  }
  return 0;
}

BOOL PathRelativePathToA(LPSTR path, LPCSTR from, DWORD from_attributes, LPCSTR to, DWORD to_attributes) {
  (void)to_attributes;  // the target's own name is always kept
  if (path == nullptr) return FALSE;
  // Emptied before the other checks so that each later FALSE leaves an empty text. `path` must
  // therefore not share memory with `from` or `to`, which are read afterwards.
  path[0] = '\0';
  if (from == nullptr || to == nullptr) return FALSE;

  SplitPath source = Split(from);
  const SplitPath target = Split(to);
  if (!(from_attributes & FILE_ATTRIBUTE_DIRECTORY) && !source.names.empty()) source.names.pop_back();
  if (!Zav::platform::AnsiEqualNoCase(source.root, target.root)) return FALSE;

  std::size_t common = 0;
  while (common < source.names.size() && common < target.names.size() &&
         Zav::platform::AnsiEqualNoCase(source.names[common], target.names[common])) {
    ++common;
  }
  if (source.root.empty() && common == 0) return FALSE;  // two relative paths with nothing in common

  // From folder "C:\a\b\c" to "C:\a\d\x.dat", one name is common and two remain, giving "..\.."
  // and then "\d\x.dat".
  std::string relative;
  const std::size_t ups = source.names.size() - common;
  if (ups == 0) {
    relative = ".";
  } else {
    for (std::size_t i = 0; i < ups; ++i) relative += i == 0 ? ".." : "\\..";
  }
  for (std::size_t i = common; i < target.names.size(); ++i) relative += "\\" + target.names[i];

  // At most 259 characters pass, leaving room for the terminating zero.
  if (relative.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, relative.c_str(), relative.size() + 1);
  return TRUE;
}

int _stricmp(const char* a, const char* b) { return a == nullptr || b == nullptr ? kCompareError : _strnicmp(a, b, SIZE_MAX); }

int _strnicmp(const char* a, const char* b, std::size_t count) {
  if (a == nullptr || b == nullptr) return kCompareError;
  for (std::size_t i = 0; i < count; ++i) {
    const int ca = AsciiLower(static_cast<unsigned char>(a[i]));
    const int cb = AsciiLower(static_cast<unsigned char>(b[i]));
    // Equal bytes that are zero mean both texts ended together, so the difference returned is 0
    // and nothing past the end is read.
    if (ca != cb || ca == 0) return ca - cb;
  }
  return 0;
}

int _mbsicmp(const unsigned char* a, const unsigned char* b) {
  if (a == nullptr || b == nullptr) return kCompareError;
  // Character by character, so an escaped character of the ANSI form is
  // compared whole (code_page.h).
  return Zav::platform::AnsiCompareNoCase(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}
