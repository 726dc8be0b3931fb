// Named objects whose file a peer shrinks: a view of a mapping and a
// synchronisation object's record turn to zeros at the first touch past the
// new end, the process lives on and the object reports itself broken; a
// fault anywhere else still reaches the handler that was there before (or the
// unhandled-exception filter), in a fresh child process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/exception_filter.h"
#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/object_names.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/object_reference.h"
#include "platform/win32/recorded_object.h"
#include "platform/win32/shared_mapping_registry.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/platform/win32/kernel_shell.h"
#include "tests/support/helper_process.h"
#include "tests/support/joined_thread.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

using zav_test::UniqueName;

std::uint64_t Page() { return static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)); }

// Cuts the file of the named object `name` to `length` bytes, as a peer would.
void Shrink(const std::string& name, std::uint64_t length) {
  const std::string path = Zav::platform::ObjectPath(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(0, ::ftruncate(fd, static_cast<off_t>(length))) << path;
  ::close(fd);
}

// A byte of a view, read in a declared span (shared_mapping_registry.h), as
// every read of shared memory is made.
std::uint8_t ReadByte(const void* view, std::uint64_t offset) {
  const Zav::platform::SharedAccessSpan span(Zav::platform::MappedViewSlot(view));
  return static_cast<const volatile std::uint8_t*>(view)[offset];
}

void WriteByte(void* view, std::uint64_t offset, std::uint8_t value) {
  const Zav::platform::SharedAccessSpan span(Zav::platform::MappedViewSlot(view));
  static_cast<volatile std::uint8_t*>(view)[offset] = value;
}

// A named mapping of `pages` pages, mapped whole and filled with 0x5A.
struct FilledMapping {
  explicit FilledMapping(const std::string& name, std::uint64_t pages) : bytes(pages * Page()) {
    handle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(bytes),
                                name.c_str());
    view = handle ? MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
    if (view) {
      const Zav::platform::SharedAccessSpan span(Zav::platform::MappedViewSlot(view));
      std::memset(view, 0x5A, bytes);
    }
  }
  ~FilledMapping() {
    if (view) UnmapViewOfFile(view);
    if (handle) CloseHandle(handle);
  }
  std::uint64_t bytes;
  HANDLE handle = nullptr;
  void* view = nullptr;
};

struct ShrinkCase {
  const char* what;
  std::uint64_t kept_pages;  // of the file, the record page included
};

class ShrunkView : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrunkView, ReadsZerosEverywhereAndIsNoLongerIntact) {
  const std::string name = UniqueName();
  FilledMapping mapping(name, 4);
  ASSERT_NE(nullptr, mapping.view);
  EXPECT_TRUE(Zav::platform::MappedViewIntact(mapping.view));

  Shrink(name, GetParam().kept_pages * Page());
  // Seen from the file's size before any page is touched.
  EXPECT_FALSE(Zav::platform::MappedViewIntact(mapping.view));
  // The last page is past the new end in every case: the touch there turns
  // the whole view to zeros, also pages the file still has.
  EXPECT_EQ(0, ReadByte(mapping.view, mapping.bytes - 1));
  EXPECT_EQ(0, ReadByte(mapping.view, 0));
  WriteByte(mapping.view, 1, 7);  // writes finish too
  EXPECT_EQ(7, ReadByte(mapping.view, 1));
  EXPECT_FALSE(Zav::platform::MappedViewIntact(mapping.view));
  EXPECT_TRUE(UnmapViewOfFile(mapping.view));
  mapping.view = nullptr;
}

// A copy made in a span during which a repair happened is told apart, so
// that its reader discards it; a span without a fault is not.
TEST(SharedAccessSpan, TellsTheCopyDuringWhichARepairHappened) {
  const std::string name = UniqueName();
  FilledMapping mapping(name, 2);
  ASSERT_NE(nullptr, mapping.view);
  std::vector<std::uint8_t> copy(mapping.bytes);
  {
    const Zav::platform::SharedAccessSpan span(Zav::platform::MappedViewSlot(mapping.view));
    std::memcpy(copy.data(), mapping.view, copy.size());
    EXPECT_FALSE(span.Repaired());
  }
  EXPECT_EQ(0x5A, copy.back());
  Shrink(name, 0);
  {
    const Zav::platform::SharedAccessSpan span(Zav::platform::MappedViewSlot(mapping.view));
    std::memcpy(copy.data(), mapping.view, copy.size());
    EXPECT_TRUE(span.Repaired());
  }
  // Zeros from now on, and no repair in a later span: the view is zeros already.
  const Zav::platform::SharedAccessSpan later(Zav::platform::MappedViewSlot(mapping.view));
  EXPECT_EQ(0, static_cast<const volatile std::uint8_t*>(mapping.view)[0]);
  EXPECT_FALSE(later.Repaired());
}

// Every span open on the mapping during a repair hears of it, not only the
// one the fault met: an outer span of the same thread whose inner span met
// it, an inner span under an outer one that met it, and a span of another
// thread that reads the zeros afterwards without a fault of its own.
TEST(SharedAccessSpan, EverySpanOpenOnTheMappingDuringARepairHearsOfIt) {
  const std::string name = UniqueName();
  FilledMapping mapping(name, 2);
  ASSERT_NE(nullptr, mapping.view);
  const Zav::platform::SharedMappingSlot slot = Zav::platform::MappedViewSlot(mapping.view);
  const auto* bytes = static_cast<const volatile std::uint8_t*>(mapping.view);
  {
    // Another thread's span copies the first half, the fault is met on this
    // thread, then the other thread copies the rest: zeros, and no fault.
    std::atomic<int> step{0};
    std::vector<std::uint8_t> copy(mapping.bytes);
    bool other_heard = false;
    std::thread other([&] {
      const Zav::platform::SharedAccessSpan span(slot);
      for (std::uint64_t i = 0; i < mapping.bytes / 2; ++i) copy[i] = bytes[i];
      step = 1;
      while (step.load() != 2) std::this_thread::yield();
      for (std::uint64_t i = mapping.bytes / 2; i < mapping.bytes; ++i) copy[i] = bytes[i];
      other_heard = span.Repaired();
    });
    while (step.load() != 1) std::this_thread::yield();
    Shrink(name, 0);
    {
      const Zav::platform::SharedAccessSpan span(slot);
      EXPECT_EQ(0, bytes[0]);
      EXPECT_TRUE(span.Repaired());
    }
    step = 2;
    other.join();
    EXPECT_EQ(0x5A, copy.front());
    EXPECT_EQ(0, copy.back());
    EXPECT_TRUE(other_heard) << "a half-zero copy of another thread was taken for whole";
  }
}

TEST(SharedAccessSpan, NestedSpansOfOneThreadBothHearOfARepair) {
  const std::string name = UniqueName();
  FilledMapping mapping(name, 2);
  ASSERT_NE(nullptr, mapping.view);
  const Zav::platform::SharedMappingSlot slot = Zav::platform::MappedViewSlot(mapping.view);
  const auto* bytes = static_cast<const volatile std::uint8_t*>(mapping.view);
  const Zav::platform::SharedAccessSpan outer(slot);
  EXPECT_EQ(0x5A, bytes[0]);
  {
    // A reader called inside the outer copy declares its own access.
    const Zav::platform::SharedAccessSpan inner(slot);
    EXPECT_EQ(0x5A, bytes[1]);
    Shrink(name, 0);
    EXPECT_EQ(0, bytes[mapping.bytes - 1]);
    EXPECT_TRUE(inner.Repaired()) << "a half-zero copy in the inner span was taken for whole";
  }
  EXPECT_TRUE(outer.Repaired());
}

// The operations on kernel objects inside a named lock's call span open
// spans of the reach kAnyRecordPage that ride on the call's (no entry of
// their own): a record page repaired while they are open is told to each,
// and one opened after the repair starts clean.
TEST(SharedAccessSpan, SpansRidingOnARecordReachHearOfARecordRepair) {
  using Zav::platform::SharedAccessSpan;
  const std::string name = UniqueName();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(nullptr, mutex);
  {
    const SharedAccessSpan call(Zav::platform::kNoSharedMappingSlot, SharedAccessSpan::Reach::kAnyRecordPage);
    const SharedAccessSpan rider(Zav::platform::kNoSharedMappingSlot, SharedAccessSpan::Reach::kAnyRecordPage);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(mutex, 0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(rider.Repaired());
    Shrink(name, 0);
    // The wait's own span rides too; its touch of the record is the fault.
    EXPECT_EQ(static_cast<DWORD>(WAIT_FAILED), WaitForSingleObject(mutex, 0));
    EXPECT_TRUE(rider.Repaired()) << "a rider open during the repair took the zeros for whole";
    EXPECT_TRUE(call.Repaired());
    const SharedAccessSpan later(Zav::platform::kNoSharedMappingSlot, SharedAccessSpan::Reach::kAnyRecordPage);
    EXPECT_FALSE(later.Repaired());
  }
  EXPECT_TRUE(CloseHandle(mutex));
}

// A span pins its mapping: unregistering it waits for the span (bounded)
// and, while the span stays open, refuses, so the memory stays mapped for
// the thread that reads it; once the span ends it goes.
TEST(SharedAccessSpan, KeepsItsMappingRegisteredUntilItEnds) {
  const std::size_t length = static_cast<std::size_t>(Page());
  void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, memory);
  const Zav::platform::SharedMappingSlot slot =
      Zav::platform::RegisterSharedMapping(memory, length, PROT_READ | PROT_WRITE);
  ASSERT_NE(Zav::platform::kNoSharedMappingSlot, slot);
  std::atomic<int> step{0};
  std::thread reader([&] {
    const Zav::platform::SharedAccessSpan span(slot);
    step = 1;
    while (step.load() != 2) std::this_thread::yield();
    static_cast<volatile std::uint8_t*>(memory)[0] = 1;
  });
  while (step.load() != 1) std::this_thread::yield();
  EXPECT_FALSE(Zav::platform::UnregisterSharedMapping(slot));
  step = 2;
  reader.join();
  EXPECT_TRUE(Zav::platform::UnregisterSharedMapping(slot));
  ::munmap(memory, length);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShrunkView,
                         ::testing::Values(ShrinkCase{"ToNothing", 0}, ShrinkCase{"ToTheRecordPage", 1},
                                           ShrinkCase{"ToHalfItsData", 3}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ShrunkView, AnIntactViewOfAnotherMappingIsUntouched) {
  const std::string shrunk_name = UniqueName("shrunk");
  FilledMapping shrunk(shrunk_name, 2);
  FilledMapping other(UniqueName("other"), 2);
  ASSERT_NE(nullptr, shrunk.view);
  ASSERT_NE(nullptr, other.view);
  Shrink(shrunk_name, 0);
  EXPECT_EQ(0, ReadByte(shrunk.view, 0));
  EXPECT_EQ(0x5A, ReadByte(other.view, other.bytes - 1));
  EXPECT_TRUE(Zav::platform::MappedViewIntact(other.view));
}

TEST(ShrunkView, AnotherProcessReadsZerosAndLivesOn) {
  const std::string name = UniqueName();
  zav_test::KernelShell peer;
  ASSERT_EQ("handle 1 0", peer.Ask("mapping 16384 " + name));
  ASSERT_EQ("view 1", peer.Ask("view"));
  ASSERT_EQ("written", peer.Ask("write 8192 9"));
  ASSERT_EQ("byte 9", peer.Ask("read 8192"));
  Shrink(name, Page());
  EXPECT_EQ("byte 0", peer.Ask("read 8192"));
  EXPECT_EQ("byte 0", peer.Ask("read 0"));
  peer.Send("exit");
  EXPECT_EQ(0, peer.process().Wait());
}

// The registry's table is fixed: a view it cannot hold is refused, and one
// unmapped makes room again.
TEST(ShrunkView, AViewBeyondTheRegistrysRoomIsRefused) {
  const std::string name = UniqueName();
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  ASSERT_NE(nullptr, mapping);
  std::vector<void*> views;
  bool refused = false;
  DWORD error = 0;
  for (std::size_t n = 0; n <= Zav::platform::kSharedMappingSlots; ++n) {
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == nullptr) {
      error = GetLastError();
      refused = true;
      break;
    }
    views.push_back(view);
  }
  ASSERT_TRUE(refused) << views.size() << " views, none refused";
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), error);
  EXPECT_GT(views.size(), 0u);
  ASSERT_TRUE(UnmapViewOfFile(views.back()));
  views.pop_back();
  void* again = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  EXPECT_NE(nullptr, again);
  if (again != nullptr) views.push_back(again);
  for (void* view : views) UnmapViewOfFile(view);
  CloseHandle(mapping);
}

// ---- Faults the registry does not own, in a child of their own -----------------

// A mapping of a file of no named object (so never registered), shrunk under
// it; reading it raises a SIGBUS no repair owns.
volatile std::uint8_t* UnregisteredShrunkPage() {
  char path[] = "/dev/shm/zav_unregistered_XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return nullptr;
  ::unlink(path);
  if (::ftruncate(fd, static_cast<off_t>(Page())) != 0) return nullptr;
  void* address = ::mmap(nullptr, Page(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (address == MAP_FAILED || ::ftruncate(fd, 0) != 0) return nullptr;
  return static_cast<volatile std::uint8_t*>(address);
}

void Say(const char* line) {
  const ssize_t ignored = ::write(1, line, std::strlen(line));
  static_cast<void>(ignored);
}

[[noreturn]] void EndFromPreviousHandler(int) {
  Say("previous handler\n");
  ::_exit(42);
}

LONG ReportingFilter(EXCEPTION_POINTERS* pointers) {
  char line[64];
  std::snprintf(line, sizeof line, "filter %08x\n", pointers->ExceptionRecord->ExceptionCode);
  Say(line);
  ::_exit(43);
}

// A registered view shrunk and read in a declared span (it must read zeros),
// then a fault that is not repaired. args: "previous" (a handler of the
// child's own comes before the registry's), "default" (SIGBUS at its default
// action before the registry's), "filter" (the unhandled-exception filter
// is installed after the registry's handler): the fault lies outside every
// registered mapping; "undeclared": in another registered view, shrunk,
// read with no span open; "other_view": the same, read while a span on the
// first view is open (a repair never reaches past the declared view). Both
// of those with the filter installed.
ZAV_TEST_HELPER(shrunk_then_unowned_fault) {
  rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  const std::string& mode = args.at(0);
  const bool registered = mode == "undeclared" || mode == "other_view";
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = mode == "previous" ? EndFromPreviousHandler : SIG_DFL;
  if (mode != "filter" && !registered) ::sigaction(SIGBUS, &action, nullptr);
  const std::string name = args.at(1);
  FilledMapping mapping(name, 2);
  if (mapping.view == nullptr) return 3;
  const std::string other_name = name + "_other";
  FilledMapping other(other_name, 2);
  if (other.view == nullptr) return 3;
  if (mode == "filter" || registered) SetUnhandledExceptionFilter(ReportingFilter);
  volatile std::uint8_t* unowned = registered ? static_cast<volatile std::uint8_t*>(other.view)
                                              : UnregisteredShrunkPage();
  if (unowned == nullptr) return 4;
  Shrink(name, 0);
  if (registered) Shrink(other_name, 0);
  if (ReadByte(mapping.view, 0) != 0 || Zav::platform::MappedViewIntact(mapping.view)) return 5;
  Say("repaired\n");
  if (mode == "other_view") {
    const Zav::platform::SharedAccessSpan span(Zav::platform::MappedViewSlot(mapping.view));
    static_cast<void>(unowned[0]);
  } else {
    static_cast<void>(unowned[0]);
  }
  Say("not ended\n");
  return 6;
}

struct UnownedCase {
  const char* mode;
  int exit_code;
  const char* last_line;  // null: none after "repaired"
};

class UnownedFault : public ::testing::TestWithParam<UnownedCase> {};

TEST_P(UnownedFault, GoesOnToWhatWasThereBefore) {
  const UnownedCase& unowned = GetParam();
  std::vector<std::string> lines;
  int exit_code = 0;
  {
    zav_test::HelperProcess child("shrunk_then_unowned_fault", {unowned.mode, UniqueName()});
    while (auto line = child.ReadLine(30000)) lines.push_back(*line);
    exit_code = child.Wait(30000);
  }
  ASSERT_FALSE(lines.empty()) << "the child said nothing; exit " << exit_code;
  EXPECT_EQ("repaired", lines[0]);
  if (unowned.last_line) {
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(unowned.last_line, lines[1]);
  } else {
    EXPECT_EQ(1u, lines.size());
  }
  EXPECT_EQ(unowned.exit_code, exit_code);
}

INSTANTIATE_TEST_SUITE_P(Handlers, UnownedFault,
                         ::testing::Values(UnownedCase{"previous", 42, "previous handler"},
                                           UnownedCase{"default", 128 + SIGBUS, nullptr},
                                           UnownedCase{"filter", 43, "filter c0000006"},
                                           UnownedCase{"undeclared", 43, "filter c0000006"},
                                           UnownedCase{"other_view", 43, "filter c0000006"}),
                         [](const auto& info) { return std::string(info.param.mode); });

// ---- Synchronisation objects --------------------------------------------------

struct SyncCase {
  const char* kind;
  HANDLE (*create)(const std::string& name);
  BOOL (*signal)(HANDLE object);
};

HANDLE MakeEvent(const std::string& name) { return CreateEventA(nullptr, FALSE, FALSE, name.c_str()); }
HANDLE MakeMutex(const std::string& name) { return CreateMutexA(nullptr, FALSE, name.c_str()); }
HANDLE MakeSemaphore(const std::string& name) { return CreateSemaphoreA(nullptr, 0, 1, name.c_str()); }
BOOL SetIt(HANDLE object) { return SetEvent(object); }
BOOL ReleaseIt(HANDLE object) { return ReleaseMutex(object); }
BOOL PostIt(HANDLE object) { return ReleaseSemaphore(object, 1, nullptr); }

class ShrunkRecord : public ::testing::TestWithParam<SyncCase> {};

TEST_P(ShrunkRecord, FailsItsWaitsAndSignalsWithTheFileInvalid) {
  const SyncCase& sync = GetParam();
  const std::string name = UniqueName();
  HANDLE object = sync.create(name);
  ASSERT_NE(nullptr, object);
  Shrink(name, 0);
  SetLastError(0);
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_INVALID), GetLastError());
  SetLastError(0);
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, INFINITE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_INVALID), GetLastError());
  HANDLE other = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const HANDLE both[] = {other, object};
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, both, FALSE, INFINITE));
  SetLastError(0);
  EXPECT_FALSE(sync.signal(object));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_INVALID), GetLastError());
  // Opened again by name, the file is no object any more.
  EXPECT_EQ(nullptr, sync.create(name));
  CloseHandle(other);
  EXPECT_TRUE(CloseHandle(object));
}

// A thread asleep on the object when its record goes ends its wait.
TEST_P(ShrunkRecord, WakesASleeperWithAFailedWait) {
  const SyncCase& sync = GetParam();
  const std::string name = UniqueName();
  HANDLE object = sync.create(name);
  ASSERT_NE(nullptr, object);
  // A mutex is made busy by this thread; the sleeper is another one.
  if (std::string(sync.kind) == "Mutex") {
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(object, 0));
  }
  std::atomic<pid_t> sleeper_id{0};
  std::atomic<DWORD> result{WAIT_TIMEOUT};
  std::atomic<bool> done{false};
  // Joined also when an ASSERT below fails: the object signalled then ends
  // a wait its record's end did not.
  zav_test::JoinedThread sleeper(
      [&] {
        sleeper_id = ::gettid();
        result = WaitForSingleObject(object, INFINITE);
        done = true;
      },
      [&] { (void)sync.signal(object); });
  // Handshake: the sleeper has gone to sleep in its wait.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(10000));
  bool asleep = false;
  while (!asleep && std::chrono::steady_clock::now() < deadline) {
    if (const pid_t id = sleeper_id.load()) {
      std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const auto close = text.rfind(')');
      asleep = close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
    }
    if (!asleep) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(asleep) << "the waiting thread never went to sleep";
  Shrink(name, 0);
  const auto woken_by = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(10000));
  while (!done && std::chrono::steady_clock::now() < woken_by) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(done) << "the sleeper is still in its wait on the broken " << sync.kind;
  sleeper.Join();
  EXPECT_EQ(WAIT_FAILED, result.load());
  EXPECT_FALSE(sync.signal(object));
  EXPECT_TRUE(CloseHandle(object));
}

// The object's file as a peer saved it before a shrink, to be written back.
std::vector<char> FileBytes(const std::string& name) {
  std::ifstream file(Zav::platform::ObjectPath(name), std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteBack(const std::string& name, const std::vector<char>& bytes) {
  const int fd = ::open(Zav::platform::ObjectPath(name).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::pwrite(fd, bytes.data(), bytes.size(), 0));
  ::close(fd);
}

// Collects the kernel objects' notices while it lives; the sink before it
// comes back however the test ends.
class NoticeCollector {
 public:
  NoticeCollector()
      : previous_(Zav::platform::SetObjectNoticeSink([this](const std::string& line) {
          const std::lock_guard guard(lock_);
          lines_.push_back(line);
        })) {}
  ~NoticeCollector() { Zav::platform::SetObjectNoticeSink(previous_); }
  std::vector<std::string> Lines() {
    const std::lock_guard guard(lock_);
    return lines_;
  }
  std::size_t Count(const std::string& part) {
    std::size_t count = 0;
    for (const std::string& line : Lines()) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
  Zav::platform::ObjectNoticeSink previous_;
};

// A shrink the peer undoes (the file's bytes written back) leaves this
// process's view zeros; the next use opens the object again by its name and
// works on the whole file, said once. While the file is short the object
// stays broken, and why is said.
TEST_P(ShrunkRecord, IsOpenedAgainByItsNameOnceThePeerUndoesTheShrink) {
  const SyncCase& sync = GetParam();
  const bool mutex = std::string(sync.kind) == "Mutex";
  NoticeCollector notices;
  const std::string name = UniqueName();
  HANDLE object = sync.create(name);
  ASSERT_NE(nullptr, object);
  const std::vector<char> saved = FileBytes(name);
  ASSERT_GE(saved.size(), Page());
  Shrink(name, 0);
  // A wait gives the peer the reopen bound to write the file back; a probe
  // after it tries the name once.
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, Zav::tools::ScaledMs(20000)));
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, 0));
  EXPECT_NE(std::string::npos, Zav::platform::ObjectReference(object).BrokenReason().find("shorter than its record"))
      << Zav::platform::ObjectReference(object).BrokenReason();
  EXPECT_EQ(1u, notices.Count(name + " is broken: its file is 0 bytes, shorter than its record"));

  ASSERT_NO_FATAL_FAILURE(WriteBack(name, saved));
  if (mutex) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(object, 0));
    EXPECT_TRUE(sync.signal(object));
  } else {
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(object, 0));
    EXPECT_TRUE(sync.signal(object));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(object, 0));
  }
  EXPECT_TRUE(Zav::platform::ObjectReference(object).Whole());
  EXPECT_EQ(1u, notices.Count(name + " was found broken"));
  // Another handle of this process, opened by name, is the same object.
  HANDLE again = sync.create(name);
  ASSERT_NE(nullptr, again);
  if (mutex) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(again, 0));
    EXPECT_TRUE(sync.signal(again));
  } else {
    EXPECT_TRUE(sync.signal(again));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(object, 0));
  }
  CloseHandle(again);
  EXPECT_TRUE(CloseHandle(object));
}

// Signalled before its bytes are saved, so that a wait on it ends as soon
// as it is whole again (a mutex is free as made).
void SignalUnlessMutex(const SyncCase& sync, HANDLE object) {
  if (std::string(sync.kind) != "Mutex") {
    ASSERT_TRUE(sync.signal(object));
  }
}

// Counts the reopens' attempts and pauses while it lives, for objects whose
// name holds `part`; the observer before it comes back however the test ends.
class ReopenSteps {
 public:
  explicit ReopenSteps(std::string part)
      : part_(std::move(part)),
        previous_(Zav::platform::RecordedObject::SetReopenObserver(
            [this](const std::string& name, Zav::platform::RecordedObject::ReopenStep step) {
              if (name.find(part_) == std::string::npos) return;
              if (step == Zav::platform::RecordedObject::ReopenStep::kPause) ++pauses_;
              if (step == Zav::platform::RecordedObject::ReopenStep::kAttempt) ++attempts_;
            })) {}
  ~ReopenSteps() { Zav::platform::RecordedObject::SetReopenObserver(previous_); }
  int Attempts() const { return attempts_.load(); }
  int Pauses() const { return pauses_.load(); }

 private:
  const std::string part_;
  std::atomic<int> attempts_{0};
  std::atomic<int> pauses_{0};
  Zav::platform::RecordedObject::ReopenObserver previous_;
};

// A peer that writes the bytes back within the reopen bound while this
// process is already waiting on the object: the wait waits for it and goes
// on with the object opened again, said once; never a failure that the
// peer undoes a moment later.
TEST_P(ShrunkRecord, IsUsedAgainWhenThePeerUndoesTheShrinkWithinTheBound) {
  const SyncCase& sync = GetParam();
  NoticeCollector notices;
  const std::string name = UniqueName();
  HANDLE object = sync.create(name);
  ASSERT_NE(nullptr, object);
  ASSERT_NO_FATAL_FAILURE(SignalUnlessMutex(sync, object));
  const std::vector<char> saved = FileBytes(name);
  Shrink(name, 0);
  // The peer's pause is long next to the wait's first touch, which meets
  // the zeros (a touch after the bytes are back would meet no break at all:
  // the object is whole either way, which is what is judged).
  std::thread peer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WriteBack(name, saved);
  });
  const DWORD result = WaitForSingleObject(object, Zav::tools::ScaledMs(20000));
  peer.join();
  EXPECT_EQ(WAIT_OBJECT_0, result) << sync.kind;
  EXPECT_TRUE(Zav::platform::ObjectReference(object).Whole());
  EXPECT_GE(1u, notices.Count(name + " was found broken"));
  EXPECT_EQ(0u, notices.Count(name + " is broken"));
  if (std::string(sync.kind) == "Mutex" && result == WAIT_OBJECT_0) {
    EXPECT_TRUE(sync.signal(object));
  }
  EXPECT_TRUE(CloseHandle(object));
}

// A probe (time-out 0) and a release or signal on a cut object answer from
// one attempt at its name: they never pause for the peer to write it back,
// and report the object broken. Once the bytes are back, the next probe
// opens it again at once.
TEST_P(ShrunkRecord, AProbeOrAReleaseNeverWaitsForTheReopen) {
  const SyncCase& sync = GetParam();
  const std::string name = UniqueName();
  HANDLE object = sync.create(name);
  ASSERT_NE(nullptr, object);
  ASSERT_NO_FATAL_FAILURE(SignalUnlessMutex(sync, object));
  const std::vector<char> saved = FileBytes(name);
  Shrink(name, 0);
  ReopenSteps steps(name);
  SetLastError(0);
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_INVALID), GetLastError());
  const HANDLE one[] = {object};
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(1, one, FALSE, 0));
  if (std::string(sync.kind) != "Mutex") {
    EXPECT_FALSE(sync.signal(object)) << "signalled a cut object";
  }
  if (std::string(sync.kind) == "Event") {
    EXPECT_FALSE(ResetEvent(object));
  }
  EXPECT_LE(1, steps.Attempts()) << "the name was never tried";
  EXPECT_EQ(0, steps.Pauses()) << "a probe or a release waited for the peer";
  // Without a reopen at all, a reference's probe fails before any attempt.
  const int attempts = steps.Attempts();
  EXPECT_EQ(WAIT_FAILED,
            Zav::platform::ObjectReference(object).Wait(0, Zav::platform::ObjectReference::Reopen::kNever));
  EXPECT_EQ(attempts, steps.Attempts());

  ASSERT_NO_FATAL_FAILURE(WriteBack(name, saved));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(object, 0));
  EXPECT_EQ(0, steps.Pauses());
  if (std::string(sync.kind) == "Mutex") {
    EXPECT_TRUE(sync.signal(object));
  }
  EXPECT_TRUE(CloseHandle(object));
}

// A wait that failed on a cut object within the reopen bound tells that the
// peer may still write it back (the caller polls again instead of taking it
// for broken for good); once the bound is spent it no longer does, and an
// object whole again under its name does not either.
TEST_P(ShrunkRecord, TellsWhetherAReopenIsStillPossibleAfterAFailedWait) {
  const SyncCase& sync = GetParam();
  const std::string name = UniqueName();
  HANDLE object = sync.create(name);
  ASSERT_NE(nullptr, object);
  const Zav::platform::ObjectReference reference(object);
  EXPECT_FALSE(reference.ReopenStillPossible());
  const std::vector<char> saved = FileBytes(name);
  Shrink(name, 0);
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, 0));
  EXPECT_TRUE(reference.ReopenStillPossible()) << "a probe's failure taken for a break for good";
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, 20));
  EXPECT_TRUE(reference.ReopenStillPossible()) << "a short wait's failure taken for a break for good";
  ASSERT_NO_FATAL_FAILURE(WriteBack(name, saved));
  EXPECT_NE(WAIT_FAILED, WaitForSingleObject(object, 0));
  EXPECT_FALSE(reference.ReopenStillPossible());
  if (std::string(sync.kind) == "Mutex") {
    EXPECT_TRUE(sync.signal(object));
  }
  Shrink(name, 0);
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, INFINITE));  // waits out the bound
  EXPECT_FALSE(reference.ReopenStillPossible()) << "broken for good, yet a reopen said possible";
  EXPECT_TRUE(CloseHandle(object));
}

// A peer that writes the object's saved bytes back once a wait has met its
// break (at the wait's first pause for it), so that each break judged is
// one the wait met, however late the waiting thread runs. The observer
// before it comes back however the test ends.
class WriteBackAtThePause {
 public:
  WriteBackAtThePause(std::string name, std::vector<char> saved)
      : name_(std::move(name)),
        saved_(std::move(saved)),
        previous_(Zav::platform::RecordedObject::SetReopenObserver(
            [this](const std::string& object, Zav::platform::RecordedObject::ReopenStep step) {
              if (object == name_ && step == Zav::platform::RecordedObject::ReopenStep::kPause && armed_.exchange(false)) {
                WriteBack(name_, saved_);
                ++written_;
              }
            })) {}
  ~WriteBackAtThePause() { Zav::platform::RecordedObject::SetReopenObserver(previous_); }
  WriteBackAtThePause(const WriteBackAtThePause&) = delete;
  WriteBackAtThePause& operator=(const WriteBackAtThePause&) = delete;
  // Cuts the object to nothing; its bytes go back at the next pause.
  void Cut() {
    Shrink(name_, 0);
    armed_ = true;
  }
  int Written() const { return written_; }

 private:
  std::string name_;
  std::vector<char> saved_;
  std::atomic<bool> armed_{false};
  std::atomic<int> written_{0};
  Zav::platform::RecordedObject::ReopenObserver previous_;
};

// A peer that breaks the object again and again is followed up to the
// reopen limit; the break after it leaves the object broken, and that is
// said even after another reason was said for an earlier break.
TEST_P(ShrunkRecord, StaysBrokenPastTheReopenLimitAndSaysWhy) {
  const SyncCase& sync = GetParam();
  NoticeCollector notices;
  const std::string name = UniqueName();
  HANDLE object = sync.create(name);
  ASSERT_NE(nullptr, object);
  // Signalled in the saved bytes: each wait below ends once it is whole.
  ASSERT_NO_FATAL_FAILURE(SignalUnlessMutex(sync, object));
  const std::vector<char> saved = FileBytes(name);
  // A first break that lasts past the bound: said with its own reason.
  Shrink(name, 0);
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, Zav::tools::ScaledMs(20000)));
  EXPECT_EQ(1u, notices.Count(name + " is broken: its file is 0 bytes"));
  ASSERT_NO_FATAL_FAILURE(WriteBack(name, saved));
  WriteBackAtThePause peer(name, saved);
  for (int reopen = 0; reopen < 16; ++reopen) {
    if (reopen > 0) {
      peer.Cut();
      EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(object, Zav::tools::ScaledMs(20000))) << "reopen " << reopen;
      ASSERT_EQ(reopen, peer.Written()) << "the wait never met break " << reopen;
    } else {
      EXPECT_NE(WAIT_FAILED, WaitForSingleObject(object, 0));
    }
    if (std::string(sync.kind) == "Mutex") ReleaseMutex(object);
  }
  peer.Cut();
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(object, Zav::tools::ScaledMs(20000)));
  const std::string reason = Zav::platform::ObjectReference(object).BrokenReason();
  EXPECT_NE(std::string::npos, reason.find("after 16 reopens")) << reason;
  EXPECT_EQ(1u, notices.Count(name + " is broken: its file was shrunk again after 16 reopens"));
  EXPECT_TRUE(CloseHandle(object));
}

// A peer that writes the object's bytes back at the first attempt to open
// it again and cuts it once more as soon as that attempt has found it whole,
// before the operation that met the first break uses it: the operation
// meets a break of its own. The observer before it comes back however the
// test ends.
class CutAgainWhenOpened {
 public:
  CutAgainWhenOpened(std::string name, std::vector<char> saved)
      : name_(std::move(name)),
        saved_(std::move(saved)),
        previous_(Zav::platform::RecordedObject::SetReopenObserver(
            [this](const std::string& object, Zav::platform::RecordedObject::ReopenStep step) {
              if (object != name_) return;
              if (step == Zav::platform::RecordedObject::ReopenStep::kAttempt && armed_.exchange(false)) {
                WriteBack(name_, saved_);
                written_ = true;
              } else if (step == Zav::platform::RecordedObject::ReopenStep::kOpened && written_.exchange(false)) {
                Shrink(name_, 0);
                ++cut_again_;
              }
            })) {}
  ~CutAgainWhenOpened() { Zav::platform::RecordedObject::SetReopenObserver(previous_); }
  CutAgainWhenOpened(const CutAgainWhenOpened&) = delete;
  CutAgainWhenOpened& operator=(const CutAgainWhenOpened&) = delete;
  // Cuts the object to nothing; its bytes go back at the next attempt, and
  // it is cut again once that attempt has opened it.
  void Cut() {
    Shrink(name_, 0);
    armed_ = true;
  }
  int CutAgain() const { return cut_again_; }

 private:
  std::string name_;
  std::vector<char> saved_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> written_{false};
  std::atomic<int> cut_again_{0};
  Zav::platform::RecordedObject::ReopenObserver previous_;
};

// Whatever the operation that meets the object cut again right after its
// reopen (a probe, a short wait, a signal), it gives up with what the reopen
// of that second break found, and the peer may still write it back: never a
// give-up with no reason that a poller would take for a break for good.
TEST_P(ShrunkRecord, AnObjectCutAgainRightAfterItsReopenIsGivenUpWithWhatWasFound) {
  const SyncCase& sync = GetParam();
  const bool mutex = std::string(sync.kind) == "Mutex";
  const std::string name = UniqueName();
  HANDLE object = sync.create(name);
  ASSERT_NE(nullptr, object);
  const Zav::platform::ObjectReference reference(object);
  const std::vector<char> saved = FileBytes(name);
  struct Use {
    const char* what;
    std::function<bool()> fails;  // the operation, true when it failed
  };
  std::vector<Use> uses = {
      {"probe", [&] { return WaitForSingleObject(object, 0) == WAIT_FAILED; }},
      {"short wait", [&] { return WaitForSingleObject(object, 20) == WAIT_FAILED; }},
  };
  if (!mutex) uses.push_back({"signal", [&] { return !sync.signal(object); }});
  for (const Use& use : uses) {
    SCOPED_TRACE(use.what);
    CutAgainWhenOpened peer(name, saved);
    peer.Cut();
    EXPECT_TRUE(use.fails()) << "an operation on a cut record did not fail";
    ASSERT_EQ(1, peer.CutAgain()) << "the operation never met the record opened again";
    const std::string reason = reference.BrokenReason();
    EXPECT_NE(std::string::npos, reason.find("shorter than its record")) << "given up with: \"" << reason << "\"";
    EXPECT_TRUE(reference.ReopenStillPossible()) << "a second break within the bound taken for one for good";
    ASSERT_NO_FATAL_FAILURE(WriteBack(name, saved));
    const DWORD whole = WaitForSingleObject(object, 0);
    EXPECT_NE(WAIT_FAILED, whole) << "not opened again once its bytes were back";
    if (mutex && whole == WAIT_OBJECT_0) {
      EXPECT_TRUE(ReleaseMutex(object));
    }
  }
  EXPECT_TRUE(CloseHandle(object));
}

// A mutex taken here whose record broke keeps its page mapped (a robust
// list may point into it) but not its file: closed, nothing of it is left
// in the object folder when no other process has it open.
TEST(ShrunkMutex, TakenHereLeavesNothingOfItsNameWhenClosed) {
  const std::string name = UniqueName();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(nullptr, mutex);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  Shrink(name, 0);
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(mutex, 0));
  EXPECT_TRUE(CloseHandle(mutex));
  EXPECT_NE(0, ::access(Zav::platform::ObjectPath(name).c_str(), F_OK)) << "left: " << name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShrunkRecord,
                         ::testing::Values(SyncCase{"Event", MakeEvent, SetIt}, SyncCase{"Mutex", MakeMutex, ReleaseIt},
                                           SyncCase{"Semaphore", MakeSemaphore, PostIt}),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
