// CFile: open failures with their causes, data operations and 64-bit
// positions, truncation only after the share check, the backslash path form,
// status and the read-only attribute, removing and renaming, and share modes
// between two opens of this process and between two processes.
#include "platform/mfc/file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/win32/last_error.h"
#include "tests/platform/mfc/expect_exception.h"
#include "tests/platform/mfc/temp_folder.h"
#include "tests/support/helper_process.h"

namespace {

using zav_test::CauseOf;
using zav_test::TempFolder;

// Reads while letting others read and write, so a refusal in these tests does not come from this
// open's own share mode.
constexpr UINT kReadDenyNone = CFile::modeRead | CFile::shareDenyNone;

// Each failure must be reported alike in three places: the exception's cause, its OS error and
// GetLastError. A missing file in an existing folder is told apart from a missing folder, even
// when creating. The 3u row names a file that exists, so its failure comes from the flags and not
// from the path.
TEST(CFileOpen, FailuresCarryCauseOsErrorAndName) {
  TempFolder folder;
  folder.Write("present", "x");
  ::mkdir(folder.Path("sub").c_str(), 0755);
  struct Case {
    std::string path;
    UINT flags;
    int cause;
    LONG os_error;
  } cases[] = {
      {folder.WindowsPath("missing.bin"), kReadDenyNone, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
      {folder.WindowsPath("nofolder\\x.bin"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath,
       ERROR_PATH_NOT_FOUND},
      {folder.WindowsPath("sub"), kReadDenyNone, CFileException::accessDenied, ERROR_ACCESS_DENIED},
      {folder.WindowsPath("present"), 3u, CFileException::genericException, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error)) << c.path;
    EXPECT_EQ(c.cause, error.m_cause) << c.path;
    EXPECT_EQ(c.os_error, error.m_lOsError) << c.path;
    EXPECT_EQ(static_cast<DWORD>(c.os_error), GetLastError()) << c.path;
    EXPECT_STREQ(c.path.c_str(), error.m_strFileName);
    // A failed Open leaves the object without a handle, so there is nothing to close when it is
    // destroyed.
    EXPECT_EQ(CFile::hFileNull, file.m_hFile);
  }
  const std::string missing = folder.WindowsPath("missing.bin");
  try {
    // The constructor has no error argument to fill, so it reports the same failure by throwing.
    CFile file(missing.c_str(), CFile::modeRead);
    ADD_FAILURE() << "opened a missing file";
  } catch (CFileException* e) {
    EXPECT_EQ(CFileException::fileNotFound, e->m_cause);
    char text[300];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    EXPECT_NE(nullptr, std::strstr(text, missing.c_str())) << text;
    // The exception arrives as a pointer that the catcher owns, so it has to be deleted here,
    // after its last use.
    e->Delete();
  }
}

// Follows one file position through each call: writing 11 bytes leaves it at 11, and seeking -5
// from the end gives 11 - 5 = 6, where "world" starts.
TEST(CFileData, ReadWriteSeekAndLength) {
  TempFolder folder;
  const std::string path = folder.WindowsPath("data.bin");
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  EXPECT_STREQ(path.c_str(), file.GetFilePath());
  EXPECT_STREQ("data.bin", file.GetFileName());
  EXPECT_STREQ("data", file.GetFileTitle());
  file.Write("hello world", 11);
  EXPECT_EQ(11u, file.GetPosition());
  EXPECT_EQ(6u, file.Seek(-5, CFile::end));
  // The zero fill terminates the text: Read stores five bytes and adds no terminator, yet the
  // buffer is compared as a string.
  char buffer[16] = {};
  EXPECT_EQ(5u, file.Read(buffer, sizeof buffer));  // a short read at the end
  EXPECT_STREQ("world", buffer);
  EXPECT_EQ(0u, file.Read(buffer, 4));
  EXPECT_EQ(CFileException::badSeek, CauseOf<CFileException>([&] { file.Seek(-1, CFile::begin); }));
  EXPECT_EQ(11u, file.GetPosition());  // unchanged by the failed seek

  // Positions beyond 4 GB: the file is sparse.
  const ULONGLONG far = 5ull << 30;
  // 5 << 30 is 5368709120, which does not fit in 32 bits; cut to 32 bits it would become
  // 1073741824, so a narrowed length or position shows up in the checks below.
  file.SetLength(far + 3);
  EXPECT_EQ(far + 3, file.GetLength());
  EXPECT_EQ(far + 3, file.GetPosition());  // SetLength moves the position
  EXPECT_EQ(far, file.Seek(static_cast<LONGLONG>(far), CFile::begin));
  file.SetLength(4);
  // Needed because SetLength has moved the position to the new end, 4; reading from there would
  // return 0 bytes.
  file.SeekToBegin();
  EXPECT_EQ(4u, file.Read(buffer, sizeof buffer));
  file.Close();
  EXPECT_TRUE(file.GetFilePath().IsEmpty());
  EXPECT_EQ("hell", folder.Read("data.bin"));
}

// Each open sits in its own block, so the file is closed before its content is read back. Opening
// alone decides the result, since neither block writes anything.
TEST(CFileData, CreateTruncatesUnlessNoTruncate) {
  TempFolder folder;
  folder.Write("f", "123456");
  const std::string path = folder.Path("f");
  { CFile keep(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite); }
  EXPECT_EQ("123456", folder.Read("f"));
  { CFile empty(path.c_str(), CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ("", folder.Read("f"));
}

// Both files stay open together, which works only because each denies the other nothing. The
// refusals therefore come from the access mode each was opened with, not from sharing.
TEST(CFileData, WrongDirectionIsAccessDenied) {
  TempFolder folder;
  folder.Write("f", "abc");
  CFile reader(folder.Path("f").c_str(), kReadDenyNone);
  EXPECT_EQ(CFileException::accessDenied, CauseOf<CFileException>([&] { reader.Write("x", 1); }));
  CFile writer(folder.Path("f").c_str(), CFile::modeWrite | CFile::shareDenyNone);
  char byte = 0;
  EXPECT_EQ(CFileException::accessDenied, CauseOf<CFileException>([&] { writer.Read(&byte, 1); }));
}

// Changes the attribute by a round trip: GetStatus fills the structure, one field is altered and
// SetStatus writes it all back. The result is checked with stat, so an error made alike in both
// CFile calls can't hide.
TEST(CFileStatus, ReadOnlyAttributeIsTheOwnersWritePermission) {
  TempFolder folder;
  folder.Write("f", "12345");
  const std::string path = folder.WindowsPath("f");
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
  EXPECT_EQ(5u, status.m_size);
  EXPECT_EQ(0, status.m_attribute & CFile::readOnly);
  EXPECT_STREQ(path.c_str(), status.m_szFullName);

  status.m_attribute |= CFile::readOnly;
  status.m_mtime = CTime(1000000000);
  CFile::SetStatus(path.c_str(), status);
  struct stat info;
  ASSERT_EQ(0, ::stat(folder.Path("f").c_str(), &info));
  EXPECT_EQ(0u, info.st_mode & S_IWUSR);
  EXPECT_EQ(1000000000, info.st_mtime);

  // As on Windows, a read-only file refuses writing and removal, even to root.
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(path.c_str(), CFile::modeReadWrite, &error));
  EXPECT_EQ(CFileException::accessDenied, error.m_cause);
  EXPECT_EQ(CFileException::accessDenied, CauseOf<CFileException>([&] { CFile::Remove(path.c_str()); }));
  // Reading is still allowed, and the object whose Open has just failed can be used again.
  EXPECT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  // The file must be closed before the removal below, since an open file refuses it with a sharing
  // violation.
  file.Close();

  // Removal succeeds only once the attribute is cleared again; status still holds the other values
  // from before.
  status.m_attribute &= ~CFile::readOnly;
  CFile::SetStatus(path.c_str(), status);
  CFile::Remove(path.c_str());
  EXPECT_FALSE(CFile::GetStatus(path.c_str(), status));
}

// Rename doesn't replace an existing target: with "b" present it is refused and "a" keeps its
// name. A missing source is reported as not found, even though the target "a" exists.
TEST(CFileWhole, RenameAndRemoveRefusals) {
  TempFolder folder;
  folder.Write("a", "A");
  folder.Write("b", "B");
  const std::string a = folder.WindowsPath("a");
  const std::string b = folder.WindowsPath("b");
  const std::string c = folder.WindowsPath("c");
  EXPECT_EQ(CFileException::accessDenied, CauseOf<CFileException>([&] { CFile::Rename(a.c_str(), b.c_str()); }));
  EXPECT_EQ(CFileException::fileNotFound, CauseOf<CFileException>([&] { CFile::Rename(c.c_str(), a.c_str()); }));
  EXPECT_EQ(CFileException::fileNotFound, CauseOf<CFileException>([&] { CFile::Remove(c.c_str()); }));
  {
    // Even an open that denies nothing blocks removing and renaming. The block ends the hold,
    // which is why the same rename succeeds right after it.
    CFile open(a.c_str(), kReadDenyNone);
    EXPECT_EQ(CFileException::sharingViolation, CauseOf<CFileException>([&] { CFile::Remove(a.c_str()); }));
    EXPECT_EQ(CFileException::sharingViolation,
              CauseOf<CFileException>([&] { CFile::Rename(a.c_str(), c.c_str()); }));
  }
  CFile::Rename(a.c_str(), c.c_str());
  EXPECT_EQ("A", folder.Read("c"));
  CFile::Remove(c.c_str());
  EXPECT_EQ(CFileException::accessDenied,
            CauseOf<CFileException>([&] { CFile::Remove(folder.WindowsPath("").c_str()); }));
}

// Whether a second open with `second` flags succeeds while the first holds
// the file with `first` flags.
struct ShareCase {
  UINT first;
  UINT second;
  bool allowed;
};

// A second open succeeds only if each side's share mode permits the other's access, so the check
// runs both ways. In the third row the first open denies the writing the second wants; in the
// fourth the second denies the writing the first already has. Two writers that both deny reading
// get along, as neither reads. The shareCompat row refuses even a reader that denies nothing.
const ShareCase kShareCases[] = {
    {CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true},
    {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true},
    {CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false},
    {CFile::modeWrite | CFile::shareDenyNone, CFile::modeRead | CFile::shareDenyWrite, false},
    {CFile::modeRead | CFile::shareDenyRead, CFile::modeRead | CFile::shareDenyNone, false},
    {CFile::modeWrite | CFile::shareDenyRead, CFile::modeWrite | CFile::shareDenyRead, true},
    {CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
    {CFile::modeRead | CFile::shareCompat, CFile::modeRead | CFile::shareDenyNone, false},
    {CFile::modeRead | CFile::shareDenyNone, CFile::modeRead | CFile::shareExclusive, false},
    {CFile::modeWrite | CFile::shareDenyNone, CFile::modeWrite | CFile::shareDenyNone, true},
};

// Two opens in one process must conflict just as two processes do. Locks owned by a process would
// not show this, as they don't conflict with that process's own.
TEST(CFileShare, BetweenTwoOpensOfOneProcess) {
  TempFolder folder;
  folder.Write("f", "x");
  const std::string path = folder.Path("f");
  for (const ShareCase& c : kShareCases) {
    // Both files are destroyed at the end of each pass, so one row's share modes can't affect the
    // next.
    CFile first(path.c_str(), c.first);
    CFile second;
    CFileException error;
    const BOOL opened = second.Open(path.c_str(), c.second, &error);
    EXPECT_EQ(c.allowed, opened != FALSE) << std::hex << c.first << " then " << c.second;
    if (!opened) {
      EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
    }
  }
}

// The create flags would empty the file if the open went through. The holder denies writing, so
// the open must fail with the content intact, which means the share check has to come before the
// truncation.
TEST(CFileShare, CreateDoesNotTruncateAFileItMayNotOpen) {
  TempFolder folder;
  folder.Write("f", "keep me");
  const std::string path = folder.Path("f");
  CFile holder(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
  CFile writer;
  EXPECT_FALSE(writer.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone));
  EXPECT_EQ("keep me", folder.Read("f"));
}

// Runs in the child process: args holds the path and the open flags as decimal text. It reports
// the result as one line and, on success, keeps the file open until it hears from the parent;
// returning then destroys the CFile and closes it.
ZAV_TEST_HELPER(hold_file_open) {
  CFile file;
  CFileException error;
  if (!file.Open(args.at(0).c_str(), static_cast<UINT>(std::stoul(args.at(1))), &error)) {
    zav_test::HelperSay("failed " + std::to_string(error.m_cause));
    return 1;
  }
  zav_test::HelperSay("opened");
  zav_test::HelperHear();  // hold until the test is done
  return 0;
}

// Runs the same table with the first open held by a helper process, started anew for each row.
TEST(CFileShare, BetweenTwoProcesses) {
  TempFolder folder;
  folder.Write("f", "x");
  const std::string path = folder.Path("f");
  for (const ShareCase& c : kShareCases) {
    zav_test::HelperProcess helper("hold_file_open", {path, std::to_string(c.first)});
    // The second open must wait for this line; tried earlier, it could run before the helper holds
    // the file and wrongly succeed.
    ASSERT_TRUE(helper.WaitForLine("opened"));
    CFile second;
    CFileException error;
    const BOOL opened = second.Open(path.c_str(), c.second, &error);
    EXPECT_EQ(c.allowed, opened != FALSE) << std::hex << c.first << " then " << c.second;
    if (!opened) {
      EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
    }
    // Called whether or not the open succeeded, so it also has to accept a file that was never
    // opened.
    second.Abort();
    helper.Send("done");
    // Waiting for the helper to exit also ensures its hold is gone before the next row opens the
    // same file.
    EXPECT_EQ(0, helper.Wait());
  }
  // Once the holder has ended, its locks are gone.
  CFile after(path.c_str(), CFile::modeRead | CFile::shareExclusive);
}

}  // namespace
