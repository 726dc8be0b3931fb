// The log's file on the disk: where the log folder lies whatever the length
// of the local application-data folder, the links, other users' folders and
// files that are no regular files the log refuses (a named pipe without
// waiting for a reader), and the writes that fail on a full disk or over the
// file size limit, each told once on standard error (again once writing has
// worked in between, or the log was started again).
#include "foundation/log/log.h"
#include "foundation/log/log_clock.h"
#include "foundation/log/log_folder.h"

#include "tests/foundation/files/temp_folder.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/unique_name.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kLine = "02/07/2021 10:00:01 ->  ERROR  : ";

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLog::SetClock([](bool) { return CZAVTime(2021, 7, 2, 10, 0, 1.0); });
    QLog::SetProgramName("prog");
  }
  void TearDown() override {
    QLog::Init(0, 0, 0, static_cast<const char*>(nullptr), false, 0, true, true);
    QLog::Close();
    QLog::SetProgramName("");
    QLog::SetClock({});
  }

  // Opens `path` for appending, logs `text` as an error and closes the log;
  // what that told on standard error.
  static std::string LogOnce(const std::string& path, const std::string& text) {
    ::testing::internal::CaptureStderr();
    QLog::Init(2, QLog::kModeFile, 0, path.c_str(), true, 0, true, true);
    QLog::LogPrintf(QLog::Error, "%s", text.c_str());
    QLog::Close();
    return ::testing::internal::GetCapturedStderr();
  }

  zav_test::ScopedEnvironment saved_{"LOCALAPPDATA", "XDG_DATA_HOME"};
  zav_test::TempFolder temp_;
};

// A folder of `length` characters below `top`, in levels of at most 200.
std::string FolderOfLength(const std::string& top, std::size_t length) {
  std::string folder = top;
  std::size_t left = length - top.size();
  while (left > 201) {
    const std::size_t level = left - 201 == 1 ? 199 : 200;  // never a last level of no name
    folder += "/" + std::string(level, 'a');
    left -= level + 1;
  }
  if (left > 1) folder += "/" + std::string(left - 1, 'a');
  return folder;
}

// Appends filler lines to the file up to a multiple of 4 KiB, so that the
// next write needs a page of the file system of its own.
void PadToPage(const std::string& path) {
  const std::size_t size = zav_test::ReadText(path).size();
  const std::size_t pad = (4096 - size % 4096) % 4096;
  std::ofstream(path, std::ios::app | std::ios::binary) << std::string(pad, '\n');
}

// Newlines as the two characters \n, so that a text fits on one line.
std::string OnOneLine(const std::string& text) {
  std::string line;
  for (const char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  return line;
}

// What the process writes on standard error from its making to Text(),
// taken through a pipe: a file would be held to the file size limit too.
class StandardErrorPipe {
 public:
  StandardErrorPipe() {
    std::fflush(stderr);
    saved_ = ::dup(2);
    if (::pipe2(pipe_, O_CLOEXEC) == 0) ::dup2(pipe_[1], 2);
  }
  ~StandardErrorPipe() { Text(); }
  StandardErrorPipe(const StandardErrorPipe&) = delete;
  StandardErrorPipe& operator=(const StandardErrorPipe&) = delete;

  std::string Text() {
    std::string text;
    if (saved_ < 0) return text;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
    if (pipe_[1] < 0) return text;
    ::close(pipe_[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_[0], buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_[0]);
    return text;
  }

 private:
  int saved_ = -1;
  int pipe_[2] = {-1, -1};
};

// The log of a process of its own, driven line by line, so that what a
// step does to the process (a limit on the size of the files it writes, an
// open that waits) stays there. Commands: "open PATH" (appending), "log
// TEXT" (an error), "close", "limit PATH" (the files may not grow past the
// size of PATH now), "unlimit". Each is answered with "told:" and what it
// wrote on standard error, on one line. SIGXFSZ is ignored, so that a write
// over the limit fails with EFBIG instead of ending the process.
ZAV_TEST_HELPER(log_steps) {
  QLog::SetClock([](bool) { return CZAVTime(2021, 7, 2, 10, 0, 1.0); });
  QLog::SetProgramName("prog");
  std::signal(SIGXFSZ, SIG_IGN);
  for (std::string command = zav_test::HelperHear(); !command.empty(); command = zav_test::HelperHear()) {
    const std::string word = command.substr(0, command.find(' '));
    const std::string rest = command.size() > word.size() ? command.substr(word.size() + 1) : std::string();
    StandardErrorPipe told;
    if (word == "open") {
      QLog::Init(2, QLog::kModeFile, 0, rest.c_str(), true, 0, true, true);
    } else if (word == "log") {
      QLog::LogPrintf(QLog::Error, "%s", rest.c_str());
    } else if (word == "close") {
      QLog::Close();
    } else if (word == "limit" || word == "unlimit") {
      struct rlimit limit {};
      struct stat info {};
      if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || (word == "limit" && ::stat(rest.c_str(), &info) != 0)) {
        return 2;
      }
      limit.rlim_cur = word == "limit" ? static_cast<rlim_t>(info.st_size) : limit.rlim_max;
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    } else {
      return 3;
    }
    zav_test::HelperSay("told:" + OnOneLine(told.Text()));
  }
  return 0;
}

struct Step {
  std::string command;
  std::string told;  // on standard error
};

// Runs the steps in a log_steps helper: each must be answered in time (an
// open that waits is not) with what it should tell.
void ExpectSteps(const std::vector<Step>& steps) {
  zav_test::HelperProcess helper("log_steps");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    helper.Send(step.command);
    const std::optional<std::string> answer = helper.ReadLine();
    ASSERT_TRUE(answer.has_value()) << "no answer in time";
    EXPECT_EQ("told:" + OnOneLine(step.told), *answer);
  }
  helper.Send("");
  EXPECT_EQ(0, helper.Wait());
}

TEST_F(LogFileTest, TheLocalFolderIsTakenWhateverItsLengthBelowPathMax) {
  // The path's length decides: below PATH_MAX the local folder, else the
  // user's data folder, told on standard error; never the working folder.
  const std::string file = "/ZAV/Logs/prog.log";
  const std::string data = temp_.str() + "/data";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  const struct {
    std::size_t length;  // of LOCALAPPDATA
    bool taken;
  } cases[] = {{300, true}, {PATH_MAX - 1 - 18, true}, {PATH_MAX - 18, false}, {4936, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string local = FolderOfLength(temp_.str(), c.length);
    ::setenv("LOCALAPPDATA", local.c_str(), 1);
    ::testing::internal::CaptureStderr();
    const std::string path = QLog::LocalLogPath("prog.log", "prog");
    const std::string told = ::testing::internal::GetCapturedStderr();
    if (c.taken) {
      EXPECT_EQ(local + file, path);
      EXPECT_EQ("", told);
    } else {
      EXPECT_EQ(data + file, path);
      EXPECT_EQ("prog: the local application-data folder gives no log path of fewer than " +
                    std::to_string(PATH_MAX) + " characters; the log goes to " + data + file + "\n",
                told);
    }
  }
  // A 300-character folder is made and written.
  const std::string local = FolderOfLength(temp_.str() + "/long", 300);
  ::setenv("LOCALAPPDATA", local.c_str(), 1);
  EXPECT_EQ("", LogOnce(QLog::LocalLogPath("prog.log", "prog"), "in the long folder"));
  EXPECT_NE(std::string::npos, zav_test::ReadText(local + file).find("in the long folder"));
}

TEST_F(LogFileTest, LinkedFoldersAndOtherUsersFoldersAreRefused) {
  const std::string target = temp_.MakeFolder("target").string();
  struct Case {
    const char* what;
    std::string path;
    std::string told;
  };
  const std::string linked_folder = temp_.str() + "/b";
  ASSERT_EQ(0, ::symlink(target.c_str(), linked_folder.c_str()));
  // Another user's folder: one handed to nobody, or the root folder when the
  // test may not hand folders over.
  std::string foreign = temp_.MakeFolder("c").string();
  if (::geteuid() != 0 || ::chown(foreign.c_str(), 65534, 65534) != 0) foreign = "/";
  // A name of its own each time: the log tells a path's failure once for
  // the process's life, while it keeps failing.
  const std::string foreign_path = (foreign == "/" ? "" : foreign) + "/" + zav_test::UniqueName("log") + ".log";
  const Case cases[] = {
      {"the folder a link", linked_folder + "/run.log", "prog: the log folder " + linked_folder + " is a symbolic link\n"},
      {"another user's folder", foreign_path, "prog: the log folder " + foreign + " belongs to another user\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.told, LogOnce(c.path, "nowhere"));
  }
  EXPECT_TRUE(boost::filesystem::is_empty(target));
  EXPECT_FALSE(boost::filesystem::exists(foreign_path));
}

// A log file the user keeps as a link (to a synced folder, say) stays one:
// the lines are appended where it leads, and what was there is kept.
TEST_F(LogFileTest, TheUsersLinkToTheUsersFileIsAppendedToAndStays) {
  const std::string elsewhere = temp_.Write("elsewhere/kept.log", "kept\n").string();
  temp_.Write("logs/beside.log", "beside\n");
  const std::string logs = temp_.str() + "/logs";
  struct Case {
    const char* what;
    const char* text;  // the link's; "@" stands for the file elsewhere
    std::string lands;
  };
  const Case cases[] = {
      {"absolute link to another folder", "@", elsewhere},
      {"relative link to another folder", "../elsewhere/kept.log", elsewhere},
      {"relative link in the folder", "beside.log", logs + "/beside.log"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string(c.text) == "@" ? elsewhere : c.text;
    const std::string link = logs + "/run" + std::to_string(++n) + ".log";
    ASSERT_EQ(0, ::symlink(text.c_str(), link.c_str()));
    const std::string before = zav_test::ReadText(c.lands);
    EXPECT_EQ("", LogOnce(link, c.what));
    const std::string after = zav_test::ReadText(c.lands);
    EXPECT_EQ(0u, after.rfind(before, 0)) << "what was there is kept";
    EXPECT_NE(std::string::npos, after.find(std::string(kLine) + c.what + "\n", before.size())) << after;
    EXPECT_EQ(text, boost::filesystem::read_symlink(link).string()) << "the link stays";
  }
  // A log started afresh (not appended) empties the file the link leads to.
  ::testing::internal::CaptureStderr();
  QLog::Init(2, QLog::kModeFile, 0, (logs + "/run1.log").c_str(), false, 0, true, true);
  QLog::LogPrintf(QLog::Error, "%s", "afresh");
  QLog::Close();
  EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
  const std::string afresh = zav_test::ReadText(elsewhere);
  EXPECT_EQ(std::string::npos, afresh.find("kept")) << afresh;
  EXPECT_NE(std::string::npos, afresh.find(std::string(kLine) + "afresh\n")) << afresh;
  EXPECT_TRUE(boost::filesystem::is_symlink(logs + "/run1.log"));
}

// A link that cannot be followed to a regular file of the user's is refused
// and said, and nothing is made or changed where it leads.
TEST_F(LogFileTest, ALinkThatLeadsNowhereOrToAnythingButTheUsersFileIsRefused) {
  const std::string logs = temp_.MakeFolder("logs").string();
  const std::string pipe = logs + "/pipe";
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
  struct Case {
    const char* what;
    std::string text;
    std::string why;
  };
  const Case cases[] = {
      {"dangling", temp_.str() + "/gone/x.log",
       "the symbolic link leads to " + temp_.str() + "/gone/x.log, which does not exist"},
      {"dangling relative", "missing.log", "the symbolic link leads to " + logs + "/missing.log, which does not exist"},
      {"itself", "loop.log", "its symbolic links lead round in a loop"},
      {"a named pipe", "pipe", "the symbolic link leads to " + logs + "/pipe: the file is a named pipe"},
      {"a folder", temp_.str(), "the symbolic link leads to " + temp_.str() + ": the file is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string link = logs + "/" + (c.text == "loop.log" ? std::string("loop.log") : zav_test::UniqueName("run") + ".log");
    ASSERT_EQ(0, ::symlink(c.text.c_str(), link.c_str()));
    EXPECT_EQ("prog: cannot write the log file " + link + ": " + c.why + "\n", LogOnce(link, "nowhere"));
    EXPECT_EQ(c.text, boost::filesystem::read_symlink(link).string());
  }
  EXPECT_FALSE(boost::filesystem::exists(temp_.str() + "/gone"));
  EXPECT_FALSE(boost::filesystem::exists(logs + "/missing.log"));
}

// Only the user (or the administrator) can have made a link of the user's:
// a link of another user, on the way or at the log's name, and a link to
// another user's file are refused, the file left as it was.
TEST_F(LogFileTest, LinksAndFilesOfAnotherUserAreRefused) {
  const std::string logs = temp_.MakeFolder("logs").string();
  const std::string own = temp_.Write("own.log", "own\n").string();
  const std::string theirs = temp_.Write("theirs.log", "theirs\n").string();
  const std::string their_link = logs + "/their.log";
  const std::string via_theirs = logs + "/via.log";
  const std::string to_theirs = logs + "/to.log";
  ASSERT_EQ(0, ::symlink(own.c_str(), their_link.c_str()));
  ASSERT_EQ(0, ::symlink("their.log", via_theirs.c_str()));
  ASSERT_EQ(0, ::symlink(theirs.c_str(), to_theirs.c_str()));
  if (::lchown(their_link.c_str(), 65534, 65534) != 0 || ::chown(theirs.c_str(), 65534, 65534) != 0) {
    ASSERT_EQ(EPERM, errno) << "only the right to give a file away may be missing";
    GTEST_SKIP() << "this user cannot give a link or a file to another user";
  }
  EXPECT_EQ("prog: cannot write the log file " + their_link + ": the file is a symbolic link of another user\n",
            LogOnce(their_link, "nowhere"));
  EXPECT_EQ("prog: cannot write the log file " + via_theirs + ": the file is a symbolic link of another user\n",
            LogOnce(via_theirs, "nowhere"));
  EXPECT_EQ("prog: cannot write the log file " + to_theirs + ": the symbolic link leads to " + theirs +
                ", which belongs to another user\n",
            LogOnce(to_theirs, "nowhere"));
  EXPECT_EQ("own\n", zav_test::ReadText(own));
  EXPECT_EQ("theirs\n", zav_test::ReadText(theirs));
}

// A file system of 64 KiB mounted on a folder of the test, unmounted at the
// end; Mounted() is false when the test may not mount one.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
    mounted_ = ::mount("zav-log-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
    error_ = errno;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  int Error() const { return error_; }
  // Fills what is left with a file of its own; true once a write met ENOSPC.
  bool Fill() const {
    const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    int error = 0;
    while (error == 0) {
      if (::write(fd, block.data(), block.size()) < 0) error = errno;
    }
    ::close(fd);
    return error == ENOSPC;
  }
  void Free() const { ::unlink((folder_ + "/filler").c_str()); }

 private:
  std::string folder_;
  bool mounted_ = false;
  int error_ = 0;
};

TEST_F(LogFileTest, AFailingWriteIsToldOncePerFileAndAgainAfterItWorked) {
  const std::string folder = temp_.MakeFolder("full").string();
  const SmallFileSystem disk(folder);
  if (!disk.Mounted()) {
    GTEST_SKIP() << "no file system may be mounted here (" << std::strerror(disk.Error())
                 << "); AWriteOverTheFileSizeLimitIsToldOncePerOpening fails the writes instead";
  }
  const std::string path = folder + "/Logs/run.log";
  const std::string told = "prog: cannot write the log file " + path + ": No space left on device\n";
  ASSERT_EQ("", LogOnce(path, "before"));  // the folder and the file exist
  PadToPage(path);
  ASSERT_TRUE(disk.Fill());

  ::testing::internal::CaptureStderr();
  QLog::Init(2, QLog::kModeFile, 0, path.c_str(), true, 0, true, true);
  QLog::LogPrintf(QLog::Error, "lost 1");
  QLog::LogPrintf(QLog::Error, "lost 2");
  EXPECT_EQ(told, ::testing::internal::GetCapturedStderr());

  ::testing::internal::CaptureStderr();
  disk.Free();
  QLog::LogPrintf(QLog::Error, "written");
  EXPECT_EQ("", ::testing::internal::GetCapturedStderr());

  ::testing::internal::CaptureStderr();
  PadToPage(path);
  ASSERT_TRUE(disk.Fill());
  QLog::LogPrintf(QLog::Error, "lost 3");
  QLog::LogPrintf(QLog::Error, "lost 4");
  QLog::Close();
  EXPECT_EQ(told, ::testing::internal::GetCapturedStderr());
  disk.Free();

  const std::string text = zav_test::ReadText(path);
  EXPECT_NE(std::string::npos, text.find(std::string(kLine) + "before\n"));
  EXPECT_NE(std::string::npos, text.find(std::string(kLine) + "written\n"));
  EXPECT_EQ(std::string::npos, text.find("lost")) << text;
}

// A limit on the size of the files the process writes fails the log's writes
// for any user (EFBIG), as a full disk does: told once while it lasts, again
// once a write has worked in between or the log was started again, and the
// program goes on. The limit is set in a helper process and stays there.
TEST_F(LogFileTest, AWriteOverTheFileSizeLimitIsToldOncePerOpening) {
  const std::string path = temp_.str() + "/Logs/run.log";
  ASSERT_EQ("", LogOnce(path, "before"));  // the folder and the file exist
  const std::string told = "prog: cannot write the log file " + path + ": " + std::strerror(EFBIG) + "\n";
  ExpectSteps({
      {"limit " + path, ""},
      {"open " + path, told},
      {"log lost 1", ""},
      {"log lost 2", ""},
      {"unlimit", ""},
      {"log written", ""},
      {"limit " + path, ""},
      {"log lost 3", told},
      {"log lost 4", ""},
      {"close", ""},
      {"open " + path, told},
      {"log lost 5", ""},
      {"close", ""},
  });
  const std::string text = zav_test::ReadText(path);
  EXPECT_NE(std::string::npos, text.find(std::string(kLine) + "before\n"));
  EXPECT_NE(std::string::npos, text.find(std::string(kLine) + "written\n"));
  EXPECT_EQ(std::string::npos, text.find("lost")) << text;
}

// Only a regular file is a log: a named pipe (which would hold the program
// until a reader came) and a folder are refused at once, told once, and left
// as they were. In a helper, so that a wait would fail the test, not hold it.
TEST_F(LogFileTest, AnythingButARegularFileIsRefusedWithoutWaiting) {
  const std::string pipe = temp_.str() + "/pipe.log";
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
  const std::string folder = temp_.MakeFolder("folder.log").string();
  const struct {
    std::string path;
    const char* cause;
  } cases[] = {{pipe, "the file is a named pipe"}, {folder, "the file is a folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectSteps({
        {"open " + c.path, "prog: cannot write the log file " + c.path + ": " + c.cause + "\n"},
        {"log lost", ""},
        {"close", ""},
    });
  }
  struct stat info {};
  ASSERT_EQ(0, ::stat(pipe.c_str(), &info));
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_TRUE(boost::filesystem::is_empty(folder));
}

// A device is no log either (the null device, where the test may make one):
// refused without a write, and told once while the log keeps failing.
TEST_F(LogFileTest, ADeviceIsRefusedAndToldOnce) {
  const std::string device = temp_.str() + "/device.log";
  if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "the test may not make a device (" << std::strerror(errno) << ")";
  }
  ::testing::internal::CaptureStderr();
  QLog::Init(2, QLog::kModeFile, 0, device.c_str(), true, 0, true, true);
  for (int i = 0; i < 3; ++i) QLog::LogPrintf(QLog::Error, "lost %d", i);
  QLog::Close();
  QLog::Init(2, QLog::kModeFile, 0, device.c_str(), true, 0, true, true);
  QLog::LogPrintf(QLog::Error, "lost again");
  QLog::Close();
  EXPECT_EQ("prog: cannot write the log file " + device + ": the file is a device\n",
            ::testing::internal::GetCapturedStderr());
}

}  // namespace
