// The mapping between the backslash paths of the older code and the disk, and
// the Windows folder-search wildcard match. The rule itself is written down
// once, in path_mapping.h.
#include "platform/win32/path_mapping.h"

#include "platform/win32/code_page.h"
#include "platform/win32/path_separators.h"

#include <vector>

namespace Zav::platform {

namespace {

bool IsDriveLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// The pieces of a wildcard pattern, after Windows' own rewriting of it.
enum class Piece { kLiteral, kStar, kStarBeforeDot, kQuestion, kDotOrEnd };

struct Token {
  Piece piece;
  unsigned char folded;  // the literal, folded to lower case
};

std::vector<Token> TokenizePattern(std::string_view pattern) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char ch = pattern[i];
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (ch == '*') {
      tokens.push_back({next == '.' ? Piece::kStarBeforeDot : Piece::kStar, 0});
    } else if (ch == '?') {
      tokens.push_back({Piece::kQuestion, 0});
    } else if (ch == '.' && (next == '*' || next == '?' || i + 1 == pattern.size())) {
      tokens.push_back({Piece::kDotOrEnd, 0});
    } else {
      tokens.push_back({Piece::kLiteral, AnsiToLower(static_cast<unsigned char>(ch))});
    }
  }
  return tokens;
}

class Matcher {
 public:
  Matcher(std::string_view name, std::vector<Token> tokens)
      : name_(name), tokens_(std::move(tokens)), last_dot_(name.rfind('.')) {}

  bool Match(std::size_t t, std::size_t n) const {
    if (t == tokens_.size()) return n == name_.size();
    const Token& token = tokens_[t];
    switch (token.piece) {
      case Piece::kLiteral:
        return n < name_.size() && AnsiToLower(static_cast<unsigned char>(name_[n])) == token.folded &&
               Match(t + 1, n + 1);
      case Piece::kStar:
        for (std::size_t end = n; end <= name_.size(); ++end) {
          if (Match(t + 1, end)) return true;
        }
        return false;
      case Piece::kStarBeforeDot: {
        // Runs up to, never past, the name's last dot.
        const std::size_t limit = last_dot_ == std::string_view::npos || last_dot_ < n ? name_.size() : last_dot_;
        for (std::size_t end = n; end <= limit; ++end) {
          if (Match(t + 1, end)) return true;
        }
        return false;
      }
      case Piece::kQuestion:
        if (n == name_.size() || name_[n] == '.') return Match(t + 1, n);
        return Match(t + 1, n + 1);
      case Piece::kDotOrEnd:
        if (n == name_.size()) return Match(t + 1, n);
        return name_[n] == '.' && Match(t + 1, n + 1);
    }
    return false;
  }

 private:
  std::string_view name_;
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
