// ShellExecuteA's "open" and "explore" over the desktop opener. The target
// is checked and made absolute here, so the opener's argument never starts
// with '-' and never names something that is not there.
#include "platform/win32/shell_execute.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_mapping.h"

extern char** environ;

namespace Zav::platform {
namespace {

constexpr const char* kOpenerPaths[] = {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open", "/bin/xdg-open"};

// A value above 32, as ShellExecuteA reports success.
constexpr std::intptr_t kSuccess = 42;

std::mutex g_shell_execute_mutex;
ShellOpenHook g_shell_execute_hook;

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

const char* FindOpener() {
  for (const char* path : kOpenerPaths) {
    if (::access(path, X_OK) == 0) return path;
  }
  return nullptr;
}

// Waits for the child through its pidfd up to the time-out; its exit code,
// or -1 when it still runs.
int WaitBriefly(pid_t pid, int pidfd) {
  pollfd one{pidfd, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&one, 1, kDesktopOpenerWaitMilliseconds);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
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
  return FindOpener() != nullptr;
}

bool OpenWithDesktopOpener(const std::string& target) {
  const char* opener = FindOpener();
  if (opener == nullptr) return false;
  std::string program = opener;
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, opener, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;

  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
  }
  const int code = WaitBriefly(pid, pidfd);
  ::close(pidfd);
  if (code >= 0) return code == 0;
  // Still running: it has handed the target on; reap it when it ends.
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace Zav::platform

using namespace Zav::platform;

namespace {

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
  const bool opened = hook ? hook(request) : OpenWithDesktopOpener(request.target);
  return opened ? Result(kSuccess, ERROR_SUCCESS) : Result(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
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
