// The peer behind ObjectRecordWriter.
#include "tests/support/object_record_writer.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

#include "platform/win32/object_names.h"
#include "platform/win32/object_record.h"
#include "platform/win32/record_state_lock.h"
#include "tools/time_scale.h"

namespace {

using Zav::platform::ObjectRecord;

// The seat this peer took, as a look holds one.
int seat = Zav::platform::kNoSeat;

// Carries out one command on the shared record and returns its one-line reply, also for a command
// it does not know, since Ask waits for a line each time. Locks and the seat stay held between
// calls.
std::string Work(ObjectRecord& record, const std::string& command) {
  if (command == "lock") {
    // Blocks until the mutex is had, with no reply meanwhile. EOWNERDEAD means it was had from a
    // holder that died; unlocking it without marking it consistent would leave it unusable for
    // everyone.
    const int rc = pthread_mutex_lock(&record.mutex);
    if (rc == EOWNERDEAD) pthread_mutex_consistent(&record.mutex);
    return rc == 0 || rc == EOWNERDEAD ? "locked" : "lock failed " + std::to_string(rc);
  }
  if (command == "unlock") return pthread_mutex_unlock(&record.mutex) == 0 ? "unlocked" : "unlock failed";
  if (command == "clear") {
    __atomic_store_n(&record.magic, 0u, __ATOMIC_RELEASE);
    return "cleared";
  }
  if (command == "restore") {
    __atomic_store_n(&record.magic, Zav::platform::kRecordMagic, __ATOMIC_RELEASE);
    return "restored";
  }
  if (command == "waiters") {
    // Reads glibc's lock word without taking the mutex, so asking does not disturb who holds it or
    // waits.
    const int word = __atomic_load_n(&record.mutex.__data.__lock, __ATOMIC_RELAXED);
    return (static_cast<unsigned>(word) & FUTEX_WAITERS) != 0 ? "waiters 1" : "waiters 0";
  }
  if (command == "try") {
    const int rc = pthread_mutex_trylock(&record.mutex);
    if (rc != 0 && rc != EOWNERDEAD) return "busy";
    if (rc == EOWNERDEAD) pthread_mutex_consistent(&record.mutex);
    pthread_mutex_unlock(&record.mutex);
    return "free";
  }
  if (command == "take-seat" || command == "lock-state") {
    // As a multi-object wait's look does, through the same calls: seated
    // first, then (for "lock-state") holding the state lock.
    if (seat == Zav::platform::kNoSeat) seat = Zav::platform::TakeLookerSeat(record);
    // `seat` is still kNoSeat here, so the next such command tries again. A "lock-state" after
    // "take-seat" uses the seat already held.
    if (seat == Zav::platform::kNoSeat) return "no seat";
    if (command == "take-seat") return "seated";
    return Zav::platform::LockRecordState(record, Zav::platform::Deadline::Never()) ? "state locked"
                                                                                    : "state lock failed";
  }
  if (command == "unlock-state") {
    Zav::platform::UnlockRecordState(record);
    // The seat is left only after the lock is released, and `seat` is reset so that a later
    // command takes a new one.
    Zav::platform::LeaveLookerSeat(record, std::exchange(seat, Zav::platform::kNoSeat));
    return "state unlocked";
  }
  if (command == "lookers") {
    return "lookers " + std::to_string(record.lookers.load(std::memory_order_seq_cst));
  }
  if (command.rfind("forge-lookers ", 0) == 0) {
    // 14 is the length of "forge-lookers " with its blank. The store replaces the whole mask, this
    // peer's own bit included.
    record.lookers.store(std::stoull(command.substr(14)), std::memory_order_seq_cst);
    return "forged";
  }
  if (command == "try-state") {
    const int rc = pthread_mutex_trylock(&record.state_lock);
    if (rc != 0 && rc != EOWNERDEAD) return "state busy";
    if (rc == EOWNERDEAD) pthread_mutex_consistent(&record.state_lock);
    pthread_mutex_unlock(&record.state_lock);
    // `rc` still tells how the lock was had: a dead owner is reported once, and the next
    // "try-state" finds the lock consistent.
    return rc == 0 ? "state free" : "state owner died";
  }
  return "unknown command";
}

}  // namespace

// The record of the named object args[0], mapped on its own.
ZAV_TEST_HELPER(object_record_writer) {
  const int fd = ::open(Zav::platform::ObjectPath(args.at(0)).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return 1;
  // MAP_SHARED makes the peer's writes reach the other processes that map the object; the mapping
  // outlives the descriptor closed next.
  void* page = ::mmap(nullptr, sizeof(ObjectRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (page == MAP_FAILED) return 1;
  for (;;) {
    const std::string command = zav_test::HelperHear();
    // An empty line ends the peer without unlocking anything it still holds.
    if (command.empty()) return 0;
    zav_test::HelperSay(Work(*static_cast<ObjectRecord*>(page), command));
  }
}

namespace zav_test {

ObjectRecordWriter::ObjectRecordWriter(const std::string& name) : process_("object_record_writer", {name}) {}

void ObjectRecordWriter::Kill() { process_.Kill(); }

pid_t ObjectRecordWriter::Pid() const { return process_.Pid(); }

std::string ObjectRecordWriter::Ask(const std::string& command) {
  process_.Send(command);
  return process_.ReadLine().value_or("<no reply>");
}

bool ObjectRecordWriter::AwaitSleeper(int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(timeout_ms));
  for (;;) {
    // Asks at least once, even with no time given. There is no sleep between asks; the round trip
    // to the peer paces them.
    const std::string seen = Ask("waiters");
    if (seen == "waiters 1") return true;
    if (seen == "<no reply>" || std::chrono::steady_clock::now() >= end) return false;
  }
}

}  // namespace zav_test
