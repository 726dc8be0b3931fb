// Named shared-memory segments between real processes: nothing for size 0,
// one creator whose size and contents every later opener sees, fresh
// segments after the last close, and the failure texts. The view's address
// is private: the bytes are read and written through the segment's accesses,
// by offset, and a place past the view is refused.
#include "foundation/ipc/shared_memory_segment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/object_names.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

namespace {

using zav_test::UniqueName;

// `count` bytes of the segment from `offset` on, read through its access.
std::vector<unsigned char> BytesOf(const Zav::SharedMemorySegment& segment, std::size_t offset, std::size_t count) {
  std::vector<unsigned char> bytes(count, 0xEE);
  EXPECT_TRUE(segment.Access().CopyOut(bytes.data(), offset, count));
  return bytes;
}

bool ObjectFileExists(const std::string& name) {
  return std::unique_ptr<FILE, int (*)(FILE*)>(std::fopen(Zav::platform::ObjectPath(name).c_str(), "r"), std::fclose)
             .get() != nullptr;
}

// Creates or opens segment args[0] of args[1] bytes whose initial contents
// are args[1] bytes of value args[2]; reports byte 0 and the size it sees,
// then holds the segment until told to go.
ZAV_TEST_HELPER(segment_holder) {
  const std::uint64_t size = std::stoull(args.at(1));
  std::vector<unsigned char> contents(size, static_cast<unsigned char>(std::stoi(args.at(2))));
  Zav::SharedMemorySegment segment(args.at(0), size, contents.data());
  zav_test::HelperSay("byte " + std::to_string(BytesOf(segment, 0, 1)[0]) + " size " +
                      std::to_string(segment.GetSize()));
  zav_test::HelperHear();
  return 0;
}

TEST(SharedMemorySegment, SizeZeroCreatesAndMapsNothing) {
  const std::string name = UniqueName();
  {
    Zav::SharedMemorySegment segment(name, 0, "ignored");
    EXPECT_EQ(0u, segment.GetSize());
    EXPECT_EQ(0u, segment.Access().Bytes()) << "a byte of no view can be reached";
    EXPECT_FALSE(ObjectFileExists(name));
    EXPECT_FALSE(ObjectFileExists(name + "CTOR_MUX"));  // taken and given back
  }
  Zav::SharedMemorySegment later(name, 64, nullptr);  // the name was never used
  EXPECT_EQ(4096u, later.GetSize());
}

TEST(SharedMemorySegment, NewSegmentGetsItsInitialContentsOrZeros) {
  const std::array<unsigned char, 6> contents{1, 2, 3, 4, 5, 6};
  Zav::SharedMemorySegment with(UniqueName(), contents.size(), contents.data());
  EXPECT_EQ(std::vector<unsigned char>(contents.begin(), contents.end()), BytesOf(with, 0, contents.size()));
  Zav::SharedMemorySegment without(UniqueName(), 5000, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(5000, 0), BytesOf(without, 0, 5000));
  EXPECT_EQ(8192u, without.GetSize());  // whole pages
}

TEST(SharedMemorySegment, SecondCreatorSeesTheFirstOnesSizeAndContents) {
  const std::string name = UniqueName();
  zav_test::HelperProcess first("segment_holder", {name, "20000", "7"});
  ASSERT_EQ("byte 7 size 20480", first.ReadLine().value_or(""));
  const std::array<unsigned char, 4> mine{9, 9, 9, 9};
  Zav::SharedMemorySegment second(name, mine.size(), mine.data());
  EXPECT_EQ(7, BytesOf(second, 0, 1)[0]);
  EXPECT_EQ(7, BytesOf(second, 19999, 1)[0]);
  EXPECT_EQ(20480u, second.GetSize());
  first.Send("go");
  EXPECT_EQ(0, first.Wait());
}

TEST(SharedMemorySegment, LaterOpenersNeverOverwriteTheFirstCreatorsContents) {
  const std::string name = UniqueName();
  const std::array<unsigned char, 8> mine{42, 1, 1, 1, 1, 1, 1, 1};
  Zav::SharedMemorySegment first(name, mine.size(), mine.data());
  const unsigned char later = 43;
  ASSERT_TRUE(first.Access().CopyIn(1, &later, 1));  // written after creation
  zav_test::HelperProcess second("segment_holder", {name, "8", "5"});
  EXPECT_EQ("byte 42 size 4096", second.ReadLine().value_or(""));
  second.Send("go");
  EXPECT_EQ(0, second.Wait());
  EXPECT_EQ(43, BytesOf(first, 1, 1)[0]);
}

TEST(SharedMemorySegment, RacingCreatorsAgreeOnOneCreator) {
  const std::string name = UniqueName();
  std::vector<std::unique_ptr<zav_test::HelperProcess>> racers;
  for (int i = 1; i <= 4; ++i) {
    racers.push_back(std::make_unique<zav_test::HelperProcess>("segment_holder",
                                                                zav_test::HelperArgs{name, std::to_string(100 * i), std::to_string(i)}));
  }
  std::string seen;
  for (auto& racer : racers) {
    const std::string line = racer->ReadLine().value_or("none");
    if (seen.empty()) seen = line;
    EXPECT_EQ(seen, line);
  }
  for (auto& racer : racers) racer->Send("go");
}

TEST(SharedMemorySegment, LastCloseDestroysTheSegment) {
  const std::string name = UniqueName();
  {
    Zav::SharedMemorySegment segment(name, 16, nullptr);
    ASSERT_TRUE(segment.Access().Fill(0, 1, 1));
  }
  Zav::SharedMemorySegment again(name, 16, nullptr);
  EXPECT_EQ(0, BytesOf(again, 0, 1)[0]);
}

TEST(SharedMemorySegment, FailureNamesTheSegmentAndReleasesTheCreationMutex) {
  const std::string name = UniqueName();
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());  // the name is taken
  try {
    Zav::SharedMemorySegment segment(name, 16, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ("Could not create shared memory: " + name, std::string(error.what()));
  }
  // Another process can take the creation mutex at once.
  HANDLE creation = CreateMutexA(nullptr, FALSE, (name + "CTOR_MUX").c_str());
  EXPECT_EQ(0u, GetLastError());  // nobody held it open any more
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(creation, 0));
  ReleaseMutex(creation);
  CloseHandle(creation);
  CloseHandle(event);

  try {
    Zav::SharedMemorySegment huge(UniqueName(), std::uint64_t{1} << 50, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& error) {
    EXPECT_EQ(0u, std::string(error.what()).rfind("Could not create shared memory: ", 0));
  }
}

}  // namespace

// ---- The one copy rule: a copy is whole only when no repair touched its view --

namespace {

// Cuts the file of segment `name` to nothing, as a peer would.
void ShrinkToNothing(const std::string& name) {
  const std::string path = Zav::platform::ObjectPath(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(0, ::ftruncate(fd, 0)) << path;
  ::close(fd);
}

constexpr std::size_t kCopySize = 3 * 4096;

}  // namespace

// Another thread's access copies the first half, the shrink is met on this
// thread, then the other thread copies the rest: zeros without a fault of
// its own, and its copy must not pass for whole.
TEST(SharedAccess, ACopyDuringWhichAnotherThreadMetTheShrinkIsNotWhole) {
  const std::string name = zav_test::UniqueName();
  const std::vector<unsigned char> filled(kCopySize, 0x5A);
  Zav::SharedMemorySegment segment(name, kCopySize, filled.data());
  std::vector<unsigned char> copy(kCopySize);
  std::atomic<int> step{0};
  bool whole = true;
  bool first_whole = false;
  std::thread other([&] {
    const Zav::SharedAccess access = segment.Access();
    first_whole = access.CopyOut(copy.data(), 0, kCopySize / 2);
    step = 1;
    while (step.load() != 2) std::this_thread::yield();
    whole = access.CopyOut(copy.data() + kCopySize / 2, kCopySize / 2, kCopySize / 2);
  });
  while (step.load() != 1) std::this_thread::yield();
  ShrinkToNothing(name);
  unsigned char byte = 1;
  EXPECT_FALSE(segment.Access().CopyOut(&byte, kCopySize - 1, 1));
  EXPECT_EQ(1, byte) << "the zero of a refused copy was handed over";
  step = 2;
  other.join();
  EXPECT_TRUE(first_whole);
  EXPECT_EQ(0x5A, copy.front());
  EXPECT_EQ(0, copy.back()) << "a refused copy reached the caller's memory";
  EXPECT_FALSE(whole) << "a half-zero copy was taken for whole";
  // The view stays zeros: no later copy of it passes for whole either.
  EXPECT_FALSE(segment.Access().CopyOut(&byte, 0, 1));
}

// A copy inside another access of the same thread (a reader called within a
// writer's copy) hears of a repair met by either, and the refused copy leaves
// the caller's memory as it was: its zeros never reach it.
TEST(SharedAccess, NestedCopiesOfOneThreadAreNotWholeAfterARepair) {
  const std::string name = zav_test::UniqueName();
  const std::vector<unsigned char> filled(kCopySize, 0x5A);
  Zav::SharedMemorySegment segment(name, kCopySize, filled.data());
  std::vector<unsigned char> copy(kCopySize, 0xEE);
  const Zav::SharedAccess outer = segment.Access();
  EXPECT_TRUE(outer.CopyOut(copy.data(), 0, 1));
  EXPECT_EQ(0x5A, copy.front());
  {
    const Zav::SharedAccess inner = segment.Access();
    ShrinkToNothing(name);
    EXPECT_FALSE(inner.CopyOut(copy.data(), 0, kCopySize)) << "a half-zero copy was taken for whole";
  }
  EXPECT_FALSE(outer.Whole());
  EXPECT_EQ(0xEE, copy.back()) << "the zeros of a refused copy were handed over";
}

// Every place an access or the record's words take is checked against the
// view before a byte moves: a place past it (at its end, straddling it, an
// offset whose sum with the size wraps) is refused with std::out_of_range,
// the caller's memory and the view as they were; the last byte and an empty
// copy at the end are reached. An access to no view reaches nothing.
TEST(SharedAccess, APlacePastTheViewIsRefusedBeforeAnyByteMoves) {
  Zav::SharedMemorySegment segment(zav_test::UniqueName(), 100, nullptr);
  Zav::SharedMemorySegment other(zav_test::UniqueName(), 16, nullptr);
  ASSERT_EQ(4096u, segment.GetSize());
  ASSERT_TRUE(segment.Access().Fill(0, 0x11, 4096));
  struct Place {
    std::uint64_t offset;
    std::size_t size;
  };
  const Place past[] = {{4096, 1}, {4095, 2}, {0, 4097}, {~std::uint64_t{0}, 2}, {8, ~std::size_t{0}}};
  for (const Place& place : past) {
    SCOPED_TRACE("offset " + std::to_string(place.offset) + " size " + std::to_string(place.size));
    std::vector<unsigned char> mine(16, 0xEE);
    const Zav::SharedAccess access = segment.Access();
    EXPECT_THROW(static_cast<void>(access.CopyOut(mine.data(), place.offset, place.size)), std::out_of_range);
    EXPECT_EQ(std::vector<unsigned char>(16, 0xEE), mine) << "a refused copy reached the caller's memory";
    EXPECT_THROW(static_cast<void>(access.CopyIn(place.offset, mine.data(), place.size)), std::out_of_range);
    EXPECT_THROW(static_cast<void>(access.Fill(place.offset, 0x77, place.size)), std::out_of_range);
    EXPECT_THROW(static_cast<void>(access.CopyAcross(other.Access(), place.offset, 0, place.size)),
                 std::out_of_range);
    EXPECT_THROW(static_cast<void>(other.Access().CopyAcross(access, 0, place.offset, place.size)),
                 std::out_of_range);
    std::uint16_t value = 7;
    if (place.size == 2) {
      EXPECT_THROW(static_cast<void>(access.ReadValue(value, place.offset)), std::out_of_range);
      EXPECT_THROW(static_cast<void>(access.WriteValue(place.offset, value)), std::out_of_range);
      EXPECT_THROW(static_cast<void>(segment.Words().Load<std::uint16_t>(place.offset)), std::out_of_range);
      EXPECT_THROW(segment.Words().Store<std::uint16_t>(place.offset, value), std::out_of_range);
    }
    EXPECT_EQ(7, value);
  }
  EXPECT_EQ(std::vector<unsigned char>(4096, 0x11), BytesOf(segment, 0, 4096)) << "a refused copy moved a byte";
  EXPECT_EQ(std::vector<unsigned char>(16, 0), BytesOf(other, 0, 16)) << "a refused copy moved a byte";

  const Place inside[] = {{0, 4096}, {4095, 1}, {4096, 0}};
  for (const Place& place : inside) {
    SCOPED_TRACE("offset " + std::to_string(place.offset) + " size " + std::to_string(place.size));
    std::vector<unsigned char> mine(place.size, 0xEE);
    const Zav::SharedAccess access = segment.Access();
    EXPECT_TRUE(access.CopyOut(mine.data(), place.offset, place.size));
    EXPECT_EQ(std::vector<unsigned char>(place.size, 0x11), mine);
    EXPECT_TRUE(access.CopyIn(place.offset, mine.data(), place.size));
    EXPECT_TRUE(access.Fill(place.offset, 0x11, place.size));
  }
  EXPECT_EQ(0x11223344u, (segment.Words().Store<std::uint32_t>(4092, 0x11223344u),
                          segment.Words().Load<std::uint32_t>(4092)));

  // The record's atomic words lie 8-aligned in their view, or are refused.
  EXPECT_THROW(static_cast<void>(segment.Words().LoadAcquire(4)), std::invalid_argument);
  EXPECT_THROW(static_cast<void>(segment.Words().LoadAcquire(4096)), std::out_of_range);
  segment.Words().StoreRelease(8, 0x1122334455667788u);
  EXPECT_TRUE(segment.Words().CompareExchange(8, 0x1122334455667788u, 1));
  EXPECT_FALSE(segment.Words().CompareExchange(8, 0x1122334455667788u, 2));
  EXPECT_EQ(1u, segment.Words().LoadAcquire(8));

  const Zav::SharedAccess none;
  unsigned char byte = 0;
  EXPECT_EQ(0u, none.Bytes());
  EXPECT_TRUE(none.CopyOut(&byte, 0, 0));
  EXPECT_THROW(static_cast<void>(none.CopyOut(&byte, 0, 1)), std::out_of_range);
}
