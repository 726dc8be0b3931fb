// ipc_crash_trial: a multi-block shared-memory buffer under peers that are
// killed at random. One controller process creates the buffer; writers and
// readers attach to it by name in processes of their own. Writers write
// records whose bytes all carry one value and a checksum and now and then add,
// remove or resize a second block (each a new generation of the data
// segment); readers lock shared and check every record they read. The
// controller kills a random participant with SIGKILL every 50-150 ms and
// starts a replacement; after the kills a calm period follows, then every
// participant is told to stop and the controller looks for objects of the
// buffer left in the shared-memory folder.
//
//   ipc_crash_trial [--seconds S] [--kills N] [--calm S] [--writers N]
//                   [--readers N] [--no-resizes] [--name NAME] [--seed N]
//
// The kills last S seconds and at least N kills; they begin once the first
// participants have the buffer open.
//
// The report is one "key: value" line per figure. The exit code is 0 when
// every figure that must be 0 is (layout failures seen by a lock holder,
// half-written records of live writers, torn reads, leftovers, hung
// participants) and no wait took above 1 s; 1 otherwise; 2 on a usage error.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "platform/win32/object_names.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// ---- What every participant reports, in memory shared with the controller --

constexpr std::uint32_t kKilledRecords = 1u << 16;

struct Figures {
  std::atomic<std::uint64_t> kills;
  std::atomic<std::uint64_t> structural_changes;
  std::atomic<std::uint64_t> lock_attempts;
  std::atomic<std::uint64_t> lock_timeouts;
  std::atomic<std::uint64_t> reader_locks;
  std::atomic<std::uint64_t> writer_locks;
  std::atomic<std::uint64_t> reader_layout_failures;
  std::atomic<std::uint64_t> writer_layout_failures;
  std::atomic<std::uint64_t> calm_layout_failures;
  std::atomic<std::uint64_t> contents_lost;
  std::atomic<std::uint64_t> records_written;
  std::atomic<std::uint64_t> records_checked;
  std::atomic<std::uint64_t> half_written_live;
  std::atomic<std::uint64_t> unfinished_writes_of_killed;
  std::atomic<std::uint64_t> torn_reads;
  std::atomic<std::uint64_t> errors;
  std::atomic<std::uint64_t> slowest_acquisition_us;
  std::atomic<std::uint64_t> slowest_construction_us;
  // The writer inside the lock now (its pid), and the holds that found a
  // live writer inside when they came in: the lock let two in at once.
  std::atomic<std::uint32_t> writer_inside;
  std::atomic<std::uint64_t> overlapping_holds;
  // Participants the controller killed, recorded before the signal goes:
  // a killed process still runs for a while as it ends (the kernel gives
  // its mutexes up early), so only this list tells a live peer from a dying one.
  std::atomic<std::uint32_t> killed_count;
  std::atomic<std::uint32_t> killed[kKilledRecords];
  std::atomic<std::uint32_t> attached;  // participants that opened the buffer
  std::atomic<std::uint32_t> calm;  // set by the controller during the calm period
  std::atomic<std::uint32_t> stop;  // set by the controller at the end
  char last_error[256];
  char first_layout_failure[256];
};

void RaiseTo(std::atomic<std::uint64_t>& figure, std::uint64_t value)
{
  std::uint64_t seen = figure.load();
  while (seen < value && !figure.compare_exchange_weak(seen, value)) {
  }
}

std::uint64_t MicrosecondsSince(Clock::time_point start)
{
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

Figures* MapFigures(int fd)
{
  void* view = ::mmap(nullptr, sizeof(Figures), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return view == MAP_FAILED ? nullptr : static_cast<Figures*>(view);
}

// ---- The records --------------------------------------------------------------

// Block 0 as every writer lays it out: kSlots records of kRecordSize bytes.
constexpr std::int32_t kRecordBlockId = 1;
constexpr std::int32_t kExtraBlockId = 2;
constexpr std::uint32_t kRecordSize = 64;
constexpr std::uint32_t kSlots = 32;
constexpr std::uint32_t kRecordBlockSize = kRecordSize * kSlots;
// A lock attempt waits this long before it counts as a time-out.
constexpr DWORD kLockTimeoutMs = 2000;

// A record: writer pid (4 bytes), sequence (4), fill bytes all equal to the
// low byte of the sequence, then a 4-byte checksum of everything before.
std::uint32_t Checksum(const unsigned char* bytes, std::size_t length)
{
  std::uint32_t sum = 2166136261u;
  for (std::size_t i = 0; i < length; ++i)
    sum = (sum ^ bytes[i]) * 16777619u;
  return sum;
}

void MakeRecord(unsigned char* record, std::uint32_t pid, std::uint32_t sequence)
{
  std::memcpy(record, &pid, 4);
  std::memcpy(record + 4, &sequence, 4);
  std::memset(record + 8, static_cast<int>(sequence & 0xFF), kRecordSize - 12);
  const std::uint32_t sum = Checksum(record, kRecordSize - 4);
  std::memcpy(record + kRecordSize - 4, &sum, 4);
}

enum class RecordState { kEmpty, kWhole, kHalfWritten };

RecordState Inspect(const unsigned char* record, std::uint32_t& pid)
{
  static const unsigned char zeros[kRecordSize] = {};
  if (std::memcmp(record, zeros, kRecordSize) == 0)
    return RecordState::kEmpty;
  std::memcpy(&pid, record, 4);
  std::uint32_t sum = 0;
  std::memcpy(&sum, record + kRecordSize - 4, 4);
  return sum == Checksum(record, kRecordSize - 4) ? RecordState::kWhole : RecordState::kHalfWritten;
}

// Whether the participant `pid` was not killed (it is alive, or ended on
// being told to stop).
bool NotKilled(const Figures& figures, std::uint32_t pid)
{
  if (pid == 0)
    return false;
  const std::uint32_t count = std::min(figures.killed_count.load(), kKilledRecords);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (figures.killed[i].load() == pid)
      return false;
  }
  return true;
}

// Whether block 0 is the record block every writer makes.
bool RecordBlockAsAgreed(const Zav::MultiIPCBuffer& buffer)
{
  return buffer.GetBlockCount() > 0 && buffer.GetBlockId(0) == kRecordBlockId &&
         buffer.GetBlockSize(0) == kRecordBlockSize && buffer.GetRecordSize(0) == kRecordSize;
}

void NoteError(Figures& figures, const char* what)
{
  figures.errors.fetch_add(1);
  std::snprintf(figures.last_error, sizeof figures.last_error, "%s", what);
}

// Takes the lock, timing the wait; false on time-out or refusal.
bool TimedLock(Zav::MultiIPCBuffer& buffer, Figures& figures, bool exclusive)
{
  figures.lock_attempts.fetch_add(1);
  const auto start = Clock::now();
  const bool locked = exclusive ? buffer.LockExclusive(kLockTimeoutMs) : buffer.LockShared(kLockTimeoutMs);
  RaiseTo(figures.slowest_acquisition_us, MicrosecondsSince(start));
  if (!locked) {
    if (buffer.ContentsLost())
      figures.contents_lost.fetch_add(1);
    else
      figures.lock_timeouts.fetch_add(1);
  }
  return locked;
}

std::unique_ptr<Zav::MultiIPCBuffer> Attach(const std::string& name, Figures& figures)
{
  const auto start = Clock::now();
  auto buffer = std::make_unique<Zav::MultiIPCBuffer>(name);
  RaiseTo(figures.slowest_construction_us, MicrosecondsSince(start));
  if (buffer->ContentsLost())
    figures.contents_lost.fetch_add(1);
  figures.attached.fetch_add(1);
  return buffer;
}

void CountLayoutFailure(Figures& figures, bool reader, const Zav::MultiIPCBuffer& buffer)
{
  if (figures.reader_layout_failures.load() + figures.writer_layout_failures.load() == 0) {
    const std::uint32_t count = buffer.GetBlockCount();
    std::snprintf(figures.first_layout_failure, sizeof figures.first_layout_failure,
                  "%s at generation %u of %u bytes: %u blocks, block 0 of %u bytes", reader ? "reader" : "writer",
                  static_cast<unsigned>(buffer.GetGeneration()), static_cast<unsigned>(buffer.GetSize()),
                  static_cast<unsigned>(count), count > 0 ? static_cast<unsigned>(buffer.GetBlockSize(0)) : 0u);
  }
  (reader ? figures.reader_layout_failures : figures.writer_layout_failures).fetch_add(1);
  if (figures.calm.load() != 0)
    figures.calm_layout_failures.fetch_add(1);
}

// ---- Writer -------------------------------------------------------------------

// Lays block 0 out again as agreed, keeping nothing.
void Rebuild(Zav::MultiIPCBuffer& buffer)
{
  while (buffer.GetBlockCount() > 0)
    buffer.RemoveBlock(buffer.GetBlockCount() - 1);
  buffer.AddBlock(kRecordBlockId, kRecordBlockSize, kRecordSize);
}

void StructuralChange(Zav::MultiIPCBuffer& buffer, std::mt19937& random)
{
  const std::uint32_t count = buffer.GetBlockCount();
  const std::uint32_t size = 64 + random() % 4032;
  switch (random() % 3) {
  case 0:
    if (count < 6) {
      buffer.AddBlock(kExtraBlockId, size, 0);
      return;
    }
    [[fallthrough]];
  case 1:
    if (count > 1) {
      buffer.RemoveBlock(1 + random() % (count - 1));
      return;
    }
    buffer.AddBlock(kExtraBlockId, size, 0);
    return;
  default:
    if (count > 1) {
      buffer.ResizeBlock(1 + random() % (count - 1), size, false);
      return;
    }
    buffer.AddBlock(kExtraBlockId, size, 0);
    return;
  }
}

// Copies `size` bytes into the record slot `slot` of the record block from
// `offset`: whether the copy was whole.
[[nodiscard]] bool CopyIntoSlot(Zav::MultiIPCBuffer& buffer, std::uint32_t slot, std::size_t offset,
                                const unsigned char* from, std::size_t size)
{
  return buffer.WriteBlock(0, std::size_t{slot} * kRecordSize + offset, from, size);
}

// One exclusive hold of a writer: checks the layout and rebuilds it when it is
// not as agreed, now and then changes the structure, writes one record.
void WriteOnce(Zav::MultiIPCBuffer& buffer, Figures& figures, std::mt19937& random, bool resizes,
               std::uint32_t pid, std::uint32_t sequence)
{
  figures.writer_locks.fetch_add(1);
  const std::uint32_t inside = figures.writer_inside.exchange(pid);
  if (NotKilled(figures, inside))
    figures.overlapping_holds.fetch_add(1);
  if (!RecordBlockAsAgreed(buffer)) {
    // Lost contents were counted by the lock; anything else is a layout no
    // writer left.
    if (!buffer.ContentsLost())
      CountLayoutFailure(figures, false, buffer);
    Rebuild(buffer);
    figures.structural_changes.fetch_add(1);
  }
  if (resizes && random() % 8 == 0) {
    StructuralChange(buffer, random);
    figures.structural_changes.fetch_add(1);
  }
  // The record goes in two halves with a pause between them, so that a
  // reader let in beside the writer, or a kill, finds it half written.
  unsigned char record[kRecordSize];
  MakeRecord(record, pid, sequence);
  const auto slot = static_cast<std::uint32_t>(random() % kSlots);
  // The writer's pid goes in first, on its own: a copy may store its bytes
  // in any order, and a writer killed inside it must not leave the previous
  // writer's pid on its half-written record (it would count as the
  // half-written record of a live writer). Each copy answers whether it is
  // whole; nobody in the trial shrinks the buffer, so one that is not is an
  // error of the trial, and the record is not counted as written.
  if (!CopyIntoSlot(buffer, slot, 0, record, 4)) {
    NoteError(figures, "a write met a shrink of the buffer");
    return;
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const bool whole = CopyIntoSlot(buffer, slot, 4, record + 4, kRecordSize / 2 - 4);
  std::this_thread::yield();
  if (!whole || !CopyIntoSlot(buffer, slot, kRecordSize / 2, record + kRecordSize / 2, kRecordSize / 2)) {
    NoteError(figures, "a write met a shrink of the buffer");
    return;
  }
  figures.records_written.fetch_add(1);
}

int RunWriter(const std::string& name, Figures& figures, bool resizes, unsigned seed)
{
  std::mt19937 random(seed);
  auto buffer = Attach(name, figures);
  const auto pid = static_cast<std::uint32_t>(::getpid());
  std::uint32_t sequence = 0;
  while (figures.stop.load() == 0) {
    if (TimedLock(*buffer, figures, true)) {
      try {
        WriteOnce(*buffer, figures, random, resizes, pid, ++sequence);
      } catch (const std::exception& e) {
        NoteError(figures, e.what());
      }
      figures.writer_inside.store(0);
      buffer->Unlock();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 800));
  }
  return 0;
}

// ---- Reader -------------------------------------------------------------------

// One shared hold of a reader: checks the layout and every record, and that
// nothing changes while the lock is held.
void ReadOnce(const Zav::MultiIPCBuffer& buffer, Figures& figures, std::vector<unsigned char>& copy)
{
  figures.reader_locks.fetch_add(1);
  if (NotKilled(figures, figures.writer_inside.load()))
    figures.overlapping_holds.fetch_add(1);
  if (!RecordBlockAsAgreed(buffer)) {
    // The controller laid block 0 out before anyone attached, and lost
    // contents refuse the shared lock: a buffer without it is as wrong as
    // one with another size.
    CountLayoutFailure(figures, true, buffer);
    return;
  }
  // Each copy out answers whether it is whole; nobody in the trial shrinks
  // the buffer, so one that is not is an error of the trial and its bytes
  // are not judged.
  if (!buffer.ReadBlock(0, 0, copy.data(), kRecordBlockSize)) {
    NoteError(figures, "a read met a shrink of the buffer");
    return;
  }
  for (std::uint32_t j = 0; j < kSlots; ++j) {
    std::uint32_t pid = 0;
    if (Inspect(copy.data() + j * kRecordSize, pid) == RecordState::kHalfWritten)
      (NotKilled(figures, pid) ? figures.half_written_live : figures.unfinished_writes_of_killed).fetch_add(1);
    figures.records_checked.fetch_add(1);
  }
  std::this_thread::yield();
  // The block again, as the hold keeps it: the same bytes.
  std::vector<unsigned char> again(kRecordBlockSize);
  if (!buffer.ReadBlock(0, 0, again.data(), kRecordBlockSize)) {
    NoteError(figures, "a read met a shrink of the buffer");
    return;
  }
  if (again != copy)
    figures.torn_reads.fetch_add(1);
}

int RunReader(const std::string& name, Figures& figures, unsigned seed)
{
  std::mt19937 random(seed);
  auto buffer = Attach(name, figures);
  std::vector<unsigned char> copy(kRecordBlockSize);
  while (figures.stop.load() == 0) {
    if (TimedLock(*buffer, figures, false)) {
      try {
        ReadOnce(*buffer, figures, copy);
      } catch (const std::exception& e) {
        NoteError(figures, e.what());
      }
      buffer->Unlock();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100 + random() % 400));
  }
  return 0;
}

// ---- Controller ---------------------------------------------------------------

struct Options {
  double seconds = 30;
  double calm = 2;
  std::uint64_t kills = 0;  // at least this many kills, however long they take
  int writers = 3;
  int readers = 3;
  bool resizes = true;
  std::string name;
  unsigned seed = 0;
};

struct Participant {
  bool writer = false;
  pid_t pid = -1;
};

pid_t Spawn(const std::string& self, const std::string& role, const Options& options, int fd, unsigned seed)
{
  std::vector<std::string> args = {self,           "--role", role, "--name", options.name, "--figures",
                                   std::to_string(fd), "--seed", std::to_string(seed)};
  if (!options.resizes)
    args.push_back("--no-resizes");
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  return pid;
}

// Waits for `pid` up to `timeout`; false when it still runs.
bool Reap(pid_t pid, std::chrono::milliseconds timeout)
{
  const auto end = Clock::now() + timeout;
  for (;;) {
    const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD))
      return true;
    if (Clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Files of the objects named after `name` in the object folder.
std::vector<std::string> ObjectFilesOf(const std::string& name)
{
  const std::string path = Zav::platform::ObjectPath(name);
  const std::string prefix = path.substr(path.rfind('/') + 1);
  std::vector<std::string> files;
  if (DIR* dir = ::opendir(Zav::platform::ObjectFolder())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string file = entry->d_name;
      if (file.compare(0, prefix.size(), prefix) == 0)
        files.push_back(file);
    }
    ::closedir(dir);
  }
  return files;
}

int RunController(const std::string& self, const Options& options)
{
  const int fd = ::memfd_create("ipc_crash_trial", 0);  // inherited by the participants
  if (fd < 0 || ::ftruncate(fd, sizeof(Figures)) != 0) {
    std::perror("memfd_create");
    return 2;
  }
  Figures* figures = MapFigures(fd);
  if (figures == nullptr) {
    std::perror("mmap");
    return 2;
  }
  std::mt19937 random(options.seed != 0 ? options.seed : static_cast<unsigned>(::getpid()));

  std::vector<Participant> participants;
  bool spawn_failed = false;
  auto start = [&](Participant& p) {
    p.pid = Spawn(self, p.writer ? "writer" : "reader", options, fd, static_cast<unsigned>(random()));
    if (p.pid < 0)
      spawn_failed = true;
  };
  std::uint64_t leftovers = 0;
  std::uint64_t hung = 0;
  {
    // The controller holds the buffer open for the whole trial, as the
    // display holds the buffers the suite's controller writes.
    Zav::MultiIPCBuffer buffer(options.name);
    if (!buffer.LockExclusive(kLockTimeoutMs)) {
      std::fprintf(stderr, "ipc_crash_trial: the new buffer cannot be locked\n");
      return 2;
    }
    Rebuild(buffer);
    buffer.Unlock();
    for (int i = 0; i < options.writers + options.readers; ++i) {
      participants.push_back(Participant{i < options.writers, -1});
      start(participants.back());
    }
    // Kills begin once every first participant has the buffer open, so that
    // a slow start on a busy machine does not make a run without locks.
    const auto ready_end = Clock::now() + std::chrono::seconds(60);
    while (figures->attached.load() < participants.size() && Clock::now() < ready_end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto kills_end = Clock::now() + std::chrono::duration<double>(options.seconds);
    while ((Clock::now() < kills_end || figures->kills.load() < options.kills) && !spawn_failed) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 101));
      Participant& victim = participants[random() % participants.size()];
      const std::uint32_t record = figures->killed_count.fetch_add(1);
      if (record < kKilledRecords)
        figures->killed[record].store(static_cast<std::uint32_t>(victim.pid));
      ::kill(victim.pid, SIGKILL);
      Reap(victim.pid, std::chrono::milliseconds(10000));
      figures->kills.fetch_add(1);
      start(victim);
    }
    figures->calm.store(1);
    // The calm lasts its time and until readers and writers have each held
    // the lock again and a structural change has been made, whatever the
    // machine's load (at most a minute more).
    const std::uint64_t readers_before = figures->reader_locks.load();
    const std::uint64_t writers_before = figures->writer_locks.load();
    const std::uint64_t changes_before = figures->structural_changes.load();
    const auto calm_start = Clock::now();
    const auto calm_end = calm_start + std::chrono::duration<double>(options.calm);
    auto everyone_went_on = [&] {
      return (figures->reader_locks.load() != readers_before || options.readers == 0) &&
             figures->writer_locks.load() != writers_before &&
             (figures->structural_changes.load() != changes_before || !options.resizes);
    };
    while (Clock::now() < calm_end ||
           (!everyone_went_on() && Clock::now() < calm_start + std::chrono::seconds(60)))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    figures->stop.store(1);
    for (Participant& p : participants) {
      if (!Reap(p.pid, std::chrono::milliseconds(3 * kLockTimeoutMs + 5000))) {
        ++hung;
        ::kill(p.pid, SIGKILL);
        Reap(p.pid, std::chrono::milliseconds(10000));
      }
    }
  }
  // Every participant has ended and the controller has closed the buffer:
  // nothing of it may stay. What stays is counted, then removed.
  for (const std::string& file : ObjectFilesOf(options.name)) {
    std::printf("leftover: %s\n", file.c_str());
    ++leftovers;
    ::unlink((std::string(Zav::platform::ObjectFolder()) + "/" + file).c_str());
  }

  const Figures& f = *figures;
  std::printf("kills: %llu\n", static_cast<unsigned long long>(f.kills.load()));
  std::printf("structural changes: %llu\n", static_cast<unsigned long long>(f.structural_changes.load()));
  std::printf("lock attempts: %llu\n", static_cast<unsigned long long>(f.lock_attempts.load()));
  std::printf("lock time-outs: %llu\n", static_cast<unsigned long long>(f.lock_timeouts.load()));
  std::printf("reader locks: %llu\n", static_cast<unsigned long long>(f.reader_locks.load()));
  std::printf("writer locks: %llu\n", static_cast<unsigned long long>(f.writer_locks.load()));
  std::printf("layout failures seen by readers: %llu\n",
              static_cast<unsigned long long>(f.reader_layout_failures.load()));
  std::printf("layout failures seen by writers: %llu\n",
              static_cast<unsigned long long>(f.writer_layout_failures.load()));
  std::printf("layout failures in the calm period: %llu\n",
              static_cast<unsigned long long>(f.calm_layout_failures.load()));
  std::printf("contents lost answers: %llu\n", static_cast<unsigned long long>(f.contents_lost.load()));
  std::printf("records written: %llu\n", static_cast<unsigned long long>(f.records_written.load()));
  std::printf("records checked: %llu\n", static_cast<unsigned long long>(f.records_checked.load()));
  std::printf("half-written records: %llu\n", static_cast<unsigned long long>(f.half_written_live.load()));
  std::printf("unfinished writes of killed writers: %llu\n",
              static_cast<unsigned long long>(f.unfinished_writes_of_killed.load()));
  std::printf("overlapping holds: %llu\n", static_cast<unsigned long long>(f.overlapping_holds.load()));
  std::printf("torn reads: %llu\n", static_cast<unsigned long long>(f.torn_reads.load()));
  std::printf("errors: %llu\n", static_cast<unsigned long long>(f.errors.load()));
  if (f.errors.load() != 0)
    std::printf("last error: %s\n", f.last_error);
  if (f.reader_layout_failures.load() + f.writer_layout_failures.load() != 0)
    std::printf("first layout failure: %s\n", f.first_layout_failure);
  std::printf("hung participants: %llu\n", static_cast<unsigned long long>(hung));
  std::printf("leftovers: %llu\n", static_cast<unsigned long long>(leftovers));
  std::printf("slowest acquisition ms: %.1f\n", f.slowest_acquisition_us.load() / 1000.0);
  std::printf("slowest construction ms: %.1f\n", f.slowest_construction_us.load() / 1000.0);
  std::fflush(stdout);

  const bool clean = f.reader_layout_failures.load() == 0 && f.writer_layout_failures.load() == 0 &&
                     f.half_written_live.load() == 0 && f.torn_reads.load() == 0 && f.overlapping_holds.load() == 0 && leftovers == 0 && hung == 0 &&
                     f.errors.load() == 0 && f.slowest_acquisition_us.load() <= 1000000 &&
                     f.slowest_construction_us.load() <= 1000000 && !spawn_failed;
  return clean ? 0 : 1;
}

int Usage()
{
  std::fprintf(stderr, "usage: ipc_crash_trial [--seconds S] [--kills N] [--calm S] [--writers N] "
                       "[--readers N] [--no-resizes] [--name NAME] [--seed N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  Options options;
  std::string role;
  int figures_fd = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--no-resizes") {
      options.resizes = false;
    } else if (!has_value) {
      return Usage();
    } else if (arg == "--seconds") {
      options.seconds = std::atof(argv[++i]);
    } else if (arg == "--kills") {
      options.kills = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--calm") {
      options.calm = std::atof(argv[++i]);
    } else if (arg == "--writers") {
      options.writers = std::atoi(argv[++i]);
    } else if (arg == "--readers") {
      options.readers = std::atoi(argv[++i]);
    } else if (arg == "--name") {
      options.name = argv[++i];
    } else if (arg == "--seed") {
      options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--role") {
      role = argv[++i];
    } else if (arg == "--figures") {
      figures_fd = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (options.name.empty())
    options.name = "ipc_crash_trial_" + std::to_string(::getpid());
  if (options.writers < 1 || options.readers < 0 || options.seconds < 0 || options.calm < 0)
    return Usage();

  try {
    if (role.empty()) {
      char self[4096];
      const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
      if (length <= 0)
        return 2;
      self[length] = '\0';
      return RunController(self, options);
    }
    Figures* figures = MapFigures(figures_fd);
    if (figures == nullptr)
      return 2;
    try {
      if (role == "writer")
        return RunWriter(options.name, *figures, options.resizes, options.seed);
      if (role == "reader")
        return RunReader(options.name, *figures, options.seed);
    } catch (const std::exception& e) {
      NoteError(*figures, e.what());  // a participant that could not attach
      return 3;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ipc_crash_trial: %s\n", e.what());
    return 3;
  }
  return Usage();
}
