// The display's name as the user gives it to the driver, and the store its
// settings live in, as the real programs meet them: a name with letters
// beyond ASCII is the window's title and the settings key in every
// interface language; settings an earlier driver left under the name as it
// then arrived (its UTF-8 bytes taken as ANSI text) are found again; and a
// settings store that cannot be opened is said by the driver and by the
// display, and never said to be seeded.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/log/log_text.h"
#include "foundation/settings/zav_registry.h"
#include "platform/win32/code_page.h"
#include "tests/display/framework/window/x_client_window.h"
#include "tests/display/marivane/window/process_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tools/settings_seed.h"

namespace marivane_process {
namespace {

// The child command line of the display `name` (UTF-8), as a user types it.
std::string DisplayLineOf(const std::string& name)
{
    return "\"" + std::string(ZAV_MARIVANE) + "\" " + name;
}

class DisplayNameTest : public ProcessTest {
protected:
    DisplayNameTest() : ProcessTest("zav-display-name") {}

    // Starts the driver with `args` under the locale `lang`, its standard
    // output in output_ and its standard error (and the display's, which it
    // hands on) in errors_.
    void StartDriverUnder(const char* lang, const std::vector<std::string>& args)
    {
        zav_test::ScopedEnvironment environment({"ZAV_UI_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
        ::unsetenv("ZAV_UI_LANGUAGE");
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", lang, 1);
        output_ = folder_ + "/driver.txt";
        errors_ = folder_ + "/errors.txt";
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$ZAV_TEST_ERRORS\"",
                                         ZAV_CONTROLLER_DRIVER};
        argv.insert(argv.end(), args.begin(), args.end());
        ::setenv("ZAV_TEST_ERRORS", errors_.c_str(), 1);
        driver_ = Spawn(std::move(argv), 1, output_);
        ::unsetenv("ZAV_TEST_ERRORS");
        ASSERT_GT(driver_, 0);
    }
    // After StartDriverUnder of a live run: waits for CMD_PLAY and notes
    // the display and the link's prefix.
    void WaitForPlay()
    {
        ASSERT_TRUE(WaitForOutput("CMD_PLAY acknowledged", Limit(120000 + 60000))) << DriverOutput();
        NoteDisplayAndPrefix();
    }
    // The display's window title once it is `wanted`, else the last one seen.
    std::string TitleOnceItIs(const std::string& wanted) const
    {
        std::string title;
        const auto end = Clock::now() + std::chrono::milliseconds(Limit(20000));
        do {
            title = zav_test::FindMappedWindowOfProcess(display_).title;
            if (title == wanted) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        return title;
    }
    // Ends the live run as its time would (SIGTERM to the driver); the
    // driver's status.
    int EndRun()
    {
        ::kill(driver_, SIGTERM);
        return ExitStatusWithin(driver_, Limit(60000 + 30000 + 20000));
    }
    std::string Errors() const { return FileText(errors_); }

    static std::unique_ptr<CZAVRegistry> StoreUnder(const std::string& ansiKey)
    {
        return std::make_unique<CZAVRegistry>(CString("marivane"), CString(ansiKey.c_str()), 2, 2,
                                              HKEY_CURRENT_USER, 0);
    }
    static bool HoldsSettings(const std::string& ansiKey)
    {
        DisplaySettingsRecord record{};
        return StoreUnder(ansiKey)->ReadDisplaySettings(record) != FALSE;
    }

    std::string errors_;
};

// 255 CJK letters; 127 letters beyond U+FFFF (two UTF-16 units each) and one
// more of the basic plane; and their titles.
const std::string& LongestCjkName()
{
    static const std::string name = [] {
        std::string text;
        for (int n = 0; n < 255; ++n) {
            text += n % 2 == 0 ? "\xE5\x9C\xB0" : "\xE5\x9B\xBE";
        }
        return text;
    }();
    return name;
}
const std::string& LongestAstralName()
{
    static const std::string name = [] {
        std::string text;
        for (int n = 0; n < 127; ++n) {
            text += "\xF0\xA0\x80\x80";  // U+20000
        }
        return text + "\xE5\x9C\xB0";
    }();
    return name;
}
const std::string& LongestCjkTitle()
{
    static const std::string title = LongestCjkName() + " - Echosounder Display";
    return title;
}
const std::string& LongestAstralTitle()
{
    static const std::string title = LongestAstralName() + " - Echosounder Display";
    return title;
}

struct TitleCase {
    const char* what;
    const char* name;   // UTF-8, as typed
    const char* lang;   // the locale of the run
    const char* title;  // UTF-8
};

class DisplayNames : public DisplayNameTest, public ::testing::WithParamInterface<TitleCase> {};

// The title is the name the user gave; the settings are kept under that
// name (its ANSI form), never under its UTF-8 bytes read as ANSI text.
TEST_P(DisplayNames, AreTheTitleAndTheSettingsKey)
{
    const TitleCase& c = GetParam();
    StartDriverUnder(c.lang, {"--simulate", "--timeout", "60000", "--seconds", "600", DisplayLineOf(c.name)});
    WaitForPlay();
    EXPECT_EQ(c.title, TitleOnceItIs(c.title));
    EXPECT_EQ(0, EndRun()) << DriverOutput() << Errors();
    const std::string ansiName = Zav::platform::Utf8ToAnsi(c.name);
    EXPECT_TRUE(HoldsSettings(ansiName)) << "the run's end stores its settings under the name given";
    EXPECT_FALSE(HoldsSettings(c.name)) << "nothing under the name's UTF-8 bytes read as ANSI text";
    EXPECT_TRUE(QLog::IsUtf8(LogText("marivane")));
    ExpectNoCrashFile();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DisplayNames,
    ::testing::Values(
        TitleCase{"western_in_english", "Lot S\xC3\xBC" "d", "en_US.UTF-8",
                  "Lot S\xC3\xBC" "d - Echosounder Display"},
        TitleCase{"western_in_german", "Lot S\xC3\xBC" "d", "de_DE.UTF-8", "Lot S\xC3\xBC" "d - Echolotanzeige"},
        TitleCase{"western_in_russian", "Lot S\xC3\xBC" "d", "ru_RU.UTF-8",
                  "Lot S\xC3\xBC" "d - Echosounder Display"},
        TitleCase{"cyrillic_in_english", "\xD0\xAD\xD1\x85\xD0\xBE 1", "en_US.UTF-8",
                  "\xD0\xAD\xD1\x85\xD0\xBE 1 - Echosounder Display"},
        TitleCase{"cyrillic_in_german", "\xD0\xAD\xD1\x85\xD0\xBE 1", "de_DE.UTF-8",
                  "\xD0\xAD\xD1\x85\xD0\xBE 1 - Echolotanzeige"},
        TitleCase{"cyrillic_in_russian", "\xD0\xAD\xD1\x85\xD0\xBE 1", "ru_RU.UTF-8",
                  "\xD0\xAD\xD1\x85\xD0\xBE 1 - Echosounder Display"},
        // The longest names: 255 characters as a registry key name counts
        // them, whatever bytes their letters take.
        TitleCase{"cjk_of_the_longest", LongestCjkName().c_str(), "en_US.UTF-8", LongestCjkTitle().c_str()},
        TitleCase{"beyond_the_basic_plane_of_the_longest", LongestAstralName().c_str(), "en_US.UTF-8",
                  LongestAstralTitle().c_str()}),
    [](const auto& info) { return std::string(info.param.what); });

class EarlierSettingsKey : public DisplayNameTest, public ::testing::WithParamInterface<const char*> {};

// Settings an earlier driver seeded under the name as it then arrived are
// the display's: the seed keeps them, the display reads them, and its end
// stores them under the name given.
TEST_P(EarlierSettingsKey, IsFoundAgainAndTheSettingsMoveToTheName)
{
    const std::string name = GetParam();
    {
        // The key earlier drivers used: the name's UTF-8 bytes as ANSI text.
        auto earlier = StoreUnder(name);
        std::string message;
        // A command line whose ANSI form is those bytes.
        ASSERT_EQ(Zav::tools::SeedOutcome::kSeeded,
                  Zav::tools::SeedDisplaySettings(Zav::platform::AnsiToUtf8(DisplayLineOf(name)),
                                                  Zav::tools::SeedOptions{}, &message))
            << message;
        ASSERT_TRUE(HoldsSettings(name));
        ASSERT_TRUE(earlier->WriteInt("VP_Range", 77));
        ASSERT_TRUE(earlier->WriteInt("VP_AutoRange", 0));
    }
    StartDriverUnder("en_US.UTF-8",
                     {"--simulate", "--timeout", "60000", "--seconds", "600", "--seed-settings", DisplayLineOf(name)});
    WaitForPlay();
    EXPECT_NE(std::string::npos, DriverOutput().find("stored settings kept\n")) << DriverOutput();
    EXPECT_EQ(0, EndRun()) << DriverOutput() << Errors();
    int range = 0;
    EXPECT_TRUE(StoreUnder(Zav::platform::Utf8ToAnsi(name))->ReadInt("VP_Range", range));
    EXPECT_EQ(77, range) << "the earlier settings are read and stored under the name";
    ExpectNoCrashFile();
}

INSTANTIATE_TEST_SUITE_P(Names, EarlierSettingsKey,
                         ::testing::Values("Lot S\xC3\xBC" "d", "\xD0\xAD\xD1\x85\xD0\xBE 1"),
                         [](const auto& info) { return info.index == 0 ? std::string("western") : "cyrillic"; });

// A store that cannot be opened (a folder in its place, a link that leads
// nowhere or in a loop): the driver asked to seed says so and why, ends with
// a fault's status and starts no display, and leaves the thing in the
// store's place as it was.
struct UnopenableStore {
    const char* what;
    std::function<void(const std::string& hive)> make;
    std::function<std::string(const std::string& hive)> why;
    const char* verb;
};

class UnopenableStores : public DisplayNameTest, public ::testing::WithParamInterface<UnopenableStore> {};

TEST_P(UnopenableStores, EndTheSeedingDriverWithAFault)
{
    const std::string hive = folder_ + "/current_user.hive";
    GetParam().make(hive);
    const auto before = std::filesystem::symlink_status(hive).type();
    StartDriverUnder("en_US.UTF-8",
                     {"--simulate", "--timeout", "60000", "--seconds", "3", "--seed-settings", kDisplayLine});
    EXPECT_EQ(5, ExitStatusWithin(driver_, Limit(60000))) << DriverOutput() << Errors();
    const std::string said = "The settings store " + hive + " cannot be " + GetParam().verb + " (" +
                             GetParam().why(hive) + "); the settings start from their defaults and will not be saved.";
    EXPECT_NE(std::string::npos, Errors().find(said)) << Errors();
    EXPECT_NE(std::string::npos, Errors().find("controller_driver: settings not seeded: the settings store " + hive))
        << Errors();
    EXPECT_NE(std::string::npos, LogText("controller_driver").find(said)) << LogText("controller_driver");
    EXPECT_EQ(std::string::npos, DriverOutput().find("settings seeded")) << DriverOutput();
    EXPECT_EQ(std::string::npos, DriverOutput().find("started ")) << DriverOutput();
    EXPECT_EQ(before, std::filesystem::symlink_status(hive).type());
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/synced/current_user.hive")) << "nothing made where a link leads";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnopenableStores,
    ::testing::Values(
        UnopenableStore{"a_folder_in_its_place", [](const std::string& hive) { std::filesystem::create_directories(hive); },
                        [](const std::string&) { return std::string("it is a folder"); }, "read"},
        // The store kept in a synced folder that is not there now.
        UnopenableStore{"a_link_that_leads_nowhere",
                        [](const std::string& hive) {
                            std::filesystem::create_directories(std::filesystem::path(hive).parent_path() / "synced");
                            std::filesystem::create_symlink("synced/current_user.hive", hive);
                        },
                        [](const std::string& hive) {
                            return "the symbolic link leads to " + std::filesystem::path(hive).parent_path().string() +
                                   "/synced/current_user.hive, which does not exist";
                        },
                        "opened"},
        UnopenableStore{"a_link_to_itself", [](const std::string& hive) { std::filesystem::create_symlink(hive, hive); },
                        [](const std::string&) { return std::string("its symbolic links lead round in a loop"); },
                        "opened"}),
    [](const auto& info) { return std::string(info.param.what); });

// The same store under a display started without the seed: it runs on its
// defaults, says so in its log and on standard error once, and leaves the
// folder as it was.
TEST_F(DisplayNameTest, ADisplayOnAStoreThatCannotBeOpenedSaysSoAndRunsOnItsDefaults)
{
    const std::string hive = folder_ + "/current_user.hive";
    std::filesystem::create_directories(hive);
    StartDriverUnder("en_US.UTF-8", {"--simulate", "--timeout", "60000", "--seconds", "600", kDisplayLine});
    WaitForPlay();
    EXPECT_EQ(0, EndRun()) << DriverOutput() << Errors();
    const std::string said = "The settings store " + hive +
                             " cannot be read (it is a folder); the settings start from their defaults and will not be "
                             "saved.";
    const std::string log = LogText("marivane");
    std::size_t inLog = 0;
    for (std::size_t at = log.find(said); at != std::string::npos; at = log.find(said, at + 1)) {
        ++inLog;
    }
    EXPECT_EQ(1u, inLog) << log;
    EXPECT_NE(std::string::npos, Errors().find(said)) << Errors();
    EXPECT_TRUE(std::filesystem::is_directory(hive));
    EXPECT_TRUE(std::filesystem::is_empty(hive));
    ExpectNoCrashFile();
}

}  // namespace
}  // namespace marivane_process
