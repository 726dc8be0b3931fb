// The shared record of a named reader/writer lock: the reader count every
// process agrees on (a little-endian int32 at offset 0, the whole format of
// the original segment) and, behind it, who holds the lock, so that a
// process that dies holding it can be noticed and its hold given back.
//
// Layout (little-endian, 1016 bytes; only used when the marker is present):
//   0  int32   reader count
//   4  uint32  marker "ZRW1" (0x3157525A): the holder record follows
//   8  uint64  writer word: process id of the exclusive holder (low half, 0:
//              none) and a generation bumped by every writer (high half), so
//              that a stale repair can never match a newer holder
//  16  uint64  start stamp of the exclusive holder's process
//  24  62 reader slots of 16 bytes: uint32 process id, int32 shared holds of
//      that process (at most kMostHoldsOfOneProcess), uint64 its start
//      stamp; a slot with 0 holds is free
// The count and the slots change only under the lock's count mutex; the
// writer word is changed by compare-and-swap, because a repair clears it
// without that mutex. The writer word names the holder for messages only:
// any peer can write it, so no exclusion is decided on it. The count and
// the slots can be written by any peer too: a repair that would free the
// lock decides on the holds of live processes on record (LiveHolds), and
// takes no slot's claim for more than one process can hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ipc/shared_access.h"

namespace Zav {

class ReaderCountRecord {
 public:
  static constexpr std::size_t kCountOffset = 0;
  static constexpr std::size_t kMarkerOffset = 4;
  static constexpr std::size_t kWriterWordOffset = 8;
  static constexpr std::size_t kWriterStampOffset = 16;
  static constexpr std::size_t kSlotsOffset = 24;
  static constexpr std::size_t kSlotSize = 16;
  static constexpr std::size_t kSlotCount = 62;
  static constexpr std::size_t kSize = kSlotsOffset + kSlotSize * kSlotCount;
  static constexpr std::uint32_t kMarker = 0x3157525Au;
  static_assert(kSize == 1016, "the holder record's documented size");
  // The most shared holds one process records in its slot: more than any
  // process of the suite keeps at once (each is a LockShared not yet given
  // back). Holds past it are counted but not recorded, so that they are
  // never repaired away; a slot that claims more was written by someone
  // outside the protocol and counts for this many.
  static constexpr std::int32_t kMostHoldsOfOneProcess = 4096;

  // The contents a new record starts with: count 0 and the marker.
  static std::array<unsigned char, kSize> InitialContents();

  // The record in `words` (the segment's view, SharedMemorySegment::Words);
  // the holder part is used only when they hold a whole record that carries
  // the marker (a segment made by a peer that knows only the count has none).
  explicit ReaderCountRecord(SharedWords words);
  // The same over `view_size` bytes at `view` in memory of this process.
  ReaderCountRecord(void* view, std::uint64_t view_size)
      : ReaderCountRecord(SharedWords::OfOwnMemory(view, view_size)) {}

  bool TracksHolders() const { return tracks_holders_; }

  std::int32_t Count() const;
  void SetCount(std::int32_t count);

  // ---- Shared holders (call under the count mutex) ----
  // One more (or one fewer) shared hold of the calling process. Without a
  // free slot, or past kMostHoldsOfOneProcess, the hold goes unrecorded and
  // cannot be repaired.
  void AddOwnHold();
  void RemoveOwnHold();
  // Takes the holds of processes that no longer run out of their slots and
  // out of the count, each slot's claim bounded by kMostHoldsOfOneProcess.
  // Returns the count before; the count afterwards is Count().
  std::int32_t RemoveDeadReaders();
  // The shared holds the slots of running processes record, each slot's
  // claim bounded by kMostHoldsOfOneProcess; changes nothing. A count below
  // it was written by someone outside the protocol: a live reader holds the
  // lock whatever the count says.
  std::int32_t LiveHolds() const;
  // Sets the count to the holds the slots of running processes record (and
  // frees the slots of the others): after a holder of the count mutex died
  // between changing the count and its slot. Nothing without the record.
  void RecountLiveHolds();
  // Sets the count and every reader slot's holds to 0: when no reader can
  // hold the lock (the writer semaphore says so) whatever the record says.
  void ClearReaders();
  // The process ids of the reader slots that record holds, each once.
  std::vector<std::uint32_t> RecordedReaders() const;
  // Those of them whose holds LiveHolds counts: slots of running processes
  // (by id and start stamp) that claim at least one hold, each id once.
  std::vector<std::uint32_t> LiveReaders() const;

  // ---- Exclusive holder ----
  // Records the calling process as the exclusive holder (call when the
  // writer semaphore has just been taken).
  void RecordOwnWriter();
  // Clears the calling process's record before it gives the semaphore back.
  // False when it was not there any more (a peer wrote the word); the
  // semaphore is the caller's to give back either way.
  bool ClearOwnWriter();
  // Clears whatever writer is recorded (the caller knows it is dead).
  void ClearWriter();

  // ---- Who holds the lock, for messages ----
  // The process ids the record names as holders, each field read once: the
  // exclusive holder when one is recorded and still runs with the start
  // stamp recorded beside it, else the live readers (LiveReaders). Empty
  // without the record. Another process can write any id here (the record
  // proves nothing), so the answer is only ever reported.
  std::vector<std::uint32_t> RecordedHolders() const;

 private:
  std::uint64_t LoadWriterWord() const;
  bool ExchangeWriterWord(std::uint64_t expected, std::uint64_t desired);
  int OwnSlot(bool allocate);

  SharedWords words_;
  bool tracks_holders_;
  std::uint32_t own_pid_;    // this process, as the slots and the writer word name it
  std::uint64_t own_stamp_;
  int own_slot_ = -1;  // cached; checked against the slot's identity before use
};

}  // namespace Zav
