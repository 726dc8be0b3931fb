// Named file mappings between real processes: sharing, create-or-open with
// "already exists", sizes kept by existing mappings, destruction with the last
// close, views that outlive their handle, and the failures callers see.
#include "platform/win32/file_mapping.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/object_names.h"
#include "tests/platform/win32/kernel_shell.h"
#include "tests/support/unique_name.h"

namespace {

using zav_test::KernelShell;
using zav_test::UniqueName;

// A mapping handle and its whole view, released in the right order.
struct Mapping {
  HANDLE handle = nullptr;
  unsigned char* view = nullptr;
  DWORD error = 0;

  // The last error is saved before the view is mapped, since mapping may change it. A name that
  // already exists still gives a valid handle, so error is the only sign of it. Offset 0 with
  // length 0 maps from the start to the end of the mapping, whatever size was asked for here.
  Mapping(const std::string& name, DWORD size) {
    handle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str());
    error = GetLastError();
    if (handle) view = static_cast<unsigned char*>(MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  }
  // A copy would unmap the same view and close the same handle a second time.
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  // Both the view and the handle keep the mapping alive, so both must go before the name can be
  // created afresh. Either may be null when the constructor failed half way.
  ~Mapping() {
    if (view) UnmapViewOfFile(view);
    if (handle) CloseHandle(handle);
  }
};

bool AllBytesAre(const unsigned char* data, size_t size, unsigned char value) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != value) return false;
  }
  return true;
}

TEST(FileMapping, NewMappingIsZeroFilledAndReportsNoError) {
  SetLastError(ERROR_ALREADY_EXISTS);  // a stale value must not survive the call
  Mapping mapping(UniqueName(), 10000);
  ASSERT_NE(nullptr, mapping.handle);
  // Success must set the last error to 0, as callers tell a new mapping from an existing one by
  // this value alone.
  EXPECT_EQ(0u, mapping.error);
  ASSERT_NE(nullptr, mapping.view);
  EXPECT_TRUE(AllBytesAre(mapping.view, 10000, 0));
}

TEST(FileMapping, TwoProcessesSeeEachOthersWrites) {
  const std::string name = UniqueName();
  Mapping mine(name, 4096);
  ASSERT_NE(nullptr, mine.view);
  KernelShell peer;
  // The last number in the reply is the peer's last error; 183 is ERROR_ALREADY_EXISTS, so the
  // peer has joined this mapping and not made one of its own.
  ASSERT_EQ("handle 1 183", peer.Ask("mapping 4096 " + name));
  ASSERT_EQ("view 1", peer.Ask("view"));

  // Writes are checked in both directions. Ask returns with the peer's reply, so the byte at 4000
  // is written before it is read here.
  mine.view[10] = 42;
  EXPECT_EQ("byte 42", peer.Ask("read 10"));
  ASSERT_EQ("written", peer.Ask("write 4000 7"));
  EXPECT_EQ(7, mine.view[4000]);
}

TEST(FileMapping, SecondCreatorSeesTheFirstOnesSizeAndContents) {
  const std::string name = UniqueName();
  KernelShell first;
  ASSERT_EQ("handle 1 0", first.Ask("mapping 200000 " + name));
  ASSERT_EQ("view 1", first.Ask("view"));
  ASSERT_EQ("written", first.Ask("write 150000 99"));

  // The 100 bytes asked for are ignored because the mapping exists with 200000, which is why
  // reading index 150000 below stays inside the view.
  Mapping second(name, 100);
  ASSERT_NE(nullptr, second.view);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), second.error);
  EXPECT_EQ(99, second.view[150000]);  // the view covers the first creator's size
  void* whole = MapViewOfFile(second.handle, FILE_MAP_READ, 0, 0, 200000);
  EXPECT_NE(nullptr, whole);
  if (whole) UnmapViewOfFile(whole);
  // The limit is the exact size, not the end of the last page: 200000 bytes take 49 pages of 4096,
  // or 200704 bytes, yet 200001 is refused.
  EXPECT_EQ(nullptr, MapViewOfFile(second.handle, FILE_MAP_READ, 0, 0, 200001));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST(FileMapping, LastCloseDestroysSoTheNextCreateStartsAfresh) {
  const std::string name = UniqueName();
  {
    Mapping mapping(name, 4096);
    ASSERT_NE(nullptr, mapping.view);
    // Filling with a nonzero byte makes any content left over from this mapping show in the zero
    // check after the scope has released it.
    std::memset(mapping.view, 0xAB, 4096);
  }
  Mapping again(name, 4096);
  ASSERT_NE(nullptr, again.view);
  EXPECT_EQ(0u, again.error);
  EXPECT_TRUE(AllBytesAre(again.view, 4096, 0));
}

TEST(FileMapping, AnotherProcessClosingLastDestroysIt) {
  const std::string name = UniqueName();
  {
    KernelShell peer;
    ASSERT_EQ("handle 1 0", peer.Ask("mapping 4096 " + name));
    ASSERT_EQ("view 1", peer.Ask("view"));
    ASSERT_EQ("written", peer.Ask("write 0 5"));
    ASSERT_EQ("closed", peer.Ask("close"));
    peer.Send("exit");
    // The peer has closed its mapping and ended before the name is created again, so no other
    // process can still hold it.
    EXPECT_EQ(0, peer.process().Wait());
  }
  Mapping mine(name, 4096);
  ASSERT_NE(nullptr, mine.view);
  EXPECT_EQ(0u, mine.error);
  EXPECT_EQ(0, mine.view[0]);
}

TEST(FileMapping, ViewKeepsTheMappingAliveAfterItsHandleCloses) {
  const std::string name = UniqueName();
  HANDLE handle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  auto* view = static_cast<unsigned char*>(MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(CloseHandle(handle));
  // The handle is already closed, so the view alone carries the mapping, its name and this byte.
  view[1] = 3;
  {
    // This scope must end before the unmap below, or this second holder would keep the mapping and
    // the last create would report that it already exists.
    Mapping still(name, 4096);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), still.error);
    EXPECT_EQ(3, still.view[1]);
  }
  // The last reference goes here, so the next create of the same name starts a new mapping with
  // error 0.
  ASSERT_TRUE(UnmapViewOfFile(view));
  Mapping fresh(name, 4096);
  EXPECT_EQ(0u, fresh.error);
}

TEST(FileMapping, OpenFindsOnlyExistingMappingsAndHonoursReadOnlyAccess) {
  const std::string name = UniqueName();
  // Opening does not create: the name is free, so the call gives null and ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(nullptr, OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

  Mapping mapping(name, 4096);
  mapping.view[0] = 17;
  HANDLE reader = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(nullptr, reader);
  auto* view = static_cast<const unsigned char*>(MapViewOfFile(reader, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(17, view[0]);
  // Access is fixed when the handle is opened. The mapping itself is writable, but this handle was
  // opened for reading and cannot give a writable view.
  EXPECT_EQ(nullptr, MapViewOfFile(reader, FILE_MAP_WRITE, 0, 0, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  UnmapViewOfFile(view);
  CloseHandle(reader);
}

TEST(FileMapping, ViewAtAnOffsetSeesTheBytesThere) {
  Mapping mapping(UniqueName(), 3 * 65536);
  ASSERT_NE(nullptr, mapping.view);
  mapping.view[65536 + 5] = 8;
  // Offset 65536 lies on the 64 KiB grid that views must start on. Byte 65541 of the mapping is
  // then byte 5 of this view.
  auto* part = static_cast<unsigned char*>(MapViewOfFile(mapping.handle, FILE_MAP_ALL_ACCESS, 0, 65536, 100));
  ASSERT_NE(nullptr, part);
  EXPECT_EQ(8, part[5]);
  UnmapViewOfFile(part);
}

TEST(FileMapping, VirtualQueryGivesAViewsSizeInWholePages) {
  const std::string name = UniqueName();
  Mapping mapping(name, 5000);
  ASSERT_NE(nullptr, mapping.view);
  MEMORY_BASIC_INFORMATION info{};
  ASSERT_EQ(sizeof info, VirtualQuery(mapping.view, &info, sizeof info));
  EXPECT_EQ(mapping.view, info.AllocationBase);
  EXPECT_EQ(mapping.view, info.BaseAddress);
  // 5000 bytes round up to two pages of 4096, so the region is 8192 bytes.
  EXPECT_EQ(8192u, info.RegionSize);
  EXPECT_EQ(static_cast<DWORD>(MEM_MAPPED), info.Type);
  // An address inside a page is rounded down to the page's start: 4097 gives base 4096, and the
  // size counts from there to the end, 8192 - 4096 = 4096.
  ASSERT_EQ(sizeof info, VirtualQuery(mapping.view + 4097, &info, sizeof info));
  EXPECT_EQ(mapping.view + 4096, info.BaseAddress);
  EXPECT_EQ(4096u, info.RegionSize);
  // The first byte past the view belongs to no view, so the query returns 0 bytes and sets an
  // error.
  EXPECT_EQ(0u, VirtualQuery(mapping.view + 8192, &info, sizeof info));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  // The page tail past the size is shared like the rest.
  mapping.view[8191] = 1;
  Mapping again(name, 5000);
  EXPECT_EQ(1, again.view[8191]);
}

TEST(FileMapping, RefusesBadArgumentsWithTheWindowsErrors) {
  Mapping mapping(UniqueName(), 4096);
  ASSERT_NE(nullptr, mapping.handle);
  const std::string name = UniqueName();
  // One character more than MAX_PATH, which is 260.
  const std::string too_long(261, 'n');
  HANDLE handle = mapping.handle;
  const void* not_a_view = &mapping;
  // One refused call: fails returns true when the call reports failure, and error is the last
  // error it must leave. what names the case in a failure message.
  struct Case {
    const char* what;
    std::function<bool()> fails;
    DWORD error;
  };
  // The lambdas refer to the locals above and run only in the loop below, while those still live.
  // The two offset cases differ on purpose: 4096 is inside no 64 KiB step and fails on alignment,
  // while 65536 is on the grid but past the end of a 4096-byte mapping and fails on access.
  const Case cases[] = {
      {"size 0", [&] { return !CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, name.c_str()); },
       ERROR_INVALID_PARAMETER},
      {"unknown protection", [&] { return !CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, 0x40, 0, 4096, name.c_str()); },
       ERROR_INVALID_PARAMETER},
      {"a file instead of the paging file",
       [&] { return !CreateFileMappingA(reinterpret_cast<HANDLE>(8), nullptr, PAGE_READWRITE, 0, 4096, name.c_str()); },
       ERROR_INVALID_HANDLE},
      {"name longer than MAX_PATH",
       [&] { return !CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, too_long.c_str()); },
       ERROR_FILENAME_EXCED_RANGE},
      {"view of no handle", [&] { return !MapViewOfFile(nullptr, FILE_MAP_ALL_ACCESS, 0, 0, 0); }, ERROR_INVALID_HANDLE},
      {"offset off the 64 KiB grid", [&] { return !MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 4096, 0); },
       ERROR_MAPPED_ALIGNMENT},
      {"offset past the end", [&] { return !MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 65536, 0); },
       ERROR_ACCESS_DENIED},
      {"no access asked", [&] { return !MapViewOfFile(handle, 0, 0, 0, 0); }, ERROR_INVALID_PARAMETER},
      {"unmap of no view", [&] { return !UnmapViewOfFile(not_a_view); }, ERROR_INVALID_ADDRESS},
      {"close of a closed handle", [&] { return !CloseHandle(reinterpret_cast<HANDLE>(0x7FFFFFF0)); },
       ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // Cleared so that the error left by the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(c.error, GetLastError()) << c.what;
  }
}

}  // namespace

// Numbered mappings left by processes that were killed go in one sweep below
// the limit; one still held, numbers at or above the limit and names that
// are no plain number stay.
TEST(FileMapping, SweepOfNumberedLeftoversRemovesOnlyUnheldOlderOnes) {
  const std::string name = UniqueName("gen");
  const char* suffixes[] = {"_1", "_2", "_3", "_x", "_10", "_01"};
  std::vector<std::unique_ptr<KernelShell>> shells;
  for (const char* suffix : suffixes) {
    shells.push_back(std::make_unique<KernelShell>());
    ASSERT_EQ("handle 1 0", shells.back()->Ask(std::string("mapping 4096 ") + name + suffix));
  }
  // This process joins "_2" while its shell still runs, so after the kill that mapping has one
  // living holder.
  Mapping held(name + "_2", 4096);
  ASSERT_NE(nullptr, held.view);
  // A killed process closes nothing itself, so the files of its mappings stay behind as leftovers.
  for (auto& shell : shells) shell->process().Kill();

  auto file_exists = [&](const char* suffix) {
    struct stat info {};
    return ::stat(Zav::platform::ObjectPath(name + suffix).c_str(), &info) == 0;
  };
  // The files must be there before the sweep, or their absence afterwards would prove nothing.
  for (const char* suffix : suffixes) ASSERT_TRUE(file_exists(suffix)) << suffix;
  // With the limit 10, "_1" and "_3" go. "_2" is held, "_10" is not below the limit, "_x" is no
  // number, and "_01" has a leading zero and so is not the plain form of 1.
  EXPECT_EQ(2u, Zav::platform::RemoveUnheldNumberedMappings(name + "_", 10));
  EXPECT_FALSE(file_exists("_1"));
  EXPECT_TRUE(file_exists("_2"));
  EXPECT_FALSE(file_exists("_3"));
  EXPECT_TRUE(file_exists("_x"));
  EXPECT_TRUE(file_exists("_10"));
  EXPECT_TRUE(file_exists("_01"));
  // A second sweep with the same limit finds nothing more to take.
  EXPECT_EQ(0u, Zav::platform::RemoveUnheldNumberedMappings(name + "_", 10));
}

// Names too long for a file name live under a hash; the sweep tries the
// numbers just below the limit one by one.
TEST(FileMapping, SweepFindsLeftoversOfHashedLongNames) {
  std::string name = UniqueName("gen");
  // Pads the name to 230 characters before the number is added. The size is compared first because
  // the subtraction is unsigned and would wrap to a huge count for a longer name.
  name += std::string(name.size() < 230 ? 230 - name.size() : 0, 'L');
  {
    KernelShell shell;
    ASSERT_EQ("handle 1 0", shell.Ask("mapping 4096 " + name + "_7"));
    shell.process().Kill();
  }
  struct stat info {};
  // The path is computed from the full name with its number. A hash cannot be turned back into a
  // number, so the sweep has to build the names in the same way.
  const std::string path = Zav::platform::ObjectPath(name + "_7");
  ASSERT_EQ(0, ::stat(path.c_str(), &info));
  // The limit 9 puts 7 among the numbers just below it, which are the ones tried for hashed names.
  EXPECT_EQ(1u, Zav::platform::RemoveUnheldNumberedMappings(name + "_", 9));
  EXPECT_NE(0, ::stat(path.c_str(), &info));
}

// The combined sweep of a buffer's generations takes exactly what the two
// sweeps take one after the other: unheld mappings below their limit and
// unheld suffixed objects below theirs, nothing held, nothing of the other
// kind's name scheme, nothing at or above a limit.
TEST(FileMapping, CombinedSweepRemovesWhatBothSweepsRemove) {
  const std::string name = UniqueName("gen");
  // Mappings and mutexes share the prefix and the numbers, so only the "CTOR_MUX" suffix tells the
  // two kinds apart.
  const char* mappings[] = {"_1", "_2", "_5", "_6"};
  const char* mutexes[] = {"_1CTOR_MUX", "_5CTOR_MUX", "_6CTOR_MUX", "_7CTOR_MUX", "_xCTOR_MUX"};
  std::vector<std::unique_ptr<KernelShell>> shells;
  for (const char* suffix : mappings) {
    shells.push_back(std::make_unique<KernelShell>());
    ASSERT_EQ("handle 1 0", shells.back()->Ask(std::string("mapping 4096 ") + name + suffix));
  }
  for (const char* suffix : mutexes) {
    shells.push_back(std::make_unique<KernelShell>());
    ASSERT_EQ("handle 1 0", shells.back()->Ask(std::string("mutex 0 ") + name + suffix));
  }
  // Held by this process through the kill below, so "_2" survives every sweep in this test
  // although it is below both mapping limits.
  Mapping held(name + "_2", 4096);
  ASSERT_NE(nullptr, held.view);
  for (auto& shell : shells) shell->process().Kill();

  auto file_exists = [&](const std::string& suffix) {
    struct stat info {};
    return ::stat(Zav::platform::ObjectPath(name + suffix).c_str(), &info) == 0;
  };
  // Mappings below 6, mutexes below 7: _1, _5, _1CTOR_MUX, _5CTOR_MUX, _6CTOR_MUX.
  EXPECT_EQ(5u, Zav::platform::RemoveUnheldNumberedMappingsAndObjects(name + "_", 6, 7, "CTOR_MUX"));
  for (const char* gone : {"_1", "_5", "_1CTOR_MUX", "_5CTOR_MUX", "_6CTOR_MUX"}) {
    EXPECT_FALSE(file_exists(gone)) << gone;
  }
  for (const char* kept : {"_2", "_6", "_7CTOR_MUX", "_xCTOR_MUX"}) EXPECT_TRUE(file_exists(kept)) << kept;
  // Repeating the sweep with the same limits must count nothing, so the first one took all it
  // could.
  EXPECT_EQ(0u, Zav::platform::RemoveUnheldNumberedMappingsAndObjects(name + "_", 6, 7, "CTOR_MUX"));
  // Each limit rises by one, which brings in "_6" and "_7CTOR_MUX". "_xCTOR_MUX" has no number and
  // stays out of reach of the sweep, so the test unlinks it itself at the end.
  EXPECT_EQ(2u, Zav::platform::RemoveUnheldNumberedMappingsAndObjects(name + "_", 7, 8, "CTOR_MUX"));
  for (const char* gone : {"_6", "_7CTOR_MUX"}) EXPECT_FALSE(file_exists(gone)) << gone;
  ::unlink(Zav::platform::ObjectPath(name + "_xCTOR_MUX").c_str());
}
