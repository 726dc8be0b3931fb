// The named reader/writer lock between real processes: readers together, a
// writer alone, a waiting writer stopping new readers, the reader count back
// at 0 after matched pairs, time-outs that leave nothing held, peers killed
// while holding the lock that do not wedge the others, and peers that write
// the lock's records outside the protocol.
#include "foundation/ipc/named_read_write_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ipc/lock_guards.h"
#include "foundation/ipc/reader_count_record.h"
#include "foundation/ipc/shared_memory_segment.h"
#include "platform/mfc/exception.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/handles.h"
#include "platform/win32/object_names.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/process_identity.h"
#include "platform/win32/recorded_object.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/object_record_writer.h"
#include "tests/support/unique_name.h"
#include "tests/support/scoped_notice_sink.h"
#include "tools/time_scale.h"

namespace {

using zav_test::UniqueName;

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A peer process with a lock of base name args[0]. Commands: "shared MS",
// "exclusive MS" -> "<command> <0|1>"; "unlock_shared", "unlock_exclusive"
// -> "unlocked"; end of input ends it.
ZAV_TEST_HELPER(rwlock_peer) {
  Zav::NamedReadWriteLock lock(args.at(0));
  for (;;) {
    std::istringstream in(zav_test::HelperHear());
    std::string command;
    DWORD timeout = 0;
    if (!(in >> command)) return 0;
    in >> timeout;
    if (command == "shared") zav_test::HelperSay("shared " + std::to_string(lock.LockShared(timeout)));
    if (command == "exclusive") zav_test::HelperSay("exclusive " + std::to_string(lock.LockExclusive(timeout)));
    if (command == "unlock_shared") {
      lock.UnlockShared();
      zav_test::HelperSay("unlocked");
    }
    if (command == "unlock_exclusive") {
      lock.UnlockExclusive();
      zav_test::HelperSay("unlocked");
    }
  }
}

class RwLockPeer {
 public:
  explicit RwLockPeer(const std::string& name) : process_("rwlock_peer", {name}) {}
  std::string Ask(const std::string& command) {
    process_.Send(command);
    return Reply();
  }
  void Send(const std::string& command) { process_.Send(command); }
  std::string Reply(int timeout_ms = 20000) { return process_.ReadLine(timeout_ms).value_or("<no reply>"); }
  void Kill() { process_.Kill(); }
  std::uint32_t Pid() const { return static_cast<std::uint32_t>(process_.Pid()); }

 private:
  zav_test::HelperProcess process_;
};

// The reader count as every process sees it: the int32 at offset 0 of B_MEM1.
std::int32_t ReaderCount(const std::string& name) {
  Zav::SharedMemorySegment segment(name + "_MEM1", 4, nullptr);
  return segment.Words().Load<std::int32_t>(0);
}

TEST(NamedReadWriteLock, ReadersShareAndAWriterIsAlone) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  RwLockPeer peer(name);
  ASSERT_EQ("shared 1", peer.Ask("shared 1000"));
  EXPECT_TRUE(lock.LockShared(1000));
  EXPECT_EQ(2, ReaderCount(name));
  EXPECT_EQ("exclusive 0", peer.Ask("exclusive 50"));  // readers inside
  lock.UnlockShared();
  EXPECT_EQ("unlocked", peer.Ask("unlock_shared"));
  EXPECT_EQ(0, ReaderCount(name));

  ASSERT_EQ("exclusive 1", peer.Ask("exclusive 1000"));
  EXPECT_FALSE(lock.LockShared(50));
  EXPECT_FALSE(lock.LockExclusive(50));
  EXPECT_EQ("unlocked", peer.Ask("unlock_exclusive"));
  EXPECT_TRUE(lock.LockExclusive(1000));
  lock.UnlockExclusive();
}

TEST(NamedReadWriteLock, WaitingWriterStopsNewReaders) {
  const std::string name = UniqueName();
  RwLockPeer reader(name), writer(name);
  ASSERT_EQ("shared 1", reader.Ask("shared 1000"));
  writer.Send("exclusive 20000");  // waits for the reader, holding the turnstile

  // The writer holds the turnstile once a shared attempt without waiting
  // fails; on a loaded machine the writer process may take a while to get
  // there, so look until it does rather than sleeping a fixed time.
  Zav::NamedReadWriteLock third(name);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (third.LockShared(0)) {
    third.UnlockShared();
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writer never took the turnstile";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(third.LockShared(100));  // although the lock is held only shared
  EXPECT_GE(MillisecondsSince(start), 90);
  EXPECT_FALSE(third.IsLocked());
  EXPECT_EQ(1, ReaderCount(name));

  EXPECT_EQ("unlocked", reader.Ask("unlock_shared"));
  EXPECT_EQ("exclusive 1", writer.Reply());
  EXPECT_EQ("unlocked", writer.Ask("unlock_exclusive"));
  EXPECT_TRUE(third.LockShared(1000));
  third.UnlockShared();
}

TEST(NamedReadWriteLock, ReaderCountReturnsToZeroAfterMatchedPairs) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  RwLockPeer first(name), second(name);
  ASSERT_EQ("shared 1", first.Ask("shared 1000"));
  ASSERT_TRUE(lock.LockShared(1000));
  ASSERT_EQ("shared 1", second.Ask("shared 1000"));
  ASSERT_EQ("shared 1", first.Ask("shared 1000"));
  EXPECT_EQ(4, ReaderCount(name));
  EXPECT_EQ("unlocked", first.Ask("unlock_shared"));
  lock.UnlockShared();
  EXPECT_EQ("unlocked", second.Ask("unlock_shared"));
  EXPECT_EQ("unlocked", first.Ask("unlock_shared"));
  EXPECT_EQ(0, ReaderCount(name));
  EXPECT_TRUE(lock.LockExclusive(0));  // the writer semaphore is free again
  lock.UnlockExclusive();
}

TEST(NamedReadWriteLock, FailedExclusiveAttemptLeavesTheTurnstileFree) {
  const std::string name = UniqueName();
  RwLockPeer reader(name);
  ASSERT_EQ("shared 1", reader.Ask("shared 1000"));
  Zav::NamedReadWriteLock writer(name);
  EXPECT_FALSE(writer.LockExclusive(100));
  EXPECT_FALSE(writer.IsLocked());
  RwLockPeer late_reader(name);
  EXPECT_EQ("shared 1", late_reader.Ask("shared 100"));  // passes the turnstile
  EXPECT_EQ(2, ReaderCount(name));
}

TEST(NamedReadWriteLock, SecondExclusiveAttemptByTheHolderFailsAfterItsTimeOut) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  ASSERT_TRUE(lock.LockExclusive(INFINITE));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(lock.LockExclusive(100));
  EXPECT_GE(MillisecondsSince(start), 90);
  EXPECT_TRUE(lock.IsLockedExclusive());
  RwLockPeer peer(name);
  EXPECT_EQ("shared 0", peer.Ask("shared 50"));  // still held
  lock.UnlockExclusive();
  EXPECT_EQ("exclusive 1", peer.Ask("exclusive 1000"));  // and the turnstile is free
  EXPECT_EQ("unlocked", peer.Ask("unlock_exclusive"));
}

TEST(NamedReadWriteLock, StateFollowsWhatThisObjectTook) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  EXPECT_FALSE(lock.IsLocked());
  ASSERT_TRUE(lock.LockShared(0));
  ASSERT_TRUE(lock.LockShared(0));
  EXPECT_TRUE(lock.IsLockedShared());
  EXPECT_EQ(2, ReaderCount(name));
  lock.UnlockShared();
  EXPECT_FALSE(lock.IsLocked());  // one hold remains all the same
  EXPECT_EQ(1, ReaderCount(name));
  lock.UnlockShared();
  ASSERT_TRUE(lock.LockExclusive(0));
  EXPECT_TRUE(lock.IsLockedExclusive());
  EXPECT_FALSE(lock.IsLockedShared());
  lock.UnlockExclusive();
  EXPECT_FALSE(lock.IsLocked());
}

TEST(NamedReadWriteLock, GuardsReleaseOnlyWhatTheyTook) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  RwLockPeer peer(name);
  {
    Zav::ExclusiveLockGuard exclusive(lock, 1000);
    EXPECT_TRUE(exclusive.acquired);
    EXPECT_EQ("shared 0", peer.Ask("shared 50"));
  }
  ASSERT_EQ("exclusive 1", peer.Ask("exclusive 1000"));
  {
    Zav::SharedLockGuard shared(lock, 50);
    EXPECT_FALSE(shared.acquired);
    Zav::ExclusiveLockGuard exclusive(lock, 50);
    EXPECT_FALSE(exclusive.acquired);
  }  // neither gives back what the peer holds
  EXPECT_EQ("unlocked", peer.Ask("unlock_exclusive"));
  {
    Zav::SharedLockGuard shared(lock, 1000);
    EXPECT_TRUE(shared.acquired);
    EXPECT_EQ(1, ReaderCount(name));
  }
  EXPECT_EQ(0, ReaderCount(name));
}

TEST(NamedReadWriteLock, WorksOnAReaderCountSegmentOfFourBytes) {
  const std::string name = UniqueName();
  const std::int32_t zero = 0;
  Zav::SharedMemorySegment peer_made(name + "_MEM1", sizeof zero, &zero);  // a peer's plain count
  Zav::NamedReadWriteLock lock(name);
  RwLockPeer peer(name);
  ASSERT_EQ("shared 1", peer.Ask("shared 1000"));
  ASSERT_TRUE(lock.LockShared(1000));
  EXPECT_EQ(2, ReaderCount(name));
  lock.UnlockShared();
  EXPECT_EQ("unlocked", peer.Ask("unlock_shared"));
  EXPECT_TRUE(lock.LockExclusive(0));
  lock.UnlockExclusive();
  // Only the count was ever written.
  std::vector<unsigned char> bytes(64, 0xEE);
  ASSERT_TRUE(peer_made.Access().CopyOut(bytes.data(), 0, bytes.size()));
  EXPECT_EQ(std::vector<unsigned char>(64, 0), bytes);
}

TEST(NamedReadWriteLock, KindsOfObjectTakenByOtherNamesRaiseTheResourceException) {
  const std::string name = UniqueName();
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, (name + "_SEM1").c_str());
  bool thrown = false;
  try {
    Zav::NamedReadWriteLock lock(name);
  } catch (CResourceException* e) {
    e->Delete();
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  CloseHandle(event);
}

// Increments the counter in segment args[0] + "_DATA" args[1] times under
// the exclusive lock, and checks under shared locks that no writer is
// half-way; prints "done <problems seen>".
ZAV_TEST_HELPER(rwlock_counter) {
  Zav::NamedReadWriteLock lock(args.at(0));
  Zav::SharedMemorySegment data(args.at(0) + "_DATA", 8, nullptr);
  const Zav::SharedWords words = data.Words();  // int32 at 0: the counter, at 4: a writer is inside
  const int rounds = std::stoi(args.at(1));
  int problems = 0;
  for (int i = 0; i < rounds; ++i) {
    if (!lock.LockExclusive(INFINITE)) ++problems;
    if (words.Load<std::int32_t>(4) != 0) ++problems;
    words.Store<std::int32_t>(4, 1);
    const std::int32_t value = words.Load<std::int32_t>(0);
    std::this_thread::yield();
    words.Store<std::int32_t>(0, value + 1);
    words.Store<std::int32_t>(4, 0);
    lock.UnlockExclusive();
    if (!lock.LockShared(INFINITE)) ++problems;
    if (words.Load<std::int32_t>(4) != 0) ++problems;
    lock.UnlockShared();
  }
  zav_test::HelperSay("done " + std::to_string(problems));
  zav_test::HelperHear();
  return 0;
}

TEST(NamedReadWriteLock, WritersNeverOverlapAcrossProcesses) {
  const std::string name = UniqueName();
  Zav::SharedMemorySegment data(name + "_DATA", 8, nullptr);
  constexpr int kPeers = 3, kRounds = 3000;
  std::vector<std::unique_ptr<zav_test::HelperProcess>> peers;
  for (int i = 0; i < kPeers; ++i) {
    peers.push_back(std::make_unique<zav_test::HelperProcess>("rwlock_counter",
                                                               zav_test::HelperArgs{name, std::to_string(kRounds)}));
  }
  for (auto& peer : peers) EXPECT_EQ("done 0", peer->ReadLine(60000).value_or("<no reply>"));
  EXPECT_EQ(kPeers * kRounds, data.Words().Load<std::int32_t>(0));
  EXPECT_EQ(0, ReaderCount(name));
  for (auto& peer : peers) peer->Send("go");
}

// ---- Peers that die holding the lock ---------------------------------------

TEST(NamedReadWriteLock, KilledExclusiveHolderDoesNotWedgeReaders) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  {
    RwLockPeer holder(name);
    ASSERT_EQ("exclusive 1", holder.Ask("exclusive 1000"));
    holder.Kill();
  }
  EXPECT_TRUE(lock.LockShared(5000));
  lock.UnlockShared();
  EXPECT_TRUE(lock.LockExclusive(5000));
  lock.UnlockExclusive();
}

TEST(NamedReadWriteLock, KilledExclusiveHolderDoesNotWedgeWriters) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  {
    RwLockPeer holder(name);
    ASSERT_EQ("exclusive 1", holder.Ask("exclusive 1000"));
    holder.Kill();
  }
  EXPECT_TRUE(lock.LockExclusive(5000));
  lock.UnlockExclusive();
  EXPECT_TRUE(lock.LockShared(5000));
  lock.UnlockShared();
}

TEST(NamedReadWriteLock, ReaderWaitingForTheSemaphoreWhenTheWriterIsKilledGetsIn) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  RwLockPeer reader(name), writer(name);
  // Hold the reader between the turnstile and the count while the writer
  // takes the lock, so that it ends up waiting for the writer's semaphore.
  CMutex count_mutex(FALSE, (name + "_MUX1").c_str());
  ASSERT_TRUE(count_mutex.Lock(1000));
  reader.Send("shared 20000");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ("exclusive 1", writer.Ask("exclusive 1000"));
  count_mutex.Unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  writer.Kill();
  EXPECT_EQ("shared 1", reader.Reply());
  EXPECT_EQ("unlocked", reader.Ask("unlock_shared"));
  EXPECT_TRUE(lock.LockExclusive(5000));
  lock.UnlockExclusive();
}

// Takes the turnstile and the semaphore of lock args[0] directly, leaving no
// record of itself, as a writer killed just after taking them would.
ZAV_TEST_HELPER(rwlock_unrecorded_writer) {
  CMutex turnstile(FALSE, (args.at(0) + "_MUX2").c_str());
  CSemaphore semaphore(1, 1, (args.at(0) + "_SEM1").c_str());
  const bool held = turnstile.Lock(1000) && semaphore.Lock(1000);
  zav_test::HelperSay(held ? "held" : "not held");
  zav_test::HelperHear();
  return 0;
}

TEST(NamedReadWriteLock, WriterKilledBeforeItsRecordDoesNotWedgeOthers) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  {
    zav_test::HelperProcess writer("rwlock_unrecorded_writer", {name});
    ASSERT_TRUE(writer.WaitForLine("held"));
    EXPECT_FALSE(lock.LockShared(50));
    writer.Kill();
  }
  EXPECT_TRUE(lock.LockShared(5000));
  lock.UnlockShared();
  EXPECT_TRUE(lock.LockExclusive(0));  // exactly one unit came back
  RwLockPeer peer(name);
  EXPECT_EQ("exclusive 0", peer.Ask("exclusive 50"));
  lock.UnlockExclusive();
}

TEST(NamedReadWriteLock, KilledSharedHolderDoesNotWedgeWriters) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  RwLockPeer survivor(name);
  {
    RwLockPeer holder(name);
    ASSERT_EQ("shared 1", holder.Ask("shared 1000"));
    ASSERT_EQ("shared 1", holder.Ask("shared 1000"));
    ASSERT_EQ("shared 1", survivor.Ask("shared 1000"));
    holder.Kill();
  }
  EXPECT_EQ(3, ReaderCount(name));
  survivor.Send("unlock_shared");
  EXPECT_TRUE(lock.LockExclusive(5000));  // the dead reader's two holds are taken out
  EXPECT_EQ("unlocked", survivor.Reply());
  EXPECT_EQ(0, ReaderCount(name));
  lock.UnlockExclusive();
  EXPECT_TRUE(lock.LockShared(1000));
  lock.UnlockShared();
}

TEST(NamedReadWriteLock, LiveReadersKeepTheirHoldsWhenADeadOneIsRemoved) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  RwLockPeer survivor(name);
  ASSERT_EQ("shared 1", survivor.Ask("shared 1000"));
  {
    RwLockPeer holder(name);
    ASSERT_EQ("shared 1", holder.Ask("shared 1000"));
    holder.Kill();
  }
  EXPECT_FALSE(lock.LockExclusive(300));  // the live reader still holds it
  EXPECT_EQ(1, ReaderCount(name));
  EXPECT_EQ("unlocked", survivor.Ask("unlock_shared"));
  EXPECT_TRUE(lock.LockExclusive(1000));
  lock.UnlockExclusive();
}

// Dies holding the count mutex as a first reader would in the middle of
// LockShared or UnlockShared: args[1] "semaphore" holds the writer semaphore
// with the count still 0 (killed before counting itself, or after uncounting
// itself before giving it back); "counted" also raises the count with no
// record of the hold (killed between the count and its record).
ZAV_TEST_HELPER(rwlock_reader_dying_mid_change) {
  CMutex count_mutex(FALSE, (args.at(0) + "_MUX1").c_str());
  CSemaphore semaphore(1, 1, (args.at(0) + "_SEM1").c_str());
  Zav::SharedMemorySegment count(args.at(0) + "_MEM1", 4, nullptr);
  const bool held = count_mutex.Lock(1000) && semaphore.Lock(1000);
  if (held && args.at(1) == "counted") {
    count.Words().Store<std::int32_t>(0, 1);
  }
  zav_test::HelperSay(held ? "held" : "not held");
  zav_test::HelperHear();
  return 0;
}

class ReaderDyingMidChange : public ::testing::TestWithParam<const char*> {};

TEST_P(ReaderDyingMidChange, LeavesNeitherWritersNorReadersWaiting) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  {
    zav_test::HelperProcess reader("rwlock_reader_dying_mid_change", {name, GetParam()});
    ASSERT_TRUE(reader.WaitForLine("held"));
    reader.Kill();
  }
  // The next holder of the count mutex makes the count again from the
  // records; a waiter holding turnstile and count mutex gives the dead
  // reader's unit of the semaphore back.
  EXPECT_TRUE(lock.LockShared(5000));
  EXPECT_EQ(1, ReaderCount(name));
  lock.UnlockShared();
  EXPECT_EQ(0, ReaderCount(name));
  EXPECT_TRUE(lock.LockExclusive(5000));
  RwLockPeer peer(name);
  EXPECT_EQ("shared 0", peer.Ask("shared 50"));  // exactly one unit came back
  lock.UnlockExclusive();
  EXPECT_EQ("shared 1", peer.Ask("shared 1000"));
  EXPECT_EQ("unlocked", peer.Ask("unlock_shared"));
}

TEST_P(ReaderDyingMidChange, AWriterComesFirst) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock lock(name);
  {
    zav_test::HelperProcess reader("rwlock_reader_dying_mid_change", {name, GetParam()});
    ASSERT_TRUE(reader.WaitForLine("held"));
    reader.Kill();
  }
  EXPECT_TRUE(lock.LockExclusive(5000));
  RwLockPeer peer(name);
  EXPECT_EQ("shared 0", peer.Ask("shared 50"));
  lock.UnlockExclusive();
  EXPECT_EQ("shared 1", peer.Ask("shared 1000"));
  EXPECT_EQ(1, ReaderCount(name));
  EXPECT_EQ("unlocked", peer.Ask("unlock_shared"));
  EXPECT_EQ(0, ReaderCount(name));
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderDyingMidChange, ::testing::Values("semaphore", "counted"));

TEST(NamedReadWriteLock, AHolderInThisThreadIsNoDeadOwner) {
  // The turnstile is re-entrant, so this thread passes it while it holds the
  // lock through another object: the repairs must not take that for a dead
  // writer's unit. The other object knows of the hold however it came
  // about: made before it, made while it lasts, or made after every earlier
  // object of the name was gone.
  const struct {
    const char* what;
    bool other_made_during_the_hold;
    bool an_earlier_object_gone;
  } cases[] = {{"made before the hold", false, false},
               {"made during the hold", true, false},
               {"after an earlier object of the name was gone", false, true}};
  for (const auto& c : cases) {
    const std::string name = UniqueName();
    if (c.an_earlier_object_gone) {
      Zav::NamedReadWriteLock earlier(name);
      ASSERT_TRUE(earlier.LockExclusive(1000)) << c.what;
      earlier.UnlockExclusive();
    }
    Zav::NamedReadWriteLock writer(name);
    std::optional<Zav::NamedReadWriteLock> other;
    if (!c.other_made_during_the_hold) other.emplace(name);
    ASSERT_TRUE(writer.LockExclusive(1000)) << c.what;
    if (c.other_made_during_the_hold) other.emplace(name);
    EXPECT_FALSE(other->LockShared(200)) << c.what;
    EXPECT_FALSE(other->LockExclusive(200)) << c.what;
    writer.UnlockExclusive();
    EXPECT_TRUE(other->LockShared(1000)) << c.what;
    other->UnlockShared();
  }
}

}  // namespace

// Takes the mutex named args[0], says "held" and keeps it until told "go".
ZAV_TEST_HELPER(count_mutex_keeper) {
  HANDLE mutex = ::CreateMutexA(nullptr, FALSE, args.at(0).c_str());
  if (mutex == nullptr || ::WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) return 1;
  zav_test::HelperSay("held");
  zav_test::HelperHear();
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
  return 0;
}

// A peer that keeps the count mutex cannot wedge a reader's release: it
// gives up at its time-out, holding nothing, and the hold it could not give
// back stays counted, so a writer is refused rather than let in beside it.
TEST(NamedReadWriteLock, AReleaseEndsAtItsTimeOutWhileAPeerKeepsTheCountMutex) {
  const std::string name = UniqueName("rwl_count_kept");
  Zav::NamedReadWriteLock lock(name);
  ASSERT_TRUE(lock.LockShared(INFINITE));
  zav_test::HelperProcess keeper("count_mutex_keeper", {name + "_MUX1"});
  ASSERT_TRUE(keeper.WaitForLine("held")) << "the peer never took the count mutex";
  lock.UnlockShared(100);
  EXPECT_FALSE(lock.IsLockedShared());
  keeper.Send("go");
  EXPECT_EQ(0, keeper.Wait());
  EXPECT_EQ(1, ReaderCount(name));
  Zav::NamedReadWriteLock writer(name);
  EXPECT_FALSE(writer.LockExclusive(100));
}

// One deadline for a whole call: with the turnstile left abandoned by a
// writer that died holding it and the writer semaphore, and the count mutex
// kept by another process, every step of a lock has to wait (the repair
// after the dead owner, the count mutex, the writer semaphore), yet the call
// ends at its time-out, not at the sum of its steps'. Once the peer lets go
// the next call repairs what the dead writer left and gets in.
TEST(NamedReadWriteLock, ADeadTurnstileOwnerAndAKeptCountMutexEndTheCallAtItsTimeOut) {
  struct Call {
    const char* what;
    bool exclusive;
  };
  // Stretched with the machine's load, and so is the margin for what this
  // process's own scheduling adds: a second step's time-out is never in it.
  const DWORD timeout_ms = Zav::tools::ScaledMs(1000);
  const long long margin = timeout_ms / 2;
  for (const Call& call : {Call{"exclusive", true}, Call{"shared", false}}) {
    SCOPED_TRACE(call.what);
    const std::string name = UniqueName("rwl_one_deadline");
    Zav::NamedReadWriteLock lock(name);
    {
      zav_test::HelperProcess writer("rwlock_unrecorded_writer", {name});
      ASSERT_TRUE(writer.WaitForLine("held")) << "the writer never took the turnstile and the semaphore";
      writer.Kill();
    }
    zav_test::HelperProcess keeper("count_mutex_keeper", {name + "_MUX1"});
    ASSERT_TRUE(keeper.WaitForLine("held")) << "the peer never took the count mutex";
    const auto start = std::chrono::steady_clock::now();
    const bool locked = call.exclusive ? lock.LockExclusive(timeout_ms) : lock.LockShared(timeout_ms);
    const long long took = MillisecondsSince(start);
    EXPECT_FALSE(locked) << "got in past a kept count mutex";
    EXPECT_GE(took, static_cast<long long>(timeout_ms) - 10) << "gave up before its time-out";
    EXPECT_LT(took, static_cast<long long>(timeout_ms) + margin)
        << "the call waited its time-out at more than one step";
    keeper.Send("go");
    EXPECT_EQ(0, keeper.Wait());
    if (call.exclusive) {
      EXPECT_TRUE(lock.LockExclusive(Zav::tools::ScaledMs(5000))) << "the dead writer's hold was never given back";
      if (lock.IsLockedExclusive()) lock.UnlockExclusive();
    } else {
      EXPECT_TRUE(lock.LockShared(Zav::tools::ScaledMs(5000))) << "the dead writer's hold was never given back";
      if (lock.IsLockedShared()) lock.UnlockShared();
    }
  }
}

// ---- Peers writing the lock's records outside the protocol ----------------------

namespace {

// Writes reader count 1 into the lock record of args[0] without taking
// anything; with args[1] "slot" also its own process id, start stamp and one
// hold into the first reader slot, as a live reader would be recorded. Says
// "written" and lives until told "go".
ZAV_TEST_HELPER(reader_count_forger) {
  Zav::SharedMemorySegment record(args.at(0) + "_MEM1", Zav::ReaderCountRecord::kSize,
                                  Zav::ReaderCountRecord::InitialContents().data());
  const Zav::SharedWords words = record.Words();
  if (args.at(1) == "slot") {
    const std::size_t slot = Zav::ReaderCountRecord::kSlotsOffset;
    words.Store<std::uint32_t>(slot, GetCurrentProcessId());
    words.Store<std::int32_t>(slot + 4, 1);
    words.Store<std::uint64_t>(slot + 8, Zav::platform::CurrentProcessStartStamp());
  }
  words.Store<std::int32_t>(Zav::ReaderCountRecord::kCountOffset, 1);
  zav_test::HelperSay("written");
  zav_test::HelperHear();
  return 0;
}

class ForgedReaderCount : public ::testing::TestWithParam<const char*> {};

// A count that no hold of the writer semaphore backs would let the next
// reader in without the semaphore, and a writer in beside it. The reader
// finds it by the free semaphore, counts from 0 and says so.
TEST_P(ForgedReaderCount, IsSetRightByTheNextReaderAndKeepsTheWriterOut) {
  const std::string name = UniqueName();
  zav_test::LogLines log;
  Zav::NamedReadWriteLock reader(name);
  zav_test::HelperProcess forger("reader_count_forger", {name, GetParam()});
  ASSERT_TRUE(forger.WaitForLine("written"));
  ASSERT_EQ(1, ReaderCount(name));

  ASSERT_TRUE(reader.LockShared(1000));
  EXPECT_EQ(1, ReaderCount(name)) << "this reader alone is counted";
  RwLockPeer writer(name);
  EXPECT_EQ("exclusive 0", writer.Ask("exclusive 200")) << "a writer got in beside a reader";
  EXPECT_EQ(1u, log.With({"the reader count of " + name + " said 1 with no reader holding the lock"}).size());
  if (std::string(GetParam()) == "slot") {
    EXPECT_EQ(1u, log.With({name, "readers on record: " + std::to_string(forger.Pid())}).size());
  }

  reader.UnlockShared();
  EXPECT_EQ(0, ReaderCount(name));
  EXPECT_EQ("exclusive 1", writer.Ask("exclusive 1000"));
  EXPECT_EQ("unlocked", writer.Ask("unlock_exclusive"));
  forger.Send("go");
  EXPECT_EQ(0, forger.Wait());
}

INSTANTIATE_TEST_SUITE_P(Table, ForgedReaderCount, ::testing::Values("count", "slot"));

// Counts that readers' holds back are left as they are, and nothing is said.
TEST(ForgedReaderCount, ARealCountIsNotTouched) {
  const std::string name = UniqueName();
  zav_test::LogLines log;
  RwLockPeer peer(name);
  ASSERT_EQ("shared 1", peer.Ask("shared 1000"));
  Zav::NamedReadWriteLock reader(name);
  ASSERT_TRUE(reader.LockShared(1000));
  EXPECT_EQ(2, ReaderCount(name));
  reader.UnlockShared();
  EXPECT_EQ(1, ReaderCount(name));
  EXPECT_EQ("exclusive 0", peer.Ask("exclusive 50")) << "the peer's own hold still counts";
  EXPECT_EQ("unlocked", peer.Ask("unlock_shared"));
  EXPECT_EQ(std::vector<std::string>{}, log.With({name}));
}

// Writes a process id that names no process into the writer word of lock
// args[0]'s record every 0.1 s, taking nothing, until told "go"; says
// "writing" after the first write.
ZAV_TEST_HELPER(writer_word_forger) {
  Zav::SharedMemorySegment record(args.at(0) + "_MEM1", Zav::ReaderCountRecord::kSize,
                                  Zav::ReaderCountRecord::InitialContents().data());
  const Zav::SharedWords words = record.Words();
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    std::uint64_t generation = 1;
    while (!stop.load()) {
      // Above the kernel's largest process id: no process has it.
      const std::uint64_t word = (generation++ << 32) | 0x7ffffff0u;
      words.Store<std::uint64_t>(Zav::ReaderCountRecord::kWriterWordOffset, word);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  zav_test::HelperSay("writing");
  zav_test::HelperHear();
  stop.store(true);
  writer.join();
  return 0;
}

// A dead writer is claimed by what the lock's objects show, never by the
// word a peer writes: with a real reader holding the lock in another process
// and a dead process id forged into the writer word again and again, a
// writer waits out its time-out, the reader's hold stays counted and the
// reader is the holder its wait names, and the count comes back to 0 (never
// below) at the reader's release.
TEST(ForgedWriterWord, KeepsTheWriterOutWhileARealReaderHoldsTheLock) {
  const std::string name = UniqueName();
  zav_test::LogLines log;
  Zav::NamedReadWriteLock writer(name);
  RwLockPeer reader(name);
  ASSERT_EQ("shared 1", reader.Ask("shared 1000"));
  zav_test::HelperProcess forger("writer_word_forger", {name});
  ASSERT_TRUE(forger.WaitForLine("writing"));

  EXPECT_FALSE(writer.LockExclusive(1000)) << "a writer got in beside a real reader";
  if (writer.IsLockedExclusive()) writer.UnlockExclusive();
  EXPECT_EQ(1, ReaderCount(name)) << "the real reader's hold stays counted";
  // The holder a long wait is told of is the reader, not the id in the word.
  EXPECT_EQ(std::vector<std::uint32_t>{reader.Pid()}, writer.RecordedHolders());
  RwLockPeer second_reader(name);
  EXPECT_EQ("shared 1", second_reader.Ask("shared 1000"));
  EXPECT_EQ(2, ReaderCount(name));
  EXPECT_EQ("unlocked", second_reader.Ask("unlock_shared"));

  EXPECT_EQ("unlocked", reader.Ask("unlock_shared"));
  EXPECT_EQ(0, ReaderCount(name));
  EXPECT_EQ(std::vector<std::string>{}, log.With({"the reader count of " + name}));
  EXPECT_TRUE(writer.LockExclusive(1000)) << "no reader is left";
  writer.UnlockExclusive();
  forger.Send("go");
  EXPECT_EQ(0, forger.Wait());
}

// The count mutex's record loses its magic while a reader holds the lock:
// the reader's release finds it broken. It must say so with the lock's name
// and keep nothing, so that the mutex is free once the record is whole.
TEST(BrokenCountMutex, AReleaseThatCannotGiveTheHoldBackSaysSoAndKeepsNothing) {
  const std::string name = UniqueName();
  zav_test::LogLines log;
  Zav::NamedReadWriteLock reader(name);
  ASSERT_TRUE(reader.LockShared(1000));
  zav_test::ObjectRecordWriter peer(name + "_MUX1");
  ASSERT_EQ("cleared", peer.Ask("clear"));
  reader.UnlockShared(1000);
  EXPECT_FALSE(reader.IsLocked());
  EXPECT_EQ(1u, log.With({"the shared hold of " + name + " not given back: its count mutex broken"}).size());
  ASSERT_EQ("restored", peer.Ask("restore"));
  EXPECT_EQ("free", peer.Ask("try"));
  EXPECT_EQ(1, ReaderCount(name)) << "the hold not given back stays counted";
}

// The count mutex's record loses its magic, and the peer writes it back the
// moment the reader's lock has found it overwritten (the notice of it is the
// handshake): the lock, which waits on for its time-out, would next find the
// mutex looking whole. Its state was written outside the protocol: the lock
// is refused and names the count mutex, now and at every later attempt,
// rather than go on after a break it said.
TEST(BrokenCountMutex, ALockThatFoundItOverwrittenIsRefusedAfterTheMagicIsBack) {
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock reader(name);
  zav_test::ObjectRecordWriter peer(name + "_MUX1");
  const std::string overwritten = name + "_MUX1 is broken: its record was overwritten";
  std::vector<std::string> notices;
  const zav_test::ScopedNoticeSink sink([&](const std::string& line) {
    notices.push_back(line);
    if (line.find(overwritten) != std::string::npos) {
      EXPECT_EQ("restored", peer.Ask("restore"));
    }
  });
  ASSERT_EQ("cleared", peer.Ask("clear"));

  EXPECT_FALSE(reader.LockShared(Zav::tools::ScaledMs(10000))) << "the lock went on after the break it said";
  if (reader.IsLocked()) reader.UnlockShared(1000);
  ASSERT_EQ(1u, notices.size()) << "the break was never found";
  EXPECT_NE(std::string::npos, notices[0].find(overwritten)) << notices[0];
  EXPECT_STREQ("_MUX1", reader.BrokenObject());

  EXPECT_FALSE(reader.LockShared(Zav::tools::ScaledMs(100))) << "a later lock went on";
  if (reader.IsLocked()) reader.UnlockShared(1000);
  EXPECT_EQ("free", peer.Ask("try")) << "a refused lock kept the count mutex";
  EXPECT_EQ(0, ReaderCount(name)) << "a refused lock was counted";
}

}  // namespace

// ---- A count or a slot a peer wrote, beside a real reader -----------------------

namespace {

// The lock record of `name` as this process maps it, to write bytes into as
// a peer outside the protocol would.
class RecordBytes {
 public:
  explicit RecordBytes(const std::string& name)
      : segment_(name + "_MEM1", Zav::ReaderCountRecord::kSize, Zav::ReaderCountRecord::InitialContents().data()) {}
  template <typename T>
  void Put(std::size_t offset, T value) {
    const Zav::SharedAccess access = segment_.Access();
    ASSERT_TRUE(access.WriteValue(offset, value));
  }
  // Writes slot `slot` as a reader of process `pid` with `holds` holds.
  void PutSlot(std::size_t slot, std::uint32_t pid, std::int32_t holds, std::uint64_t stamp) {
    const std::size_t at = Zav::ReaderCountRecord::kSlotsOffset + Zav::ReaderCountRecord::kSlotSize * slot;
    Put(at, pid);
    Put(at + 4, holds);
    Put(at + 8, stamp);
  }

 private:
  Zav::SharedMemorySegment segment_;
};

struct ForgeryCase {
  const char* what;
  // What the peer writes, the real reader of another process holding the
  // lock (its slot is the first one).
  void (*forge)(RecordBytes& record);
};

// Above the kernel's largest process id: no process has it.
constexpr std::uint32_t kDeadPid = 0x7ffffff0u;

const ForgeryCase kForgeries[] = {
    {"the count set to 0", [](RecordBytes& record) { record.Put<std::int32_t>(0, 0); }},
    {"a dead slot claiming 1000 holds",
     [](RecordBytes& record) { record.PutSlot(5, kDeadPid, 1000, 12345); }},
    {"a dead slot claiming more than a process can hold",
     [](RecordBytes& record) { record.PutSlot(5, kDeadPid, 0x7fffffff, 12345); }},
    {"the count set to 0 and a dead slot",
     [](RecordBytes& record) {
       record.Put<std::int32_t>(0, 0);
       record.PutSlot(5, kDeadPid, 3, 12345);
     }},
};

class ForgedHolds : public ::testing::TestWithParam<ForgeryCase> {};

// A writer's repair frees the lock only when no live holder is on record:
// whatever a peer wrote into the count or a dead slot, the writer waits out
// its time-out while a real reader of another process holds the lock, the
// reader's hold stays counted, and the writer gets in once the reader lets go.
TEST_P(ForgedHolds, NeverLetAWriterInBesideALiveReader) {
  const ForgeryCase c = GetParam();
  const std::string name = UniqueName();
  Zav::NamedReadWriteLock writer(name);
  RecordBytes record(name);
  RwLockPeer reader(name);
  ASSERT_EQ("shared 1", reader.Ask("shared 1000"));
  c.forge(record);

  EXPECT_FALSE(writer.LockExclusive(300)) << c.what << ": a writer got in beside a live reader";
  if (writer.IsLockedExclusive()) writer.UnlockExclusive();
  EXPECT_EQ(1, ReaderCount(name)) << c.what << ": the live reader's hold is counted";
  RwLockPeer second_writer(name);
  EXPECT_EQ("exclusive 0", second_writer.Ask("exclusive 300")) << c.what;

  EXPECT_EQ("unlocked", reader.Ask("unlock_shared")) << c.what;
  EXPECT_EQ(0, ReaderCount(name)) << c.what;
  EXPECT_TRUE(writer.LockExclusive(5000)) << c.what << ": no reader is left";
  if (writer.IsLockedExclusive()) writer.UnlockExclusive();
  EXPECT_EQ("shared 1", reader.Ask("shared 1000")) << c.what;
  EXPECT_EQ("unlocked", reader.Ask("unlock_shared")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ForgedHolds, ::testing::ValuesIn(kForgeries),
                         [](const ::testing::TestParamInfo<ForgeryCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// A slot records no more holds than one process can have: holds past that
// are counted but not recorded, so the count never rests on a claim larger
// than any process makes.
TEST(ReaderCountRecord, RecordsNoMoreHoldsThanOneProcessCanHave) {
  std::vector<unsigned char> bytes(Zav::ReaderCountRecord::kSize);
  const auto initial = Zav::ReaderCountRecord::InitialContents();
  std::memcpy(bytes.data(), initial.data(), initial.size());
  Zav::ReaderCountRecord record(bytes.data(), bytes.size());
  ASSERT_TRUE(record.TracksHolders());
  const std::int32_t most = Zav::ReaderCountRecord::kMostHoldsOfOneProcess;
  for (std::int32_t i = 0; i < most + 3; ++i) record.AddOwnHold();
  EXPECT_EQ(most, record.LiveHolds());
  std::int32_t recorded = 0;
  std::memcpy(&recorded, bytes.data() + Zav::ReaderCountRecord::kSlotsOffset + 4, sizeof recorded);
  EXPECT_EQ(most, recorded);
  // A slot of this (live) process claiming more counts for the most.
  const std::int32_t claim = 0x7fffffff;
  std::memcpy(bytes.data() + Zav::ReaderCountRecord::kSlotsOffset + 4, &claim, sizeof claim);
  EXPECT_EQ(most, record.LiveHolds());
}

// The holders a message names are those a repair counts: beside this
// process's own live hold, a slot a peer wrote for a process that is gone,
// or for a running process of another start, or with no hold to claim, is
// named by no message (it is still on record, as the repairs' own lines
// say).
TEST(ReaderCountRecord, NamesOnlyTheHoldersItsRepairsCount) {
  struct Slot {
    const char* what;
    std::uint32_t pid;
    std::int32_t holds;
    std::uint64_t stamp;
  };
  const Slot forged[] = {
      {"a process that is gone", kDeadPid, 3, 12345},
      {"a running process of another start", static_cast<std::uint32_t>(::getppid()), 1, 12345},
      {"a running process claiming no hold", static_cast<std::uint32_t>(::getppid()), -5,
       Zav::platform::ProcessStartStamp(static_cast<std::uint32_t>(::getppid()))},
  };
  for (const Slot& slot : forged) {
    SCOPED_TRACE(slot.what);
    std::vector<unsigned char> bytes(Zav::ReaderCountRecord::kSize);
    const auto initial = Zav::ReaderCountRecord::InitialContents();
    std::memcpy(bytes.data(), initial.data(), initial.size());
    Zav::ReaderCountRecord record(bytes.data(), bytes.size());
    record.AddOwnHold();
    const std::size_t at = Zav::ReaderCountRecord::kSlotsOffset + Zav::ReaderCountRecord::kSlotSize * 5;
    std::memcpy(bytes.data() + at, &slot.pid, sizeof slot.pid);
    std::memcpy(bytes.data() + at + 4, &slot.holds, sizeof slot.holds);
    std::memcpy(bytes.data() + at + 8, &slot.stamp, sizeof slot.stamp);
    EXPECT_EQ(1, record.LiveHolds());
    EXPECT_EQ(std::vector<std::uint32_t>{static_cast<std::uint32_t>(::getpid())}, record.RecordedHolders());
  }
}

// ---- No reopen while the count mutex is held ------------------------------------

// The file of the named object `name` cut to nothing, as a peer would; its
// bytes before, to be written back.
std::vector<char> CutObject(const std::string& name) {
  const std::string path = Zav::platform::ObjectPath(name);
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    EXPECT_EQ(0, ::ftruncate(fd, 0));
    ::close(fd);
  }
  return bytes;
}

void WriteObjectBack(const std::string& name, const std::vector<char>& bytes) {
  const int fd = ::open(Zav::platform::ObjectPath(name).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::pwrite(fd, bytes.data(), bytes.size(), 0));
  ::close(fd);
}

// Watches every reopen step of the lock `name`'s objects while it lives: how
// many attempts and pauses there were, and how many ran while this
// process's lock held the count mutex (another thread asks the mutex: a
// thread of this process that holds it makes it busy). The observer before
// it comes back however the test ends.
class ReopensUnderTheCountMutex {
 public:
  explicit ReopensUnderTheCountMutex(const std::string& name)
      : name_(name),
        count_mutex_(::CreateMutexA(nullptr, FALSE, (name + "_MUX1").c_str())),
        previous_(Zav::platform::RecordedObject::SetReopenObserver(
            [this](const std::string& object, Zav::platform::RecordedObject::ReopenStep step) {
              if (object.rfind(name_, 0) != 0) return;
              if (step == Zav::platform::RecordedObject::ReopenStep::kPause) ++pauses_;
              if (step == Zav::platform::RecordedObject::ReopenStep::kAttempt) ++attempts_;
              bool free = false;
              std::thread asker([&] {
                free = ::WaitForSingleObject(count_mutex_, 0) == WAIT_OBJECT_0;
                if (free) ::ReleaseMutex(count_mutex_);
              });
              asker.join();
              if (!free) ++under_count_;
            })) {}
  ~ReopensUnderTheCountMutex() {
    Zav::platform::RecordedObject::SetReopenObserver(previous_);
    ::CloseHandle(count_mutex_);
  }
  int Attempts() const { return attempts_.load(); }
  int Pauses() const { return pauses_.load(); }
  int UnderTheCountMutex() const { return under_count_.load(); }

 private:
  const std::string name_;
  HANDLE count_mutex_;
  std::atomic<int> attempts_{0};
  std::atomic<int> pauses_{0};
  std::atomic<int> under_count_{0};
  Zav::platform::RecordedObject::ReopenObserver previous_;
};

// A writer semaphore another process cut short is opened again by its name
// before the count mutex is taken, never under it (a reopen waits for the
// peer, and every other process's lock would wait with it); a release tries
// the name once and never pauses. A cut the peer undoes is used again.
TEST(CutSemaphore, IsNeverOpenedAgainWhileTheCountMutexIsHeld) {
  const std::string name = UniqueName();
  zav_test::LogLines log;
  Zav::NamedReadWriteLock lock(name);
  ReopensUnderTheCountMutex reopens(name);

  // Cut while nobody holds the lock: the shared attempt fails on it.
  std::vector<char> saved = CutObject(name + "_SEM1");
  EXPECT_FALSE(lock.LockShared(200));
  EXPECT_STREQ("_SEM1", lock.BrokenWaitObject());
  EXPECT_LE(1, reopens.Attempts());
  ASSERT_NO_FATAL_FAILURE(WriteObjectBack(name + "_SEM1", saved));
  EXPECT_TRUE(lock.LockShared(Zav::tools::ScaledMs(5000))) << "a cut undone is used again";

  // Cut while this reader holds it: its release gives the hold back and
  // tries the semaphore once, without a pause.
  saved = CutObject(name + "_SEM1");
  const int pauses = reopens.Pauses();
  lock.UnlockShared();
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_EQ(pauses, reopens.Pauses()) << "the release waited for a reopen";
  EXPECT_EQ(0, ReaderCount(name));
  EXPECT_EQ(1u, log.With({"the writer semaphore of " + name + " not given back by its last reader"}).size());
  ASSERT_NO_FATAL_FAILURE(WriteObjectBack(name + "_SEM1", saved));
  // Taken with no reader counted: the next waiter gives it back.
  EXPECT_TRUE(lock.LockExclusive(Zav::tools::ScaledMs(5000)));
  lock.UnlockExclusive();
  EXPECT_TRUE(lock.LockShared(Zav::tools::ScaledMs(5000)));
  lock.UnlockShared();

  EXPECT_EQ(0, reopens.UnderTheCountMutex()) << "a reopen ran while the count mutex was held";
}

}  // namespace
