// The settings dialogs opened by the document's and the frame's commands,
// driven as a user would, and what they leave: the document's values, and
// through the frame's save the real stores (a registry hive and an XML
// settings file of the test's own), from which a fresh frame loads them again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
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
#include "platform/win32/path_mapping.h"
#include "platform/win32/registry.h"
#include "tests/display/marivane/marivane_fixture.h"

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
        CProjectSettings settings(false, 1);
        settings.ColourPalette = 1;
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        settings.SerializeSettings(ar);
        ar.Close();
        file.Close();
    }
    const std::string windows = Zav::platform::ToBackslashPath(path.c_str());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZAV\\Bramid\\2.0\\Project\\Settings", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Last Project", 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(windows.c_str()),
                                            static_cast<DWORD>(windows.size() + 1)));
    RegCloseKey(key);
}

// The main frame over a headless handle, for the commands and the settings.
class HeadlessMainFrame {
public:
    HeadlessMainFrame(const char* commandLine, CMarivaneDoc* doc) : frame(commandLine)
    {
        frame.m_pSettingsDoc = doc;
        frame.m_nColorKind = 1;
        handle_ = Zav::platform::new_headless_window_handle();
        Zav::platform::register_window_handler(handle_, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        frame.SubclassWindow(handle_);
    }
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
        void PostNcDestroy() override {}
    } frame;

private:
    HWND handle_ = nullptr;
};

// Runs `command` of `target` with `act` as the user of the dialog it opens.
template <typename Command>
void WithUser(std::function<void(CDialog&)> act, Command command)
{
    Zav::platform::set_dialog_driver(std::move(act));
    command();
    Zav::platform::set_dialog_driver(nullptr);
}

// Chooses everything through the dialogs: distance axis, range 30 typed,
// feet; background Black; focus, Blue and the water column on system 2 with
// EA400 from -60 dB; 2.5 Hz; a transparent background keyed on Red.
void ChooseThroughTheDialogs(CMarivaneDoc& doc, CMainFrame& frame)
{
    WithUser(
        [](CDialog& d) {
            DialogClick(d, IDC_VP_DISTANCE);
            DialogType(d, IDC_VP_RANGE, "30");
            DialogSelect(d, IDC_VP_UNIT, 1);
            DialogClick(d, IDOK);
        },
        [&] { doc.OnViewProperties(); });
    WithUser(
        [](CDialog& d) {
            DialogSelect(d, IDC_DC_BACKGROUND, 0);
            DialogClick(d, IDOK);
        },
        [&] { doc.OnViewColors(); });
    doc.m_SelectedSystems.Find(2)->second.wcdObservationId = 77; // a water column to show
    WithUser(
        [](CDialog& d) {
            DialogSelect(d, IDC_SP_SYSTEMS, 1);
            DialogClick(d, IDC_SP_FOCUS);
            DialogSelect(d, IDC_SP_COLOR, 1);
            DialogClick(d, IDC_SP_SHOW_WCD);
            Zav::platform::set_dialog_driver([](CDialog& inner) {
                DialogClick(inner, IDC_WS_EA400);
                auto& wcd = static_cast<CDiaWcdSettings&>(inner);
                wcd.m_sliderRange.SetRange(-60, 127);
                inner.SendMessage(CRangeSlider::RANGE_CHANGED, 0, 0);
                DialogClick(inner, IDOK);
            });
            DialogClick(d, IDC_SP_WCD_SETTINGS);
            DialogClick(d, IDOK);
        },
        [&] { doc.OnSelectSystems(); });
    WithUser(
        [](CDialog& d) {
            DialogType(d, CDiaDspRefreshRate::kRateEdit, "2.5");
            DialogClick(d, IDOK);
        },
        [&] { frame.SendMessage(WM_COMMAND, Zav::display::kCmdRefreshRate); });
    WithUser(
        [](CDialog& d) {
            DialogClick(d, CDiaDspTransparency::kTransparentBackground);
            DialogSelect(d, CDiaDspTransparency::kColorCombo, 12); // Red
            DialogClick(d, IDOK);
        },
        [&] { frame.SendMessage(WM_COMMAND, Zav::display::kCmdTransparency); });
}

struct StoreCase {
    const char* name;
    const char* commandLine;
    bool xml;
};

class SettingsThroughDialogs : public ::testing::TestWithParam<StoreCase> {};

TEST_P(SettingsThroughDialogs, ChosenValuesAreStoredAndComeBack)
{
    const StoreCase& c = GetParam();
    Zav::platform::clear_recorded_dialog_failures();
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    UseProject(f.folder);
    CMarivaneDoc& doc = *f.doc;
    {
        HeadlessMainFrame saving(c.commandLine, &doc);
        ASSERT_EQ(c.xml ? 1 : 0, saving.frame.m_bXmlSettings);
        ChooseThroughTheDialogs(doc, saving.frame);
        EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());

        // The document and the frame took the choices.
        EXPECT_EQ(1, doc.m_ViewProperties.VP_Mode);
        EXPECT_EQ(30, doc.m_ViewProperties.VP_Range);
        EXPECT_EQ(1, doc.m_ViewProperties.VP_Unit);
        EXPECT_EQ(0, doc.m_ViewProperties.colors[0]);
        EXPECT_EQ(1, doc.m_SelectedSystems.Find(2)->second.focus);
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
    if (c.xml) {
        auto xml = std::make_unique<CZAVSettings>(Zav::display::XmlSettingsApplication(), CString("Dialogs"),
                                                  CString("Dialogs"));
        const CProjectSettings project(false, 1);
        ASSERT_TRUE(xml->Load(project.GetDisplaySettingsFolder(false) + "\\Disp1"));
        store = std::move(xml);
    } else {
        store = std::make_unique<CZAVRegistry>(Zav::display::RegistrySettingsApplication(), CString("Dialogs"), 2, 2,
                                               HKEY_CURRENT_USER, 0);
    }
    int range = 0;
    EXPECT_TRUE(store->ReadInt("VP_Range", range));
    EXPECT_EQ(30, range);
    std::int32_t colours[4] = {};
    EXPECT_TRUE(store->ReadBinary("View Colors", reinterpret_cast<BYTE*>(colours), sizeof colours));
    EXPECT_EQ(0, colours[0]);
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
    BYTE bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    float rate = 0.0f;
    std::memcpy(&rate, bytes + 60, sizeof rate);
    EXPECT_FLOAT_EQ(2.5f, rate);
    DWORD key = 0;
    EXPECT_TRUE(store->ReadDword(Zav::display::kTransparencyRgbColorKey, key));
    EXPECT_EQ(0x000000FFu, key);
    store.reset();

    // A fresh frame over a document back at its defaults loads them again.
    doc.m_ViewProperties = ViewProperties{};
    doc.m_SelectedSystems.Find(1)->second.focus = 1;
    doc.m_SelectedSystems.Find(2)->second.focus = 0;
    HeadlessMainFrame loading(c.commandLine, &doc);
    loading.frame.LoadWindowSettings();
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
    EXPECT_EQ(-60, doc.m_SelectedSystems.Find(2)->second.wcdMinIntensity);
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsThroughDialogs,
                         ::testing::Values(StoreCase{"Registry", "marivane Dialogs", false},
                                           StoreCase{"XmlFile", "marivane \"Dialogs\" \"Disp1\"", true}),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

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
