// Reading and changing the reader count and the holder record in place,
// word by word through the record's SharedWords.
#include "foundation/ipc/reader_count_record.h"

#include <algorithm>
#include <bit>

#include "platform/win32/process_identity.h"
#include "platform/win32/threads.h"

namespace Zav {
namespace {

static_assert(std::endian::native == std::endian::little, "the record is little-endian in place");

constexpr std::size_t kSlotPid = 0;
constexpr std::size_t kSlotHolds = 4;
constexpr std::size_t kSlotStamp = 8;

std::size_t SlotAt(int slot) { return ReaderCountRecord::kSlotsOffset + ReaderCountRecord::kSlotSize * slot; }

// A slot's claim of holds as far as it is believed: none below 1, and no
// more than one process can hold.
std::int32_t Claim(std::int32_t holds) {
  return std::clamp<std::int32_t>(holds, 0, ReaderCountRecord::kMostHoldsOfOneProcess);
}

std::uint32_t PidOf(std::uint64_t word) { return static_cast<std::uint32_t>(word); }
std::uint64_t GenerationOf(std::uint64_t word) { return word >> 32; }
std::uint64_t WriterWord(std::uint32_t pid, std::uint64_t generation) { return (generation << 32) | pid; }

}  // namespace

std::array<unsigned char, ReaderCountRecord::kSize> ReaderCountRecord::InitialContents() {
  std::array<unsigned char, kSize> contents{};
  SharedWords::OfOwnMemory(contents.data(), contents.size()).Store<std::uint32_t>(kMarkerOffset, kMarker);
  return contents;
}

ReaderCountRecord::ReaderCountRecord(SharedWords words)
    : words_(words),
      tracks_holders_(words_.Bytes() >= kSize && words_.Load<std::uint32_t>(kMarkerOffset) == kMarker),
      own_pid_(GetCurrentProcessId()),
      own_stamp_(tracks_holders_ ? Zav::platform::CurrentProcessStartStamp() : 0) {}

std::int32_t ReaderCountRecord::Count() const { return words_.Load<std::int32_t>(kCountOffset); }

void ReaderCountRecord::SetCount(std::int32_t count) { words_.Store<std::int32_t>(kCountOffset, count); }

int ReaderCountRecord::OwnSlot(bool allocate) {
  const std::uint32_t pid = own_pid_;
  const std::uint64_t stamp = own_stamp_;
  auto is_mine = [&](int slot) {
    return words_.Load<std::uint32_t>(SlotAt(slot) + kSlotPid) == pid &&
           words_.Load<std::uint64_t>(SlotAt(slot) + kSlotStamp) == stamp &&
           words_.Load<std::int32_t>(SlotAt(slot) + kSlotHolds) > 0;
  };
  if (own_slot_ >= 0 && is_mine(own_slot_)) return own_slot_;
  // The slot this process used last, free again but still labelled ours:
  // taking it again is as good as the first free one and spares the search.
  // (Slots change only under the count mutex, which the caller holds.)
  if (allocate && own_slot_ >= 0 && words_.Load<std::uint32_t>(SlotAt(own_slot_) + kSlotPid) == pid &&
      words_.Load<std::uint64_t>(SlotAt(own_slot_) + kSlotStamp) == stamp &&
      words_.Load<std::int32_t>(SlotAt(own_slot_) + kSlotHolds) == 0) {
    return own_slot_;
  }
  for (int slot = 0; slot < static_cast<int>(kSlotCount); ++slot) {
    if (is_mine(slot)) return own_slot_ = slot;
  }
  if (!allocate) return -1;
  for (int slot = 0; slot < static_cast<int>(kSlotCount); ++slot) {
    if (words_.Load<std::int32_t>(SlotAt(slot) + kSlotHolds) > 0) continue;
    words_.Store<std::uint64_t>(SlotAt(slot) + kSlotStamp, stamp);
    words_.Store<std::uint32_t>(SlotAt(slot) + kSlotPid, pid);
    return own_slot_ = slot;
  }
  return -1;
}

// The count changes before the slot on the way in and after it on the way
// out, so a process killed in between leaves a hold the record does not
// claim (it stays, safely) and never a claimed hold the count lacks (whose
// repair would let a writer in beside a live reader).
void ReaderCountRecord::AddOwnHold() {
  if (!tracks_holders_) return;
  const int slot = OwnSlot(true);
  if (slot < 0) return;
  const std::size_t at = SlotAt(slot) + kSlotHolds;
  const std::int32_t holds = words_.Load<std::int32_t>(at);
  if (holds >= kMostHoldsOfOneProcess) return;  // counted, not recorded
  words_.Store<std::int32_t>(at, holds + 1);
}

void ReaderCountRecord::RemoveOwnHold() {
  if (!tracks_holders_) return;
  const int slot = OwnSlot(false);
  if (slot < 0) return;
  const std::size_t at = SlotAt(slot) + kSlotHolds;
  words_.Store<std::int32_t>(at, words_.Load<std::int32_t>(at) - 1);
}

std::int32_t ReaderCountRecord::RemoveDeadReaders() {
  const std::int32_t before = Count();
  if (!tracks_holders_) return before;
  std::int32_t count = before;
  for (int slot = 0; slot < static_cast<int>(kSlotCount); ++slot) {
    const std::int32_t holds = words_.Load<std::int32_t>(SlotAt(slot) + kSlotHolds);
    if (holds <= 0) continue;
    const std::uint32_t pid = words_.Load<std::uint32_t>(SlotAt(slot) + kSlotPid);
    const std::uint64_t stamp = words_.Load<std::uint64_t>(SlotAt(slot) + kSlotStamp);
    if (Zav::platform::IsProcessRunning(pid, stamp)) continue;
    const std::int32_t claim = Claim(holds);
    count = claim < count ? count - claim : 0;
    words_.Store<std::int32_t>(SlotAt(slot) + kSlotHolds, 0);
  }
  SetCount(count);
  return before;
}

std::int32_t ReaderCountRecord::LiveHolds() const {
  if (!tracks_holders_) return 0;
  // 62 slots of at most kMostHoldsOfOneProcess each: no overflow.
  std::int32_t live = 0;
  for (int slot = 0; slot < static_cast<int>(kSlotCount); ++slot) {
    const std::int32_t holds = Claim(words_.Load<std::int32_t>(SlotAt(slot) + kSlotHolds));
    if (holds == 0) continue;
    const std::uint32_t pid = words_.Load<std::uint32_t>(SlotAt(slot) + kSlotPid);
    const std::uint64_t stamp = words_.Load<std::uint64_t>(SlotAt(slot) + kSlotStamp);
    if (Zav::platform::IsProcessRunning(pid, stamp)) live += holds;
  }
  return live;
}

void ReaderCountRecord::RecountLiveHolds() {
  if (!tracks_holders_) return;
  RemoveDeadReaders();
  SetCount(LiveHolds());
}

void ReaderCountRecord::ClearReaders() {
  SetCount(0);
  if (!tracks_holders_) return;
  for (int slot = 0; slot < static_cast<int>(kSlotCount); ++slot) {
    words_.Store<std::int32_t>(SlotAt(slot) + kSlotHolds, 0);
  }
}

std::vector<std::uint32_t> ReaderCountRecord::RecordedReaders() const {
  std::vector<std::uint32_t> readers;
  if (!tracks_holders_) return readers;
  for (int slot = 0; slot < static_cast<int>(kSlotCount); ++slot) {
    if (words_.Load<std::int32_t>(SlotAt(slot) + kSlotHolds) <= 0) continue;
    const std::uint32_t pid = words_.Load<std::uint32_t>(SlotAt(slot) + kSlotPid);
    if (pid != 0 && std::find(readers.begin(), readers.end(), pid) == readers.end()) readers.push_back(pid);
  }
  return readers;
}

std::vector<std::uint32_t> ReaderCountRecord::LiveReaders() const {
  std::vector<std::uint32_t> readers;
  if (!tracks_holders_) return readers;
  for (int slot = 0; slot < static_cast<int>(kSlotCount); ++slot) {
    if (Claim(words_.Load<std::int32_t>(SlotAt(slot) + kSlotHolds)) == 0) continue;
    const std::uint32_t pid = words_.Load<std::uint32_t>(SlotAt(slot) + kSlotPid);
    const std::uint64_t stamp = words_.Load<std::uint64_t>(SlotAt(slot) + kSlotStamp);
    if (pid == 0 || std::find(readers.begin(), readers.end(), pid) != readers.end()) continue;
    if (Zav::platform::IsProcessRunning(pid, stamp)) readers.push_back(pid);
  }
  return readers;
}

std::uint64_t ReaderCountRecord::LoadWriterWord() const {
  // The word is 8-aligned in the page-aligned view.
  return words_.LoadAcquire(kWriterWordOffset);
}

bool ReaderCountRecord::ExchangeWriterWord(std::uint64_t expected, std::uint64_t desired) {
  return words_.CompareExchange(kWriterWordOffset, expected, desired);
}

void ReaderCountRecord::RecordOwnWriter() {
  if (!tracks_holders_) return;
  words_.Store<std::uint64_t>(kWriterStampOffset, own_stamp_);
  const std::uint64_t word = LoadWriterWord();
  // Nobody else changes the word while this process holds the semaphore (the
  // repairs change only a word that names a writer, and compare it first),
  // so a plain store does.
  words_.StoreRelease(kWriterWordOffset, WriterWord(own_pid_, GenerationOf(word) + 1));
}

bool ReaderCountRecord::ClearOwnWriter() {
  if (!tracks_holders_) return true;
  const std::uint64_t word = LoadWriterWord();
  if (PidOf(word) != own_pid_) return false;
  // As in RecordOwnWriter: the writer holds the semaphore and its lock's
  // turnstile, which every repair that clears the word holds too, so no
  // process of the protocol changes the word meanwhile and a plain store
  // does. (A peer outside it may write anything here at any time; the word
  // decides nothing.)
  words_.StoreRelease(kWriterWordOffset, WriterWord(0, GenerationOf(word)));
  return true;
}

void ReaderCountRecord::ClearWriter() {
  if (!tracks_holders_) return;
  std::uint64_t word = LoadWriterWord();
  while (PidOf(word) != 0 && !ExchangeWriterWord(word, WriterWord(0, GenerationOf(word)))) {
    word = LoadWriterWord();
  }
}

std::vector<std::uint32_t> ReaderCountRecord::RecordedHolders() const {
  std::vector<std::uint32_t> holders;
  if (!tracks_holders_) return holders;
  // The word is anyone's to write: it names the holder only while the process
  // it names runs with the start stamp recorded beside it (a writer stores the
  // stamp before the word). A dead id there must not hide the readers that
  // do hold the lock.
  const std::uint32_t writer = PidOf(LoadWriterWord());
  const std::uint64_t stamp = words_.Load<std::uint64_t>(kWriterStampOffset);
  if (writer != 0 && Zav::platform::IsProcessRunning(writer, stamp)) {
    holders.push_back(writer);
    return holders;
  }
  // Only the readers the repairs count: a slot of a process that is gone
  // (or an id a peer wrote with no such process behind it) holds nothing.
  return LiveReaders();
}

}  // namespace Zav
