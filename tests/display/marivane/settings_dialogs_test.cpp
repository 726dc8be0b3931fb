// The settings dialogs opened by the document's and the frame's commands,
// driven as a user would, and what they leave: the document's values, and
// through the frame's save the real stores (a registry hive and an XML
// settings file of the test's own), from which a fresh frame loads them again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "display/app/dia_display_colors.h"
#include "display/app/dia_system_properties.h"
#include "display/app/dia_view_properties.h"
#include "display/app/dia_wcd_settings.h"
#include "display/app/marivane/main_frame.h"
#include "display/framework/dia_dsp_refresh_rate.h"
#include "display/framework/dia_dsp_transparency.h"
#include "display/framework/dsp_window_settings.h"
#include "foundation/settings/project_settings.h"
#include "foundation/settings/zav_registry.h"
#include "foundation/settings/zav_settings.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/file.h"
#include "platform/mfc/window_system.h"
#include "platform/mfc/window_tree.h"
#include "platform/win32/code_page.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/registry.h"
#include "tests/display/marivane/marivane_fixture.h"
#include "tests/support/log_lines.h"

namespace {

using Zav::platform::DialogClick;
using Zav::platform::DialogSelect;
using Zav::platform::DialogType;
using zav_marivane_test::MarivaneFixture;

// A project settings file (colour scheme 1) behind "Last Project": the
// dialogs' colour scheme and the XML settings' folder.
void UseProject(const std::string& folder)
{
    const std::string path = folder + "/project/survey.zps";
    std::filesystem::create_directories(folder + "/project");
    {
        // The archive is closed before the file, since it may still hold buffered bytes that it
        // writes to the file on closing. The file is complete before the registry names it.
        CProjectSettings settings(false, 1);
        settings.ColourPalette = 1;
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        settings.SerializeSettings(ar);
        ar.Close();
        file.Close();
    }
    // The registry value carries the path in backslash form, while the file above was made with
    // the disk's own path.
    const std::string windows = Zav::platform::ToBackslashPath(path.c_str());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZAV\\Bramid\\2.0\\Project\\Settings", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // The size counts the terminating null, as a REG_SZ value needs. A failed ASSERT here leaves
    // only this function; the calling test runs on.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Last Project", 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(windows.c_str()),
                                            static_cast<DWORD>(windows.size() + 1)));
    RegCloseKey(key);
}

// The main frame over a headless handle, for the commands and the settings.
class HeadlessMainFrame {
public:
    // The frame gets a handle without a real window. The handler answers 0 to what reaches it and
    // must be registered before the frame subclasses the handle. `doc` is not owned and must
    // outlive the frame.
    HeadlessMainFrame(const char* commandLine, CMarivaneDoc* doc) : frame(commandLine)
    {
        frame.m_pSettingsDoc = doc;
        frame.m_nColorKind = 1;
        handle_ = Zav::platform::new_headless_window_handle();
        Zav::platform::register_window_handler(handle_, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        frame.SubclassWindow(handle_);
    }
    // The body runs before the member `frame` is destroyed, so the handle is taken from the frame
    // here, while both still exist. The timer is stopped first; after that the frame is unhooked
    // and the platform forgets the handle's relations and handler.
    ~HeadlessMainFrame()
    {
        ::KillTimer(handle_, Zav::display::kRefreshTimerId);
        frame.UnsubclassWindow();
        frame.Detach();
        Zav::platform::forget_window_relation(handle_);
        Zav::platform::register_window_handler(handle_, nullptr);
    }
    class Frame : public CMainFrame {
    public:
        using CMainFrame::CMainFrame;
        // An MFC frame window deletes itself in PostNcDestroy. This one is a member of the wrapper
        // and not on the heap by itself, so that must not happen.
        void PostNcDestroy() override {}
    } frame;

private:
    HWND handle_ = nullptr;
};

// Runs `command` of `target` with `act` as the user of the dialog it opens.
template <typename Command>
void WithUser(std::function<void(CDialog&)> act, Command command)
{
    // The driver has to be in place before the command, because the dialog opens inside it. It is
    // taken away afterwards: it is process-wide, and an `act` that captures a test's locals by
    // reference must not outlive them.
    Zav::platform::set_dialog_driver(std::move(act));
    command();
    Zav::platform::set_dialog_driver(nullptr);
}

// Chooses everything through the dialogs: distance axis, range 30 typed,
// feet; background Black; focus, Blue and the water column on system 2 with
// EA400 from -60 dB; 2.5 Hz; a transparent background keyed on Red.
void ChooseThroughTheDialogs(CMarivaneDoc& doc, CMainFrame& frame)
{
    // The unit is chosen by its place in the list, counted from 0: entry 1 is feet and arrives in
    // the document as VP_Unit 1.
    WithUser(
        [](CDialog& d) {
            DialogClick(d, IDC_VP_DISTANCE);
            DialogType(d, IDC_VP_RANGE, "30");
            DialogSelect(d, IDC_VP_UNIT, 1);
            DialogClick(d, IDOK);
        },
        [&] { doc.OnViewProperties(); });
    // Entry 0 of the background list is Black and ends up as colors[0] == 0.
    WithUser(
        [](CDialog& d) {
            DialogSelect(d, IDC_DC_BACKGROUND, 0);
            DialogClick(d, IDOK);
        },
        [&] { doc.OnViewColors(); });
    doc.m_SelectedSystems.Find(2)->second.wcdObservationId = 77; // a water column to show
    // Entry 1 of the systems list is system 2, and the clicks after it apply to that system. The
    // place in the colour list is not the stored value: entry 1, Blue, is later found as monoColor
    // 6.
    WithUser(
        [](CDialog& d) {
            DialogSelect(d, IDC_SP_SYSTEMS, 1);
            DialogClick(d, IDC_SP_FOCUS);
            DialogSelect(d, IDC_SP_COLOR, 1);
            DialogClick(d, IDC_SP_SHOW_WCD);
            // The water-column dialog opens inside the click on IDC_SP_WCD_SETTINGS, so its driver
            // must replace the running one before that click. The outer function then goes on and
            // closes its own dialog with OK.
            Zav::platform::set_dialog_driver([](CDialog& inner) {
                DialogClick(inner, IDC_WS_EA400);
                // The cast is unchecked. It holds because the water-column settings are the one
                // dialog opened while this driver is set.
                auto& wcd = static_cast<CDiaWcdSettings&>(inner);
                // The range is set on the slider itself and then announced by sending
                // RANGE_CHANGED to the dialog. The lower end, -60, is what the test later finds as
                // minIntensity.
                wcd.m_sliderRange.SetRange(-60, 127);
                inner.SendMessage(CRangeSlider::RANGE_CHANGED, 0, 0);
                DialogClick(inner, IDOK);
            });
            DialogClick(d, IDC_SP_WCD_SETTINGS);
            DialogClick(d, IDOK);
        },
        [&] { doc.OnSelectSystems(); });
    // This dialog and the next belong to the frame, not the document, so they are reached by a
    // WM_COMMAND sent to the frame.
    WithUser(
        [](CDialog& d) {
            DialogType(d, CDiaDspRefreshRate::kRateEdit, "2.5");
            DialogClick(d, IDOK);
        },
        [&] { frame.SendMessage(WM_COMMAND, Zav::display::kCmdRefreshRate); });
    // The first click leads to transparency mode 2, and entry 12 of the colour list to the key
    // 0x000000FF, since a COLORREF keeps red in its lowest byte.
    WithUser(
        [](CDialog& d) {
            DialogClick(d, CDiaDspTransparency::kTransparentBackground);
            DialogSelect(d, CDiaDspTransparency::kColorCombo, 12); // Red
            DialogClick(d, IDOK);
        },
        [&] { frame.SendMessage(WM_COMMAND, Zav::display::kCmdTransparency); });
}

// One kind of store to run the test against. The command line is what makes the frame choose the
// store; `xml` only says which one is expected and must agree with it. `name` becomes part of the
// test's name.
struct StoreCase {
    const char* name;
    const char* commandLine;
    bool xml;
};

class SettingsThroughDialogs : public ::testing::TestWithParam<StoreCase> {};

// Works in three steps: choose through the dialogs and save with one frame, open the store
// directly and read single keys, then load with a second frame. A value lost on the way thus shows
// whether the saving or the loading dropped it.
TEST_P(SettingsThroughDialogs, ChosenValuesAreStoredAndComeBack)
{
    const StoreCase& c = GetParam();
    // The list of failures is process-wide; without clearing it, a failure left by an earlier test
    // would count against the check after the dialogs.
    Zav::platform::clear_recorded_dialog_failures();
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    UseProject(f.folder);
    CMarivaneDoc& doc = *f.doc;
    {
        // The block ends the saving frame before the store is opened, so what is read below comes
        // from the store and not from a living frame.
        HeadlessMainFrame saving(c.commandLine, &doc);
        // Stops here when the command line led to the other kind of store, since the rest would
        // then look in the wrong place.
        ASSERT_EQ(c.xml ? 1 : 0, saving.frame.m_bXmlSettings);
        ChooseThroughTheDialogs(doc, saving.frame);
        // A click or choice that the driver could not carry out is recorded rather than thrown, so
        // it has to be asked for.
        EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());

        // The document and the frame took the choices.
        EXPECT_EQ(1, doc.m_ViewProperties.VP_Mode);
        EXPECT_EQ(30, doc.m_ViewProperties.VP_Range);
        EXPECT_EQ(1, doc.m_ViewProperties.VP_Unit);
        EXPECT_EQ(0, doc.m_ViewProperties.colors[0]);
        EXPECT_EQ(1, doc.m_SelectedSystems.Find(2)->second.focus);
        // Giving system 2 the focus takes it from system 1.
        EXPECT_EQ(0, doc.m_SelectedSystems.Find(1)->second.focus);
        EXPECT_EQ(6, doc.m_SelectedSystems.Find(2)->second.monoColor);
        EXPECT_EQ(1, doc.m_WcdImage.GetSettings().paletteMode);
        EXPECT_EQ(-60, doc.m_WcdImage.GetSettings().minIntensity);
        EXPECT_FLOAT_EQ(2.5f, saving.frame.m_fRefreshRate);
        EXPECT_EQ(2, saving.frame.m_nTransparencyMode);
        EXPECT_EQ(0x000000FFu, saving.frame.m_crTransparencyColor);

        saving.frame.SaveWindowSettings();
    }

    // What the store holds.
    std::unique_ptr<ISettingsProvider> store;
    // The store is opened with the provider's own class under the same application and display
    // name, so the keys are checked without the frame's loading code.
    if (c.xml) {
        auto xml = std::make_unique<CZAVSettings>(Zav::display::XmlSettingsApplication(), CString("Dialogs"),
                                                  CString("Dialogs"));
        const CProjectSettings project(false, 1);
        // "Disp1" is the second quoted word of the XML case's command line and names the folder
        // below the project's display settings.
        ASSERT_TRUE(xml->Load(project.GetDisplaySettingsFolder(false) + "\\Disp1"));
        store = std::move(xml);
    } else {
        store = std::make_unique<CZAVRegistry>(Zav::display::RegistrySettingsApplication(), CString("Dialogs"), 2, 2,
                                               HKEY_CURRENT_USER, 0);
    }
    int range = 0;
    EXPECT_TRUE(store->ReadInt("VP_Range", range));
    EXPECT_EQ(30, range);
    // The four colours are stored as one binary block of 16 bytes, so the buffer must have that
    // size and 32-bit elements.
    std::int32_t colours[4] = {};
    EXPECT_TRUE(store->ReadBinary("View Colors", reinterpret_cast<BYTE*>(colours), sizeof colours));
    EXPECT_EQ(0, colours[0]);
    // No dialog step touched the second colour; finding 17 shows that the block was stored whole
    // and not just the chosen entry.
    EXPECT_EQ(17, colours[1]);
    int id = 0;
    int focus = -1;
    int monoColor = 0;
    int showWcd = 0;
    int minimum = 0;
    EXPECT_TRUE(store->ReadInt("System 2 - ID", id));
    EXPECT_EQ(2, id);
    EXPECT_TRUE(store->ReadInt("System 2 - Focus", focus));
    EXPECT_EQ(1, focus);
    // `focus` still holds the 1 read for system 2, so the 0 expected next can only come from the
    // store.
    EXPECT_TRUE(store->ReadInt("System 1 - Focus", focus));
    EXPECT_EQ(0, focus);
    EXPECT_TRUE(store->ReadInt("System 2 - Mono Color", monoColor));
    EXPECT_EQ(6, monoColor);
    EXPECT_TRUE(store->ReadInt("System 2 - Show WCD", showWcd));
    EXPECT_EQ(1, showWcd);
    EXPECT_TRUE(store->ReadInt("System 2 - WCD Min Intensity", minimum));
    EXPECT_EQ(-60, minimum);
    DisplaySettingsRecord record{};
    ASSERT_TRUE(store->ReadDisplaySettings(record));
    // The rate is read from the record's raw bytes at offset 60, not through its member. This pins
    // the stored layout: moving a field before it would fail here even if saving and loading still
    // agreed with each other.
    BYTE bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    float rate = 0.0f;
    std::memcpy(&rate, bytes + 60, sizeof rate);
    EXPECT_FLOAT_EQ(2.5f, rate);
    DWORD key = 0;
    EXPECT_TRUE(store->ReadDword(Zav::display::kTransparencyRgbColorKey, key));
    EXPECT_EQ(0x000000FFu, key);
    // The provider is let go before the second frame opens the same store.
    store.reset();

    // A fresh frame over a document back at its defaults loads them again.
    doc.m_ViewProperties = ViewProperties{};
    // The focus is put the other way round from what was stored, so only a real load can bring it
    // back to system 2.
    doc.m_SelectedSystems.Find(1)->second.focus = 1;
    doc.m_SelectedSystems.Find(2)->second.focus = 0;
    // The same command line leads to the same store and the same names in it.
    HeadlessMainFrame loading(c.commandLine, &doc);
    loading.frame.LoadWindowSettings();
    // 0 means that stored settings were found; a frame that finds none keeps 1.
    EXPECT_EQ(0, loading.frame.m_bFirstShow);
    EXPECT_FLOAT_EQ(2.5f, loading.frame.m_fRefreshRate);
    EXPECT_EQ(2, loading.frame.m_nTransparencyMode);
    EXPECT_EQ(0x000000FFu, loading.frame.m_crTransparencyColor);
    EXPECT_EQ(30, doc.m_ViewProperties.VP_Range);
    EXPECT_EQ(1, doc.m_ViewProperties.VP_Mode);
    EXPECT_EQ(1, doc.m_ViewProperties.VP_Unit);
    EXPECT_EQ(0, doc.m_ViewProperties.colors[0]);
    EXPECT_EQ(1, doc.m_SelectedSystems.Find(2)->second.focus);
    EXPECT_EQ(6, doc.m_SelectedSystems.Find(2)->second.monoColor);
    // After loading, the lower limit is checked in system 2's own selection, while after the
    // dialogs it was checked in the image's settings.
    EXPECT_EQ(-60, doc.m_SelectedSystems.Find(2)->second.wcdMinIntensity);
}

// A bare word after the program selects the registry, two quoted words an XML file: display name
// first, then folder. The last argument builds the test names, for which gtest takes only letters,
// digits and underscores, hence "XmlFile" in one word.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsThroughDialogs,
                         ::testing::Values(StoreCase{"Registry", "marivane Dialogs", false},
                                           StoreCase{"XmlFile", "marivane \"Dialogs\" \"Disp1\"", true}),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// A display name of letters of one script (or all of them), `units` UTF-16
// units long, in UTF-8 as a user types it.
class RandomNames {
public:
    // The fixed seed makes the sequence of names repeat from run to run, so a failing round can be
    // met again.
    explicit RandomNames(unsigned seed) : engine_(seed) {}
    // The order matters: the single scripts come before kMixed, which draws from 0 to kMixed - 1,
    // and kScripts stands last as their count.
    enum Script { kLatin, kCyrillic, kCjk, kAstral, kMixed, kScripts };

    // Adds letters until exactly `units` UTF-16 units are used; 0 gives an empty name. A letter
    // beyond the BMP costs two, so 255 units of kAstral are 127 such letters and one Latin letter
    // for the unit left over.
    std::string Name(Script script, int units)
    {
        std::string name;
        while (units > 0) {
            Script letter = script == kMixed ? static_cast<Script>(Pick(0, kMixed - 1)) : script;
            if (letter == kAstral && units < 2) {
                letter = kLatin; // one unit left: a letter of one
            }
            char32_t cp = 0;
            switch (letter) {
            // About one Latin letter in four comes from the accented range, so that even Latin
            // names hold letters of two bytes in UTF-8.
            case kLatin: cp = Pick(0, 3) == 0 ? static_cast<char32_t>(Pick(0xC0, 0xFF)) : static_cast<char32_t>(Pick('a', 'z')); break;
            case kCyrillic: cp = static_cast<char32_t>(Pick(0x410, 0x44F)); break;
            case kCjk: cp = static_cast<char32_t>(Pick(0x4E00, 0x9FFF)); break;
            default: cp = static_cast<char32_t>(Pick(0x20000, 0x2A6DF)); break; // CJK beyond the BMP
            }
            // These two are the multiplication and division signs, which lie within the accented
            // range drawn from above.
            if (cp == 0xD7 || cp == 0xF7) {
                cp = 'x'; // signs, not letters
            }
            units -= cp > 0xFFFF ? 2 : 1;
            Append(name, cp);
        }
        return name;
    }
    // Both ends are included. Each draw moves the engine on, so adding or reordering calls changes
    // the names that follow.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

private:
    // Writes one code point as one to four UTF-8 bytes. U+0416 takes the second branch: 0xC0 |
    // 0x10 gives 0xD0 and 0x80 | 0x16 gives 0x96. Surrogates are not checked for; the ranges drawn
    // in Name hold none.
    static void Append(std::string& out, char32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    std::mt19937 engine_;
};

// A display name of any script up to 255 characters (UTF-16 units, as a
// registry key name counts them) is the frame's name as the user gave it, and
// its settings are stored under it and found again by a fresh frame; in an
// XML settings file too, while the file's name fits the disk's 255 bytes. A
// longer name is refused with why, and nothing is stored for it.
TEST(DisplayNames, OfAnyScriptUpToTheLimitKeepTheirSettingsAndLongerOnesAreRefused)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    UseProject(f.folder);
    constexpr unsigned kSeed = 20260514;
    RandomNames random(kSeed);
    const std::string program = Zav::platform::AnsiToUtf8(Zav::display::XmlSettingsApplication().GetString());
    int round = 0;
    for (int script = 0; script < RandomNames::kScripts; ++script) {
        // Both sides of the limit: 255, 254 and a random length of 1 to 254 are allowed; 256, 257
        // and a random one of 257 to 316 are not. With five scripts and two stores this makes 60
        // rounds.
        for (const int units : {255, 254, 1 + random.Pick(0, 253), 256, 257, 256 + random.Pick(1, 60)}) {
            for (const bool xml : {false, true}) {
                ++round;
                const std::string name = random.Name(static_cast<RandomNames::Script>(script), units);
                // The seed, the round and the name go with any failure below, enough to find the
                // case again.
                SCOPED_TRACE("seed " + std::to_string(kSeed) + " round " + std::to_string(round) + ": " +
                             std::to_string(units) + " units, " + (xml ? "XML: " : "registry: ") + name);
                const std::string line = Zav::platform::Utf8ToAnsi(
                    xml ? "marivane \"" + name + "\" \"Names\"" : "marivane " + name);
                // Counted in UTF-8 bytes, as the disk does, not in UTF-16 units. A name of 255 CJK
                // letters is 765 bytes long, so it is good for the registry but too long for a
                // file.
                const std::size_t fileBytes = std::string("Settings." + program + "." + name + ".xml").size();
                const bool fits = units <= 255 && (!xml || fileBytes <= 255);
                // Steps of a quarter are exact in a float, and neighbouring rounds differ, so a
                // rate left by the round before would not pass for this one's.
                const float rate = 0.5f + static_cast<float>(round % 20) * 0.25f; // usable rates: 0.5 to 5.25
                {
                    HeadlessMainFrame saving(line.c_str(), f.doc.get());
                    EXPECT_EQ(name, Zav::platform::AnsiToUtf8(saving.frame.m_strDisplayName.GetString()))
                        << "the name as given";
                    ASSERT_EQ(fits, saving.frame.m_bSettingsNamesUsable);
                    saving.frame.m_fRefreshRate = rate;
                    // Called for refused names as well; the loading frame below then shows that
                    // nothing was written.
                    saving.frame.SaveWindowSettings();
                }
                // The limit of 255 characters is found while the command line is parsed. The limit
                // on the file's name needs the application's name too, so it is asked for
                // separately, and only where the first did not apply.
                const Zav::display::DspCommandLine parsed = Zav::display::ParseDspCommandLine(line.c_str());
                if (units > 255) {
                    EXPECT_NE(std::string::npos,
                              parsed.namesProblem.find("it is " + std::to_string(units) +
                                                       " characters long; a name holds at most 255"))
                        << parsed.namesProblem;
                } else if (!fits) {
                    EXPECT_EQ("the settings file Settings." + program + "." + name + ".xml takes " +
                                  std::to_string(fileBytes) + " bytes on the disk; a file name holds at most 255",
                              Zav::display::XmlSettingsNamesProblem(Zav::display::XmlSettingsApplication(), parsed));
                }
                HeadlessMainFrame loading(line.c_str(), f.doc.get());
                // Set to a known value, so that a loaded rate is told from the frame's starting
                // one.
                loading.frame.m_fRefreshRate = 1.0f;
                loading.frame.LoadWindowSettings();
                if (fits) {
                    EXPECT_EQ(0, loading.frame.m_bFirstShow) << "the settings are found under the name";
                    EXPECT_FLOAT_EQ(rate, loading.frame.m_fRefreshRate);
                } else {
                    EXPECT_EQ(1, loading.frame.m_bFirstShow) << "nothing was stored";
                }
            }
        }
    }
}

// An XML settings file the user keeps as a link that now leads nowhere (a
// synced folder not there): the frame says it cannot be opened, runs on its
// defaults, reads no other store instead, saves nothing over the link and
// makes no file where it leads. A name too long is said with why.
TEST(DisplayNames, AnXmlSettingsLinkThatLeadsNowhereIsSaidAndNeverSavedOver)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    UseProject(f.folder);
    zav_test::LogLines log;
    const char* line = "marivane \"Linked\" \"Disp1\"";
    CString folder;
    {
        // This frame serves only to tell the folder that the command line leads to; it is gone
        // before the link is made.
        HeadlessMainFrame probe(line, f.doc.get());
        folder = probe.frame.XmlSettingsFolder();
    }
    // The settings folder is given in Windows form and must be turned into a disk path before
    // std::filesystem can use it.
    const std::string disk = Zav::platform::ToDiskPath(folder.GetString());
    std::filesystem::create_directories(disk);
    const std::string file =
        disk + "/" + CZAVSettings::MakeSettingsFileName(Zav::display::XmlSettingsApplication(), "Linked").GetString();
    const std::string target = f.folder + "/synced/settings.xml";
    // A symbolic link may be made without its target. The "synced" folder is not created, so
    // opening the file through the link fails although the link itself is there.
    std::filesystem::create_symlink(target, file);
    {
        // What the registry holds under the name is not the file's.
        CZAVRegistry registry(Zav::display::RegistrySettingsApplication(), CString("Linked"), 2, 2, HKEY_CURRENT_USER, 0);
        // A record that could be loaded, under the same display name: a frame that fell back on
        // the registry would find it and have m_bFirstShow at 0.
        DisplaySettingsRecord record{};
        record.windowPlacement.length = sizeof(WINDOWPLACEMENT);
        record.refreshRate = 4.0f;
        ASSERT_TRUE(registry.WriteDisplaySettings(record));
    }
    {
        // Loading and saving are both tried on the same frame, and each is expected to leave
        // exactly one line of its own in the log.
        HeadlessMainFrame frame(line, f.doc.get());
        frame.frame.LoadWindowSettings();
        EXPECT_EQ(1, frame.frame.m_bFirstShow) << "defaults, not the registry's record";
        frame.frame.SaveWindowSettings();
    }
    EXPECT_EQ(1u, log.With({"settings file", "cannot be opened (the symbolic link leads to " + target +
                                                 ", which does not exist); defaults are used"})
                      .size());
    EXPECT_EQ(1u, log.With({"settings could not be saved in", "(it cannot be opened: the symbolic link leads to " +
                                                                  target + ", which does not exist)"})
                      .size());
    // Saving neither replaced the link by a file nor pointed it elsewhere; the next check shows
    // that the missing folder was not made either.
    EXPECT_EQ(target, std::filesystem::read_symlink(file).string());
    EXPECT_FALSE(std::filesystem::exists(f.folder + "/synced"));

    std::string longName;
    for (int n = 0; n < 256; ++n) {
        // Two bytes of UTF-8 but one UTF-16 unit. The 256 rounds give 512 bytes, and the message
        // must still say 256 characters.
        longName += "\xD0\x96";
    }
    // Neither load nor save is called on this frame, so the message has to come from its
    // construction.
    HeadlessMainFrame tooLong(Zav::platform::Utf8ToAnsi("marivane " + longName).c_str(), f.doc.get());
    EXPECT_FALSE(tooLong.frame.m_bSettingsNamesUsable);
    EXPECT_EQ(1u, log.With({"Display: the display name \"" + longName +
                            "\" cannot name a settings file or key: it is 256 characters long; a name holds at most "
                            "255; window settings are neither loaded nor saved"})
                      .size());
}

// Each dialog gets a changed control and is then left with Cancel. The values compared were copied
// beforehand, since the document itself is what the commands would alter.
TEST(DocumentDialogs, CancelChangesNothingAndTheColoursDialogStillRedraws)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    UseProject(f.folder);
    CMarivaneDoc& doc = *f.doc;
    const ViewProperties before = doc.m_ViewProperties;
    WithUser(
        [](CDialog& d) {
            DialogClick(d, IDC_VP_DISTANCE);
            DialogClick(d, IDCANCEL);
        },
        [&] { doc.OnViewProperties(); });
    EXPECT_EQ(before.VP_Mode, doc.m_ViewProperties.VP_Mode);
    WithUser(
        [](CDialog& d) {
            // The choice in this list belongs to colors[3], the entry compared after the dialog
            // has closed.
            DialogSelect(d, IDC_DC_FIX, 0);
            DialogClick(d, IDCANCEL);
        },
        [&] { doc.OnViewColors(); });
    EXPECT_EQ(before.colors[3], doc.m_ViewProperties.colors[3]);
    const int colourBefore = doc.m_SelectedSystems.Find(1)->second.monoColor;
    WithUser(
        [](CDialog& d) {
            DialogSelect(d, IDC_SP_COLOR, 3);
            DialogClick(d, IDCANCEL);
        },
        [&] { doc.OnSelectSystems(); });
    EXPECT_EQ(colourBefore, doc.m_SelectedSystems.Find(1)->second.monoColor);
}

// The values differ from one another, so a field filled from the wrong member would show.
// Correction 2 is expected as the checked chart button.
TEST(DocumentDialogs, TheViewPropertiesDialogShowsTheDocumentsValues)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    CMarivaneDoc& doc = *f.doc;
    doc.m_ViewProperties.VP_Range = 44;
    doc.m_ViewProperties.VP_Timespan = 90;
    doc.m_ViewProperties.VP_Correction = 2;
    CString range;
    CString timespan;
    bool chart = false;
    WithUser(
        [&](CDialog& d) {
            // The controls are read while the driver runs, because the dialog is gone once the
            // command returns; the results leave through the captured locals.
            d.GetDlgItemText(IDC_VP_RANGE, range);
            d.GetDlgItemText(IDC_VP_TIMESPAN, timespan);
            chart = d.IsDlgButtonChecked(IDC_VP_CHART) == BST_CHECKED;
            DialogClick(d, IDCANCEL);
        },
        [&] { doc.OnViewProperties(); });
    EXPECT_STREQ("44", range.GetString());
    EXPECT_STREQ("90", timespan.GetString());
    EXPECT_TRUE(chart);
}

} // namespace
