// The temporary folder of a watched run's cases and its cleaner, which
// outlives the run's process tree (cases_temporary_folder.h).
#include "tests/support/cases_temporary_folder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zav_test {
namespace {

// In the cleaner: waits until process `watched` (followed by `pidfd`, or
// looked at once a second without one) has ended, then removes `folder`.
[[noreturn]] void CleanAfter(pid_t watched, int pidfd, const std::string& folder) {
  // Signals the run passes on are not this process's.
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal_number, SIG_DFL);
  // Holds none of the run's files but the pidfd (as descriptor 3): CTest's
  // output pipe stays with the run.
  const int high = pidfd >= 0 ? ::fcntl(pidfd, F_DUPFD, 3) : -1;
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
  }
  const int kept = high < 0 ? -1 : high == 3 ? 3 : ::dup2(high, 3);
  ::close_range(kept >= 0 ? 4 : 3, ~0u, 0);
  if (kept >= 0) {
    pollfd ended{kept, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
  } else {
    while (::kill(watched, 0) == 0 || errno == EPERM) ::sleep(1);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  ::_exit(0);
}

}  // namespace

CasesTemporaryFolder::CasesTemporaryFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::string folder = (base / "zav-cases.XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return;
  const pid_t watched = ::getpid();
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, watched, 0u));
  const pid_t middle = ::fork();
  if (middle == 0) {
    ::setsid();
    if (::fork() == 0) CleanAfter(watched, pidfd, folder);
    ::_exit(0);
  }
  if (pidfd >= 0) ::close(pidfd);
  if (middle < 0) {
    // No cleaner: the cases keep the temporary folder given.
    ::rmdir(folder.c_str());
    return;
  }
  while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  path_ = folder;
  ::setenv("TMPDIR", path_.c_str(), 1);
}

void CasesTemporaryFolder::Empty() const {
  if (path_.empty()) return;
  std::error_code error;
  std::vector<std::filesystem::path> entries;
  for (std::filesystem::directory_iterator entry(path_, error), end; !error && entry != end; entry.increment(error)) {
    entries.push_back(entry->path());
  }
  for (const std::filesystem::path& entry : entries) {
    std::error_code ignored;
    std::filesystem::remove_all(entry, ignored);
  }
}

void CasesTemporaryFolder::Remove() const {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace zav_test
