// The mapping between the backslash paths of the older code and the disk, and
// the Windows folder-search wildcard match. The rule itself is written down
// once, in path_mapping.h.
#include "platform/win32/path_mapping.h"

#include "platform/win32/code_page.h"
#include "platform/win32/path_separators.h"

#include <cstdint>
#include <vector>

namespace Zav::platform {

namespace {

bool IsDriveLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// The pieces of a wildcard pattern, after Windows' own rewriting of it. The
// pattern and the name are taken character by character (an escaped
// character of the ANSI form is one), so "?" stands for one character and
// case is ignored as AnsiEqualNoCase ignores it.
enum class Piece { kLiteral, kStar, kStarBeforeDot, kQuestion, kDotOrEnd };

struct Token {
  Piece piece;
  std::uint32_t folded;  // the literal's AnsiFoldedKey
};

// One character of the name: its folded key and whether it is the dot.
struct NameCharacter {
  std::uint32_t folded;
  bool dot;
};

std::vector<Token> TokenizePattern(std::string_view pattern) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size();) {
    const AnsiCharacter character = AnsiCharacterAt(pattern, i);
    i += character.length;
    const char ch = character.length == 1 ? pattern[i - 1] : '\0';
    const char next = i < pattern.size() ? pattern[i] : '\0';
    if (ch == '*') {
      tokens.push_back({next == '.' ? Piece::kStarBeforeDot : Piece::kStar, 0});
    } else if (ch == '?') {
      tokens.push_back({Piece::kQuestion, 0});
    } else if (ch == '.' && (next == '*' || next == '?' || i == pattern.size())) {
      tokens.push_back({Piece::kDotOrEnd, 0});
    } else {
      tokens.push_back({Piece::kLiteral, AnsiFoldedKey(character)});
    }
  }
  return tokens;
}

std::vector<NameCharacter> NameCharacters(std::string_view name) {
  std::vector<NameCharacter> characters;
  for (std::size_t i = 0; i < name.size();) {
    const AnsiCharacter character = AnsiCharacterAt(name, i);
    characters.push_back({AnsiFoldedKey(character), character.length == 1 && name[i] == '.'});
    i += character.length;
  }
  return characters;
}

class Matcher {
 public:
  Matcher(std::string_view name, std::vector<Token> tokens)
      : name_(NameCharacters(name)), tokens_(std::move(tokens)), last_dot_(LastDot(name_)) {}

  bool Match(std::size_t t, std::size_t n) const {
    if (t == tokens_.size()) return n == name_.size();
    const Token& token = tokens_[t];
    switch (token.piece) {
      case Piece::kLiteral:
        return n < name_.size() && name_[n].folded == token.folded && Match(t + 1, n + 1);
      case Piece::kStar:
        for (std::size_t end = n; end <= name_.size(); ++end) {
          if (Match(t + 1, end)) return true;
        }
        return false;
      case Piece::kStarBeforeDot: {
        // Runs up to, never past, the name's last dot.
        const std::size_t limit = last_dot_ == kNoDot || last_dot_ < n ? name_.size() : last_dot_;
        for (std::size_t end = n; end <= limit; ++end) {
          if (Match(t + 1, end)) return true;
        }
        return false;
      }
      case Piece::kQuestion:
        if (n == name_.size() || name_[n].dot) return Match(t + 1, n);
        return Match(t + 1, n + 1);
      case Piece::kDotOrEnd:
        if (n == name_.size()) return Match(t + 1, n);
        return name_[n].dot && Match(t + 1, n + 1);
    }
    return false;
  }

 private:
  static constexpr std::size_t kNoDot = static_cast<std::size_t>(-1);

  static std::size_t LastDot(const std::vector<NameCharacter>& name) {
    for (std::size_t i = name.size(); i-- > 0;) {
      if (name[i].dot) return i;
    }
    return kNoDot;
  }

  std::vector<NameCharacter> name_;
  std::vector<Token> tokens_;
  std::size_t last_dot_;
};

}  // namespace

std::string ToDiskPath(const char* windows_path) {
  if (windows_path == nullptr) return {};
  // The prefixes and separators are ASCII, so converting first changes nothing of them.
  return Utf8ToDiskPath(AnsiToUtf8(windows_path));
}

std::string Utf8ToDiskPath(std::string_view path) {
  std::string prefix;
  if (path.size() >= 4 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) && path[2] == '?' && IsPathSeparator(path[3])) {
    path.remove_prefix(4);  // the long-path prefix
    if (path.size() >= 4 && (path.substr(0, 3) == "UNC" || path.substr(0, 3) == "unc") && IsPathSeparator(path[3])) {
      path.remove_prefix(3);
      prefix = "/";  // \\?\UNC\server\share is \\server\share
    }
  }
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    path.remove_prefix(2);
    if (path.empty()) return ".";
  }
  std::string disk = prefix + std::string(path);
  for (char& ch : disk) {
    if (ch == '\\') ch = '/';
  }
  return disk;
}

std::string ToWindowsPath(const std::string& disk_path) {
  std::string path = Utf8ToAnsi(disk_path);
  for (char& ch : path) {
    if (ch == '/') ch = '\\';
  }
  return path;
}

std::string ToBackslashPath(const char* path) {
  std::string text = path != nullptr ? path : "";
  for (char& ch : text) {
    if (ch == '/') ch = '\\';
  }
  return text;
}

bool IsSystemFormPath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string OutsidePathToDisk(const char* path) {
  if (path == nullptr) return {};
  if (IsSystemFormPath(path)) return AnsiToUtf8(path);
  return ToDiskPath(path);
}

std::size_t FileNameStart(std::string_view path) {
  const std::size_t separator = IsSystemFormPath(path) ? path.rfind('/') : path.find_last_of("\\/");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

bool HasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  return Matcher(name, TokenizePattern(pattern)).Match(0, 0);
}

}  // namespace Zav::platform
