// Jobs and the guardian process that carries out the kill-on-close limit
// when the job's owner can no longer do it. The job keeps a pidfd of every
// member; while the limit is set, a forked guardian holds copies of them and
// kills the members when its socket to the job reads as closed. The guardian
// runs nothing but system calls: it is forked from a process whose other
// threads may hold locks of the C library.
#include "platform/win32/job_object.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win32/handle_table.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/last_error.h"
#include "platform/win32/process.h"
#include "platform/win32/waits.h"
#include "platform/win32/fail_with_last_error.h"
#include "platform/win32/pidfd.h"

namespace Zav::platform {
namespace {

// The guardian's end of the socket, moved to a known descriptor.
constexpr int kGuardianSocket = 3;
// Members the guardian holds at once.
constexpr int kGuardianMembers = 1024;
// Messages to the guardian: a member's pidfd comes with kAddMember; kRelease
// lets it end without killing anybody.
constexpr char kAddMember = 'A';
constexpr char kRelease = 'R';

void KillThrough(int pidfd) { ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0); }

bool HasEnded(int pidfd) {
  pollfd one{pidfd, POLLIN, 0};
  return ::poll(&one, 1, 0) > 0;
}

// ---- The guardian (runs in the forked child) -------------------------------

[[noreturn]] void GuardianExit() {
  ::syscall(SYS_exit_group, 0);
  __builtin_unreachable();
}

[[noreturn]] void GuardianKillAll(pollfd* members, int count) {
  for (int index = 1; index <= count; ++index) KillThrough(members[index].fd);
  GuardianExit();
}

[[noreturn]] void GuardianMain(int socket) {
  if (socket != kGuardianSocket) ::syscall(SYS_dup3, socket, kGuardianSocket, 0);
  // Nothing of the owner's stays open here: not its standard handles (a
  // reader of its output would wait for the guardian too), not its files.
  const long null_device = ::syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDWR | O_CLOEXEC, 0);
  if (null_device > kGuardianSocket) {
    for (int standard = 0; standard < 3; ++standard) ::syscall(SYS_dup3, null_device, standard, 0);
  }
  ::syscall(SYS_close_range, kGuardianSocket + 1, ~0u, 0);
  // A terminal's signals for the whole group must not take the guardian
  // first: its owner may die of them and the guardian must outlive it.
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  for (const int signal_number : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE}) {
    ::sigaction(signal_number, &ignore, nullptr);
  }

  pollfd members[kGuardianMembers + 1];  // [0] is the socket
  int count = 0;
  members[0] = pollfd{kGuardianSocket, POLLIN, 0};
  for (;;) {
    members[0].revents = 0;
    const long ready = ::syscall(SYS_poll, members, static_cast<unsigned long>(count + 1), -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      GuardianKillAll(members, count);
    }
    // Members that have ended are let go of.
    for (int index = count; index >= 1; --index) {
      if (members[index].revents == 0) continue;
      ::syscall(SYS_close, members[index].fd);
      members[index] = members[count];
      --count;
    }
    if (members[0].revents == 0) continue;

    char kind = 0;
    iovec data{&kind, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const long got = ::syscall(SYS_recvmsg, kGuardianSocket, &message, MSG_CMSG_CLOEXEC);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) GuardianKillAll(members, count);  // the job is gone
    if (kind == kRelease) GuardianExit();
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS) continue;
    int pidfd = -1;
    std::memcpy(&pidfd, CMSG_DATA(header), sizeof pidfd);
    if (count < kGuardianMembers) {
      ++count;
      members[count] = pollfd{pidfd, POLLIN, 0};
    } else {
      ::syscall(SYS_close, pidfd);
    }
  }
}

// ---- The job ---------------------------------------------------------------

class JobObject final : public KernelObject {
 public:
  JobObject() = default;
  ~JobObject() override {
    std::lock_guard lock(mutex_);
    if (kill_on_close_) {
      for (const int pidfd : members_) KillThrough(pidfd);
    }
    StopGuardian(!kill_on_close_);
    for (const int pidfd : members_) ::close(pidfd);
  }

  ObjectKind Kind() const override { return ObjectKind::kJob; }

  BOOL SetKillOnClose(bool kill_on_close) {
    std::lock_guard lock(mutex_);
    if (kill_on_close == kill_on_close_) return TRUE;
    if (kill_on_close) {
      const DWORD error = StartGuardian();
      if (error != ERROR_SUCCESS) return FailWithLastError(error);
    } else {
      StopGuardian(true);
    }
    kill_on_close_ = kill_on_close;
    return TRUE;
  }

  // Takes ownership of `pidfd`.
  BOOL Add(int pidfd) {
    std::lock_guard lock(mutex_);
    ForgetEnded();
    if (guardian_socket_ >= 0 && !SendMember(pidfd)) {
      const DWORD error = Win32ErrorFromErrno(errno);
      ::close(pidfd);
      return FailWithLastError(error);
    }
    members_.push_back(pidfd);
    return TRUE;
  }

 private:
  void ForgetEnded() {
    std::erase_if(members_, [](int pidfd) {
      if (!HasEnded(pidfd)) return false;
      ::close(pidfd);
      return true;
    });
  }

  bool SendMember(int pidfd) {
    char kind = kAddMember;
    iovec data{&kind, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &pidfd, sizeof pidfd);
    ssize_t sent = 0;
    do {
      sent = ::sendmsg(guardian_socket_, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == 1;
  }

  DWORD StartGuardian() {
    int sockets[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) return Win32ErrorFromErrno(errno);
    const pid_t pid = ::fork();
    if (pid == 0) GuardianMain(sockets[1]);
    const int error = errno;
    ::close(sockets[1]);
    if (pid < 0) {
      ::close(sockets[0]);
      return Win32ErrorFromErrno(error);
    }
    guardian_socket_ = sockets[0];
    guardian_pid_ = pid;
    ForgetEnded();
    for (const int pidfd : members_) {
      if (!SendMember(pidfd)) {
        const DWORD send_error = Win32ErrorFromErrno(errno);
        StopGuardian(true);
        return send_error;
      }
    }
    return ERROR_SUCCESS;
  }

  // Ends the guardian; with `release` it lets the members live.
  void StopGuardian(bool release) {
    if (guardian_socket_ < 0) return;
    if (release) {
      const char kind = kRelease;
      [[maybe_unused]] const ssize_t sent = ::send(guardian_socket_, &kind, 1, MSG_NOSIGNAL);
    }
    ::close(guardian_socket_);
    guardian_socket_ = -1;
    while (::waitpid(guardian_pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    guardian_pid_ = 0;
  }

  std::mutex mutex_;
  bool kill_on_close_ = false;
  std::vector<int> members_;  // pidfds of the members
  int guardian_socket_ = -1;
  pid_t guardian_pid_ = 0;
};

// The job behind `handle`, pinned; with ERROR_INVALID_HANDLE when there is none.
class PinnedJob : public PinnedOfKind<JobObject> {
 public:
  explicit PinnedJob(HANDLE handle) : PinnedOfKind<JobObject>(handle, ObjectKind::kJob) {
    if (!*this) SetLastError(ERROR_INVALID_HANDLE);
  }
};

}  // namespace
}  // namespace Zav::platform

using namespace Zav::platform;

HANDLE CreateJobObjectA(LPSECURITY_ATTRIBUTES, LPCSTR name) {
  if (name != nullptr && *name != '\0') {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  std::shared_ptr<JobObject> job;
  try {
    job = std::make_shared<JobObject>();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HANDLE handle = InsertHandle(std::move(job));
  SetLastError(handle != nullptr ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

BOOL SetInformationJobObject(HANDLE job_handle, JOBOBJECTINFOCLASS info_class, LPVOID info, DWORD length) {
  PinnedJob job(job_handle);
  if (!job) return FALSE;
  if (info == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  DWORD flags = 0;
  if (info_class == JobObjectExtendedLimitInformation) {
    if (length != sizeof(JOBOBJECT_EXTENDED_LIMIT_INFORMATION)) return FailWithLastError(ERROR_BAD_LENGTH);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION record;
    std::memcpy(&record, info, sizeof record);
    flags = record.BasicLimitInformation.LimitFlags;
  } else if (info_class == JobObjectBasicLimitInformation) {
    if (length != sizeof(JOBOBJECT_BASIC_LIMIT_INFORMATION)) return FailWithLastError(ERROR_BAD_LENGTH);
    JOBOBJECT_BASIC_LIMIT_INFORMATION record;
    std::memcpy(&record, info, sizeof record);
    flags = record.LimitFlags;
    if ((flags & JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE) != 0) return FailWithLastError(ERROR_INVALID_PARAMETER);
  } else {
    return FailWithLastError(ERROR_INVALID_PARAMETER);
  }
  if ((flags & ~static_cast<DWORD>(JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE)) != 0) return FailWithLastError(ERROR_NOT_SUPPORTED);
  return job->SetKillOnClose((flags & JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE) != 0);
}

BOOL AssignProcessToJobObject(HANDLE job_handle, HANDLE process) {
  PinnedJob job(job_handle);
  if (!job) return FALSE;
  if (process == GetCurrentProcess()) return FailWithLastError(ERROR_NOT_SUPPORTED);
  const DWORD process_id = GetProcessId(process);
  if (process_id == 0) return FailWithLastError(ERROR_INVALID_HANDLE);
  const int pidfd = PidfdOpen(static_cast<pid_t>(process_id));
  if (pidfd < 0) return FailWithLastError(errno == ESRCH ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(errno));
  // The handle still waits for its process after the pidfd was taken, so the
  // id had not been handed to another process yet: the pidfd is the member's.
  if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) {
    ::close(pidfd);
    return FailWithLastError(ERROR_ACCESS_DENIED);
  }
  return job->Add(pidfd);
}
