// What the platform says to the user in a display program (a watch given up,
// a shared object another process broke): once in the program's log and on
// its standard error, each one line whatever the text holds. Run in a
// process of its own, as the program opens its log.
#include "display/framework/dsp_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/line_text.h"
#include "platform/win32/object_notices.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

namespace {

namespace fs = std::filesystem;

// A notice naming an X server whose name holds a line break and a terminal's
// escape: a forged second entry and a cleared screen, were it written as it is.
const std::string kNotice =
    "The watch on the user's presses: the X server on DISPLAY=:7\n02/07/2021 10:00:01 ->  ERROR  : forged\x1b[2J"
    " took the connection but did not answer within 3000 ms; given up";

// In the child: the program's log in the folder args[0], standard error into
// the file args[1]; the notice said twice.
ZAV_TEST_HELPER(program_notice)
{
    ::setenv("LOCALAPPDATA", args.at(0).c_str(), 1);
    const int errors = ::open(args.at(1).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0) {
        return 3;
    }
    ::close(errors);
    Zav::display::OpenProgramLog("program_notice");
    Zav::platform::SayObjectNoticeOnce("press watch", kNotice);
    Zav::platform::SayObjectNoticeOnce("press watch", kNotice);
    return 0;
}

std::vector<std::string> LinesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ProgramLog, APlatformNoticeIsOneLineOnceInTheLogAndOnStandardError)
{
    const fs::path folder = fs::temp_directory_path() / zav_test::UniqueName("program-notice");
    fs::create_directories(folder);
    struct Remove {
        fs::path folder;
        ~Remove()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } remove{folder};
    const std::string errors = (folder / "errors.txt").string();
    zav_test::HelperProcess helper("program_notice", {folder.string(), errors});
    ASSERT_EQ(0, helper.Wait());
    const std::string shown = Zav::platform::EscapeLineText(kNotice);
    EXPECT_EQ(std::vector<std::string>{shown}, LinesOf(errors));
    std::vector<std::string> entries;
    for (const std::string& line : LinesOf((folder / "ZAV/Logs/program_notice.log").string())) {
        if (line.find("The watch on the user's presses") != std::string::npos) {
            entries.push_back(line);
        }
    }
    ASSERT_EQ(1u, entries.size());
    EXPECT_NE(std::string::npos, entries[0].find(" ->  WARNING: " + shown)) << entries[0];
    EXPECT_EQ(std::string::npos, entries[0].find('\x1b'));
}

}  // namespace
