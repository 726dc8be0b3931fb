// The framework's window parts without a window system: the command line and
// the names it gives, the refresh interval and transparency alpha tables, the
// view's off-screen paint on memory DCs, the frame's menu items, names that
// must not reach a settings store, and the bar-state guard.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "display/framework/bar_state_adapter.h"
#include "display/framework/dsp_command_line.h"
#include "display/framework/dsp_main_frame.h"
#include "display/framework/dsp_view.h"
#include "display/framework/dsp_window_settings.h"
#include "foundation/settings/zav_registry.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/accelerator_table.h"
#include "platform/ui/status_bar.h"
#include "platform/win32/code_page.h"
#include "platform/win32/message_box.h"
#include "platform/win32/ui_language.h"

namespace {

using Zav::display::DspCommandLine;
using Zav::display::ParseDspCommandLine;

// Three different colours, so a single pixel tells whether the background, the data or nothing at
// all was painted there.
constexpr COLORREF kBackground = RGB(0, 0, 160);
constexpr COLORREF kData = RGB(200, 30, 30);
constexpr COLORREF kUntouched = RGB(0, 255, 0);

// A frame without a window: command line, menus and the settings paths.
class WindowlessFrame : public CDspMainFrame {
public:
    explicit WindowlessFrame(const char* line) : CDspMainFrame(line) {}
    HMENU CreateMainMenu() override { return nullptr; }
    void RefreshToolbars() override {}
    // The two counters show whether the frame got as far as calling its settings hooks.
    void LoadSettings(ISettingsProvider*) override { ++loads; }
    void SaveSettings(ISettingsProvider*) override { ++saves; }
    int loads = 0;
    int saves = 0;
};

// A view whose background is one colour and whose data is a small square.
class SquareView : public CDspView {
public:
    void DrawBackground(CDC* dc) override { dc->FillSolidRect(0, 0, m_rcClient.Width(), m_rcClient.Height(), kBackground); }
    void DrawData(CDC* dc) override
    {
        ++dataDraws;
        // The square covers x from dataLeft to dataLeft + 3 and y from 2 to 5. With the default of
        // 2, pixel (3, 3) lies inside it and (10, 5) outside.
        dc->FillSolidRect(dataLeft, 2, 4, 4, kData);
    }
    // There is no window to send WM_SIZE, so the tests hand the size to the handler directly.
    void Resize(int cx, int cy) { OnSize(SIZE_RESTORED, cx, cy); }
    int dataDraws = 0;
    int dataLeft = 2;
};

// A 32-bit memory DC of `width` x `height` filled with kUntouched.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height)
    {
        dc.CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        // The negative height makes the rows run from top to bottom. The 32 bits matter too: they
        // are what lets the view paint straight into this DC.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The bitmap the DC came with is kept, because the destructor has to select it again
        // before it can delete this one.
        old_ = ::SelectObject(dc.m_hDC, bitmap_);
        dc.FillSolidRect(0, 0, width, height, kUntouched);
    }
    // The body runs before the member `dc` is destroyed, so the DC is still valid while the bitmap
    // is taken out and deleted.
    ~MemoryCanvas()
    {
        ::SelectObject(dc.m_hDC, old_);
        ::DeleteObject(bitmap_);
    }
    CDC dc;

private:
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// One command line with the values expected from parsing it; `usable` tells whether both names may
// name a settings file or key.
struct CommandLineCase {
    const char* line;
    int xml;
    const char* display;
    const char* settings;
    bool usable;
};

TEST(DspCommandLine, SettingsPlaceAndNamesFollowTheLastCharacterAndTheItemCount)
{
    // A line that ends in a quote means XML settings, any other the registry with an empty
    // settings name. An unusable name is still returned as parsed, only flagged. In the row with
    // two backslashes before x, one is dropped and the other stays, which makes the name unusable.
    const CommandLineCase cases[] = {
        {R"("C:\P\marivane.exe" "Echo 1" "Disp1")", 1, "Echo 1", "Disp1", true},
        // Two items: the text after the program, quotes kept, and "Unknown".
        {R"("C:\P\marivane.exe" "Echo 1")", 1, "\"Echo 1\"", "Unknown", true},
        {R"(C:\P\marivane.exe Echo 1)", 0, "Echo 1", "", true},
        {R"(C:\P\marivane.exe)", 0, "", "", false},
        // One leading backslash of the settings name is dropped.
        {R"("C:\P\marivane.exe" "Echo 1" "\Disp1")", 1, "Echo 1", "Disp1", true},
        // Names that would climb out of the folder or name another key.
        {R"("C:\P\marivane.exe" "Echo 1" "..\..\x")", 1, "Echo 1", "..\\..\\x", false},
        {R"("C:\P\marivane.exe" "Echo 1" "\\x")", 1, "Echo 1", "\\x", false},
        {R"("C:\P\marivane.exe" "a\b" "Disp1")", 1, "a\\b", "Disp1", false},
        {R"("C:\P\marivane.exe" ".." "Disp1")", 1, "..", "Disp1", false},
        {R"(C:\P\marivane.exe a\b)", 0, "a\\b", "", false},
        {R"(C:\P\marivane.exe ..)", 0, "..", "", false},
    };
    for (const CommandLineCase& c : cases) {
        const DspCommandLine parsed = ParseDspCommandLine(c.line);
        EXPECT_EQ(c.xml, parsed.xmlSettings) << c.line;
        EXPECT_STREQ(c.display, parsed.displayName) << c.line;
        EXPECT_STREQ(c.settings, parsed.settingsName) << c.line;
        EXPECT_EQ(c.usable, parsed.namesUsable) << c.line;
    }
}

TEST(DspCommandLine, NameComponents)
{
    // Names at and past the limit, which counts characters (UTF-16 units),
    // not the bytes of their ANSI escapes.
    const auto repeated = [](const char* utf8, int times, const char* tail = "") {
        // Builds the text in UTF-8 and converts it as a whole. Characters the ANSI code page lacks
        // become longer escapes there, so the byte length no longer tells the number of
        // characters.
        std::string text;
        for (int n = 0; n < times; ++n) {
            text += utf8;
        }
        return Zav::platform::Utf8ToAnsi(text + tail);
    };
    const std::string longest(Zav::display::kMaxNameCharacters, 'x');
    // 255 characters of two UTF-8 bytes each: 510 bytes, yet exactly at the limit, because
    // characters are counted.
    const std::string cyrillic = repeated("\xD0\x96", 255);
    const std::string cjk = repeated("\xE5\x9C\xB0", 255);
    // Each of these characters takes two UTF-16 units, so 127 of them make 254 and the "x" fills
    // the limit of 255.
    const std::string astral = repeated("\xF0\x9F\x98\x80", 127, "x");
    struct Case {
        std::string name;
        std::string problem;
    };
    // An empty problem means the name is good. 128 characters of two units each count as 256 and
    // are refused, one unit too many. Three dots are an ordinary name, unlike one or two. The last
    // literal is split because the c of "cho" would otherwise be read as another hex digit of the
    // escape.
    const Case cases[] = {
        {"Echo 1", ""},
        {longest, ""},
        {cyrillic, ""},
        {cjk, ""},
        {astral, ""},
        {"", "it is empty"},
        {".", "it names a folder of the path"},
        {"..", "it names a folder of the path"},
        {"a/b", "it holds a path separator"},
        {"a\\b", "it holds a path separator"},
        {"tab\tname", "it holds a control character"},
        {"del\x7F", "it holds a control character"},
        {longest + "x", "it is 256 characters long; a name holds at most 255"},
        {repeated("\xD0\x96", 256), "it is 256 characters long; a name holds at most 255"},
        {repeated("\xE5\x9C\xB0", 300), "it is 300 characters long; a name holds at most 255"},
        {repeated("\xF0\x9F\x98\x80", 128), "it is 256 characters long; a name holds at most 255"},
        {"...", ""},
        {"\xE9" "cho", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.problem, Zav::display::NameComponentProblem(c.name.c_str())) << c.name;
        // The two functions must agree: a name is usable exactly when no problem is reported.
        EXPECT_EQ(c.problem.empty(), Zav::display::IsUsableNameComponent(c.name.c_str())) << c.name;
    }
    // The command line says which name and why.
    const DspCommandLine parsed = ParseDspCommandLine(("C:\\P\\marivane.exe " + cjk + "x").c_str());
    EXPECT_FALSE(parsed.namesUsable);
    EXPECT_EQ("the display name \"" + Zav::platform::AnsiToUtf8(cjk + "x") +
                  "\" cannot name a settings file or key: it is 256 characters long; a name holds at most 255",
              parsed.namesProblem);
}

// With XML settings the display name is part of a file name, which the disk
// holds to 255 bytes of UTF-8: a name that fits the key rule but not the
// file's is refused with why.
TEST(DspCommandLine, XmlSettingsNamesMustMakeFileNamesTheDiskTakes)
{
    // 70 characters of three UTF-8 bytes each are 210 bytes. With "Settings.", "marivane", a dot
    // and ".xml", another 22 bytes, the file name takes 232 and fits.
    std::string cjk;
    for (int n = 0; n < 70; ++n) {
        cjk += "\xE5\x9C\xB0";
    }
    const std::string ansi = Zav::platform::Utf8ToAnsi(cjk);
    const DspCommandLine fits = ParseDspCommandLine(("\"C:\\P\\marivane.exe\" \"" + ansi + "\" \"Disp1\"").c_str());
    ASSERT_TRUE(fits.namesUsable) << fits.namesProblem;
    EXPECT_EQ("", Zav::display::XmlSettingsNamesProblem("marivane", fits)) << "Settings.marivane.<210 bytes>.xml";
    // Eleven more characters make 81, or 243 bytes, and with the same 22 around them 265. The key
    // rule still accepts the name, since 81 is far below 255 characters.
    const std::string more = ansi + Zav::platform::Utf8ToAnsi("\xE5\x9C\xB0\xE5\x9C\xB0\xE5\x9C\xB0\xE5\x9C\xB0\xE5\x9C\xB0\xE5\x9C\xB0\xE5\x9C\xB0\xE5\x9C\xB0\xE5\x9C\xB0\xE5\x9C\xB0\xE5\x9C\xB0");
    const DspCommandLine tooLong = ParseDspCommandLine(("\"C:\\P\\marivane.exe\" \"" + more + "\" \"Disp1\"").c_str());
    ASSERT_TRUE(tooLong.namesUsable) << "81 characters is a good key name";
    EXPECT_EQ("the settings file Settings.marivane." + Zav::platform::AnsiToUtf8(more) +
                  ".xml takes 265 bytes on the disk; a file name holds at most 255",
              Zav::display::XmlSettingsNamesProblem("marivane", tooLong));
    // The same long name without quotes selects the registry, where the limit on file names does
    // not apply.
    EXPECT_EQ("", Zav::display::XmlSettingsNamesProblem("marivane", ParseDspCommandLine(("marivane.exe " + more).c_str())))
        << "registry settings make no file";
}

TEST(DspMainFrame, AnEmptyCommandLineShowsTheStandaloneMessageAndConstructionGoesOn)
{
    std::vector<Zav::platform::MessageBoxCall> boxes;
    // The hook answers in place of the message box and notes each call. Setting it returns the
    // hook that was there before, which has to be put back.
    auto previous = Zav::platform::set_message_box_hook([&](HWND owner, const char* text, const char* caption, UINT type) {
        // The caption may be null, and a std::string must not be built from a null pointer.
        boxes.push_back({owner, text, caption != nullptr ? caption : "", type});
        return IDOK;
    });
    WindowlessFrame frame(R"(C:\P\marivane.exe)");
    // Put back before the first assertion: a failed ASSERT leaves the test at once, and the hook
    // refers to the local `boxes`.
    Zav::platform::set_message_box_hook(previous);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(Zav::display::kStandaloneMessage, boxes[0].text);
    // The low four bits of the type hold the set of buttons, so the check does not depend on an
    // icon flag.
    EXPECT_EQ(static_cast<UINT>(MB_OK), boxes[0].type & 0xF);
    // The values of a frame without names: registry settings, menu and title shown, and one
    // refresh per second.
    EXPECT_EQ(0, frame.m_bXmlSettings);
    EXPECT_EQ(1, frame.m_bMenuAndTitle);
    EXPECT_FLOAT_EQ(1.0f, frame.m_fRefreshRate);
}

TEST(DspMainFrame, RefreshIntervalTable)
{
    // The interval is 1000 divided by the rate, cut to whole milliseconds: 3 gives 333. Rates are
    // held between 0.1 and 10, so -5 gives 10000 and 25 gives 100. Zero, NaN and infinity count as
    // no rate and give 1000, not a limit.
    const std::pair<float, UINT> cases[] = {{1.0f, 1000},  {3.0f, 333},  {10.0f, 100}, {0.1f, 10000},
                                            {0.0f, 1000},  {-5.0f, 10000}, {25.0f, 100},
                                            {std::numeric_limits<float>::quiet_NaN(), 1000},
                                            {std::numeric_limits<float>::infinity(), 1000}};
    for (const auto& [rate, interval] : cases) {
        EXPECT_EQ(interval, Zav::display::RefreshIntervalMs(rate)) << rate;
    }
    // Zero goes to the default of 1, while a negative rate goes to the lower limit of 0.1; the two
    // must not be treated alike.
    EXPECT_FLOAT_EQ(1.0f, Zav::display::UsableRefreshRate(0.0f));
    EXPECT_FLOAT_EQ(0.1f, Zav::display::UsableRefreshRate(-5.0f));
    EXPECT_FLOAT_EQ(10.0f, Zav::display::UsableRefreshRate(25.0f));
    EXPECT_FLOAT_EQ(2.5f, Zav::display::UsableRefreshRate(2.5f));
}

TEST(DspMainFrame, TransparencyAlphaTable)
{
    // The alpha is the untransparent share of 255, cut to a whole number: 30 percent gives 178 and
    // 50 gives 127. The percentage is held between 0 and 80, so 100 gives the same 51 as 80, and a
    // window cannot vanish. At 0 the alpha is 254, not 255.
    const std::pair<int, BYTE> cases[] = {{0, 254}, {30, 178}, {80, 51}, {100, 51}, {-10, 254}, {50, 127}};
    for (const auto& [percent, alpha] : cases) {
        EXPECT_EQ(alpha, Zav::display::TransparencyAlpha(percent)) << percent;
    }
}

TEST(DspMainFrame, DefaultItemsGoAfterTheFirstStatusBarItemOfEachPopup)
{
    WindowlessFrame frame(R"(C:\P\marivane.exe Echo 1)");
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CMenu first;
    CMenu second;
    CMenu third;
    ASSERT_TRUE(first.CreatePopupMenu() && second.CreatePopupMenu() && third.CreatePopupMenu());
    first.AppendMenu(MF_STRING, 100, "Toolbar");
    first.AppendMenu(MF_STRING, ID_VIEW_STATUS_BAR, "Status Bar");
    first.AppendMenu(MF_STRING, 101, "After");
    second.AppendMenu(MF_STRING, ID_VIEW_STATUS_BAR, "Status Bar");
    second.AppendMenu(MF_STRING, ID_VIEW_STATUS_BAR, "Status Bar again");
    third.AppendMenu(MF_STRING, 300, "Other");
    // Detach hands the handle over to the bar. Destroying a menu also destroys its popups, so the
    // local objects must not keep owning them.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(first.Detach()), "View");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(second.Detach()), "Window");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(third.Detach()), "Help");

    EXPECT_EQ(3, frame.InsertDefaultMenuItems(&bar));

    // The zeros are separators, whose id is 0: three of them and five commands, eight new items
    // for each popup that has a status-bar item.
    const std::vector<UINT> inserted = {0, 49015, 49016, 0, 49017, 49019, 0, 49018};
    CMenu* view = bar.GetSubMenu(0);
    // The status-bar item is at position 1, so the new items take 2 to 9 and "After" moves from 2
    // to 10.
    ASSERT_EQ(3u + 8u, view->GetMenuItemCount());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(inserted[i], view->GetMenuItemID(2 + i)) << i;
    }
    EXPECT_EQ(101u, view->GetMenuItemID(10));
    CString text;
    view->GetMenuString(3, text, MF_BYPOSITION);
    EXPECT_STREQ("&Always on Top\tCtrl+A", text);
    EXPECT_TRUE(view->GetMenuState(2, MF_BYPOSITION) & MF_SEPARATOR);
    // Only after the first status-bar item of a popup.
    CMenu* window = bar.GetSubMenu(1);
    // Two status-bar items, but one set of new items: it takes positions 1 to 8, and the second
    // status-bar item moves to 9. Position 1 is a separator, so the first command is at 2.
    ASSERT_EQ(2u + 8u, window->GetMenuItemCount());
    EXPECT_EQ(49015u, window->GetMenuItemID(2));
    EXPECT_EQ(static_cast<UINT>(ID_VIEW_STATUS_BAR), window->GetMenuItemID(9));
    // A popup without a status-bar item is left as it was.
    EXPECT_EQ(1u, bar.GetSubMenu(2)->GetMenuItemCount());
    EXPECT_EQ(0, frame.InsertDefaultMenuItems(nullptr)); // no window, no menu
}

TEST(DspMainFrame, TheFramesItemsSpeakTheUiLanguage)
{
    struct Case {
        LCID language;
        const char* alwaysOnTop;
        const char* print;
    };
    // Texts as UTF-8: in ANSI they are Windows-1252, the Russian ones in
    // the escaped form that keeps them whole (the code page is the machine's).
    const Case cases[] = {
        {0x0409, "&Always on Top\tCtrl+A", "&Print Display"},
        {0x040C, "&Always on Top\tCtrl+A", "&Print Display"},
        {0x0407, "Fenster immer &oben\tCtrl+A", "Anzeige &drucken"},
        {0x0419, "\xD0\x92\xD1\x81\xD0\xB5\xD0\xB3\xD0\xB4\xD0\xB0 \xD0\xBD\xD0\xB0\xD0\xB2\xD0\xB5\xD1\x80\xD1\x85\xD1\x83\tCtrl+A",
         "\xD0\x9F\xD0\xB5\xD1\x87\xD0\xB0\xD1\x82\xD1\x8C \xD0\x9F\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xB7\xD0\xB0\xD1\x82\xD1\x8C"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each language is undone before the next is set.
        Zav::platform::ScopedUiLanguage language(c.language);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(Zav::display::kDspFrameResource)) << c.language;
        CMenu* items = menu.GetSubMenu(0);
        ASSERT_NE(nullptr, items);
        ASSERT_EQ(8u, items->GetMenuItemCount());
        CString text;
        // Changing the interface language must not change the code page, because the conversion
        // back to UTF-8 below depends on it.
        EXPECT_EQ(1252u, GetACP()) << c.language;
        items->GetMenuString(Zav::display::kCmdAlwaysOnTop, text, MF_BYCOMMAND);
        EXPECT_EQ(c.alwaysOnTop, Zav::platform::AnsiToUtf8(text.GetString())) << c.language;
        items->GetMenuString(Zav::display::kCmdPrintDisplay, text, MF_BYCOMMAND);
        EXPECT_EQ(c.print, Zav::platform::AnsiToUtf8(text.GetString())) << c.language;
    }
    // One accelerator table for every language: Ctrl+A and Ctrl+M.
    Zav::platform::ScopedUiLanguage german(0x0407);
    const HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(Zav::display::kDspFrameResource));
    ASSERT_NE(nullptr, table);
    // Room for four although two are expected, so that an extra accelerator would show in the
    // count below.
    ACCEL entries[4] = {};
    ASSERT_EQ(2, CopyAcceleratorTableA(table, entries, 4));
    EXPECT_EQ(static_cast<WORD>(Zav::display::kCmdAlwaysOnTop), entries[0].cmd);
    EXPECT_EQ('A', entries[0].key);
    EXPECT_EQ(static_cast<WORD>(Zav::display::kCmdMenuAndTitle), entries[1].cmd);
    EXPECT_EQ('M', entries[1].key);
    EXPECT_TRUE(entries[0].fVirt & FCONTROL);
    DestroyAcceleratorTable(table);
}

// Points the registry at a new temporary folder, so the sections these tests write exist only
// there and are removed with it.
class UnusableNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = (std::filesystem::temp_directory_path() / "zav-dsp-names-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("ZAV_REGISTRY_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string folder_;
};

TEST_F(UnusableNames, NeitherLoadNorSaveNorDeleteAnotherSection)
{
    const CString application = Zav::display::RegistrySettingsApplication();
    {
        // What a save under "a\b" would have deleted first.
        CZAVRegistry other(application, "a\\b", 2, 2, HKEY_CURRENT_USER, 0);
        // The value is written in an inner scope, so this registry object is closed before the
        // frames below try to load and save.
        ASSERT_TRUE(other.WriteInt("Keep", 7));
    }
    // The first line is a registry case and the other two are XML cases. They cover a separator
    // inside the display name, a separator at the start of the settings name, and a display name
    // that climbs out of the folder.
    for (const char* line : {R"(C:\P\marivane.exe a\b)", R"("C:\P\marivane.exe" "Echo 1" "\\x")",
                             R"("C:\P\marivane.exe" "..\..\x" "Disp1")"}) {
        WindowlessFrame frame(line);
        EXPECT_FALSE(frame.m_bSettingsNamesUsable) << line;
        frame.LoadWindowSettings();
        // With the load refused, the frame stays in its state of a first start, and the derived
        // class is not asked for its settings.
        EXPECT_EQ(1, frame.m_bFirstShow) << line;
        EXPECT_EQ(0, frame.loads) << line;
        frame.SaveWindowSettings();
        EXPECT_EQ(0, frame.saves) << line;
        // Anyone who saves through this call must be ready for null, which is the answer when the
        // names are unusable.
        EXPECT_EQ(nullptr, Zav::display::OpenSettingsForSave(frame)) << line;
    }
    // Opened again after the frames are gone, so the 7 is read from the store and shows that no
    // refused save deleted the section.
    CZAVRegistry other(application, "a\\b", 2, 2, HKEY_CURRENT_USER, 0);
    int kept = 0;
    EXPECT_TRUE(other.ReadInt("Keep", kept));
    EXPECT_EQ(7, kept);
}

TEST(DspView, PaintsNothingBeforeHintOneThenBackgroundUnderData)
{
    SquareView view;
    // The size comes before the view is ready, so no background bitmap is built for it yet.
    view.Resize(20, 10);
    EXPECT_EQ(nullptr, view.GetBackground()); // sizes are ignored until ready
    MemoryCanvas canvas(20, 10);
    view.OnDraw(&canvas.dc);
    EXPECT_EQ(kUntouched, canvas.dc.GetPixel(10, 5));
    EXPECT_EQ(0, view.dataDraws);

    // Hint 1 makes the view ready and builds the background, though no further Resize comes after
    // it.
    view.OnUpdate(nullptr, 1, nullptr);
    EXPECT_TRUE(view.IsReady());
    ASSERT_NE(nullptr, view.GetBackground());
    EXPECT_FALSE(view.IsRedrawAllPending()); // hint 1 does not invalidate
    view.OnDraw(&canvas.dc);
    EXPECT_EQ(kBackground, canvas.dc.GetPixel(10, 5));
    // (3, 3) lies in the data square of x and y from 2 to 5, while (10, 5) above is outside it and
    // shows the background.
    EXPECT_EQ(kData, canvas.dc.GetPixel(3, 3));
    EXPECT_EQ(1, view.dataDraws);

    // The data went into a copy: the background still holds its own colour.
    CDC probe;
    probe.CreateCompatibleDC(nullptr);
    // A bitmap can be selected into one DC at a time, so the view must not hold its background
    // selected between paints, and the test has to take it out again when done.
    CBitmap* old = probe.SelectObject(view.GetBackground());
    EXPECT_EQ(kBackground, probe.GetPixel(3, 3));
    probe.SelectObject(old);
}

TEST(DspView, HintsTable)
{
    SquareView view;
    view.Resize(8, 8);
    // Hints other than 1 do not make the view ready, so this one must have no effect.
    view.OnUpdate(nullptr, 7, nullptr);
    EXPECT_FALSE(view.IsReady());
    view.OnUpdate(nullptr, 1, nullptr);
    for (LPARAM hint : {5, 6, 9}) {
        // A paint without a DC must be harmless.
        view.OnDraw(nullptr);
        MemoryCanvas canvas(8, 8);
        // The flag has to be cleared here first, or the check below would pass because of the hint
        // before.
        view.OnDraw(&canvas.dc); // clears a pending redraw-all
        view.OnUpdate(nullptr, hint, nullptr);
        EXPECT_TRUE(view.IsRedrawAllPending()) << hint;
    }
    MemoryCanvas canvas(8, 8);
    view.OnDraw(&canvas.dc);
    // These hints leave the flag alone. The refresh tick, code 3, is among them: it does not ask
    // the view to repaint.
    for (LPARAM hint : {2, 3, 4, 7, 8, 10, 15}) {
        view.OnUpdate(nullptr, hint, nullptr);
        EXPECT_FALSE(view.IsRedrawAllPending()) << hint;
    }
    // The pointer is compared before and after: a repaint keeps the bitmap, and only a rebuild
    // would replace it.
    CBitmap* before = view.GetBackground();
    view.OnUpdate(nullptr, 5, nullptr);
    EXPECT_EQ(before, view.GetBackground()); // 5 repaints, it does not rebuild
}

TEST(DspView, ZeroHeightDropsTheBackgroundAndALaterSizeRebuildsIt)
{
    SquareView view;
    view.Resize(20, 10);
    view.OnUpdate(nullptr, 1, nullptr);
    ASSERT_NE(nullptr, view.GetBackground());
    // A client area without height has no bitmap. The background is dropped, and a paint in this
    // state leaves the canvas as it is and does not call DrawData.
    view.Resize(20, 0);
    EXPECT_EQ(nullptr, view.GetBackground());
    MemoryCanvas canvas(20, 10);
    view.OnDraw(&canvas.dc);
    EXPECT_EQ(kUntouched, canvas.dc.GetPixel(10, 5));
    EXPECT_EQ(0, view.dataDraws);
    // The view has stayed ready, so the new size alone brings the background back and no second
    // hint 1 is needed.
    view.Resize(30, 12);
    ASSERT_NE(nullptr, view.GetBackground());
    view.OnDraw(&canvas.dc);
    EXPECT_EQ(kBackground, canvas.dc.GetPixel(10, 5));
}

// The frame bitmap outlives the paint: what one paint drew must not show
// in the next, and a new client size gets a frame of that size.
TEST(DspView, EachPaintStartsFromTheBackgroundInAFrameOfTheClientSize)
{
    SquareView view;
    view.Resize(20, 10);
    view.OnUpdate(nullptr, 1, nullptr);
    // Larger than the client area of 20 x 10 on purpose, so that (30, 12) shows whether a paint
    // goes beyond its frame.
    MemoryCanvas canvas(40, 16);
    view.OnDraw(&canvas.dc);
    EXPECT_EQ(kData, canvas.dc.GetPixel(3, 3));
    // The square now covers x from 12 to 15. (3, 3) must go back to the background, which fails if
    // the old frame is drawn over without a fresh copy.
    view.dataLeft = 12;
    view.OnUpdate(nullptr, 9, nullptr);
    view.OnDraw(&canvas.dc);
    EXPECT_EQ(kBackground, canvas.dc.GetPixel(3, 3));
    EXPECT_EQ(kData, canvas.dc.GetPixel(13, 3));
    EXPECT_EQ(kUntouched, canvas.dc.GetPixel(30, 12));

    // With the client at 40 x 16, (30, 12) is inside for the first time, and the data at 32 would
    // not fit the old frame.
    view.Resize(40, 16);
    view.dataLeft = 32;
    view.OnUpdate(nullptr, 9, nullptr);
    view.OnDraw(&canvas.dc);
    EXPECT_EQ(kBackground, canvas.dc.GetPixel(13, 3));
    EXPECT_EQ(kBackground, canvas.dc.GetPixel(30, 12));
    EXPECT_EQ(kData, canvas.dc.GetPixel(33, 3));
    EXPECT_EQ(3, view.dataDraws);
}

// A view whose data covers a rectangle: the paint copies the background
// only around it, and what DrawData puts there is what the window gets.
class CoverView : public SquareView {
public:
    // By naming this rectangle the view promises to fill it in DrawData, since the paint does not
    // copy the background there.
    CRect DataCoverRect() const override { return cover; }
    void DrawData(CDC* dc) override
    {
        ++dataDraws;
        if (paintCover) {
            dc->FillSolidRect(&cover, kData);
        } else {
            // With nothing to paint the view must still fill its rectangle, or what an earlier
            // paint left there would show.
            CopyBackground(dc, cover);
        }
    }
    // Right and bottom are exclusive, so the rectangle covers x from 4 to 11 and y from 2 to 6.
    CRect cover{4, 2, 12, 7};
    bool paintCover = true;
};

TEST(DspView, TheBackgroundIsCopiedAroundTheDataCoverRect)
{
    CoverView view;
    view.Resize(20, 10);
    view.OnUpdate(nullptr, 1, nullptr);
    MemoryCanvas canvas(20, 10);
    view.OnDraw(&canvas.dc);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Checks each pixel, as a mistake in the pieces around the rectangle would show as a
            // thin line along one of its edges.
            const bool inside = x >= 4 && x < 12 && y >= 2 && y < 7;
            EXPECT_EQ(inside ? kData : kBackground, canvas.dc.GetPixel(x, y)) << x << ", " << y;
        }
    }
    // DrawData puts the background there itself when it has nothing to cover it with.
    view.paintCover = false;
    view.OnUpdate(nullptr, 9, nullptr);
    view.OnDraw(&canvas.dc);
    EXPECT_EQ(kBackground, canvas.dc.GetPixel(6, 4));
    // A paint of a clip box across the cover's edge.
    view.paintCover = true;
    // Reaches beyond the client area to the left, right and bottom, so the pieces around it have
    // to be cut to the area being painted. Only the part above y = 5 is left for the background.
    view.cover = CRect(-5, 5, 30, 30);
    MemoryCanvas clipped(20, 10);
    CRgn clip;
    // The clip covers x from 2 to 8 and y from 3 to 7. So (3, 4) is background, (3, 5) and (8, 7)
    // are data, and (9, 7) and (1, 5) lie just outside and stay untouched.
    clip.CreateRectRgn(2, 3, 9, 8);
    clipped.dc.SelectClipRgn(&clip);
    view.OnDraw(&clipped.dc);
    // The clip has to go before the pixels are read, because GetPixel fails for a point outside
    // the clip region.
    clipped.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(kBackground, clipped.dc.GetPixel(3, 4));
    EXPECT_EQ(kData, clipped.dc.GetPixel(3, 5));
    EXPECT_EQ(kData, clipped.dc.GetPixel(8, 7));
    EXPECT_EQ(kUntouched, clipped.dc.GetPixel(9, 7));
    EXPECT_EQ(kUntouched, clipped.dc.GetPixel(1, 5));
}

TEST(DspView, APaintWithoutRedrawAllCopiesOnlyItsClipBox)
{
    SquareView view;
    view.Resize(20, 10);
    view.OnUpdate(nullptr, 1, nullptr);
    MemoryCanvas canvas(20, 10);
    CRgn clip;
    // Only the right half may be painted. (3, 3) would get the data colour in a full paint, so it
    // must still hold the canvas colour.
    clip.CreateRectRgn(10, 0, 20, 10);
    canvas.dc.SelectClipRgn(&clip);
    view.OnDraw(&canvas.dc);
    canvas.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(kBackground, canvas.dc.GetPixel(15, 5));
    EXPECT_EQ(kUntouched, canvas.dc.GetPixel(3, 3));
}

// A view whose data leans on the state of a new DC: a line from the current
// position in the stock pen, a rectangle in the stock brush and opaque text
// in the default colours, font and alignment.
class DefaultStateView : public SquareView {
public:
    using CDspView::DrawsInPlace;
    void DrawData(CDC* dc) override
    {
        ++dataDraws;
        // There is no MoveTo before it, so the line starts wherever the DC's current position is;
        // on a new DC that is (0, 0).
        dc->LineTo(17, 9);
        dc->Rectangle(10, 1, 19, 6);
        dc->TextOut(1, 4, "Ag", 2);
    }
};

// The pixels of (0, 0) .. (width, height) of a DC, shifted by (dx, dy).
std::vector<COLORREF> PixelsOf(CDC& dc, int width, int height, int dx = 0, int dy = 0)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // GetPixel takes logical coordinates, so a moved origin has to be reset before this is
            // used with a shift.
            pixels.push_back(dc.GetPixel(x + dx, y + dy));
        }
    }
    return pixels;
}

// The paint composes the frame in a plain 32-bit memory DC itself: whatever
// state earlier drawing left there, the pixels are those of a paint into a
// new DC, and the DC gets its state back. A DC with a mapping gets the frame
// bitmap, copied through the mapping as before.
TEST(DspView, APaintInPlaceStartsFromANewDcStateAndPutsTheOldOneBack)
{
    DefaultStateView view;
    view.Resize(20, 12);
    view.OnUpdate(nullptr, 1, nullptr);
    MemoryCanvas fresh(20, 12);
    EXPECT_TRUE(DefaultStateView::DrawsInPlace(&fresh.dc));
    view.OnDraw(&fresh.dc);
    const std::vector<COLORREF> expected = PixelsOf(fresh.dc, 20, 12);
    // Guards the comparisons below: if the data had drawn nothing, two plain backgrounds would be
    // equal and prove nothing.
    EXPECT_NE(expected, std::vector<COLORREF>(expected.size(), kBackground)); // the data drew something

    // Each thing DrawData leans on is changed on this DC: pen, brush, drawing mode, text and
    // background colours, background mode, text alignment and current position. Any one that
    // leaked into the paint would change pixels.
    MemoryCanvas used(20, 12);
    CPen pen(PS_SOLID, 3, RGB(255, 0, 255));
    CBrush brush(RGB(0, 200, 200));
    CPen* oldPen = used.dc.SelectObject(&pen);
    CBrush* oldBrush = used.dc.SelectObject(&brush);
    ::SetROP2(used.dc.m_hDC, 6); // R2_NOT
    used.dc.SetTextColor(RGB(250, 250, 0));
    used.dc.SetBkColor(RGB(0, 0, 250));
    used.dc.SetBkMode(TRANSPARENT);
    used.dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    used.dc.MoveTo(15, 8);
    view.OnUpdate(nullptr, 9, nullptr);
    view.OnDraw(&used.dc);
    EXPECT_EQ(expected, PixelsOf(used.dc, 20, 12));
    // From here on the state is checked for coming back: the caller's own settings must be in
    // place after the paint, down to the current position and the selected objects.
    EXPECT_EQ(6, ::GetROP2(used.dc.m_hDC));
    EXPECT_EQ(RGB(250, 250, 0), used.dc.GetTextColor());
    EXPECT_EQ(RGB(0, 0, 250), used.dc.GetBkColor());
    EXPECT_EQ(TRANSPARENT, used.dc.GetBkMode());
    EXPECT_EQ(static_cast<UINT>(TA_RIGHT | TA_BOTTOM), used.dc.GetTextAlign());
    EXPECT_EQ(CPoint(15, 8), used.dc.GetCurrentPosition());
    EXPECT_EQ(pen.m_hObject, ::GetCurrentObject(used.dc.m_hDC, OBJ_PEN));
    EXPECT_EQ(brush.m_hObject, ::GetCurrentObject(used.dc.m_hDC, OBJ_BRUSH));
    // The pen and the brush were declared after the canvas and are destroyed before it, so they
    // must be out of the DC by then.
    used.dc.SelectObject(oldBrush);
    used.dc.SelectObject(oldPen);

    // 24 x 15 holds the 20 x 12 frame at its offset of (3, 2) with a margin on all sides, in which
    // (1, 1) must stay untouched.
    MemoryCanvas shifted(24, 15);
    shifted.dc.SetViewportOrg(3, 2);
    EXPECT_FALSE(DefaultStateView::DrawsInPlace(&shifted.dc));
    view.OnUpdate(nullptr, 9, nullptr);
    view.OnDraw(&shifted.dc);
    // With the origin back at zero, PixelsOf reads device pixels and finds the frame through its
    // shift of (3, 2).
    shifted.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(expected, PixelsOf(shifted.dc, 20, 12, 3, 2));
    EXPECT_EQ(kUntouched, shifted.dc.GetPixel(1, 1));
}

TEST(DspView, OnlyAPlainMemoryDcOfThirtyTwoBitsIsPaintedInPlace)
{
    CDC monochrome; // the default bitmap of a new memory DC is 1 x 1, one bit
    monochrome.CreateCompatibleDC(nullptr);
    EXPECT_FALSE(DefaultStateView::DrawsInPlace(&monochrome));
    MemoryCanvas mapped(8, 8);
    // This canvas has 32 bits like the one painted in place above; the map mode alone must be
    // enough to refuse it.
    mapped.dc.SetMapMode(MM_ANISOTROPIC);
    EXPECT_FALSE(DefaultStateView::DrawsInPlace(&mapped.dc));
    MemoryCanvas moved(8, 8);
    // An origin moved by a single unit already counts as a mapping.
    moved.dc.SetWindowOrg(1, 0);
    EXPECT_FALSE(DefaultStateView::DrawsInPlace(&moved.dc));
    CDC screen;
    // The DC is borrowed from the screen. It is detached before its release, because a CDC that
    // still holds a DC deletes it when destroyed.
    screen.Attach(::GetDC(nullptr));
    EXPECT_FALSE(DefaultStateView::DrawsInPlace(&screen));
    ::ReleaseDC(nullptr, screen.Detach());
}

TEST(BarStateAdapter, TheGuardInstallsBothInterfacesAndPutsBackWhatWasThere)
{
    // Both setters return what was installed before. The test starts from null, so the getters
    // give the built-in defaults, and it puts the old pair back at the end.
    Zav::settings::IBarStateFramework* outer = Zav::settings::SetBarStateFramework(nullptr);
    Zav::settings::IDockStateSerializer* outerSerializer = Zav::settings::SetDockStateSerializer(nullptr);
    Zav::settings::IBarStateFramework& headless = Zav::settings::BarStateFramework();
    Zav::settings::IDockStateSerializer& headlessSerializer = Zav::settings::DockStateSerializer();
    {
        Zav::display::ScopedBarStateAdapter guard;
        EXPECT_NE(&headless, &Zav::settings::BarStateFramework());
        EXPECT_NE(&headlessSerializer, &Zav::settings::DockStateSerializer());
        // One adapter object serves both interfaces. The serializer is cast back to the adapter
        // and the addresses are compared, which relies on the IBarStateFramework part lying at the
        // very start of the adapter.
        EXPECT_EQ(static_cast<void*>(&Zav::settings::BarStateFramework()),
                  static_cast<void*>(dynamic_cast<Zav::display::BarStateAdapter*>(&Zav::settings::DockStateSerializer())));
    }
    // The guard is gone at this point, and the getters must return the very same default objects
    // as before, not just equal ones.
    EXPECT_EQ(&headless, &Zav::settings::BarStateFramework());
    EXPECT_EQ(&headlessSerializer, &Zav::settings::DockStateSerializer());
    Zav::settings::SetBarStateFramework(outer);
    Zav::settings::SetDockStateSerializer(outerSerializer);
}

} // namespace
