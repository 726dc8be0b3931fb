// The echo-sounder document and frame without a window: auto range, fixes,
// the pause/play/record/stop codes, the stored settings of every version,
// the depth-label options, the project's depth window, the unit, the status
// text and the OK paths of the settings dialogs.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "display/app/marivane/main_frame.h"
#include "display/app/marivane/marivane_app.h"
#include "foundation/settings/zav_registry.h"
#include "foundation/time/windows_time.h"
#include "platform/mfc/file_dialog.h"
#include "platform/win32/code_page.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/ui_language.h"
#include "platform/suite/unit_library.h"
#include "tests/display/framework/logged_lines.h"
#include "tests/display/marivane/marivane_fixture.h"
#include "tools/simulated_survey.h"

namespace {

using zav_marivane_test::DepthRecord;
using zav_marivane_test::MarivaneFixture;
using zav_marivane_test::TimeAt;

// ---- Auto range ---------------------------------------------------------------

struct RangeCase {
    // Label of the case, shown by SCOPED_TRACE when an expectation fails.
    const char* fault;
    int range;
    int values;     // how many times `value` enters the filter
    double value;
    // The window expected from AutoRange, in the order of its two output arguments.
    int start, end;
};

TEST(MarivaneAutoRange, WindowsOfHalfRangeSteps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With a range of 20 the window moves in steps of 10. The value 35 lies 5 above the end of 20
    // to 40 and fits; 37 would be only 3 from that end, so the window moves on to 30 to 50. The
    // value -10 gives -20 to 0, with the value in the middle. Where no window can be worked out,
    // the configured one is used: start 5, end 5 plus the range, which for the range -5 is 0.
    const RangeCase cases[] = {
        {"deeper than the range", 20, 1, 35.0, 20, 40},
        {"within the margin goes half a range deeper", 20, 1, 37.0, 30, 50},
        {"surface", 20, 1, 0.0, 0, 20},
        {"above the datum centres the window", 20, 1, -10.0, -20, 0},
        {"empty filter: the configured window", 20, 0, 0.0, 5, 25},
        {"negative range ends at once with the configured window", -5, 1, 35.0, 5, 0},
        {"zero range: the configured window", 0, 1, 35.0, 5, 5},
        {"a value that is not finite: the configured window", 20, 1, nan, 5, 25},
        {"huge values keep start within the int range", 20, 1, 1e300, std::numeric_limits<int>::max(),
         std::numeric_limits<int>::max()},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.fault);
        // A new document for each case, since the filter keeps the values it was given. The cases
        // rely on auto range being on by default.
        CMarivaneDoc doc;
        doc.m_ViewProperties.VP_StartDepth = 5;
        doc.m_ViewProperties.VP_Range = c.range;
        // A count of 0 leaves the filter empty, which is a case of its own.
        for (int k = 0; k < c.values; ++k) {
            doc.m_ValueFilter.AddValue(c.value);
        }
        int start = 0;
        int end = 0;
        doc.AutoRange(&start, &end);
        EXPECT_EQ(c.start, start);
        EXPECT_EQ(c.end, end);
        // The range is noted even when the configured window was the answer.
        EXPECT_EQ(c.range, doc.m_nAutoRangeWindow);
    }
}

TEST(MarivaneAutoRange, OffGivesTheConfiguredWindow)
{
    CMarivaneDoc doc;
    doc.m_ViewProperties.VP_AutoRange = 0;
    doc.m_ViewProperties.VP_StartDepth = 3;
    doc.m_ViewProperties.VP_Range = 10;
    // A value far outside the window, which would move it if auto range were on. The answer stays
    // at 3 to 3 + 10 = 13.
    doc.m_ValueFilter.AddValue(100.0);
    int start = 0;
    int end = 0;
    doc.AutoRange(&start, &end);
    EXPECT_EQ(3, start);
    EXPECT_EQ(13, end);
}

// ---- Fixes -----------------------------------------------------------------------

class MarivaneFixes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(f.InitialiseDisplay()); }

    // Sets the last known position with its time, speed and course, from which AddFix works out
    // where a fix lies.
    void Results(double seconds, double easting, double northing, double speed, double course)
    {
        f.doc->m_Results.time = TimeAt(seconds);
        f.doc->m_Results.easting = easting;
        f.doc->m_Results.northing = northing;
        f.doc->m_Results.speed = speed;
        f.doc->m_Results.course = course;
    }
    // Puts the fix straight into the document, where the worker's read would leave it, and then
    // has it recorded.
    void Fix(double seconds, int number)
    {
        f.doc->m_Fix.time = TimeAt(seconds);
        f.doc->m_Fix.fixNumber = number;
        f.doc->AddFix();
    }
    // Gives system 1, which has the focus, one depth of 10 m. AddFix records nothing until the
    // focus track holds samples, so most tests here call this first.
    void Sample(double seconds)
    {
        f.AppendDepth(1, DepthRecord(1, seconds, 10.0));
        f.ReadData();
    }

    MarivaneFixture f;
};

TEST_F(MarivaneFixes, AFixIsDeadReckonedToItsTime)
{
    Sample(1.0);
    Results(10.0, 1000.0, 2000.0, 2.0, 90.0);
    Fix(15.0, 7);
    ASSERT_EQ(1u, f.doc->m_Fixes.size());
    // The fix comes 5 s after the position. At speed 2.0 that is 10 m along course 90, due east:
    // 1000 + 10 = 1010, with the northing unchanged. The tolerance covers the rounding in the sine
    // and cosine.
    EXPECT_NEAR(1010.0, f.doc->m_Fixes.back().easting, 1e-9);
    EXPECT_NEAR(2000.0, f.doc->m_Fixes.back().northing, 1e-9);
    EXPECT_EQ(7, f.doc->m_Fixes.back().fixNumber);
}

TEST_F(MarivaneFixes, RepeatedAndOlderFixesAreNotRecorded)
{
    Sample(1.0);
    Results(10.0, 1000.0, 2000.0, 0.0, 0.0);
    Fix(15.0, 7);
    // The same time and number again, as when one fix record is read twice.
    Fix(15.0, 7);
    EXPECT_EQ(1u, f.doc->m_Fixes.size());
    // The number is new but the time lies before the last recorded fix, and the time decides.
    Fix(14.0, 8);
    EXPECT_EQ(1u, f.doc->m_Fixes.size()) << "an older fix is ignored";
    Fix(16.0, 8);
    EXPECT_EQ(2u, f.doc->m_Fixes.size());
}

TEST_F(MarivaneFixes, WithoutFocusSamplesFixesAreIgnored)
{
    // The same position and fix as in the dead reckoning test, but without a sample, so the
    // missing track is the only difference.
    Results(10.0, 1000.0, 2000.0, 2.0, 90.0);
    Fix(15.0, 7);
    EXPECT_TRUE(f.doc->m_Fixes.empty());
}

TEST_F(MarivaneFixes, FixesOlderThanTheFocusTrackAreTrimmedFromTheFront)
{
    Results(0.0, 0.0, 0.0, 0.0, 0.0);
    Sample(1.0);
    Fix(1.5, 1);
    Fix(2.0, 2);
    Sample(3.0);
    Fix(3.5, 3);
    EXPECT_EQ(3u, f.doc->m_Fixes.size()) << "all fixes lie within the track";
    // The track keeps 66 s: a sample 100 s later drops the older ones.
    Sample(100.0);
    // With the newest sample at 101, a track of 66 s reaches back to 35, so the samples at 1 and 3
    // are gone and the oldest is the one at 100. The fixes at 1.5, 2 and 3.5 lie before it and are
    // removed, which leaves the fix at 102.
    Sample(101.0);
    Fix(102.0, 4);
    ASSERT_EQ(1u, f.doc->m_Fixes.size());
    EXPECT_EQ(4, f.doc->m_Fixes.front().fixNumber);
}

// ---- Survey codes ---------------------------------------------------------------------

TEST(MarivaneCodes, PlayClearsUnlessItEndsAPause)
{
    // A row is a sequence of codes and whether the track is empty after it. Play keeps the data
    // only while a pause is in force. Stop does not lift a pause, and a pause sent while recording
    // never takes effect, so the play after it clears.
    struct Case {
        const char* fault;
        std::vector<UINT_PTR> codes;
        bool cleared;
    };
    const Case cases[] = {
        {"pause, play resumes", {DSP_APP_PAUSE, DSP_APP_PLAY}, false},
        {"stop, play clears", {DSP_APP_STOP, DSP_APP_PLAY}, true},
        {"pause while recording does not pause", {DSP_APP_RECORD, DSP_APP_PAUSE, DSP_APP_PLAY}, true},
        {"stop keeps the pause", {DSP_APP_PAUSE, DSP_APP_STOP, DSP_APP_PLAY}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The document and the frame are new for each row, so that a pause from one row cannot
        // reach the next.
        MarivaneFixture f;
        ASSERT_TRUE(f.InitialiseDisplay());
        // The track must hold a sample before the codes run, or an empty track would not show that
        // it was cleared.
        f.AppendDepth(1, DepthRecord(1, 1.0, 10.0));
        f.ReadData();
        CMainFrame frame("marivane \"Echo 1\"");
        for (UINT_PTR code : c.codes) {
            frame.HandleSurveyCode(code, f.doc.get());
        }
        EXPECT_EQ(c.cleared, f.System(1).track.Samples().empty());
        if (c.cleared) {
            // Clearing also puts the system's last depth time back to its default value, not just
            // the samples.
            EXPECT_EQ(CZAVTime(), f.System(1).lastDepthTime);
        }
    }
}

// ---- Stored settings ----------------------------------------------------------------------

class MarivaneSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.InitialiseDisplay());
        // The frame reads and writes the settings of this document but does not own it. The
        // fixture `f` is declared before `frame`, so the document is destroyed after it.
        frame.m_pSettingsDoc = f.doc.get();
        store = std::make_unique<CZAVRegistry>(CString("marivane_test"), CString("Echo 1"), 2, 2, HKEY_CURRENT_USER, 0);
    }
    // Writes settings in the older layout, one block of eleven 32-bit integers with the colours as
    // a value of their own. `six` and `seven` are named after their index in the block, because
    // the meaning of slot 6 depends on the version.
    void StoreBlob(DWORD version, std::int32_t six, std::int32_t seven)
    {
        std::int32_t blob[11] = {1, 0, 0, 0, 1, 0, six, seven, 30, 300, 0};
        store->WriteDword("Version", version);
        store->WriteBinary("View Properties", reinterpret_cast<const BYTE*>(blob), sizeof blob);
        const std::int32_t colours[4] = {2, 3, 4, 5};
        store->WriteBinary("View Colors", reinterpret_cast<const BYTE*>(colours), sizeof colours);
    }

    MarivaneFixture f;
    CMainFrame frame{"marivane \"Echo 1\""};
    std::unique_ptr<CZAVRegistry> store;
};

TEST_F(MarivaneSettings, OldVersionsStoreTheEndDepthInTheRangeSlot)
{
    StoreBlob(1001, 50, 10);
    frame.LoadSettings(store.get());
    EXPECT_EQ(10, f.doc->m_ViewProperties.VP_StartDepth);
    // Version 1001 holds the end depth 50 in slot 6 and the start depth 10 in slot 7, so the range
    // is 50 - 10 = 40. From version 1002 on, slot 6 is the range itself, and the same block gives
    // 50 below.
    EXPECT_EQ(40, f.doc->m_ViewProperties.VP_Range);
    EXPECT_EQ(1, f.doc->m_ViewProperties.VP_Mode);
    EXPECT_EQ(30, f.doc->m_ViewProperties.VP_Timespan);
    EXPECT_EQ(2, f.doc->m_ViewProperties.colors[0]);

    StoreBlob(1002, 50, 10);
    frame.LoadSettings(store.get());
    EXPECT_EQ(50, f.doc->m_ViewProperties.VP_Range);
}

TEST_F(MarivaneSettings, AnUnknownVersionReadsOnlyTheColours)
{
    StoreBlob(1004, 50, 10);
    // A copy taken before the load, to show that the block of an unknown version changes nothing.
    // The colours are stored apart from it and are still read.
    const ViewProperties before = f.doc->m_ViewProperties;
    frame.LoadSettings(store.get());
    EXPECT_EQ(before.VP_Range, f.doc->m_ViewProperties.VP_Range);
    EXPECT_EQ(before.VP_Mode, f.doc->m_ViewProperties.VP_Mode);
    EXPECT_EQ(5, f.doc->m_ViewProperties.colors[3]);
}

TEST_F(MarivaneSettings, AnUnreadableBlobKeepsTheCurrentValues)
{
    store->WriteDword("Version", 1002);
    // 8 bytes where the full block has 44. It is refused as a whole; no field is filled from the
    // part that is there.
    const BYTE shortBlob[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    store->WriteBinary("View Properties", shortBlob, sizeof shortBlob);
    f.doc->m_ViewProperties.VP_Range = 33;
    frame.LoadSettings(store.get());
    EXPECT_EQ(33, f.doc->m_ViewProperties.VP_Range);
    EXPECT_EQ(0, f.doc->m_ViewProperties.VP_StartDepth);
}

TEST_F(MarivaneSettings, SavedSettingsComeBack)
{
    // A reference into the document, not a copy: the values set here are the ones saved, and after
    // the reset below the same name shows what was loaded.
    ViewProperties& vp = f.doc->m_ViewProperties;
    vp.VP_Mode = 1;
    vp.VP_Range = 70;
    vp.VP_StartDepth = -5;
    vp.VP_Timespan = 120;
    vp.VP_Plotwidth = 400;
    vp.VP_Correction = 2;
    vp.VP_Unit = 1;
    vp.colors[2] = 11;
    f.doc->m_SelectedSystems.Find(2)->second.monoColor = 21;
    frame.SaveSettings(store.get());
    DWORD version = 0;
    EXPECT_TRUE(store->ReadDword("Version", version));
    // Saving always writes the current version, in which the view properties are separate named
    // values.
    EXPECT_EQ(1003u, version);
    UINT timespan = 0;
    EXPECT_TRUE(store->ReadUint("VP_Timespan", timespan));
    EXPECT_EQ(120u, timespan);
    int systems = 0;
    EXPECT_TRUE(store->ReadInt("Number of Systems", systems));
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kSystemCount, systems);

    // Both the properties and the selection are wiped, so that the values checked below can only
    // come from the store.
    vp = ViewProperties{};
    f.doc->m_SelectedSystems.Clear();
    frame.LoadSettings(store.get());
    EXPECT_EQ(1, vp.VP_Mode);
    EXPECT_EQ(70, vp.VP_Range);
    EXPECT_EQ(-5, vp.VP_StartDepth);
    EXPECT_EQ(120, vp.VP_Timespan);
    EXPECT_EQ(400, vp.VP_Plotwidth);
    EXPECT_EQ(2, vp.VP_Correction);
    EXPECT_EQ(1, vp.VP_Unit);
    EXPECT_EQ(11, vp.colors[2]);
    ASSERT_EQ(static_cast<std::size_t>(Zav::tools::SimulatedSurvey::kSystemCount), f.doc->m_SelectedSystems.size());
    // The colour was changed on system 2 alone, so finding it there shows that each system's
    // settings return to the right system.
    EXPECT_EQ(21, f.doc->m_SelectedSystems.Find(2)->second.monoColor);
}

// A stored colour map that is not there (a disk not mounted, a folder
// renamed) stays stored as it was, colouring included, and is said once in
// the log with the path (in UTF-8) and why; without any stored path and with no map
// anywhere, colouring is off and the path empty.
TEST_F(MarivaneSettings, AMissingStoredColourMapStaysStoredAndIsSaid)
{
    zav_test::LoggedLines log;
    // The path is in the Windows code page, where \xF6 and \xDF are single bytes. The literal is
    // split before "e" because a hex escape would otherwise take that letter as another digit.
    const std::string gone = f.folder + "/Gr\xF6\xDF" "e/gone.clr";
    store->WriteDword("Version", 1003);
    store->WriteInt("VP_RainbowColor", 1);
    store->WriteString("Colormap FilePath", CString(gone.c_str()));
    frame.LoadSettings(store.get());
    // Neither the project's entry nor the program's default map exist here.
    EXPECT_STREQ(gone.c_str(), f.doc->m_strColorMapPath.GetString());
    EXPECT_EQ(1, f.doc->m_ViewProperties.VP_RainbowColor);
    // Loading a second time must not log the path again, and the save after it must write the path
    // back unchanged.
    frame.LoadSettings(store.get());
    frame.SaveSettings(store.get());
    CString stored;
    EXPECT_TRUE(store->ReadString("Colormap FilePath", stored));
    EXPECT_STREQ(gone.c_str(), stored.GetString()) << "the run ends with the path it began with";
    int rainbow = 0;
    EXPECT_TRUE(store->ReadInt("VP_RainbowColor", rainbow));
    EXPECT_EQ(1, rainbow);
    // The line is UTF-8: the path as the file system names it.
    const std::string goneText = Zav::platform::AnsiToUtf8(gone);
    int said = 0;
    for (const std::string& line : log.lines) {
        if (line.find(goneText) != std::string::npos) {
            ++said;
            EXPECT_NE(std::string::npos, line.find("cannot be loaded (")) << line;
        }
    }
    EXPECT_EQ(1, said) << "said once, however often it is read" << ::testing::PrintToString(log.lines);

    store->WriteString("Colormap FilePath", CString());
    frame.LoadSettings(store.get());
    EXPECT_TRUE(f.doc->m_strColorMapPath.IsEmpty());
    // An empty path means that no map was chosen, so colouring goes off. With a path that merely
    // cannot be loaded it stays on, as checked above.
    EXPECT_EQ(0, f.doc->m_ViewProperties.VP_RainbowColor);

    // A file that is there but holds no colour map: kept and said too.
    const std::string existing = f.folder + "/kept.clr";
    // Opening for writing and closing at once leaves an empty file: it exists but holds no range.
    std::FILE* file = std::fopen(existing.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    store->WriteString("Colormap FilePath", CString(existing.c_str()));
    frame.LoadSettings(store.get());
    EXPECT_STREQ(existing.c_str(), f.doc->m_strColorMapPath.GetString());
    // Counts the logged lines that name a path. This path is plain ASCII, so it needs no
    // conversion to UTF-8 before the search.
    const auto saidOf = [&log](const std::string& path) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [&path](const std::string& line) { return line.find(path) != std::string::npos; });
    };
    EXPECT_EQ(1, saidOf(existing));
}

// Writes a colour map of two ranges over 0 to 20 m at `path`; the path in
// the backslash form.
std::string WriteTwoRangeMap(const std::string& path)
{
    // Each line is one range, given as start depth and colour, then end depth and colour: blue to
    // green over 0 to 10, green to red over 10 to 20. The stream is a temporary, so the file is
    // closed when this statement ends and can be loaded right away.
    std::ofstream(path) << "0 0 0 255 10 0 255 0\n10 0 255 0 20 255 0 0\n";
    std::string backslashed = path;
    // Only the returned text gets backslashes; the file itself lies at the path as it was given.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    return backslashed;
}

// A stored colour-map path loads and is kept as it was stored: as the system
// names it (the file dialog's choice, where a '\' is part of a name: the
// folder "maps\2" here) and in the backslash form of older settings.
TEST_F(MarivaneSettings, AStoredColourMapOfEitherFormLoads)
{
    // A single folder whose name contains a backslash, which is an ordinary character in this file
    // system. A reader that turned each backslash into a separator would look for a folder "2"
    // inside "maps" and find nothing.
    std::filesystem::create_directory(f.folder + "/maps\\2");
    const std::string chosen = f.folder + "/maps\\2/stored.clr";
    WriteTwoRangeMap(chosen);
    const std::string older = WriteTwoRangeMap(f.folder + "/older.clr");
    store->WriteDword("Version", 1003);
    store->WriteInt("VP_RainbowColor", 1);
    for (const std::string& stored : {chosen, older}) {
        // An empty path empties the scale, so the two ranges found below come from this round's
        // load.
        f.doc->m_ColorScale.Load(CString());
        store->WriteString("Colormap FilePath", CString(stored.c_str()));
        frame.LoadSettings(store.get());
        EXPECT_STREQ(stored.c_str(), f.doc->m_strColorMapPath.GetString()) << stored;
        EXPECT_EQ(2, f.doc->m_ColorScale.GetRangeCount()) << stored;
        EXPECT_EQ(1, f.doc->m_ViewProperties.VP_RainbowColor) << stored;
        // Stored again as it was read.
        frame.SaveSettings(store.get());
        CString again;
        EXPECT_TRUE(store->ReadString("Colormap FilePath", again));
        EXPECT_STREQ(stored.c_str(), again.GetString()) << stored;
    }
}

// Without a stored map, the project's colour map loads, in the form the
// controller wrote its path: as the system names it or in the backslash form.
// A stored map that is not there keeps its path, and the project's map shows.
TEST_F(MarivaneSettings, TheProjectsColourMapOfEitherFormLoads)
{
    std::filesystem::create_directory(f.folder + "/maps\\2");
    const std::string map = f.folder + "/maps\\2/project.clr";
    WriteTwoRangeMap(map);
    const std::string backslashed = WriteTwoRangeMap(f.folder + "/project.clr");
    store->WriteDword("Version", 1003);
    store->WriteInt("VP_RainbowColor", 1);
    store->WriteString("Colormap FilePath", CString());
    CProjectSettings& project = f.doc->m_ProjectSettings;
    const int single = project.SingleColourMap;
    // The project's entries are saved here and put back at the end, since the test overwrites
    // them.
    char common[sizeof project.CommonColourMap];
    std::memcpy(common, project.CommonColourMap, sizeof common);
    project.SingleColourMap = 1;
    for (const std::string& written : {map, backslashed}) {
        // Zeroed first, so that a shorter path leaves no tail of the longer one before it. The
        // copy below stops one byte short of the array's size, which keeps the closing zero.
        std::memset(project.CommonColourMap, 0, sizeof project.CommonColourMap);
        std::memcpy(project.CommonColourMap, written.c_str(), std::min(written.size(), sizeof common - 1));
        f.doc->m_ColorScale.Load(CString());
        frame.LoadSettings(store.get());
        EXPECT_STREQ(written.c_str(), f.doc->m_strColorMapPath.GetString()) << written;
        EXPECT_EQ(2, f.doc->m_ColorScale.GetRangeCount()) << written;
    }
    const std::string gone = f.folder + "/gone.clr";
    store->WriteString("Colormap FilePath", CString(gone.c_str()));
    f.doc->m_ColorScale.Load(CString());
    frame.LoadSettings(store.get());
    EXPECT_STREQ(gone.c_str(), f.doc->m_strColorMapPath.GetString());
    // The path and the map differ here on purpose: the document keeps the stored path while the
    // scale shows the project's two ranges.
    EXPECT_EQ(2, f.doc->m_ColorScale.GetRangeCount());
    project.SingleColourMap = single;
    std::memcpy(project.CommonColourMap, common, sizeof common);
}

// Files that are there but are no colour map: random bytes, another
// program's text, nothing at all. Each is written in `folder`; the path and
// the reason the reader gives.
struct NoColourMap {
    const char* what;
    std::string disk;
    // The reason as the reader words it, which the tests look for inside the logged sentence.
    std::string why;
};
std::vector<NoColourMap> WriteFilesThatAreNoColourMap(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::vector<NoColourMap> files = {
        {"random bytes", folder + "/noise.clr", "line 1 does not read as a range \"start red green blue end red green blue\""},
        {"a text file", folder + "/notes.clr", "line 2 does not read as a range \"start red green blue end red green blue\""},
        {"an empty file", folder + "/empty.clr", "it holds no range"},
    };
    // The length is given because the text contains zero bytes, at the first of which a plain C
    // string would end.
    std::ofstream(files[0].disk, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x9c", 18);
    std::ofstream(files[1].disk) << "# notes\nDepth colours from blue to red\n";
    // Opening the stream is enough to create the file; nothing is written to it.
    std::ofstream(files[2].disk).flush();
    return files;
}

// A stored colour map that is there but is no colour map is refused at the
// start: the scale keeps what it had (the document's defaults: no map, or
// the project's map it showed), colouring and the path stay as stored, and
// the refusal is said once with why, however often the settings are read.
TEST_F(MarivaneSettings, AStoredFileThatIsNoColourMapLeavesTheScaleAsItWas)
{
    const std::string project = f.folder + "/project.clr";
    WriteTwoRangeMap(project);
    CProjectSettings& settings = f.doc->m_ProjectSettings;
    const int single = settings.SingleColourMap;
    char common[sizeof settings.CommonColourMap];
    std::memcpy(common, settings.CommonColourMap, sizeof common);
    // Puts the project's entries back in its destructor, so that they are restored even when a
    // failed ASSERT leaves the test early.
    struct Restore {
        CProjectSettings& settings;
        int single;
        const char* common;
        ~Restore()
        {
            settings.SingleColourMap = single;
            std::memcpy(settings.CommonColourMap, common, sizeof settings.CommonColourMap);
        }
    } restore{settings, single, common};
    store->WriteDword("Version", 1003);
    store->WriteInt("VP_RainbowColor", 1);
    for (const NoColourMap& file : WriteFilesThatAreNoColourMap(f.folder + "/stored")) {
        // The order matters: the round without a map comes first and logs the refusal, so the
        // second round with the same path must log nothing.
        for (const bool projectMapShown : {false, true}) {
            SCOPED_TRACE(std::string(file.what) + (projectMapShown ? ", the project's map shown" : ", no map before"));
            zav_test::LoggedLines log;
            f.doc->m_ColorScale.Load(CString());
            if (projectMapShown) {
                // The project's map, as the document shows it before the
                // stored settings are read.
                settings.SingleColourMap = 1;
                std::memset(settings.CommonColourMap, 0, sizeof settings.CommonColourMap);
                std::memcpy(settings.CommonColourMap, project.c_str(), project.size());
                f.doc->m_strColorMapPath = project.c_str();
                // Loads the project's map into the scale. The assertion after it makes sure that
                // there is a map which the refused file could have damaged.
                f.doc->ApplyConfiguration();
                ASSERT_EQ(2, f.doc->m_ColorScale.GetRangeCount());
            }
            // The deepest value and the colour at the shallow end stand for the whole scale; they
            // are compared again after the refused load.
            const double maxBefore = f.doc->m_ColorScale.GetMax();
            const COLORREF colourBefore = f.doc->m_ColorScale.GetColor(f.doc->m_ColorScale.GetMin());
            store->WriteString("Colormap FilePath", CString(file.disk.c_str()));
            frame.LoadSettings(store.get());
            frame.LoadSettings(store.get());
            // After two loads the configuration is applied as well, because that too sets up the
            // colour map and could log the refusal again or replace the scale.
            f.doc->ApplyConfiguration();
            EXPECT_EQ(projectMapShown ? 2 : 0, f.doc->m_ColorScale.GetRangeCount());
            EXPECT_EQ(maxBefore, f.doc->m_ColorScale.GetMax());
            EXPECT_EQ(colourBefore, f.doc->m_ColorScale.GetColor(f.doc->m_ColorScale.GetMin()));
            EXPECT_STREQ(file.disk.c_str(), f.doc->m_strColorMapPath.GetString());
            EXPECT_EQ(1, f.doc->m_ViewProperties.VP_RainbowColor);
            const std::vector<std::string> said = log.lines;
            const auto naming = std::count_if(said.begin(), said.end(),
                                              [&file](const std::string& line) { return line.find(file.disk) != std::string::npos; });
            // Once per process and path: the first round says it.
            EXPECT_EQ(projectMapShown ? 0 : 1, naming) << ::testing::PrintToString(said);
            // The wording is compared only when exactly one line names the file; any other count
            // has already failed above.
            if (!projectMapShown && naming == 1) {
                EXPECT_NE(std::end(said), std::find(said.begin(), said.end(),
                                                    "The colour map " + file.disk + " stored in the settings cannot be loaded (" +
                                                        file.why + "); the path stays stored as it is."))
                    << ::testing::PrintToString(said);
            }
        }
    }
}

// A colour map chosen in System Properties that does not load (the chooser
// takes a name with no file behind it, or a file that is no colour map) is
// kept as the document's path and said once, in the words a start uses for
// a stored one, with the path in UTF-8 and why; the scale keeps the map
// chosen before. A map that loads is not said.
TEST_F(MarivaneSettings, AChosenColourMapThatDoesNotLoadIsSaidOnceAsAtAStart)
{
    struct Case {
        const char* what;
        // The path as the file system names it. It is converted to the program's code page for the
        // document, while the log is searched for this form.
        std::string disk;  // UTF-8
        std::string why;
    };
    const std::string folder = f.folder + "/Gr\xC3\xB6\xC3\x9F" "e \xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B";
    // A folder whose name ends like a colour map, so that only opening it shows that it is no
    // file. The call makes the parent folder too, which the map written next needs.
    std::filesystem::create_directories(folder + "/a folder.clr");
    const std::string before = folder + "/karte \xC3\xBC.clr";
    WriteTwoRangeMap(before);
    std::vector<Case> cases = {
        {"missing", folder + "/weg \xC3\xBC.clr", "No such file or directory"},
        {"a folder", folder + "/a folder.clr", "it is a folder"},
        {"a map that loads", before, ""},
    };
    for (const NoColourMap& file : WriteFilesThatAreNoColourMap(folder + "/keine")) {
        cases.push_back({file.what, file.disk, file.why});
    }
    for (const Case& c : cases) {
        zav_test::LoggedLines log;
        // A copy, because ApplySystemSelection replaces the document's set with the one it is
        // given.
        const SelectedSystemSet systems = f.doc->m_SelectedSystems;
        // Each round starts from a map that loads, so there is a scale that the failed choice has
        // to leave alone.
        f.doc->ApplySystemSelection(systems, 1, CString(Zav::platform::Utf8ToAnsi(before).c_str()));
        ASSERT_EQ(2, f.doc->m_ColorScale.GetRangeCount());
        const COLORREF shallow = f.doc->m_ColorScale.GetColor(f.doc->m_ColorScale.GetMin());
        const double deepest = f.doc->m_ColorScale.GetMax();
        const CString chosen(Zav::platform::Utf8ToAnsi(c.disk).c_str());
        f.doc->ApplySystemSelection(systems, 1, chosen);
        // Chosen twice in a row, to show that the second choice is not logged again.
        f.doc->ApplySystemSelection(systems, 1, chosen);
        EXPECT_STREQ(chosen.GetString(), f.doc->m_strColorMapPath.GetString()) << c.what;
        EXPECT_EQ(1, f.doc->m_ViewProperties.VP_RainbowColor) << c.what;
        // The map chosen before still colours.
        EXPECT_EQ(2, f.doc->m_ColorScale.GetRangeCount()) << c.what;
        EXPECT_EQ(shallow, f.doc->m_ColorScale.GetColor(f.doc->m_ColorScale.GetMin())) << c.what;
        EXPECT_EQ(deepest, f.doc->m_ColorScale.GetMax()) << c.what;
        std::vector<std::string> naming;
        std::copy_if(log.lines.begin(), log.lines.end(), std::back_inserter(naming),
                     [&c](const std::string& line) { return line.find(c.disk) != std::string::npos; });
        // An empty reason marks the map that loads: it must not be named in the log, and the
        // wording check does not apply to it.
        if (c.why.empty()) {
            EXPECT_TRUE(naming.empty()) << c.what;
            continue;
        }
        // ASSERT rather than EXPECT, since `naming[0]` is read next and must exist.
        ASSERT_EQ(1u, naming.size()) << c.what << ": said once, however often it is chosen";
        EXPECT_EQ("The colour map " + c.disk + " stored in the settings cannot be loaded (" + c.why +
                      "); the path stays stored as it is.",
                  naming[0])
            << c.what;
    }
}

// A colour map in folders whose names hold characters of Windows-1252 and
// beyond (Cyrillic, CJK), chosen through the file dialog under one
// user-interface language, is stored and loads under every other one.
TEST_F(MarivaneSettings, AColourMapChosenUnderOneLanguageLoadsUnderEveryOther)
{
    // English, German, Russian, French and Japanese. Each language chooses once per name, and each
    // choice is loaded under all five, the same one included: 2 x 5 x 5 = 50 loads.
    const LCID languages[] = {0x0409, 0x0407, 0x0419, 0x040C, 0x0411};
    // The first name fits in Windows-1252. The second has a Cyrillic folder and a CJK file name,
    // which no single one of the Windows code pages for Western or Cyrillic text can hold.
    const std::string names[] = {"Gr\xC3\xB6\xC3\x9F" "e/karte \xC3\xBC.clr",
                                 "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B/\xE5\x9C\xB0\xE5\x9B\xB3.clr"};
    store->WriteDword("Version", 1003);
    for (const std::string& name : names) {
        const std::string disk = f.folder + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(disk).parent_path());
        WriteTwoRangeMap(disk);
        for (const LCID chosenUnder : languages) {
            CString chosen;
            {
                // Holds only for this inner block, so the choice and the save run under one
                // language and the loads below under another.
                Zav::platform::ScopedUiLanguage language(chosenUnder);
                Zav::platform::set_file_chooser_hook(
                    [&disk](const Zav::platform::FileChoiceRequest&) { return std::optional<std::string>(disk); });
                CFileDialog dialog(TRUE, "clr");
                const INT_PTR answer = dialog.DoModal();
                // Removed before the assertion, because the hook refers to `disk` and must not
                // stay installed if the test ends here.
                Zav::platform::set_file_chooser_hook(nullptr);
                ASSERT_EQ(IDOK, answer) << name << " " << chosenUnder;
                chosen = dialog.GetPathName();
                const SelectedSystemSet systems = f.doc->m_SelectedSystems;
                f.doc->ApplySystemSelection(systems, 1, chosen);
                ASSERT_EQ(2, f.doc->m_ColorScale.GetRangeCount()) << name << " " << chosenUnder;
                frame.SaveSettings(store.get());
            }
            for (const LCID loadedUnder : languages) {
                Zav::platform::ScopedUiLanguage language(loadedUnder);
                // Scale, path and colouring are cleared, so that all three checks below depend on
                // what was stored.
                f.doc->m_ColorScale.Load(CString());
                f.doc->m_strColorMapPath.Empty();
                f.doc->m_ViewProperties.VP_RainbowColor = 0;
                frame.LoadSettings(store.get());
                const std::string label = name + " chosen under " + std::to_string(chosenUnder) + ", loaded under " +
                                          std::to_string(loadedUnder);
                EXPECT_STREQ(chosen.GetString(), f.doc->m_strColorMapPath.GetString()) << label;
                // The document's path must lead back to the very file on disk, whichever language
                // is active when it is converted.
                EXPECT_EQ(disk, Zav::platform::OutsidePathToDisk(f.doc->m_strColorMapPath.GetString())) << label;
                EXPECT_EQ(2, f.doc->m_ColorScale.GetRangeCount()) << label;
                EXPECT_EQ(1, f.doc->m_ViewProperties.VP_RainbowColor) << label;
                // The next language reads what this one has written, so a path altered by a save
                // under one language would show in the following round.
                frame.SaveSettings(store.get());  // the run's end stores it again
            }
        }
    }
}

// ---- Start-up values ---------------------------------------------------------------------------

TEST(MarivaneStartup, LabelOptionsAreWrittenBackOnFirstStartAndKeptLater)
{
    std::string folder = (std::filesystem::temp_directory_path() / "zav-marivane-labels-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
    ::setenv("ZAV_REGISTRY_DIR", folder.c_str(), 1);
    {
        CMarivaneApp app;
        app.ReadLabelOptions();
        EXPECT_EQ(0, app.m_bCenterDepthLabel);
        EXPECT_EQ(1, app.m_bShowUnitLabel);
        CZAVRegistry registry(CString(app.m_pszAppName), 2, 2, HKEY_CURRENT_USER, 0);
        // Neither -1 is a value the application would store, so the checks below show that the
        // entries were really written.
        int center = -1;
        int unit = -1;
        EXPECT_TRUE(registry.ReadInt("CenterDepthLabel", center));
        EXPECT_TRUE(registry.ReadInt("ShowUnitLabel", unit));
        EXPECT_EQ(0, center);
        EXPECT_EQ(1, unit);
        // Stores the opposite of the default. The second application object stands for the next
        // start, which must tell a stored 0 from an entry that is not there.
        registry.WriteInt("ShowUnitLabel", 0);
    }
    {
        CMarivaneApp app;
        app.ReadLabelOptions();
        EXPECT_EQ(0, app.m_bShowUnitLabel) << "a stored 0 stays";
    }
    ::unsetenv("ZAV_REGISTRY_DIR");  // else a later use of the registry makes the folder again
    // With an error code the removal reports a failure instead of throwing, so cleaning up cannot
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST(MarivaneStartup, TheProjectEntryGivesTheDepthWindowAndTheDefaultColourMap)
{
    CMarivaneDoc doc;
    double first = 0.0;
    double second = 0.0;
    // The entry gives its limits as -25 and 0, negative below the datum. The document turns them
    // into depths: start 0 and range 25.
    doc.m_ProjectSettings.GetEntryValues(0, 0, first, second);
    ASSERT_EQ(-25.0, first) << "the project's default entry";
    ASSERT_EQ(0.0, second);
    EXPECT_EQ(0, doc.m_ViewProperties.VP_StartDepth);
    EXPECT_EQ(25, doc.m_ViewProperties.VP_Range);
    const std::string path = static_cast<LPCSTR>(doc.m_strColorMapPath);
    EXPECT_NE(std::string::npos, path.rfind("\\Color Maps\\zav.clr")) << path;
    EXPECT_EQ(5, doc.m_ValueFilter.GetWindowSize());
    EXPECT_EQ(1.0, doc.m_ValueFilter.m_factor);
}

TEST(MarivaneStartup, TheUnitLibraryChoosesMetresOrFeet)
{
    struct Case {
        int code;
        int unit;
    };
    // Both kinds of foot give unit 1. Code 13 is neither metre nor foot and falls back to metres.
    for (const Case c : {Case{kUnitMeter, 0}, Case{kUnitFoot, 1}, Case{kUnitUsSurveyFoot, 1}, Case{13, 0}}) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(SetUnit(c.code));
        CMarivaneDoc doc;
        doc.ApplyConfiguration();
        EXPECT_EQ(c.unit, doc.m_ViewProperties.VP_Unit);
    }
    // The chosen unit belongs to the library and not to a document, so it is set back to metres
    // for the tests that follow.
    SetUnit(kUnitMeter);
}

// ---- Status text and dialog OK paths -----------------------------------------------------------

TEST(MarivaneTitle, SystemAndCorrectionText)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    // The text is put together from the focus system's name, the state of correction and what the
    // depth refers to. VP_Correction picks the last two: 0 is raw, 1 and 2 are corrected with
    // different references.
    EXPECT_EQ(CString("SB 200 kHz - Raw - Depth below Transducer"), f.doc->BuildTitle());
    SelectedSystem& focus = f.doc->m_SelectedSystems.Find(1)->second;
    // The beam number is shown once the system is marked as multibeam; the title before this had
    // none.
    focus.multibeam = 1;
    focus.selectedBeam = 3;
    f.doc->m_ViewProperties.VP_Correction = 1;
    EXPECT_EQ(CString("SB 200 kHz (Beam 3) - Corrected - Depth below Surface"), f.doc->BuildTitle());
    f.doc->m_ViewProperties.VP_Correction = 2;
    EXPECT_EQ(CString("SB 200 kHz (Beam 3) - Corrected - Water Depth on Chart datum"), f.doc->BuildTitle());
    focus.focus = 0;
    EXPECT_TRUE(f.doc->BuildTitle().IsEmpty()) << "no focus: the status bar keeps its text";
}

TEST(MarivaneDialogs, ViewPropertiesReachTheTracksAndTheWindow)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    ViewProperties values;
    values.VP_Mode = 1;
    values.VP_Plotwidth = 200;
    values.VP_Range = 35;
    values.VP_RainbowColor = 1;  // not part of this dialog
    f.doc->ApplyViewProperties(values);
    EXPECT_EQ(1, f.System(1).track.GetAxisMode());
    // The track keeps a tenth more than the plot width: 200 x 1.1 = 220. Mode and span are checked
    // on different systems, to show that the values reach more than the focus track.
    EXPECT_DOUBLE_EQ(220.0, f.System(2).track.GetSpan());
    EXPECT_EQ(35, f.doc->m_nAutoRangeWindow);
    // The dialog's values carry a 1 here, but colouring belongs to the system selection, so the
    // document's own 0 stays.
    EXPECT_EQ(0, f.doc->m_ViewProperties.VP_RainbowColor);
}

TEST(MarivaneDialogs, SystemSelectionReplacesTheSetAndSetsTheImage)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    // A copy is edited and handed over whole, as the dialog does on OK; the document does not
    // change before that.
    SelectedSystemSet set = f.doc->m_SelectedSystems;
    SelectedSystem& second = set.Find(2)->second;
    second.showWcd = 1;
    second.wcdPaletteMode = 0;
    second.wcdMinIntensity = -60;
    f.doc->ApplySystemSelection(set, 1, CString("nowhere.clr"));
    EXPECT_EQ(1, f.doc->m_ViewProperties.VP_RainbowColor);
    // There is no such file, yet the path and the colouring are taken over as chosen.
    EXPECT_EQ(CString("nowhere.clr"), f.doc->m_strColorMapPath);
    EXPECT_EQ(1, f.doc->m_SelectedSystems.Find(2)->second.showWcd);
    // The image takes its palette mode and lowest intensity from system 2, the one whose showWcd
    // was set.
    EXPECT_EQ(0, f.doc->m_WcdImage.GetSettings().paletteMode);
    EXPECT_EQ(-60, f.doc->m_WcdImage.GetSettings().minIntensity);

    const int colours[4] = {7, 8, 9, 10};
    f.doc->ApplyViewColours(colours);
    EXPECT_EQ(9, f.doc->m_ViewProperties.colors[2]);
}

} // namespace
