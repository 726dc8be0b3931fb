// What all named objects share: any name is safe and lands in /dev/shm as an
// owner-only file "zav.<uid>.<escaped name>"; one name holds one kind of
// object; and leftovers of a killed process never wedge or leak into a new
// run, while an object someone still holds survives its creator's death; a
// process that ends without closing removes first the names it alone holds.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/object_names.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/platform/win32/kernel_shell.h"
#include "tests/support/unique_name.h"

namespace {

using zav_test::KernelShell;
using zav_test::UniqueName;

std::vector<std::string> ShmEntriesContaining(const std::string& text) {
  std::vector<std::string> found;
  if (DIR* folder = ::opendir("/dev/shm")) {
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name.find(text) != std::string::npos) found.push_back(name);
    }
    ::closedir(folder);
  }
  return found;
}

TEST(ObjectNames, EscapeKeepsLettersDigitsAndUnderscoresOnly) {
  const struct {
    const char* name;
    const char* escaped;
  } cases[] = {
      {"Abc_019", "Abc_019"},
      {"a/b", "a-2Fb"},
      {"a\\b", "a-5Cb"},
      {"Exit Event 7", "Exit-20Event-207"},
      {"..", "-2E-2E"},
      {"a-b", "a-2Db"},  // '-' itself is escaped, so escapes cannot collide
      {"\xE4\x01", "-E4-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.escaped, Zav::platform::EscapeObjectName(c.name)) << c.name;
}

TEST(ObjectNames, PathsAreOneFileNamePerUserAndLongNamesStayDistinct) {
  const std::string prefix = "/dev/shm/zav." + std::to_string(::geteuid()) + ".";
  EXPECT_EQ(prefix + "a-2Fb", Zav::platform::ObjectPath("a/b"));
  const std::string long_a = std::string(250, '/') + "a";
  const std::string long_b = std::string(250, '/') + "b";
  const std::string path_a = Zav::platform::ObjectPath(long_a);
  EXPECT_NE(path_a, Zav::platform::ObjectPath(long_b));
  EXPECT_LE(path_a.size() - std::string("/dev/shm/").size(), 255u);
  EXPECT_EQ(std::string::npos, path_a.find('/', std::string("/dev/shm/").size()));
}

TEST(NamedObjects, AwkwardNamesWorkAcrossProcessesAsOwnerOnlyFiles) {
  const std::string name = UniqueName() + "/a\\b c/../d";
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  ASSERT_NE(nullptr, mapping);
  auto* view = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  view[0] = 9;
  KernelShell peer;
  ASSERT_EQ("handle 1 183", peer.Ask("mapping 4096 " + name));
  ASSERT_EQ("view 1", peer.Ask("view"));
  EXPECT_EQ("byte 9", peer.Ask("read 0"));

  const auto entries = ShmEntriesContaining(Zav::platform::EscapeObjectName(name));
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(0u, entries[0].rfind("zav.", 0));
  EXPECT_NE(std::string::npos, entries[0].find(zav_test::NameMarker()));  // the test sweep's marker
  EXPECT_EQ(Zav::platform::ObjectPath(name), "/dev/shm/" + entries[0]);
  struct stat info {};
  ASSERT_EQ(0, ::stat(("/dev/shm/" + entries[0]).c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

TEST(NamedObjects, ANameHoldsOneKindOfObject) {
  const std::string name = UniqueName();
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(nullptr, event);
  const std::pair<const char*, std::function<HANDLE()>> others[] = {
      {"mutex", [&] { return CreateMutexA(nullptr, FALSE, name.c_str()); }},
      {"semaphore", [&] { return CreateSemaphoreA(nullptr, 0, 1, name.c_str()); }},
      {"mapping",
       [&] { return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str()); }},
      {"open mutex", [&] { return OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()); }},
  };
  for (const auto& [kind, create] : others) {
    SetLastError(0);
    EXPECT_EQ(nullptr, create()) << kind;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError()) << kind;
  }
  CloseHandle(event);
  // Once the event is gone the name is free for another kind.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  EXPECT_NE(nullptr, mutex);
  CloseHandle(mutex);
}

TEST(NamedObjects, LastCloseRemovesTheFile) {
  const std::string name = UniqueName();
  HANDLE first = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
  HANDLE second = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
  const std::string path = Zav::platform::ObjectPath(name);
  CloseHandle(first);
  EXPECT_EQ(0, ::access(path.c_str(), F_OK));
  CloseHandle(second);
  EXPECT_NE(0, ::access(path.c_str(), F_OK));
}

// A killed process that alone held objects leaves files nobody holds; the
// next run must get fresh objects, not its stale state.
TEST(NamedObjects, LeftoversOfAKilledProcessStartAfresh) {
  const std::string base = UniqueName();
  {
    KernelShell mutex_holder, semaphore_holder, event_holder, mapping_holder;
    ASSERT_EQ("handle 1 0", mutex_holder.Ask("mutex 1 " + base + "m"));
    ASSERT_EQ("handle 1 0", semaphore_holder.Ask("semaphore 1 1 " + base + "s"));
    ASSERT_EQ("wait 0", semaphore_holder.Ask("wait 0"));
    ASSERT_EQ("handle 1 0", event_holder.Ask("event 1 1 " + base + "e"));
    ASSERT_EQ("handle 1 0", mapping_holder.Ask("mapping 4096 " + base + "f"));
    ASSERT_EQ("view 1", mapping_holder.Ask("view"));
    ASSERT_EQ("written", mapping_holder.Ask("write 0 77"));
    for (KernelShell* holder : {&mutex_holder, &semaphore_holder, &event_holder, &mapping_holder}) {
      holder->process().Kill();
    }
  }
  ASSERT_EQ(4u, ShmEntriesContaining(base).size());  // the leftovers

  HANDLE mutex = CreateMutexA(nullptr, FALSE, (base + "m").c_str());
  EXPECT_EQ(0u, GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));  // free, not abandoned
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, (base + "s").c_str());
  EXPECT_EQ(0u, GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(semaphore, 0));
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, (base + "e").c_str());
  EXPECT_EQ(0u, GetLastError());
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event, 0));
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, (base + "f").c_str());
  EXPECT_EQ(0u, GetLastError());
  auto* view = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(0, view[0]);

  ReleaseMutex(mutex);
  UnmapViewOfFile(view);
  for (HANDLE handle : {mutex, semaphore, event, mapping}) CloseHandle(handle);
  EXPECT_TRUE(ShmEntriesContaining(base).empty());
}

TEST(NamedObjects, ObjectStillHeldSurvivesItsCreatorsDeath) {
  const std::string name = UniqueName();
  HANDLE event = nullptr;
  {
    KernelShell creator;
    ASSERT_EQ("handle 1 0", creator.Ask("event 1 1 " + name));
    event = OpenEventA(SYNCHRONIZE, FALSE, name.c_str());
    ASSERT_NE(nullptr, event);
    creator.process().Kill();
  }
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));  // still the creator's set event
  HANDLE again = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  CloseHandle(again);
  CloseHandle(event);
}

// A process that cannot reach its own orderly end (its connection to the
// X server lost) releases its names first: those it alone holds go, even
// when it holds one twice; one another process holds stays, with its state.
TEST(NamedObjects, AnEndWithoutClosingRemovesTheNamesNoOtherProcessHolds) {
  const std::string own = UniqueName("own");
  const std::string shared = UniqueName("shared");
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, shared.c_str());
  ASSERT_NE(nullptr, mapping);
  KernelShell ending;
  ASSERT_EQ("handle 1 0", ending.Ask("event 1 0 " + own));
  ASSERT_EQ("handle 1 183", ending.Ask("event 1 0 " + own));  // a second hold in the same process
  ASSERT_EQ("handle 1 183", ending.Ask("mapping 4096 " + shared));
  ASSERT_EQ("view 1", ending.Ask("view"));
  ASSERT_EQ("written", ending.Ask("write 0 42"));

  EXPECT_EQ("end 1", ending.Ask("end"));
  EXPECT_EQ(std::vector<std::string>{}, ShmEntriesContaining(Zav::platform::EscapeObjectName(own)));
  EXPECT_EQ(0, ::access(Zav::platform::ObjectPath(shared).c_str(), F_OK));
  ending.process().Kill();

  // The mapping another process holds is the same object still.
  HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, shared.c_str());
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  auto* view = static_cast<unsigned char*>(MapViewOfFile(again, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(42, view[0]);
  UnmapViewOfFile(view);
  CloseHandle(again);
  CloseHandle(mapping);
  EXPECT_NE(0, ::access(Zav::platform::ObjectPath(shared).c_str(), F_OK));
}

}  // namespace
