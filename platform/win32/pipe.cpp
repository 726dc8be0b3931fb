// Pipe ends behind handles. A read waits in poll on the pipe and on an
// eventfd of the reading thread, which the thread registers with the pipe end
// for the length of its wait, so CancelIoEx can wake exactly the reads that
// wait at that moment. Writes keep SIGPIPE from the process by blocking it in
// the writing thread and taking back a signal the write raised.
#include "platform/win32/pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win32/fail_with_last_error.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/last_error.h"

namespace Zav::platform {
namespace {

class PipeEnd final : public KernelObject {
 public:
  PipeEnd(int descriptor, bool reads) : descriptor_(descriptor), reads_(reads) {}
  ~PipeEnd() override { ::close(descriptor_); }

  ObjectKind Kind() const override { return ObjectKind::kPipe; }

  int Descriptor() const { return descriptor_; }
  bool Reads() const { return reads_; }

  bool Inheritable() const {
    const int flags = ::fcntl(descriptor_, F_GETFD);
    return flags >= 0 && (flags & FD_CLOEXEC) == 0;
  }
  bool SetInheritable(bool inheritable) {
    const int flags = ::fcntl(descriptor_, F_GETFD);
    if (flags < 0) return false;
    const int wanted = inheritable ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC);
    return ::fcntl(descriptor_, F_SETFD, wanted) == 0;
  }

  // The eventfds of the threads waiting in a read.
  void AddWaiter(int wake) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiters_.push_back(wake);
  }
  void RemoveWaiter(int wake) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = std::find(waiters_.begin(), waiters_.end(), wake);
    if (found != waiters_.end()) waiters_.erase(found);
  }
  // Wakes every waiting read; false when none waited.
  bool WakeWaiters() {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t one = 1;
    for (const int wake : waiters_) {
      [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }
    return !waiters_.empty();
  }

 private:
  const int descriptor_;
  const bool reads_;
  std::mutex mutex_;
  std::vector<int> waiters_;
};

// The calling thread's wake-up descriptor for cancellable reads, made on the
// thread's first read and closed when the thread ends.
class ThreadWake {
 public:
  ThreadWake() : descriptor_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~ThreadWake() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  ThreadWake(const ThreadWake&) = delete;
  ThreadWake& operator=(const ThreadWake&) = delete;

  int Descriptor() const { return descriptor_; }
  // Clears the counter; true when a wake-up was pending.
  bool Consume() const {
    std::uint64_t count = 0;
    return ::read(descriptor_, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
  }

 private:
  const int descriptor_;
};

ThreadWake& ThisThreadWake() {
  thread_local ThreadWake wake;
  return wake;
}

// The pipe end behind `handle`, pinned; with ERROR_INVALID_HANDLE when there is none.
class PinnedPipe : public PinnedOfKind<PipeEnd> {
 public:
  explicit PinnedPipe(HANDLE handle) : PinnedOfKind<PipeEnd>(handle, ObjectKind::kPipe) {
    if (!*this) SetLastError(ERROR_INVALID_HANDLE);
  }
};

// Waits until the pipe has data or has no writer left. False with the last
// error ERROR_OPERATION_ABORTED when the read was cancelled first.
bool WaitReadable(PipeEnd& pipe) {
  ThreadWake& wake = ThisThreadWake();
  if (wake.Descriptor() < 0) {
    // No descriptor for cancellation: the read can still wait, uncancellable.
    pollfd one{pipe.Descriptor(), POLLIN, 0};
    while (::poll(&one, 1, -1) < 0 && errno == EINTR) {
    }
    return true;
  }
  pipe.AddWaiter(wake.Descriptor());
  pollfd fds[2] = {{pipe.Descriptor(), POLLIN, 0}, {wake.Descriptor(), POLLIN, 0}};
  int ready = 0;
  do {
    ready = ::poll(fds, 2, -1);
  } while (ready < 0 && errno == EINTR);
  pipe.RemoveWaiter(wake.Descriptor());
  // Taken after the removal, so no wake-up meant for this wait is left over.
  const bool cancelled = wake.Consume();
  const bool readable = ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  if (!readable && cancelled) {
    SetLastError(ERROR_OPERATION_ABORTED);
    return false;
  }
  return true;
}

// Writes with SIGPIPE blocked in this thread; a SIGPIPE the write raised is
// taken back unless one was already pending before.
ssize_t WriteWithoutSigpipe(int descriptor, const void* data, std::size_t size) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);

  ssize_t written = 0;
  do {
    written = ::write(descriptor, data, size);
  } while (written < 0 && errno == EINTR);
  const int error = errno;

  if (written < 0 && error == EPIPE && !was_pending) {
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = error;
  return written;
}

}  // namespace

int DuplicatePipeDescriptor(HANDLE handle) {
  PinnedPipe pipe(handle);
  if (!pipe) return -1;
  const int copy = ::fcntl(pipe->Descriptor(), F_DUPFD_CLOEXEC, 3);
  if (copy < 0) SetLastError(Win32ErrorFromErrno(errno));
  return copy;
}

}  // namespace Zav::platform

using namespace Zav::platform;

BOOL CreatePipe(PHANDLE read_end, PHANDLE write_end, LPSECURITY_ATTRIBUTES attributes, DWORD /*size*/) {
  if (read_end == nullptr || write_end == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const bool inheritable = attributes != nullptr && attributes->bInheritHandle != FALSE;
  int descriptors[2] = {-1, -1};
  if (::pipe2(descriptors, inheritable ? 0 : O_CLOEXEC) != 0) return FailWithLastError(Win32ErrorFromErrno(errno));

  std::shared_ptr<PipeEnd> reader;
  std::shared_ptr<PipeEnd> writer;
  try {
    reader = std::make_shared<PipeEnd>(descriptors[0], true);
  } catch (...) {
    ::close(descriptors[0]);
    ::close(descriptors[1]);
    return FailWithLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  try {
    writer = std::make_shared<PipeEnd>(descriptors[1], false);
  } catch (...) {
    ::close(descriptors[1]);
    return FailWithLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  HANDLE read_handle = InsertHandle(std::move(reader));
  if (read_handle == nullptr) return FailWithLastError(ERROR_NOT_ENOUGH_MEMORY);
  HANDLE write_handle = InsertHandle(std::move(writer));
  if (write_handle == nullptr) {
    RemoveHandle(read_handle);
    return FailWithLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  *read_end = read_handle;
  *write_end = write_handle;
  return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD bytes_read, LPOVERLAPPED overlapped) {
  if (bytes_read != nullptr) *bytes_read = 0;
  PinnedPipe pipe(file);
  if (!pipe) return FALSE;
  if (overlapped != nullptr) return FailWithLastError(ERROR_NOT_SUPPORTED);
  if (!pipe->Reads()) return FailWithLastError(ERROR_ACCESS_DENIED);
  if (size == 0) return TRUE;
  if (buffer == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  for (;;) {
    if (!WaitReadable(*pipe.get())) return FALSE;
    // Another reader may have taken the data since the wait: then wait again.
    pollfd one{pipe->Descriptor(), POLLIN, 0};
    if (::poll(&one, 1, 0) == 0) continue;
    const ssize_t count = ::read(pipe->Descriptor(), buffer, size);
    if (count > 0) {
      if (bytes_read != nullptr) *bytes_read = static_cast<DWORD>(count);
      return TRUE;
    }
    if (count == 0) return FailWithLastError(ERROR_BROKEN_PIPE);
    if (errno == EINTR || errno == EAGAIN) continue;
    return FailWithLastError(Win32ErrorFromErrno(errno));
  }
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD bytes_written, LPOVERLAPPED overlapped) {
  if (bytes_written != nullptr) *bytes_written = 0;
  PinnedPipe pipe(file);
  if (!pipe) return FALSE;
  if (overlapped != nullptr) return FailWithLastError(ERROR_NOT_SUPPORTED);
  if (pipe->Reads()) return FailWithLastError(ERROR_ACCESS_DENIED);
  if (size > 0 && buffer == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const auto* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < size) {
    const ssize_t count = WriteWithoutSigpipe(pipe->Descriptor(), bytes + done, size - done);
    if (count < 0) {
      if (bytes_written != nullptr) *bytes_written = done;
      return FailWithLastError(errno == EPIPE ? ERROR_NO_DATA : Win32ErrorFromErrno(errno));
    }
    done += static_cast<DWORD>(count);
  }
  if (bytes_written != nullptr) *bytes_written = done;
  return TRUE;
}

BOOL PeekNamedPipe(HANDLE pipe_handle, LPVOID buffer, DWORD size, LPDWORD bytes_read, LPDWORD total_available,
                   LPDWORD left_this_message) {
  if (bytes_read != nullptr) *bytes_read = 0;
  if (total_available != nullptr) *total_available = 0;
  if (left_this_message != nullptr) *left_this_message = 0;
  PinnedPipe pipe(pipe_handle);
  if (!pipe) return FALSE;
  if (!pipe->Reads()) return FailWithLastError(ERROR_ACCESS_DENIED);

  int available = 0;
  if (::ioctl(pipe->Descriptor(), FIONREAD, &available) != 0) return FailWithLastError(Win32ErrorFromErrno(errno));
  if (available == 0) {
    pollfd one{pipe->Descriptor(), POLLIN, 0};
    if (::poll(&one, 1, 0) > 0 && (one.revents & POLLHUP) != 0) return FailWithLastError(ERROR_BROKEN_PIPE);
  }
  if (total_available != nullptr) *total_available = static_cast<DWORD>(available);
  if (buffer == nullptr || size == 0 || available == 0) return TRUE;

  // tee copies pipe content into a scratch pipe without consuming it.
  int scratch[2] = {-1, -1};
  if (::pipe2(scratch, O_CLOEXEC | O_NONBLOCK) != 0) return FailWithLastError(Win32ErrorFromErrno(errno));
  const std::size_t wanted = std::min<std::size_t>(size, static_cast<std::size_t>(available));
  ssize_t copied = 0;
  do {
    copied = ::tee(pipe->Descriptor(), scratch[1], wanted, SPLICE_F_NONBLOCK);
  } while (copied < 0 && errno == EINTR);
  std::size_t got = 0;
  while (copied > 0 && got < static_cast<std::size_t>(copied)) {
    const ssize_t count = ::read(scratch[0], static_cast<char*>(buffer) + got, static_cast<std::size_t>(copied) - got);
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  ::close(scratch[0]);
  ::close(scratch[1]);
  if (bytes_read != nullptr) *bytes_read = static_cast<DWORD>(got);
  return TRUE;
}

BOOL CancelIoEx(HANDLE file, LPOVERLAPPED overlapped) {
  PinnedPipe pipe(file);
  if (!pipe) return FALSE;
  if (overlapped != nullptr) return FailWithLastError(ERROR_NOT_SUPPORTED);
  if (!pipe->WakeWaiters()) return FailWithLastError(ERROR_NOT_FOUND);
  return TRUE;
}

BOOL SetHandleInformation(HANDLE object, DWORD mask, DWORD flags) {
  PinnedPipe pipe(object);
  if (!pipe) return FALSE;
  if ((mask & HANDLE_FLAG_PROTECT_FROM_CLOSE) != 0 && (flags & HANDLE_FLAG_PROTECT_FROM_CLOSE) != 0) {
    return FailWithLastError(ERROR_NOT_SUPPORTED);
  }
  if ((mask & HANDLE_FLAG_INHERIT) != 0 && !pipe->SetInheritable((flags & HANDLE_FLAG_INHERIT) != 0)) {
    return FailWithLastError(Win32ErrorFromErrno(errno));
  }
  return TRUE;
}

BOOL GetHandleInformation(HANDLE object, LPDWORD flags) {
  PinnedPipe pipe(object);
  if (!pipe) return FALSE;
  if (flags == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  *flags = pipe->Inheritable() ? HANDLE_FLAG_INHERIT : 0;
  return TRUE;
}
