// Processes behind CreateProcessA and OpenProcess. A process object holds a
// pidfd of its process. For our own children one watcher thread waits on all
// their pidfds with epoll, reaps each child the moment it ends (waitid on the
// pidfd, so no other child of the program is touched), keeps its exit status
// and signals the handle; the watcher holds the object until then, so a child
// whose handles were all closed is still reaped. Another process's end is
// seen by polling its pidfd while someone asks or waits.
#include "platform/win32/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/win32/code_page.h"
#include "platform/win32/fail_with_last_error.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/last_error.h"
#include "platform/win32/local_waitable.h"
#include "platform/win32/no_destructor.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/pidfd.h"
#include "platform/win32/pipe.h"
#include "platform/win32/process_identity.h"
#include "platform/win32/process_info.h"
#include "platform/win32/threads.h"

extern char** environ;

namespace Zav::platform {
namespace {

// waitid's id type for a pidfd (Linux 5.4); older C headers lack the name.
const idtype_t kWaitForPidfd = static_cast<idtype_t>(3);

// The pidfd signal by number, as PidfdOpen.
int PidfdKill(int pidfd) { return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0u)); }

// How often a wait for another process's end looks at its pidfd.
constexpr std::chrono::milliseconds kForeignPollInterval(10);

HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

class ProcessObject final : public LocalWaitable {
 public:
  // Takes ownership of `pidfd`. `child`: started by this process, so the
  // watcher reaps it and its exit status is known.
  ProcessObject(pid_t pid, int pidfd, bool child) : pid_(pid), pidfd_(pidfd), child_(child) {}
  ~ProcessObject() override { ::close(pidfd_); }

  ObjectKind Kind() const override { return ObjectKind::kProcess; }
  WaitWord& Word() override { return word_; }
  Acquisition TryAcquire(const ReopenLimit& /*reopen*/) override {
    return HasEnded() ? Acquisition::kAcquired : Acquisition::kNotSignalled;
  }
  // Nobody bumps the word when another process ends: waits look again.
  std::chrono::milliseconds PollInterval() const override {
    return child_ ? std::chrono::milliseconds(0) : kForeignPollInterval;
  }

  pid_t Pid() const { return pid_; }
  int Descriptor() const { return pidfd_; }

  bool HasEnded() {
    if (ended_.load(std::memory_order_acquire) != 0) return true;
    if (child_) return false;  // the watcher says so
    pollfd fd{pidfd_, POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      // Another process's end is the kernel's, under no lock of ours: it is
      // seen when someone looks, which may be under this object's hold.
      MarkEnded(terminated_.load(std::memory_order_acquire) ? terminate_code_.load() : 0);
      WakeSleepers(word_);
      return true;
    }
    return false;
  }

  DWORD ExitCode() {
    return HasEnded() ? exit_code_.load(std::memory_order_acquire) : static_cast<DWORD>(STILL_ACTIVE);
  }

  BOOL Terminate(UINT exit_code) {
    if (HasEnded()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    terminate_code_.store(exit_code);
    terminated_.store(true, std::memory_order_release);
    if (PidfdKill(pidfd_) != 0) {
      const int error = errno;
      terminated_.store(false, std::memory_order_release);
      SetLastError(error == ESRCH || error == EPERM ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(error));
      return FALSE;
    }
    return TRUE;
  }

  // The watcher, once the child's pidfd is readable: collect its status.
  void Reap() {
    siginfo_t info{};
    int rc = 0;
    do {
      rc = ::waitid(kWaitForPidfd, static_cast<id_t>(pidfd_), &info, WEXITED);
    } while (rc != 0 && errno == EINTR);
    const bool terminated = terminated_.load(std::memory_order_acquire);
    DWORD code = terminated ? terminate_code_.load() : 0;
    if (rc == 0 && info.si_code == CLD_EXITED) {
      code = static_cast<DWORD>(info.si_status);
    } else if (rc == 0 && !terminated) {
      code = 128u + static_cast<DWORD>(info.si_status);
    }
    {
      const auto signalling = SignalLock();
      MarkEnded(code);
    }
    WakeSleepers(word_);
  }

 private:
  void MarkEnded(DWORD code) {
    exit_code_.store(code, std::memory_order_relaxed);
    ended_.store(1, std::memory_order_seq_cst);
  }

  const pid_t pid_;
  const int pidfd_;
  const bool child_;
  std::atomic<std::uint32_t> ended_{0};
  std::atomic<DWORD> exit_code_{0};
  std::atomic<bool> terminated_{false};
  std::atomic<UINT> terminate_code_{0};
  WaitWord word_;
};

// The one thread that reaps this process's children.
class Reaper {
 public:
  // Watches `child` until it ends. False (errno set) when that cannot be
  // arranged; the caller must then reap the child itself.
  bool Watch(std::shared_ptr<ProcessObject> child) {
    std::lock_guard guard(lock_);
    if (epoll_ < 0) {
      epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
      if (epoll_ < 0) return false;
    }
    if (!started_) {
      try {
        std::thread([this] { Run(); }).detach();
      } catch (const std::system_error&) {
        errno = EAGAIN;
        return false;
      }
      started_ = true;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = child->Descriptor();
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, child->Descriptor(), &event) != 0) return false;
    children_.emplace(child->Descriptor(), std::move(child));
    return true;
  }

  // The watched child with that id, if it has not been reaped yet.
  std::shared_ptr<ProcessObject> FindChild(pid_t pid) {
    std::lock_guard guard(lock_);
    for (const auto& [fd, child] : children_) {
      if (child->Pid() == pid) return child;
    }
    return nullptr;
  }

 private:
  void Run() {
    epoll_event events[16];
    for (;;) {
      const int count = ::epoll_wait(epoll_, events, 16, -1);
      if (count < 0) {
        if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      for (int i = 0; i < count; ++i) {
        std::shared_ptr<ProcessObject> child;
        {
          std::lock_guard guard(lock_);
          const auto found = children_.find(events[i].data.fd);
          if (found == children_.end()) continue;
          child = std::move(found->second);
          children_.erase(found);
          ::epoll_ctl(epoll_, EPOLL_CTL_DEL, child->Descriptor(), nullptr);
        }
        child->Reap();
      }
    }
  }

  std::mutex lock_;
  int epoll_ = -1;
  bool started_ = false;
  // By pidfd: a pidfd stays open (and its number taken) while its child is here.
  std::unordered_map<int, std::shared_ptr<ProcessObject>> children_;
};

Reaper& TheReaper() {
  static NoDestructor<Reaper> reaper;
  return reaper.get();
}

bool EndsWithExeNoCase(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' && (tail[3] | 0x20) == 'e';
}

bool IsRegularFile(const std::string& path) {
  struct stat status{};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsFolderPath(const std::string& path) {
  struct stat status{};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string CurrentFolderOrDot() {
  std::string folder(PATH_MAX, '\0');
  if (::getcwd(folder.data(), folder.size()) == nullptr) return ".";
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  return folder;
}

std::string OwnProgramFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  const std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/'));
}

// The disk path of the program named `program` (ANSI, Windows form), or the
// Win32 error that tells why there is none.
struct Resolved {
  std::string path;
  DWORD error = ERROR_SUCCESS;
};

Resolved ResolveProgram(const std::string& program) {
  const std::string disk = ToDiskPath(program.c_str());
  if (disk.empty()) return {{}, ERROR_FILE_NOT_FOUND};
  std::vector<std::string> names{disk};
  if (EndsWithExeNoCase(disk)) names.push_back(disk.substr(0, disk.size() - 4));

  std::vector<std::string> candidates;
  if (disk.find('/') != std::string::npos) {
    for (const std::string& name : names) candidates.push_back(name[0] == '/' ? name : CurrentFolderOrDot() + "/" + name);
  } else {
    std::vector<std::string> folders;
    if (const std::string own = OwnProgramFolder(); !own.empty()) folders.push_back(own);
    if (const char* path = std::getenv("PATH")) {
      std::string_view rest(path);
      while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) folders.emplace_back(folder);  // an empty entry would be the current folder
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      }
    }
    for (const std::string& folder : folders) {
      for (const std::string& name : names) candidates.push_back(folder + "/" + name);
    }
  }
  DWORD error = ERROR_FILE_NOT_FOUND;
  for (const std::string& candidate : candidates) {
    if (!IsRegularFile(candidate)) continue;
    if (::access(candidate.c_str(), X_OK) == 0) return {candidate, ERROR_SUCCESS};
    error = ERROR_ACCESS_DENIED;
  }
  return {{}, error};
}

bool NameIs(std::string_view entry, std::string_view name) {
  const size_t equals = entry.find('=', 1);
  if (equals != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (AnsiToLower(static_cast<unsigned char>(entry[i])) != AnsiToLower(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return true;
}

// The child's environment (UTF-8 "NAME=value" entries): the caller's block or
// a copy of ours, without any older hand-over of the command line, then the
// hand-over of `command_line`.
std::vector<std::string> ChildEnvironment(const char* block, const std::string& command_line) {
  std::vector<std::string> entries;
  if (block != nullptr) {
    for (const char* entry = block; *entry != '\0'; entry += std::char_traits<char>::length(entry) + 1) {
      entries.push_back(AnsiToUtf8(entry));
    }
  } else {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  }
  std::erase_if(entries, [](const std::string& entry) { return NameIs(entry, kWindowsCommandLineVariable); });
  entries.push_back(std::string(kWindowsCommandLineVariable) + "=" + AnsiToUtf8(command_line));
  return entries;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

DWORD SpawnError(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOTDIR: return ERROR_DIRECTORY;
    default: return Win32ErrorFromErrno(error);
  }
}

// Starts `path` and returns its pid, or 0 with `error` set.
// `standard`: descriptors for the child's standard input, output and error
// (-1: /dev/null), or null to keep this process's.
pid_t Spawn(const std::string& path, std::vector<std::string>& arguments, std::vector<std::string>& environment,
            const std::string* folder, bool inherit_handles, bool own_group, const int* standard, int& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int target = 0; standard != nullptr && target < 3; ++target) {
    if (standard[target] >= 0) {
      posix_spawn_file_actions_adddup2(&actions, standard[target], target);
    } else {
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
    }
  }
  if (!inherit_handles) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (folder != nullptr) posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());

  // A new process starts with no blocked and no ignored signals, whatever
  // this one has set up.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (own_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);

  std::vector<char*> argv = PointersTo(arguments);
  std::vector<char*> envp = PointersTo(environment);
  pid_t pid = 0;
  error = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : 0;
}

// Ends and reaps a child that could not be given a process object.
void Abandon(pid_t pid) {
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Duplicates of the descriptors behind the standard handles a starter gave,
// closed when the start is over.
struct StandardDescriptors {
  StandardDescriptors() = default;
  StandardDescriptors(const StandardDescriptors&) = delete;
  StandardDescriptors& operator=(const StandardDescriptors&) = delete;
  ~StandardDescriptors() {
    for (const int descriptor : descriptors) {
      if (descriptor >= 0) ::close(descriptor);
    }
  }
  // False when a handle is neither absent nor a pipe's.
  bool Take(const STARTUPINFOA& startup) {
    const HANDLE handles[3] = {startup.hStdInput, startup.hStdOutput, startup.hStdError};
    for (int index = 0; index < 3; ++index) {
      if (handles[index] == nullptr || handles[index] == INVALID_HANDLE_VALUE) continue;
      descriptors[index] = DuplicatePipeDescriptor(handles[index]);
      if (descriptors[index] < 0) return false;
    }
    return true;
  }
  int descriptors[3] = {-1, -1, -1};
};

std::shared_ptr<ProcessObject> ReferenceProcess(HANDLE process) {
  auto object = ReferenceHandleOfKind<ProcessObject>(process, ObjectKind::kProcess);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace
}  // namespace Zav::platform

using namespace Zav::platform;

BOOL CreateProcessA(LPCSTR application_name, LPSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL inherit_handles, DWORD creation_flags, LPVOID environment, LPCSTR current_directory,
                    LPSTARTUPINFOA startup_info, LPPROCESS_INFORMATION process_information) {
  if (startup_info == nullptr || process_information == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  if (command_line == nullptr && application_name == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  if ((creation_flags & CREATE_SUSPENDED) != 0) return FailWithLastError(ERROR_NOT_SUPPORTED);
  if (environment != nullptr && (creation_flags & CREATE_UNICODE_ENVIRONMENT) != 0) return FailWithLastError(ERROR_NOT_SUPPORTED);
  const bool use_standard = (startup_info->dwFlags & STARTF_USESTDHANDLES) != 0;
  StandardDescriptors standard;
  if (use_standard && !standard.Take(*startup_info)) return FailWithLastError(ERROR_INVALID_HANDLE);

  const std::string windows_line = command_line != nullptr ? command_line : application_name;
  if (application_name == nullptr && windows_line.find_first_not_of(" \t") == std::string::npos) {
    return FailWithLastError(ERROR_INVALID_PARAMETER);
  }
  std::vector<std::string> arguments = SplitWindowsCommandLine(windows_line);
  if (arguments.empty()) {
    if (application_name == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
    arguments.emplace_back(application_name);
  }
  const Resolved program = ResolveProgram(application_name != nullptr ? application_name : arguments[0]);
  if (program.error != ERROR_SUCCESS) return FailWithLastError(program.error);
  for (std::string& argument : arguments) argument = AnsiToUtf8(argument);

  std::optional<std::string> folder;
  if (current_directory != nullptr) {
    folder = ToDiskPath(current_directory);
    if (!IsFolderPath(*folder)) return FailWithLastError(ERROR_DIRECTORY);
  }

  std::vector<std::string> child_environment = ChildEnvironment(static_cast<const char*>(environment), windows_line);
  const bool own_group = (creation_flags & (CREATE_NEW_CONSOLE | DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP)) != 0;
  int error = 0;
  const pid_t pid = Spawn(program.path, arguments, child_environment, folder ? &*folder : nullptr,
                          inherit_handles != FALSE, own_group, use_standard ? standard.descriptors : nullptr, error);
  if (pid == 0) return FailWithLastError(SpawnError(error));

  const int pidfd = PidfdOpen(pid);
  if (pidfd < 0) {
    error = errno;
    Abandon(pid);
    return FailWithLastError(Win32ErrorFromErrno(error));
  }
  auto object = std::make_shared<ProcessObject>(pid, pidfd, true);
  if (!TheReaper().Watch(object)) {
    error = errno;
    Abandon(pid);
    return FailWithLastError(Win32ErrorFromErrno(error));
  }
  HANDLE process = InsertHandle(object);
  HANDLE thread = process != nullptr ? InsertHandle(object) : nullptr;
  if (thread == nullptr) {
    if (process != nullptr) RemoveHandle(process);
    object->Terminate(0);  // the watcher reaps it
    return FailWithLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  process_information->hProcess = process;
  process_information->hThread = thread;
  process_information->dwProcessId = static_cast<DWORD>(pid);
  process_information->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD process_id) {
  if (process_id == 0 || process_id > static_cast<DWORD>(INT_MAX) || ProcessStartStamp(process_id) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto pid = static_cast<pid_t>(process_id);
  std::shared_ptr<ProcessObject> object = TheReaper().FindChild(pid);
  if (!object) {
    const int pidfd = PidfdOpen(pid);
    if (pidfd < 0) {
      const int error = errno;
      SetLastError(error == ESRCH || error == EINVAL ? ERROR_INVALID_PARAMETER : Win32ErrorFromErrno(error));
      return nullptr;
    }
    object = std::make_shared<ProcessObject>(pid, pidfd, false);
  }
  // It may have ended since the first look.
  if (object->HasEnded() || ProcessStartStamp(process_id) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE handle = InsertHandle(std::move(object));
  if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

BOOL TerminateProcess(HANDLE process, UINT exit_code) {
  if (process == kCurrentProcess) std::_Exit(static_cast<int>(exit_code));
  const auto object = ReferenceProcess(process);
  if (!object) return FALSE;
  return object->Terminate(exit_code);
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code) {
  if (process == kCurrentProcess) {
    if (exit_code) *exit_code = STILL_ACTIVE;
    return TRUE;
  }
  const auto object = ReferenceProcess(process);
  if (!object) return FALSE;
  if (exit_code) *exit_code = object->ExitCode();
  return TRUE;
}

DWORD GetProcessId(HANDLE process) {
  if (process == kCurrentProcess) return GetCurrentProcessId();
  const auto object = ReferenceProcess(process);
  return object ? static_cast<DWORD>(object->Pid()) : 0;
}

HANDLE GetCurrentProcess() { return kCurrentProcess; }
