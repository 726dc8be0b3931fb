// Old data-segment generations of a buffer between real processes: a reader
// killed while it still maps an old generation leaves nothing behind in the
// shared-memory folder once every process has closed the buffer, while a live
// reader keeps the generation it maps.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "foundation/ipc/shared_memory_segment.h"
#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "platform/win32/object_names.h"
#include "tests/foundation/ipc/ipc_buffer_test_support.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

namespace {

using ipcbuf_test::Peer;
using Zav::MultiIPCBuffer;

// Looks at the file itself: opening the segment would take part in its
// lifetime (an opener replaces an unheld leftover).
bool GenerationFileExists(const std::string& name, unsigned generation) {
  struct stat info {};
  return ::stat(Zav::platform::ObjectPath(name + "_" + std::to_string(generation)).c_str(), &info) == 0;
}

// Every file in the object folder that belongs to objects named after `name`.
std::vector<std::string> FilesOf(const std::string& name) {
  const std::string path = Zav::platform::ObjectPath(name);
  const std::string prefix = path.substr(path.rfind('/') + 1);
  std::vector<std::string> files;
  if (DIR* dir = ::opendir(Zav::platform::ObjectFolder())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string file = entry->d_name;
      if (file.compare(0, prefix.size(), prefix) == 0) files.push_back(file);
    }
    ::closedir(dir);
  }
  return files;
}

// The writer adds one block under the exclusive lock: the next generation.
void NextGeneration(MultiIPCBuffer& writer) {
  ASSERT_TRUE(writer.LockExclusive(5000));
  writer.AddBlock(static_cast<std::int32_t>(writer.GetGeneration()), 64);
  writer.Unlock();
}

// A reader that maps the buffer's current generation and keeps it mapped.
std::unique_ptr<Peer> ReaderOnCurrentGeneration(const std::string& name, const std::string& generation) {
  auto reader = std::make_unique<Peer>(name);
  EXPECT_EQ("ok", reader->Ask("lock shared 5000"));
  EXPECT_EQ(generation, reader->Ask("generation"));
  EXPECT_EQ("ok", reader->Ask("unlock"));  // the view stays until its next lock
  return reader;
}

TEST(DeadGenerations, AReaderKilledBetweenChangesLeavesNothing) {
  const std::string name = zav_test::UniqueName("buf");
  {
    MultiIPCBuffer writer(name);
    auto reader = ReaderOnCurrentGeneration(name, "1");
    NextGeneration(writer);
    EXPECT_TRUE(GenerationFileExists(name, 1));  // the live reader holds it
    reader->Process().Kill();
    NextGeneration(writer);
    EXPECT_EQ(3u, writer.GetGeneration());
    EXPECT_FALSE(GenerationFileExists(name, 1));
    EXPECT_FALSE(GenerationFileExists(name, 2));
  }
  EXPECT_EQ(std::vector<std::string>{}, FilesOf(name));
}

TEST(DeadGenerations, AReaderKilledAfterTheLastChangeGoesAtTheClose) {
  const std::string name = zav_test::UniqueName("buf");
  {
    MultiIPCBuffer writer(name);
    auto reader = ReaderOnCurrentGeneration(name, "1");
    NextGeneration(writer);
    NextGeneration(writer);
    reader->Process().Kill();
    EXPECT_TRUE(GenerationFileExists(name, 1));  // nobody has looked yet
  }
  EXPECT_EQ(std::vector<std::string>{}, FilesOf(name));
}

TEST(DeadGenerations, AnOpenerSweepsWhatADeadReaderLeft) {
  const std::string name = zav_test::UniqueName("buf");
  MultiIPCBuffer writer(name);
  auto reader = ReaderOnCurrentGeneration(name, "1");
  NextGeneration(writer);
  reader->Process().Kill();
  ASSERT_TRUE(GenerationFileExists(name, 1));
  MultiIPCBuffer opener(name);
  EXPECT_FALSE(GenerationFileExists(name, 1));
  EXPECT_TRUE(GenerationFileExists(name, 2));
}

TEST(DeadGenerations, ALiveReaderKeepsItsGenerationUntilItMovesOn) {
  const std::string name = zav_test::UniqueName("buf");
  MultiIPCBuffer writer(name);
  auto reader = ReaderOnCurrentGeneration(name, "1");
  NextGeneration(writer);
  NextGeneration(writer);
  MultiIPCBuffer another(name);  // opening sweeps, but generation 1 is held
  EXPECT_TRUE(GenerationFileExists(name, 1));
  EXPECT_FALSE(GenerationFileExists(name, 2));
  EXPECT_EQ("ok", reader->Ask("lock shared 5000"));
  EXPECT_EQ("3", reader->Ask("generation"));
  EXPECT_EQ("ok", reader->Ask("unlock"));
  EXPECT_FALSE(GenerationFileExists(name, 1));  // its last user let it go
  EXPECT_TRUE(GenerationFileExists(name, 3));
}

// Holds the creation mutex of args[0] as a process would that is killed while
// it makes or opens that segment.
ZAV_TEST_HELPER(creation_mutex_holder) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, (args.at(0) + Zav::SharedMemorySegment::kCreationMutexSuffix).c_str());
  const bool held = mutex != nullptr && WaitForSingleObject(mutex, 1000) == WAIT_OBJECT_0;
  zav_test::HelperSay(held ? "held" : "not held");
  zav_test::HelperHear();
  return 0;
}

bool CreationMutexFileExists(const std::string& segment) {
  struct stat info {};
  return ::stat(Zav::platform::ObjectPath(segment + Zav::SharedMemorySegment::kCreationMutexSuffix).c_str(), &info) ==
         0;
}

// Leaves the creation mutex of `segment` behind as a killed process does.
void KillWhileCreating(const std::string& segment) {
  zav_test::HelperProcess holder("creation_mutex_holder", {segment});
  ASSERT_TRUE(holder.WaitForLine("held"));
  holder.Kill();
  ASSERT_TRUE(CreationMutexFileExists(segment));
}

TEST(DeadGenerations, CreationMutexesOfKilledProcessesGoWithTheGenerationSweep) {
  const std::string name = zav_test::UniqueName("buf");
  {
    MultiIPCBuffer writer(name);
    KillWhileCreating(name + "_1");
    KillWhileCreating(name + "_2");
    NextGeneration(writer);  // generation 2: the sweep takes generation 1's
    EXPECT_FALSE(CreationMutexFileExists(name + "_1"));
    KillWhileCreating(name + "_2");
    KillWhileCreating(name + "_12");  // a number that is not a generation yet stays
    NextGeneration(writer);
    EXPECT_FALSE(CreationMutexFileExists(name + "_2"));
    EXPECT_TRUE(CreationMutexFileExists(name + "_12"));
  }
  // At the close the current generation's goes too; _12 was never one.
  EXPECT_EQ(std::vector<std::string>{Zav::platform::ObjectPath(name + "_12CTOR_MUX").substr(
                Zav::platform::ObjectPath(name).rfind('/') + 1)},
            FilesOf(name));
  ::unlink(Zav::platform::ObjectPath(name + "_12CTOR_MUX").c_str());
}

}  // namespace
