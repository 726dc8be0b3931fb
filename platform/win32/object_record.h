// The record of one mutex, semaphore, event or file mapping as every process
// that has it open sees it: the first page of the object's file in /dev/shm
// (or process memory for an unnamed synchronisation object). Only processes
// built from this code read it, so it holds native atomics and a robust
// process-shared pthread mutex; `magic` tells a complete record of this
// layout from anything else.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "platform/win32/kernel_object.h"

namespace Zav::platform {

// "ZKO" and the layout version.
inline constexpr std::uint32_t kRecordMagic = 0x5A4B4F04u;

// How many multi-object waits can look at one object at a time: each holds
// a seat of its own while it looks (record_state_lock.h).
inline constexpr int kLookerSeats = 64;

struct ObjectRecord {
  std::uint32_t magic;      // kRecordMagic once the record is complete
  std::uint32_t kind;       // ObjectKind
  std::uint64_t data_size;  // file mapping: its size in bytes as created
  WaitWord word;            // waiters of semaphores, events and multi-object waits
  std::atomic<std::int32_t> count;        // semaphore: current count
  std::int32_t maximum;                   // semaphore: maximum count
  std::atomic<std::uint32_t> signalled;   // event: 1 when set
  std::uint32_t manual_reset;             // event: 1 for manual reset
  pthread_mutex_t mutex;                  // mutex: robust, process-shared, recursive
  // Every kind: robust and process-shared; held while the object becomes
  // signalled and while a multi-object wait chooses its answer
  // (record_state_lock.h).
  pthread_mutex_t state_lock;
  // Every kind: the seats of the multi-object waits about to look at it or
  // looking at it now, bit i for seat i. A signal takes the state lock only
  // while a bit is set.
  std::atomic<std::uint64_t> lookers;
  // Every kind: seat i's robust, process-shared mutex, held by the look in
  // that seat for as long as its bit may be set. Whether a seat's look is
  // alive is told by its mutex (its holder's death makes it EOWNERDEAD),
  // never by the bits, which any process of the record can write.
  pthread_mutex_t looker_seats[kLookerSeats];
};
static_assert(sizeof(ObjectRecord) <= 4096, "the record fits the first page of its file");
static_assert(std::atomic<std::int32_t>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

}  // namespace Zav::platform
