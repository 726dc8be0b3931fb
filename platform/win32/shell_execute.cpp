// ShellExecuteA's "open" and "explore" over the desktop opener. The target
// is checked and made absolute here, so the opener's argument never starts
// with '-' and never names something that is not there.
#include "platform/win32/shell_execute.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/code_page.h"
#include "platform/win32/desktop_opener.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_mapping.h"

namespace Zav::platform {
namespace {

// A value above 32, as ShellExecuteA reports success.
constexpr std::intptr_t kSuccess = 42;

std::mutex g_shell_execute_mutex;
ShellOpenHook g_shell_execute_hook;
DesktopOpenerWatcher g_opener_watcher;

HINSTANCE Result(std::intptr_t value, DWORD error) {
  SetLastError(error);
  return reinterpret_cast<HINSTANCE>(value);
}

bool EqualsNoCase(const char* text, const char* lower) {
  for (; *text != '\0' && *lower != '\0'; ++text, ++lower) {
    if (std::tolower(static_cast<unsigned char>(*text)) != *lower) return false;
  }
  return *text == *lower;
}

// An address has a scheme: a letter, then letters, digits, '+', '-' or '.',
// at least two characters in all (a drive letter has one), then ':'.
bool IsAddress(const std::string& text) {
  std::size_t index = 0;
  if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0])) == 0) return false;
  for (index = 1; index < text.size(); ++index) {
    const auto ch = static_cast<unsigned char>(text[index]);
    if (ch == ':') return index >= 2;
    if (std::isalnum(ch) == 0 && ch != '+' && ch != '-' && ch != '.') return false;
  }
  return false;
}

std::string CurrentFolderOrRoot() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// The absolute disk path of `file` (UTF-8), relative ones taken from
// `directory` (UTF-8, may be empty) or the current folder.
std::string AbsoluteDiskPath(const std::string& file, const std::string& directory) {
  std::string path = Utf8ToDiskPath(file);
  if (!path.empty() && path[0] == '/') return path;
  std::string base = !directory.empty() ? Utf8ToDiskPath(directory) : CurrentFolderOrRoot();
  if (base.empty() || base[0] != '/') base = CurrentFolderOrRoot() + "/" + base;
  if (base.back() != '/') base.push_back('/');
  return base + path;
}

}  // namespace

ShellOpenHook set_shell_open_hook(ShellOpenHook hook) {
  std::lock_guard lock(g_shell_execute_mutex);
  return std::exchange(g_shell_execute_hook, std::move(hook));
}

bool HasDesktopOpener() {
  {
    std::lock_guard lock(g_shell_execute_mutex);
    if (g_shell_execute_hook) return true;
  }
  return !FindDesktopOpener().empty();
}

DesktopOpenerWatcher set_desktop_opener_watcher(DesktopOpenerWatcher watcher) {
  std::lock_guard lock(g_shell_execute_mutex);
  return std::exchange(g_opener_watcher, std::move(watcher));
}

DesktopOpenerRun StartDesktopOpener(const std::string& target) {
  ShellOpenHook hook;
  {
    std::lock_guard lock(g_shell_execute_mutex);
    hook = g_shell_execute_hook;
  }
  if (!hook) return DesktopOpenerRun::Start(target);
  ShellOpenRequest request;
  request.verb = "open";
  request.target = target;
  request.show = SW_SHOWNORMAL;
  return DesktopOpenerRun::Ended(hook(request));
}

}  // namespace Zav::platform

using namespace Zav::platform;

namespace {

// Starts the desktop opener for `target` without waiting for it.
HINSTANCE StartOpener(const std::string& target) {
  using State = DesktopOpenerRun::State;
  DesktopOpenerRun run = DesktopOpenerRun::Start(target);
  switch (run.Check()) {
    case State::kNotFound:
    case State::kNotStarted:
    case State::kFailed:
      return Result(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
    case State::kSucceeded:
      return Result(kSuccess, ERROR_SUCCESS);
    case State::kRunning:
      break;
  }
  DesktopOpenerWatcher watcher;
  {
    std::lock_guard lock(g_shell_execute_mutex);
    watcher = g_opener_watcher;
  }
  // Without a watcher the run is let go: the reaper collects it.
  if (watcher) watcher(std::move(run), target);
  return Result(kSuccess, ERROR_SUCCESS);
}

// The one path of both forms: verb, file and directory in UTF-8 (file and
// verb null when the caller gave null).
HINSTANCE ShellExecuteUtf8(const char* verb, const std::string* file, const std::string& directory, INT show) {
  const bool explore = verb != nullptr && EqualsNoCase(verb, "explore");
  if (verb != nullptr && *verb != '\0' && !explore && !EqualsNoCase(verb, "open")) {
    return Result(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  }
  if (file == nullptr || file->empty()) return Result(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);

  ShellOpenRequest request;
  request.verb = explore ? "explore" : "open";
  request.show = show;
  if (!explore && IsAddress(*file)) {
    request.target = *file;
  } else {
    request.target = AbsoluteDiskPath(*file, directory);
    struct stat status{};
    if (::stat(request.target.c_str(), &status) != 0) return Result(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    if (explore && !S_ISDIR(status.st_mode)) return Result(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);
  }

  ShellOpenHook hook;
  {
    std::lock_guard lock(g_shell_execute_mutex);
    hook = g_shell_execute_hook;
  }
  if (hook) return hook(request) ? Result(kSuccess, ERROR_SUCCESS) : Result(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  return StartOpener(request.target);
}

// A wide text (one UTF-16 unit per element) as UTF-8; null stays absent.
std::optional<std::string> WideToUtf8(LPCWSTR text) {
  if (text == nullptr) return std::nullopt;
  return Utf16ToUtf8(std::wstring_view(text));
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR directory, INT show) {
  std::optional<std::string> target;
  if (file != nullptr) target = AnsiToUtf8(file);
  const std::string folder = directory != nullptr ? AnsiToUtf8(directory) : std::string();
  return ShellExecuteUtf8(verb, target ? &*target : nullptr, folder, show);
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR directory, INT show) {
  const std::optional<std::string> verbText = WideToUtf8(verb);
  const std::optional<std::string> target = WideToUtf8(file);
  const std::string folder = WideToUtf8(directory).value_or(std::string());
  return ShellExecuteUtf8(verbText ? verbText->c_str() : nullptr, target ? &*target : nullptr, folder, show);
}
