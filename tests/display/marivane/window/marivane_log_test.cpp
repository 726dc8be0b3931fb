// Where the echo-sounder program's log lands and what it tells when it
// cannot write there: the program started without the controller's prefix
// (it opens its log, writes its line and ends with 1) in a fresh working
// folder of its own, with a long local application-data folder, a full file
// system (new and existing log), a log over the file size limit, a log file
// that is a link, a named pipe, a folder, a device or a socket, an existing
// log folder open to everybody, and a log folder that is a link or another
// user's. Each case is checked by the program's standard error and by where
// the log is found, never in the working folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kNotStarted = "Display: not started: no controller link";

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What one run of the program left.
struct Outcome {
    int status = -1;     // exit status; -1 when it did not end in time
    std::string errors;  // its standard error
};

// What a case prepares below the test's folder `top` (the program's log
// folder is <local>/ZAV/Logs): it sets `local` (LOCALAPPDATA) and may make
// files and folders; `data` is XDG_DATA_HOME. Returns "" or why the case
// cannot be run here (the test is then skipped with that message).
struct LogSetup {
    std::string top;
    std::string local;
    std::string data;
    std::vector<std::string> mounted;  // file systems to unmount at the end
    long long fileSizeLimit = -1;      // bytes the program may write to a file; -1: no limit
};

struct LogCase {
    const char* name;
    std::function<std::string(LogSetup&)> prepare;
    // Checks the run: standard error and where the log is.
    std::function<void(const LogSetup&, const Outcome&)> check;
};

void PrintTo(const LogCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string LogPath(const std::string& local)
{
    return local + "/ZAV/Logs/marivane.log";
}

// A folder of `length` characters below `top`, in levels of at most 200.
std::string FolderOfLength(const std::string& top, std::size_t length)
{
    std::string folder = top;
    std::size_t left = length - top.size();
    while (left > 201) {
        const std::size_t level = left - 201 == 1 ? 199 : 200;
        folder += "/" + std::string(level, 'a');
        left -= level + 1;
    }
    if (left > 1) {
        folder += "/" + std::string(left - 1, 'a');
    }
    return folder;
}

// Mounts a 64 KiB file system on `folder` and fills it; "" or why not.
std::string MountFull(LogSetup& setup, const std::string& folder)
{
    fs::create_directories(folder);
    if (::mount("zav-log-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
        return std::string("no file system may be mounted here (") + std::strerror(errno) + ")";
    }
    setup.mounted.push_back(folder);
    return "";
}

bool Fill(const std::string& folder)
{
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const std::string block(4096, 'x');
    int error = 0;
    while (error == 0) {
        if (::write(fd, block.data(), block.size()) < 0) {
            error = errno;
        }
    }
    ::close(fd);
    return error == ENOSPC;
}

void ExpectTold(const Outcome& run, const std::string& line)
{
    EXPECT_EQ(1, run.status);
    const std::size_t first = run.errors.find(line);
    EXPECT_NE(std::string::npos, first) << run.errors;
    EXPECT_EQ(std::string::npos, run.errors.find(line, first + 1)) << run.errors;
    EXPECT_NE(std::string::npos, run.errors.find(kNotStarted)) << run.errors;
}

void ExpectLoggedAt(const std::string& path, const Outcome& run)
{
    EXPECT_EQ(1, run.status);
    EXPECT_NE(std::string::npos, ReadText(path).find(kNotStarted)) << path;
    EXPECT_EQ(std::string::npos, run.errors.find("marivane: ")) << run.errors;
}

std::string Cannot(const std::string& path, const std::string& cause)
{
    return "marivane: cannot write the log file " + path + ": " + cause + "\n";
}

// Runs the program in args (its path first) with a limit on the size of the
// files it writes, in bytes (args[0]), and SIGXFSZ at its default, as a
// user's `ulimit -f` leaves it: a write over the limit ends the process
// unless the program itself ignores the signal. The test program starts
// itself as this helper, so that the limit is set in the child alone.
ZAV_TEST_HELPER(with_file_size_limit)
{
    if (args.size() < 2) {
        return 125;
    }
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 125;
    }
    limit.rlim_cur = static_cast<rlim_t>(std::stoll(args[0]));
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::signal(SIGXFSZ, SIG_DFL) == SIG_ERR) {
        return 125;
    }
    std::vector<char*> argv;
    for (std::size_t i = 1; i < args.size(); ++i) {
        argv.push_back(const_cast<char*>(args[i].c_str()));
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    return 127;
}

// A log file that is no regular file: refused at once (a named pipe never
// holds the program up), told once, and left as it was.
LogCase NotARegularFile(const char* name, const char* cause, std::function<std::string(const std::string&)> make,
                        mode_t type)
{
    return {name,
            [make](LogSetup& s) {
                s.local = s.top + "/local";
                fs::create_directories(s.local + "/ZAV/Logs");
                return make(LogPath(s.local));
            },
            [cause, type](const LogSetup& s, const Outcome& run) {
                ExpectTold(run, Cannot(LogPath(s.local), cause));
                struct stat info {};
                ASSERT_EQ(0, ::lstat(LogPath(s.local).c_str(), &info));
                EXPECT_EQ(type, info.st_mode & S_IFMT);
            }};
}

const LogCase kCases[] = {
    {"LocalFolderOf300Characters",
     [](LogSetup& s) {
         s.local = FolderOfLength(s.top + "/local", 300);
         return std::string();
     },
     [](const LogSetup& s, const Outcome& run) { ExpectLoggedAt(LogPath(s.local), run); }},
    {"LocalFolderOf4936Characters",
     [](LogSetup& s) {
         s.local = FolderOfLength(s.top + "/local", 4936);
         return std::string();
     },
     [](const LogSetup& s, const Outcome& run) {
         ExpectTold(run, "marivane: the local application-data folder gives no log path of fewer than " +
                             std::to_string(PATH_MAX) + " characters; the log goes to " + LogPath(s.data) + "\n");
         EXPECT_NE(std::string::npos, ReadText(LogPath(s.data)).find(kNotStarted));
     }},
    {"FullFileSystemNewLog",
     [](LogSetup& s) {
         s.local = s.top + "/full";
         const std::string refused = MountFull(s, s.local);
         if (refused.empty() && !Fill(s.local)) {
             return std::string("the small file system did not fill");
         }
         return refused;
     },
     [](const LogSetup& s, const Outcome& run) {
         ExpectTold(run, Cannot(LogPath(s.local), "No space left on device"));
         EXPECT_EQ(0u, fs::exists(LogPath(s.local)) ? fs::file_size(LogPath(s.local)) : 0u);
     }},
    {"FullFileSystemExistingLog",
     [](LogSetup& s) {
         s.local = s.top + "/full";
         const std::string refused = MountFull(s, s.local);
         if (!refused.empty()) {
             return refused;
         }
         fs::create_directories(s.local + "/ZAV/Logs");
         // A whole page of earlier lines: the next line needs a page of its own.
         std::ofstream(LogPath(s.local)) << std::string(4095, 'e') << '\n';
         return Fill(s.local) ? std::string() : std::string("the small file system did not fill");
     },
     [](const LogSetup& s, const Outcome& run) {
         ExpectTold(run, Cannot(LogPath(s.local), "No space left on device"));
         EXPECT_EQ(std::string(4095, 'e') + "\n", ReadText(LogPath(s.local)));
     }},
    {"LogFileOverTheFileSizeLimit",
     [](LogSetup& s) {
         s.local = s.top + "/local";
         fs::create_directories(s.local + "/ZAV/Logs");
         // The log may not grow; the program's standard error, a new file,
         // has the same 4 KiB.
         std::ofstream(LogPath(s.local)) << std::string(4095, 'e') << '\n';
         s.fileSizeLimit = 4096;
         return std::string();
     },
     [](const LogSetup& s, const Outcome& run) {
         ExpectTold(run, Cannot(LogPath(s.local), std::strerror(EFBIG)));
         EXPECT_EQ(std::string(4095, 'e') + "\n", ReadText(LogPath(s.local)));
     }},
    NotARegularFile(
        "LogFileANamedPipe", "the file is a named pipe",
        [](const std::string& path) {
            return ::mkfifo(path.c_str(), 0600) == 0 ? std::string() : std::string("no named pipe may be made here");
        },
        S_IFIFO),
    NotARegularFile(
        "LogFileAFolder", "the file is a folder",
        [](const std::string& path) {
            fs::create_directories(path);
            return std::string();
        },
        S_IFDIR),
    NotARegularFile(
        "LogFileADevice", "the file is a device",
        [](const std::string& path) {
            // The null device, where the test may make one.
            return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0
                       ? std::string()
                       : std::string("the test may not make a device (") + std::strerror(errno) + ")";
        },
        S_IFCHR),
    NotARegularFile(
        "LogFileASocket", "the file is a socket",
        [](const std::string& path) {
            return ::mknod(path.c_str(), S_IFSOCK | 0600, 0) == 0
                       ? std::string()
                       : std::string("the test may not make a socket (") + std::strerror(errno) + ")";
        },
        S_IFSOCK),
    {"LogFileALinkToAnotherFile",
     [](LogSetup& s) {
         s.local = s.top + "/local";
         fs::create_directories(s.local + "/ZAV/Logs");
         std::ofstream(s.top + "/other.txt") << "kept\n";
         fs::create_symlink(s.top + "/other.txt", LogPath(s.local));
         return std::string();
     },
     // The user's own link to the user's own file: the log is appended
     // where it leads, and the link stays.
     [](const LogSetup& s, const Outcome& run) {
         ExpectLoggedAt(s.top + "/other.txt", run);
         EXPECT_EQ(0u, ReadText(s.top + "/other.txt").rfind("kept\n", 0));
         EXPECT_TRUE(fs::is_symlink(LogPath(s.local)));
     }},
    {"LogFileALinkToDevFull",
     [](LogSetup& s) {
         s.local = s.top + "/local";
         fs::create_directories(s.local + "/ZAV/Logs");
         fs::create_symlink("/dev/full", LogPath(s.local));
         return std::string();
     },
     [](const LogSetup& s, const Outcome& run) {
         ExpectTold(run, Cannot(LogPath(s.local), "the symbolic link leads to /dev/full: the file is a device"));
     }},
    {"ExistingFolderOpenToEverybodyKeepsItsMode",
     [](LogSetup& s) {
         s.local = s.top + "/local";
         fs::create_directories(s.local + "/ZAV/Logs");
         ::chmod((s.local + "/ZAV/Logs").c_str(), 0777);
         return std::string();
     },
     [](const LogSetup& s, const Outcome& run) {
         ExpectLoggedAt(LogPath(s.local), run);
         struct stat info {};
         ASSERT_EQ(0, ::stat((s.local + "/ZAV/Logs").c_str(), &info));
         EXPECT_EQ(0777u, info.st_mode & 0777u);
     }},
    {"LogFolderALinkToAnotherFolder",
     [](LogSetup& s) {
         s.local = s.top + "/local";
         fs::create_directories(s.local + "/ZAV");
         fs::create_directories(s.top + "/elsewhere");
         fs::create_directory_symlink(s.top + "/elsewhere", s.local + "/ZAV/Logs");
         return std::string();
     },
     [](const LogSetup& s, const Outcome& run) {
         ExpectTold(run, "marivane: the log folder " + s.local + "/ZAV/Logs is a symbolic link\n");
         EXPECT_TRUE(fs::is_empty(s.top + "/elsewhere"));
     }},
    {"LogFolderOfAnotherUser",
     [](LogSetup& s) {
         s.local = s.top + "/local";
         fs::create_directories(s.local + "/ZAV/Logs");
         if (::geteuid() != 0 || ::chown((s.local + "/ZAV/Logs").c_str(), 65534, 65534) != 0) {
             return std::string("the test may not hand a folder to another user");
         }
         return std::string();
     },
     [](const LogSetup& s, const Outcome& run) {
         ExpectTold(run, "marivane: the log folder " + s.local + "/ZAV/Logs belongs to another user\n");
         EXPECT_FALSE(fs::exists(LogPath(s.local)));
     }},
};

class MarivaneLog : public ::testing::TestWithParam<LogCase> {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no X server (run under xvfb-run)";
        }
        std::string folder = (fs::temp_directory_path() / "zav-marivane-log-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        setup_.top = folder;
        setup_.data = folder + "/data";
        work_ = folder + "/work";
        fs::create_directories(work_);
    }
    void TearDown() override
    {
        for (const std::string& folder : setup_.mounted) {
            ::umount2(folder.c_str(), MNT_DETACH);
        }
        std::error_code ignored;
        if (!setup_.top.empty()) {
            fs::remove_all(setup_.top, ignored);
        }
    }

    // Starts the program without "Prefix" in the working folder work_, its
    // standard error into a file; waits for its end.
    Outcome RunWithoutPrefix()
    {
        std::vector<std::string> variables;
        for (char** at = environ; *at != nullptr; ++at) {
            const std::string entry = *at;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "Prefix" && name != "LOCALAPPDATA" && name != "XDG_DATA_HOME" && name != "ZAV_REGISTRY_DIR" &&
                name != "ZAV_TEST_TRIGGER_BUFFER" && name != "ZAV_TEST_SETTINGS_EVENT") {
                variables.push_back(entry);
            }
        }
        variables.push_back("LOCALAPPDATA=" + setup_.local);
        variables.push_back("XDG_DATA_HOME=" + setup_.data);
        variables.push_back("ZAV_REGISTRY_DIR=" + setup_.top + "/registry");
        variables.push_back("ZAV_TEST_TRIGGER_BUFFER=" + zav_test::UniqueName("trigger"));
        variables.push_back("ZAV_TEST_SETTINGS_EVENT=" + zav_test::UniqueName("settings"));
        std::vector<char*> envp;
        for (std::string& entry : variables) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::vector<std::string> argv = {ZAV_MARIVANE, "Echo", "1"};
        if (setup_.fileSizeLimit >= 0) {
            argv.insert(argv.begin(), {fs::read_symlink("/proc/self/exe").string(), "--zav-helper",
                                       "with_file_size_limit", std::to_string(setup_.fileSizeLimit)});
        }
        std::vector<char*> args;
        for (std::string& arg : argv) {
            args.push_back(arg.data());
        }
        args.push_back(nullptr);

        const std::string errors = setup_.top + "/errors.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
        pid_t pid = -1;
        const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        Outcome run;
        EXPECT_EQ(0, error) << std::strerror(error);
        if (error != 0) {
            return run;
        }
        const auto end = Clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(60000));
        for (;;) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (Clock::now() >= end) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        run.errors = ReadText(errors);
        return run;
    }

    LogSetup setup_;
    std::string work_;
};

TEST_P(MarivaneLog, LandsWhereItShouldOrIsTold)
{
    const std::string refused = GetParam().prepare(setup_);
    if (!refused.empty()) {
        GTEST_SKIP() << refused;
    }
    const Outcome run = RunWithoutPrefix();
    GetParam().check(setup_, run);
    // Nothing of the log in the working folder, whatever happened.
    EXPECT_TRUE(fs::is_empty(work_)) << work_;
}

INSTANTIATE_TEST_SUITE_P(Cases, MarivaneLog, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

} // namespace
