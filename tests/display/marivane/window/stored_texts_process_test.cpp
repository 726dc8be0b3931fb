// The colour map a user chose, stored under one interface language, as the
// real display meets it under another: a map in folders of non-ASCII names
// loads and is stored again as it was; a map that is gone, or a file that
// is no colour map, stays stored and is said once in the display's log, in
// UTF-8.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/log/log_text.h"
#include "foundation/settings/zav_registry.h"
#include "platform/win32/code_page.h"
#include "tests/display/marivane/window/process_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tools/settings_seed.h"

namespace marivane_process {
namespace {

class StoredColourMap : public ProcessTest {
protected:
    StoredColourMap() : ProcessTest("zav-stored-colour-map") {}

    // The display's settings as a run under another language left them:
    // colouring on, the map's path as the file dialog gives it (ANSI text).
    static void StoreColourMap(const std::string& diskPath)
    {
        // The rest of what an earlier run leaves, the window record among
        // it, without which the display reads none of its settings.
        std::string message;
        ASSERT_EQ(Zav::tools::SeedOutcome::kSeeded,
                  Zav::tools::SeedDisplaySettings(kDisplayLine, Zav::tools::SeedOptions{}, &message))
            << message;
        CZAVRegistry store(CString("marivane"), CString("Echo 1"), 2, 2, HKEY_CURRENT_USER, 0);
        ASSERT_TRUE(store.WriteDword("Version", 1003));
        ASSERT_TRUE(store.WriteInt("VP_RainbowColor", 1));
        ASSERT_TRUE(store.WriteString("Colormap FilePath", CString(Zav::platform::Utf8ToAnsi(diskPath).c_str())));
    }
    static std::string StoredColourMapPath()
    {
        CZAVRegistry store(CString("marivane"), CString("Echo 1"), 2, 2, HKEY_CURRENT_USER, 0);
        CString path;
        if (!store.ReadString("Colormap FilePath", path)) {
            return "<missing>";
        }
        return Zav::platform::AnsiToUtf8(path.GetString());
    }
    static int StoredColouring()
    {
        CZAVRegistry store(CString("marivane"), CString("Echo 1"), 2, 2, HKEY_CURRENT_USER, 0);
        int on = -1;
        store.ReadInt("VP_RainbowColor", on);
        return on;
    }
    // A run of a few seconds under the locale `lang`; the driver's status.
    int RunUnder(const char* lang)
    {
        zav_test::ScopedEnvironment environment({"ZAV_UI_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
        ::unsetenv("ZAV_UI_LANGUAGE");
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", lang, 1);
        const pid_t driver = StartDriver({"--simulate", "--timeout", "60000", "--seconds", "3", kDisplayLine});
        if (driver <= 0) {
            return -1;
        }
        return ExitStatusWithin(driver, Limit(120000 + 60000 + 3000 + 20000 + 10000));
    }
    int LinesNaming(const std::string& text) const
    {
        const std::string log = LogText("marivane");
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++count;
        }
        return count;
    }
};

struct MapCase {
    const char* what;
    const char* folder;  // UTF-8
    const char* file;    // UTF-8
    const char* lang;    // the locale of the run
    bool present;
    const char* content = "0 0 0 255 10 0 255 0\n10 0 255 0 40 255 0 0\n";
    const char* why = "";  // the reason said of a map that is there but does not load
};

class StoredColourMaps : public StoredColourMap, public ::testing::WithParamInterface<MapCase> {};

TEST_P(StoredColourMaps, MeanTheSameUnderTheLanguageOfTheRun)
{
    const MapCase& c = GetParam();
    const std::string folder = folder_ + "/" + c.folder;
    const std::string map = folder + "/" + c.file;
    if (c.present) {
        std::filesystem::create_directories(folder);
        std::ofstream(map, std::ios::binary) << c.content;
    }
    StoreColourMap(map);
    EXPECT_EQ(0, RunUnder(c.lang)) << DriverOutput();
    // The run ends with the path and the colouring it began with.
    EXPECT_EQ(map, StoredColourMapPath());
    EXPECT_EQ(1, StoredColouring());
    // The log names the path as the file system does, and is UTF-8 whole.
    if (*c.why != '\0') {
        EXPECT_EQ(1, LinesNaming(map + " stored in the settings cannot be loaded (" + c.why + ")"))
            << LogText("marivane");
    } else if (c.present) {
        EXPECT_EQ(0, LinesNaming(map)) << LogText("marivane");
    } else {
        EXPECT_EQ(1, LinesNaming(map + " stored in the settings cannot be loaded (")) << LogText("marivane");
    }
    EXPECT_TRUE(QLog::IsUtf8(LogText("marivane"))) << LogText("marivane");
    ExpectNoCrashFile();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StoredColourMaps,
    ::testing::Values(
        MapCase{"western_names_under_russian", "Gr\xC3\xB6\xC3\x9F" "e", "karte \xC3\xBC.clr", "ru_RU.UTF-8", true},
        MapCase{"cyrillic_and_cjk_names_under_german", "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B",
                "\xE5\x9C\xB0\xE5\x9B\xB3.clr", "de_AT.UTF-8", true},
        MapCase{"a_missing_map_under_russian", "Gr\xC3\xB6\xC3\x9F" "e", "weg \xC3\xBC.clr", "ru_RU.UTF-8", false},
        MapCase{"a_text_file_chosen_as_map_under_german", "Gr\xC3\xB6\xC3\x9F" "e", "notiz \xC3\xBC.clr", "de_DE.UTF-8",
                true, "Tiefen in Farben\n", "line 1 does not read as a range \"start red green blue end red green blue\""}),
    [](const auto& info) { return std::string(info.param.what); });

// Names a folder holds that are not UTF-8 (a Latin-1 name from an old
// archive, a lone byte), and U+0081 before letters whose bytes spell another
// letter: the map loads and the store keeps the very bytes.
INSTANTIATE_TEST_SUITE_P(
    NamesOfAnyBytes, StoredColourMaps,
    ::testing::Values(MapCase{"a_latin1_name", "Karten", "x\xE9y.clr", "de_DE.UTF-8", true},
                      MapCase{"a_lone_byte", "Karten", "a\x81" "b.clr", "ru_RU.UTF-8", true},
                      MapCase{"u0081_before_letters", "Karten", "\xC2\x81\xC3\x90\xC5\xA1.clr", "C.UTF-8", true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace marivane_process
