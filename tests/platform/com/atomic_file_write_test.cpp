// The atomic file replacement behind every save: the target gets the whole new
// content or stays as it was, keeps its permissions, and no temporary file is
// left behind.
#include "platform/com/atomic_file_write.h"

#include "tests/platform/mfc/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

std::size_t EntriesIn(const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(AtomicFileWriteTest, CreatesAndReplacesWholeFiles) {
  zav_test::TempFolder folder;
  ASSERT_EQ(S_OK, Zav::com::WriteFileAtomically(folder.Path("a.xml"), "first, longer content"));
  EXPECT_EQ("first, longer content", folder.Read("a.xml"));
  ASSERT_EQ(S_OK, Zav::com::WriteFileAtomically(folder.Path("a.xml"), "second"));
  EXPECT_EQ("second", folder.Read("a.xml")) << "an old tail survived the replacement";
  EXPECT_EQ(1u, EntriesIn(folder.Path(""))) << "a temporary file was left behind";
}

TEST(AtomicFileWriteTest, KeepsThePermissionsOfTheFileItReplaces) {
  zav_test::TempFolder folder;
  folder.Write("a.xml", "old");
  ASSERT_EQ(0, ::chmod(folder.Path("a.xml").c_str(), 0640));
  ASSERT_EQ(S_OK, Zav::com::WriteFileAtomically(folder.Path("a.xml"), "new"));
  struct stat status {};
  ASSERT_EQ(0, ::stat(folder.Path("a.xml").c_str(), &status));
  EXPECT_EQ(0640u, status.st_mode & 07777);
}

TEST(AtomicFileWriteTest, AMissingFolderFailsWithoutLeftovers) {
  zav_test::TempFolder folder;
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND),
            Zav::com::WriteFileAtomically(folder.Path("missing/a.xml"), "x"));
  EXPECT_EQ(0u, EntriesIn(folder.Path("")));
}

TEST(AtomicFileWriteTest, AFailedRenameLeavesTheTargetAndNoTemporary) {
  zav_test::TempFolder folder;
  // A non-empty folder in the target's place cannot be renamed over.
  std::filesystem::create_directory(folder.Path("a.xml"));
  folder.Write("a.xml/inside", "kept");
  EXPECT_TRUE(FAILED(Zav::com::WriteFileAtomically(folder.Path("a.xml"), "x")));
  EXPECT_EQ("kept", folder.Read("a.xml/inside"));
  EXPECT_EQ(1u, EntriesIn(folder.Path("")));
}

}  // namespace
