// The display's settings dialogs as real windows under Xvfb: each opens from
// its template with native controls mirroring its values, shows every text
// whole in its control (owner-drawn list items included), is saved as a PNG
// for people to look at (in ZAV_DIALOG_SCREENSHOTS, else the build folder),
// and is closed with Cancel or the Escape key. The water-column dialog's range slider paints
// itself on screen and follows its range.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/arrstr.h>
#include <wx/combobox.h>
#include <wx/combo.h>
#include <wx/control.h>
#include <wx/ctrlsub.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>
#include <wx/window.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "display/app/dia_display_colors.h"
#include "display/app/dia_select_beam.h"
#include "display/app/dia_system_properties.h"
#include "display/app/dia_view_properties.h"
#include "display/app/dia_wcd_settings.h"
#include "display/controls/about_box.h"
#include "display/framework/dia_dsp_refresh_rate.h"
#include "display/framework/dia_dsp_transparency.h"
#include "foundation/settings/project_settings.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/system_look.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/modal_loop.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/window_system.h"
#include "platform/mfc/window_tree.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/app.h"
#include "platform/ui/desktop_hooks.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/frame_surface.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/mfc/property_sheet.h"
#include "platform/ui/wx_dialog_host.h"
#include "platform/ui/raster_image.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/x_errors.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_capture.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/registry.h"
#include "platform/win32/ui_language.h"
#include "tests/platform/ui/failing_assertions.h"
#include "tests/platform/ui/failing_toolkit_messages.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/platform/ui/x_seat_keyboard.h"
#include "tests/platform/ui/x_typing_client.h"
#include "tests/platform/ui/x_window_state.h"
#include "tests/support/left_out_cases.h"
#include "tests/support/watched_run.h"
#include "tools/time_scale.h"

namespace zav_test {

bool& WxStarted()
{
    static bool started = false;
    return started;
}

} // namespace zav_test

namespace {

void Pump(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Zav::ui::PumpPending();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            loop->DispatchTimeout(5);
        }
    }
}

// Until `done` holds, handling the program's events meanwhile (the limit
// stretched on a slow machine); whether it held.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Pump(10);
        Zav::ui::SyncWithServer();
    }
    return true;
}

// The X key symbol of the toolkit's key code `key` (the keys these tests
// type), 0 for another.
unsigned long KeySymbolOf(int key)
{
    switch (key) {
    case WXK_TAB: return 0xff09;
    case WXK_RETURN: return 0xff0d;
    case WXK_ESCAPE: return 0xff1b;
    case WXK_SPACE: return 0x20;
    case WXK_LEFT: return 0xff51;
    case WXK_UP: return 0xff52;
    case WXK_RIGHT: return 0xff53;
    case WXK_DOWN: return 0xff54;
    case WXK_PAGEUP: return 0xff55;
    case WXK_PAGEDOWN: return 0xff56;
    case WXK_HOME: return 0xff50;
    case WXK_END: return 0xff57;
    case WXK_F4: return 0xffc1;
    default: break;
    }
    // Letters, digits and the point: Latin-1 symbols are their own codes.
    const bool plain = (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9') || key == '.';
    return plain ? static_cast<unsigned long>(key) : 0;
}

// The user presses `key` with `modifiers` held, as a user does: in a Wayland
// session at the compositor's seat (the keys then pass through the
// compositor, which keeps their modifiers), elsewhere through the X server;
// it has reached the X server when this returns. Not through the toolkit's
// simulator, which for every key pauses 70 ms and first moves the X focus
// to the program's active window, as no user's key press does.
void UserPresses(int key, int modifiers = wxMOD_NONE)
{
    const unsigned long symbol = KeySymbolOf(key);
    ASSERT_NE(0u, symbol) << "key " << key << " has no key symbol here";
    std::vector<unsigned long> held;
    if ((modifiers & wxMOD_SHIFT) != 0) held.push_back(0xffe1);   // Shift_L
    if ((modifiers & wxMOD_CONTROL) != 0) held.push_back(0xffe3); // Control_L
    if ((modifiers & wxMOD_ALT) != 0) held.push_back(0xffe9);     // Alt_L
    if (!zav_test::KeysComeFromASeat()) {
        EXPECT_TRUE(zav_test::PressKeyThroughServer(symbol, held)) << "no XTest for key " << key;
        return;
    }
    EXPECT_TRUE(zav_test::PressAtTheSeat(symbol, held, Zav::tools::ScaledMs(5000)))
        << "key " << key << " never came through the compositor's seat";
}

std::filesystem::path ScreenshotFolder()
{
    const char* chosen = std::getenv("ZAV_DIALOG_SCREENSHOTS");
    return chosen != nullptr && *chosen != '\0' ? std::filesystem::path(chosen)
                                                : std::filesystem::path(ZAV_DIALOG_SCREENSHOT_DIR);
}

// The top-level window's X window; 0 when it has none.
unsigned long XWindowOf(HWND window)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(window));
    return top != nullptr ? Zav::ui::FrameXWindow(*top) : 0;
}

// The dialog's window as the X server shows it, 0x00RRGGBB, its size in
// `width` and `height`; empty when it cannot be read back. Read from its own
// X window: a window manager puts it into a frame of its own somewhere the
// toolkit may not know (weston's leaves the toolkit the frame's origin), and
// a rootless server (XWayland) keeps no contents on its root.
std::vector<std::uint32_t> CaptureWindow(HWND window, int& width, int& height)
{
    std::vector<std::uint32_t> pixels;
    if (!Zav::ui::CaptureXWindow(XWindowOf(window), width, height, pixels)) {
        pixels.clear();
    }
    return pixels;
}

// The screen rectangle `screen` (as the toolkit gives a control's place) as
// the dialog around it shows it, read from the dialog's own X window.
bool CaptureInDialog(HWND dialog, const RECT& screen, std::vector<std::uint32_t>& pixels)
{
    return Zav::ui::CaptureXWindowArea(XWindowOf(dialog), screen.left, screen.top, screen.right - screen.left,
                                       screen.bottom - screen.top, pixels);
}

// The words of `text` set in lines no wider than `width` as a static text
// control breaks them; the number of lines, or 0 when one word alone is wider.
int WrappedLines(const wxWindow& window, const wxString& text, int width)
{
    int lines = 0;
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
        ++lines;
        wxString line;
        for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
            if (window.GetTextExtent(word).x > width) {
                return 0;
            }
            const wxString longer = line.empty() ? word : line + " " + word;
            if (window.GetTextExtent(longer).x <= width) {
                line = longer;
            } else {
                ++lines;
                line = word;
            }
        }
    }
    return lines;
}

// Each item of an owner-drawn list, drawn as the open list shows it, keeps
// its text inside the item: no text pixel on the item's last row, and the
// text no taller than a line of the dialog's font.
void ExpectOwnerDrawnItemsFit(const Zav::ui::NativeDialogControl& combo, const char* name)
{
    const int width = combo.window()->GetSize().x;
    const int height = combo.item_height();
    const int line = combo.window()->GetTextExtent("Ag").y;
    ASSERT_GT(height, 0) << name;
    const int count = static_cast<int>(::SendMessage(combo.handle(), CB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        const std::vector<std::uint32_t> pixels = combo.DrawOwnerDrawn(item, 0, width, height);
        int top = height;
        int bottom = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = width / 4 + 2; x < width; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        const std::string what = std::string(name) + " list " + std::to_string(combo.item().id) + " item " +
                                 std::to_string(item) + " in " + std::to_string(height) + " pixels";
        ASSERT_GE(bottom, top) << what << ": no text drawn";
        EXPECT_LT(bottom, height - 1) << what << ": the text is cut at the bottom";
        EXPECT_LE(bottom - top + 1, line) << what << ": the text is taller than a line of the dialog's font";
    }
}

// Every control of `dialog` that shows a text shows the whole of it: the
// text's extent in the font the control shows it in fits the rectangle its
// template gives it (a static text may break at blanks; a check box or radio
// button needs its box beside the text too), and no check box or radio
// button is given less room than the toolkit needs for it.
void ExpectEveryTextFits(CDialog& dialog, const char* name)
{
    using Zav::platform::ControlClass;
    const auto found = Zav::platform::LoadDialogTemplate(dialog.GetTemplateId());
    ASSERT_TRUE(found.has_value()) << name;
    const std::vector<HWND> children = Zav::platform::children_of(dialog.m_hWnd);
    ASSERT_EQ(found->items.size(), children.size()) << name;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Zav::platform::DialogItem& item = found->items[i];
        ASSERT_EQ(static_cast<int>(static_cast<WORD>(item.id)), ::GetDlgCtrlID(children[i]) & 0xFFFF) << name;
        if (const Zav::ui::NativeDialogControl* drawn = Zav::ui::DialogHostInstance().ControlOf(children[i]);
            drawn != nullptr && drawn->IsOwnerDrawnCombo()) {
            ExpectOwnerDrawnItemsFit(*drawn, name);
            continue;
        }
        auto* control = dynamic_cast<wxControl*>(Zav::ui::NativeControlOf(children[i]));
        // Static texts are left, centred or right (types 0 to 2).
        const bool static_text = item.kind == ControlClass::kStatic && (item.style & SS_TYPEMASK) <= 2u;
        if (control == nullptr || !(static_text || item.kind == ControlClass::kButton)) {
            continue;
        }
        const wxString text = control->GetLabelText();
        if (text.empty()) {
            continue;
        }
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        dialog.MapDialogRect(&r);
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        const int line = control->GetTextExtent("Ag").y;
        wxSize extent(0, 0);
        for (const wxString& part : wxSplit(text, '\n', '\0')) {
            extent.x = std::max(extent.x, control->GetTextExtent(part).x);
            extent.y += line;
        }
        const std::string what = std::string(name) + " control " + std::to_string(item.id) + " \"" +
                                 text.utf8_string() + "\" in " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels";
        if (static_text) {
            const int lines = WrappedLines(*control, text, width);
            EXPECT_GT(lines, 0) << what << ": a word is wider than the control";
            EXPECT_LE(lines * line, height) << what << ": " << lines << " lines of " << line << " pixels";
            continue;
        }
        const DWORD type = item.style & BS_TYPEMASK;
        const bool box_beside = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                                type == BS_AUTORADIOBUTTON || type == 5 || type == 6;
        if (box_beside) {
            // The toolkit's own size for the control: its box, the gap and the text.
            const wxSize needed = control->GetBestSize();
            EXPECT_LE(needed.x, width) << what << ": needs " << needed.x << " pixels across";
            EXPECT_LE(extent.y, height) << what;
            EXPECT_GE(control->GetSize().y, needed.y) << what << ": the toolkit needs " << needed.y << " pixels";
        } else {
            EXPECT_LE(extent.x, width) << what;
            EXPECT_LE(extent.y, height) << what;
        }
    }
}

// Whether the X server can give a window of this program the keyboard. In a
// Wayland session the compositor alone moves the X focus, after its own
// keyboard focus, and publishes no _NET_ACTIVE_WINDOW: a compositor without
// a keyboard (weston's headless back end) gives no X window the keys. Judged
// once, by the X focus of a top-level window of the test's own that asks to
// be activated; elsewhere (Xvfb, an X window manager) always true, so a
// keyboard case there never skips.
bool KeysCanReachOurWindows()
{
    static const bool reach = [] {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (wayland == nullptr || *wayland == '\0') {
            return true;
        }
        auto* probe = new wxFrame(nullptr, wxID_ANY, "keyboard probe", wxPoint(40, 40), wxSize(200, 120));
        probe->Show();
        probe->Raise();
        probe->SetFocus();
        bool focused = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(3000));
        while (!focused && std::chrono::steady_clock::now() < end) {
            Pump(20);
            Zav::ui::SyncWithServer();
            focused = zav_test::KeysGoTo(Zav::ui::FrameXWindow(*probe));
        }
        probe->Destroy();
        Pump(50);
        return focused;
    }();
    return reach;
}

// Skips a case that types keys where no window of the program gets them.
#define ZAV_SKIP_WITHOUT_THE_KEYBOARD()                                                                       \
    if (!KeysCanReachOurWindows())                                                                          \
    GTEST_SKIP() << "the X server gives no window of this program the keyboard here (a Wayland compositor " \
                    "without a keyboard moves no X focus), so the keys of this case reach nothing"

// The X server sends the keys the user presses to the dialog's window and,
// where a window manager names the active window, it names this one. Weston's
// takes the X focus back from a window it has not activated itself, and
// hands XWayland its keyboard focus (with the modifiers held) only as it
// activates one: keys typed while the X focus alone is on the window may go
// nowhere or lose their Alt.
bool HasTheKeyboard(CDialog& dialog)
{
    return zav_test::ActiveWithTheKeys(XWindowOf(dialog.m_hWnd));
}

// The Escape key through the X server, as a user presses it, with the
// pointer away from the dialog (where the button that opened it was) and the
// focus where the dialog put it. A user presses it once the dialog has the
// keyboard: on a busy machine a window manager may give it a moment later.
void PressEscape(CDialog& dialog)
{
    RECT rect{};
    ::GetWindowRect(dialog.m_hWnd, &rect);
    wxUIActionSimulator user;
    user.MouseMove(rect.left > 10 ? rect.left - 10 : rect.right + 10, rect.top > 10 ? rect.top - 10 : rect.bottom + 10);
    Zav::ui::SyncWithServer();
    Zav::ui::PumpPending();
    if (KeysCanReachOurWindows()) {
        PumpUntil([&] { return HasTheKeyboard(dialog); });
    }
    UserPresses(WXK_ESCAPE);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(3000));
    while (!dialog.IsEnded() && std::chrono::steady_clock::now() < end) {
        Pump(20);
    }
}

// Water-column settings of palette 6 over the whole intensity range, with
// the given palette mode (0 monochrome, 1 EA400).
sWcdSettings WcdSettingsOfPaletteMode(int paletteMode)
{
    sWcdSettings settings;
    settings.paletteMode = paletteMode;
    settings.palette = 6;
    settings.minIntensity = -64;
    settings.maxIntensity = 63;
    return settings;
}

class DialogWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZAV_REQUIRE_WX();
        std::string folder = (std::filesystem::temp_directory_path() / "zav-dialog-windows-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
        UseProject();
        Zav::ui::InstallWxWindowSystem();
        Zav::ui::InstallWxDialogs();
        loop_ = std::make_unique<wxEventLoop>();
        active_ = std::make_unique<wxEventLoopActivator>(loop_.get());
        Zav::platform::clear_recorded_dialog_failures();
        wxInitAllImageHandlers();
        std::filesystem::create_directories(ScreenshotFolder());
    }
    void TearDown() override
    {
        Zav::platform::set_dialog_driver(nullptr);
        if (loop_ != nullptr) {
            Pump(20);
        }
        active_.reset();
        loop_.reset();
        Zav::ui::RemoveWxDialogs();
        Zav::platform::SetWindowSystem(nullptr);
        ::unsetenv("ZAV_REGISTRY_DIR");
        std::error_code ignored;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    // A project in colour scheme 1 for the colour lists.
    void UseProject()
    {
        const std::string path = folder_ + "/survey.zps";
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
        RegSetValueExA(key, "Last Project", 0, REG_SZ, reinterpret_cast<const BYTE*>(windows.c_str()),
                       static_cast<DWORD>(windows.size() + 1));
        RegCloseKey(key);
    }
    // Opens `dialog` as a window, runs `check` on it, saves the PNG `name`
    // and closes it with Cancel, or with the Escape key as a user presses it
    // when `escape`; the result of DoModal.
    INT_PTR Show(CDialog& dialog, const char* name, const std::function<void(CDialog&)>& check = {},
                 bool escape = false)
    {
        Zav::platform::set_dialog_driver([&](CDialog& d) {
            EXPECT_TRUE(d.IsWindowed()) << name;
            Pump(400);
            Zav::ui::SyncWithServer();
            EXPECT_TRUE(::IsWindowVisible(d.m_hWnd)) << name;
            if (check) {
                check(d);
            }
            int width = 0;
            int height = 0;
            const std::vector<std::uint32_t> pixels = CaptureWindow(d.m_hWnd, width, height);
            EXPECT_FALSE(pixels.empty()) << name;
            if (!pixels.empty()) {
                const std::filesystem::path file = ScreenshotFolder() / (std::string(name) + ".png");
                EXPECT_TRUE(Zav::ui::BitmapOfPixels(pixels, width, height)
                                .ConvertToImage()
                                .SaveFile(file.string(), wxBITMAP_TYPE_PNG))
                    << file;
            }
            if (escape) {
                PressEscape(d);
                if (!d.IsEnded()) {
                    ADD_FAILURE() << name << ": Escape left the dialog open";
                }
            }
            if (!d.IsEnded()) {
                Zav::platform::DialogClick(d, IDCANCEL);
            }
        });
        const INT_PTR result = dialog.DoModal();
        Zav::platform::set_dialog_driver(nullptr);
        EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty()) << name;
        return result;
    }

    std::string folder_;
    std::unique_ptr<wxEventLoop> loop_;
    std::unique_ptr<wxEventLoopActivator> active_;
};

TEST_F(DialogWindows, ViewPropertiesShowsTheDocumentsValuesNatively)
{
    CDiaViewProperties dialog;
    dialog.m_nMode = 1;
    dialog.m_nRange = 30;
    dialog.m_nTimespan = 60;
    dialog.m_nPlotwidth = 100;
    dialog.m_bGrid = 1;
    EXPECT_EQ(IDCANCEL, Show(dialog, "view_properties", [](CDialog& d) {
                  CString range;
                  d.GetDlgItemText(IDC_VP_RANGE, range);
                  EXPECT_STREQ("30", range.GetString());
                  auto* box = dynamic_cast<wxComboBox*>(Zav::ui::NativeControlOf(::GetDlgItem(d.m_hWnd, IDC_VP_RANGE)));
                  ASSERT_NE(nullptr, box);
                  EXPECT_EQ("30", box->GetValue().ToStdString());
                  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_VP_TIMESPAN)));
                  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_VP_PLOTWIDTH)));
                  wxWindow* native = Zav::ui::NativeControlOf(::GetDlgItem(d.m_hWnd, IDC_VP_TIMESPAN));
                  ASSERT_NE(nullptr, native);
                  EXPECT_FALSE(native->IsEnabled());
              }));
    EXPECT_EQ(30, dialog.m_nRange);
}

// Systems 4 (single-beam "Sounder" with a water column) and 9 (multibeam
// "Swath" of five beams).
SelectedSystemSet TwoSystems()
{
    CSysDefList systems;
    CObsDefList observations;
    CNodeDefList nodes;
    CHdrList headers;
    const auto system = [&](int id, int type, const char* name) {
        sSysDef def{};
        def.Id = id;
        def.Type = type;
        std::strncpy(def.Name, name, sizeof def.Name);
        systems.AppendCopy(def);
    };
    const auto observation = [&](int id, int systemId, int type, double beams) {
        sObsDef def{};
        def.Id = id;
        def.SystemId = systemId;
        def.Type = type;
        def.Param104 = beams;
        observations.AppendCopy(def);
    };
    system(4, 1, "Sounder");
    observation(41, 4, 50, 0);
    observation(42, 4, 90, 0);
    system(9, 20, "Swath");
    observation(91, 9, 54, 5);
    SelectedSystemSet set;
    set.UpdateFromDefinitions(systems, observations, headers, nodes);
    systems.DeleteAll();
    observations.DeleteAll();
    return set;
}

TEST_F(DialogWindows, TheOtherDialogsOpenAndCloseWithCancel)
{
    SelectedSystemSet set = TwoSystems();
    set.Find(4)->second.showWcd = 1;
    CDiaDisplayColors colours;
    colours.m_nBackground = 1;
    colours.m_nGridMain = 17;
    colours.m_nGridWing = 18;
    colours.m_nFix = 6;
    EXPECT_EQ(IDCANCEL, Show(colours, "display_colors", [](CDialog& d) {
                  EXPECT_STREQ("White",
                               static_cast<CDiaDisplayColors&>(d).m_cmbBackground.GetSelectedName().GetString());
              }));

    CDiaSelectBeam beams;
    beams.m_nBeamCount = 5;
    beams.m_nSelectedBeam = 3;
    EXPECT_EQ(IDCANCEL, Show(beams, "select_beam"));

    CDiaSystemProperties systems(nullptr);
    systems.m_pSystems = &set;
    systems.m_nColorMode = 0;
    systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
    EXPECT_EQ(IDCANCEL, Show(systems, "system_properties", [](CDialog& d) {
                  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_SP_WCD_SETTINGS)));
                  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_SP_SELECT_BEAM)));
                  wxWindow* native = Zav::ui::NativeControlOf(::GetDlgItem(d.m_hWnd, IDC_SP_SELECT_BEAM));
                  ASSERT_NE(nullptr, native);
                  EXPECT_FALSE(native->IsEnabled());
              }));

    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 2.5f;
    EXPECT_EQ(IDCANCEL, Show(rate, "refresh_rate"));

    CDiaDspTransparency transparency(1, nullptr);
    transparency.m_nMode = 2;
    transparency.m_crColor = RGB(255, 0, 0);
    EXPECT_EQ(IDCANCEL, Show(transparency, "transparency", [](CDialog& d) {
                  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d.m_hWnd, CDiaDspTransparency::kColorCombo)));
                  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d.m_hWnd, CDiaDspTransparency::kS52ColorCombo)));
              }));
}

// Every dialog of the display on screen: each text shown whole in its
// control, and the Escape key closing the dialog as Cancel does.
TEST_F(DialogWindows, EveryDialogShowsItsTextsWholeAndEscapeCancelsIt)
{
    ZAV_SKIP_WITHOUT_THE_KEYBOARD();
    const auto fits = [](const char* name) { return [name](CDialog& d) { ExpectEveryTextFits(d, name); }; };

    CDiaViewProperties view;
    view.m_nMode = 0;
    view.m_nRange = 50;
    view.m_nTimespan = 60;
    view.m_nPlotwidth = 100;
    view.m_nCorrection = 2;
    EXPECT_EQ(IDCANCEL, Show(view, "view_properties", fits("view_properties"), true));

    SelectedSystemSet set = TwoSystems();
    CDiaSystemProperties systems(nullptr);
    systems.m_pSystems = &set;
    systems.m_nColorMode = 0;
    systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
    EXPECT_EQ(IDCANCEL, Show(systems, "system_properties", fits("system_properties"), true));

    CDiaSelectBeam beams;
    beams.m_nBeamCount = 5;
    beams.m_nSelectedBeam = 3;
    EXPECT_EQ(IDCANCEL, Show(beams, "select_beam", fits("select_beam"), true));

    CDiaDisplayColors colours;
    colours.m_nBackground = 12;
    colours.m_nGridMain = 2;
    colours.m_nGridWing = 18;
    colours.m_nFix = 6;
    EXPECT_EQ(IDCANCEL, Show(colours, "display_colors", fits("display_colors"), true));

    CDiaWcdSettings wcd(nullptr);
    wcd.m_initial = wcd.m_current = WcdSettingsOfPaletteMode(1);
    EXPECT_EQ(IDCANCEL, Show(wcd, "wcd_settings", fits("wcd_settings"), true));

    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 1.0f;
    EXPECT_EQ(IDCANCEL, Show(rate, "refresh_rate", fits("refresh_rate"), true));

    for (const int kind : {0, 1}) {
        CDiaDspTransparency transparency(kind, nullptr);
        transparency.m_nMode = 2;
        const std::string name = "transparency_" + std::to_string(kind);
        EXPECT_EQ(IDCANCEL, Show(transparency, name.c_str(), fits("transparency"), true));
    }
}

// The display's dialogs that have German templates, shown in German: every
// text whole in its control, and Escape cancelling.
TEST_F(DialogWindows, TheGermanDialogsShowTheirTextsWhole)
{
    ZAV_SKIP_WITHOUT_THE_KEYBOARD();
    Zav::platform::ScopedUiLanguage german(0x0407);
    const auto fits = [](const char* name) { return [name](CDialog& d) { ExpectEveryTextFits(d, name); }; };

    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 1.0f;
    EXPECT_EQ(IDCANCEL, Show(rate, "refresh_rate_de", fits("refresh_rate_de"), true));

    for (const int kind : {0, 1}) {
        CDiaDspTransparency transparency(kind, nullptr);
        transparency.m_nMode = 2;
        const std::string name = "transparency_de_" + std::to_string(kind);
        EXPECT_EQ(IDCANCEL, Show(transparency, name.c_str(), fits(name.c_str()), true));
    }
}

// The keyboard as a user uses it, through the X server: keys pressed and
// released with the pointer away from the dialog.
class Keyboard {
public:
    explicit Keyboard(CDialog& dialog) : dialog_(dialog)
    {
        RECT rect{};
        ::GetWindowRect(dialog.m_hWnd, &rect);
        user_.MouseMove(rect.left > 10 ? rect.left - 10 : rect.right + 10, rect.top > 10 ? rect.top - 10 : rect.bottom + 10);
        Settle();
        EXPECT_TRUE(Until([&] { return HasTheKeyboard(dialog_); })) << "the dialog never had the keyboard";
        // The keys go where the toolkit has its focus: on the control the
        // dialog focused once the toolkit has told it so.
        EXPECT_TRUE(Until([&] { return ToolkitFocusIsTheDialogs(); }))
            << "the toolkit's focus is on " << ToolkitFocusName() << ", not on control " << Focus();
    }
    // The key, then until the X server and the program have handled it and
    // the native controls show the models' state.
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        UserPresses(key, modifiers);
        Settle();
    }
    // Until `done` holds (the limit stretched on a slow machine); whether it held.
    bool Until(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            Pump(10);
            Settle();
        }
        return true;
    }
    void Settle()
    {
        for (int round = 0; round < 2; ++round) {
            Zav::ui::SyncWithServer();
            Zav::ui::PumpPending();
        }
        if (!dialog_.IsEnded()) {
            Zav::ui::DialogHostInstance().Refresh(dialog_);
        }
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c) {
            Press(static_cast<unsigned char>(*c));
        }
    }
    // Enter, and the dialog ends as its default button ends it.
    void Enter()
    {
        UserPresses(WXK_RETURN);
        Until([&] { return dialog_.IsEnded(); });
    }
    // `key`, and until the dialog ends; whether the key ended it. A dialog
    // the key leaves open is cancelled, so that its loop still returns.
    bool EndsBy(int key)
    {
        UserPresses(key);
        const bool ended = Until([&] { return dialog_.IsEnded(); });
        if (!ended) {
            dialog_.EndDialog(IDCANCEL);
        }
        return ended;
    }
    int Focus() const { return ::GetDlgCtrlID(::GetFocus()) & 0xFFFF; }
    // Whether the toolkit's focus lies in the native control of the
    // control the dialog has focused.
    static bool ToolkitFocusIsTheDialogs()
    {
        wxWindow* control = Zav::ui::NativeControlOf(::GetFocus());
        wxWindow* focus = wxWindow::FindFocus();
        return control != nullptr && focus != nullptr && (focus == control || control->IsDescendant(focus));
    }
    static std::string ToolkitFocusName()
    {
        wxWindow* focus = wxWindow::FindFocus();
        return focus == nullptr ? std::string("nothing")
                                : wxString(focus->GetClassInfo()->GetClassName()).utf8_string() + " \"" +
                                      focus->GetLabel().utf8_string() + "\"";
    }
    // The selected item of combo `id` in the model and in its native control.
    int Selected(int id) const
    {
        const HWND combo = ::GetDlgItem(dialog_.m_hWnd, id);
        const int model = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
        if (auto* native = dynamic_cast<wxItemContainerImmutable*>(Zav::ui::NativeControlOf(combo))) {
            EXPECT_EQ(model, native->GetSelection()) << "combo " << id << ": the native selection";
        }
        return model;
    }
    bool Checked(int id) const { return ::SendMessage(::GetDlgItem(dialog_.m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

private:
    CDialog& dialog_;
    wxUIActionSimulator user_;
};

// Every dialog under the keyboard alone: Tab and Shift+Tab through the tab
// stops, Up/Down/Home/End/Page keys and typed letters in the lists and
// combos (owner-drawn ones included, closed and dropped down), arrows
// through radio groups, Space on check boxes, Alt+letter for the marked
// controls, Enter for OK; the selection follows the keys, OK applies it, and
// no toolkit assertion is raised (the test program fails on one).
TEST_F(DialogWindows, EveryDialogAnswersTheKeyboardAndOkAppliesTheChoice)
{
    ZAV_SKIP_WITHOUT_THE_KEYBOARD();
    CDiaDisplayColors colours;
    colours.m_nBackground = 12; // Khaki, item 8
    colours.m_nGridMain = 2;    // Red, item 4
    colours.m_nGridWing = 18;
    colours.m_nFix = 6;
    EXPECT_EQ(IDOK, Show(colours, "display_colors_keys", [](CDialog& d) {
                  Keyboard keys(d);
                  ASSERT_EQ(IDC_DC_BACKGROUND, keys.Focus());
                  keys.Press(WXK_DOWN);
                  EXPECT_EQ(9, keys.Selected(IDC_DC_BACKGROUND)); // Beige
                  keys.Press(WXK_UP);
                  EXPECT_EQ(8, keys.Selected(IDC_DC_BACKGROUND));
                  keys.Press(WXK_END);
                  EXPECT_EQ(23, keys.Selected(IDC_DC_BACKGROUND)); // White
                  keys.Press(WXK_HOME);
                  EXPECT_EQ(0, keys.Selected(IDC_DC_BACKGROUND)); // Black
                  keys.Press(WXK_PAGEDOWN);
                  EXPECT_EQ(10, keys.Selected(IDC_DC_BACKGROUND));
                  keys.Press(WXK_PAGEUP);
                  EXPECT_EQ(0, keys.Selected(IDC_DC_BACKGROUND));
                  keys.Press('l'); // the first name with L: Light Gray
                  EXPECT_EQ(11, keys.Selected(IDC_DC_BACKGROUND));
                  // Dropped down with F4: Down moves in the list, Enter takes it.
                  keys.Press(WXK_F4);
                  auto* drop = dynamic_cast<wxComboCtrl*>(Zav::ui::NativeControlOf(::GetDlgItem(d.m_hWnd, IDC_DC_BACKGROUND)));
                  ASSERT_NE(nullptr, drop);
                  ASSERT_TRUE(keys.Until([&] { return drop->IsPopupShown(); }));
                  // The open list: Page keys move by the rows it shows less
                  // one, Home and End to the ends; nothing is chosen yet.
                  auto* open = dynamic_cast<wxVListBox*>(drop->GetPopupControl()->GetControl());
                  ASSERT_NE(nullptr, open);
                  const Zav::ui::NativeDialogControl* mirror =
                      Zav::ui::DialogHostInstance().ControlOf(::GetDlgItem(d.m_hWnd, IDC_DC_BACKGROUND));
                  ASSERT_NE(nullptr, mirror);
                  const int rows = open->GetClientSize().y / std::max(mirror->item_height(), 1);
                  const int page = std::max(rows - 1, 1);
                  const int last = static_cast<int>(open->GetItemCount()) - 1;
                  ASSERT_EQ(23, last);
                  keys.Press(WXK_HOME);
                  EXPECT_EQ(0, open->GetSelection());
                  keys.Press(WXK_PAGEDOWN);
                  EXPECT_EQ(std::min(page, last), open->GetSelection()) << rows << " rows shown";
                  keys.Press(WXK_PAGEDOWN);
                  EXPECT_EQ(std::min(2 * page, last), open->GetSelection());
                  keys.Press(WXK_END);
                  EXPECT_EQ(last, open->GetSelection());
                  keys.Press(WXK_PAGEUP);
                  EXPECT_EQ(std::max(last - page, 0), open->GetSelection());
                  keys.Press(WXK_HOME);
                  EXPECT_EQ(0, open->GetSelection());
                  EXPECT_EQ(11, keys.Selected(IDC_DC_BACKGROUND)) << "chosen only by Enter";
                  keys.Press(WXK_ESCAPE);
                  ASSERT_TRUE(keys.Until([&] { return !drop->IsPopupShown(); }));
                  EXPECT_FALSE(d.IsEnded());
                  keys.Press(WXK_F4);
                  ASSERT_TRUE(keys.Until([&] { return drop->IsPopupShown(); }));
                  keys.Press(WXK_DOWN);
                  keys.Press(WXK_DOWN);
                  keys.Press(WXK_RETURN);
                  EXPECT_FALSE(d.IsEnded());
                  EXPECT_EQ(13, keys.Selected(IDC_DC_BACKGROUND)); // Steel Blue
                  // Escape closes the dropped-down list only, choosing nothing.
                  keys.Press(WXK_F4);
                  ASSERT_TRUE(keys.Until([&] { return drop->IsPopupShown(); }));
                  keys.Press(WXK_DOWN);
                  keys.Press(WXK_ESCAPE);
                  EXPECT_TRUE(keys.Until([&] { return !drop->IsPopupShown(); }));
                  EXPECT_FALSE(d.IsEnded());
                  EXPECT_EQ(13, keys.Selected(IDC_DC_BACKGROUND));
                  keys.Press(WXK_TAB);
                  EXPECT_EQ(IDC_DC_GRID_MAIN, keys.Focus());
                  keys.Press(WXK_DOWN);
                  EXPECT_EQ(5, keys.Selected(IDC_DC_GRID_MAIN)); // Magenta
                  keys.Press(WXK_TAB, wxMOD_SHIFT);
                  EXPECT_EQ(IDC_DC_BACKGROUND, keys.Focus());
                  for (const int next : {IDC_DC_GRID_MAIN, IDC_DC_GRID_WING, IDC_DC_FIX, IDOK, IDCANCEL, IDC_DC_BACKGROUND}) {
                      keys.Press(WXK_TAB);
                      EXPECT_EQ(next, keys.Focus());
                  }
                  Zav::ui::SyncWithServer();
                  int width = 0;
                  int height = 0;
                  const std::vector<std::uint32_t> pixels = CaptureWindow(d.m_hWnd, width, height);
                  if (!pixels.empty()) {
                      Zav::ui::BitmapOfPixels(pixels, width, height)
                          .ConvertToImage()
                          .SaveFile((ScreenshotFolder() / "display_colors_after_keys.png").string(), wxBITMAP_TYPE_PNG);
                  }
                  keys.Enter();
                  EXPECT_TRUE(d.IsEnded());
              }));
    EXPECT_EQ(19, colours.m_nBackground); // Steel Blue
    EXPECT_EQ(14, colours.m_nGridMain);   // Magenta
    EXPECT_EQ(18, colours.m_nGridWing);
    EXPECT_EQ(6, colours.m_nFix);

    CDiaSelectBeam beams;
    beams.m_nBeamCount = 5;
    beams.m_nSelectedBeam = 3;
    EXPECT_EQ(IDOK, Show(beams, "select_beam_keys", [](CDialog& d) {
                  Keyboard keys(d);
                  ASSERT_EQ(IDC_SB_BEAMS, keys.Focus());
                  keys.Press(WXK_DOWN);
                  EXPECT_EQ(3, keys.Selected(IDC_SB_BEAMS));
                  keys.Press(WXK_END);
                  EXPECT_EQ(4, keys.Selected(IDC_SB_BEAMS));
                  keys.Press(WXK_HOME);
                  EXPECT_EQ(0, keys.Selected(IDC_SB_BEAMS));
                  keys.Press('b'); // the next item with B
                  EXPECT_EQ(1, keys.Selected(IDC_SB_BEAMS));
                  keys.Press(WXK_TAB);
                  EXPECT_EQ(IDOK, keys.Focus());
                  keys.Press(WXK_TAB, wxMOD_SHIFT);
                  EXPECT_EQ(IDC_SB_BEAMS, keys.Focus());
                  keys.Enter();
              }));
    EXPECT_EQ(2, beams.m_nSelectedBeam);

    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 1.0f;
    EXPECT_EQ(IDOK, Show(rate, "refresh_rate_keys", [](CDialog& d) {
                  Keyboard keys(d);
                  keys.Press(WXK_TAB); // to OK
                  EXPECT_EQ(IDOK, keys.Focus());
                  keys.Press('r', wxMOD_ALT); // "&Refresh Rate": its edit
                  ASSERT_EQ(49007, keys.Focus());
                  keys.Press('a', wxMOD_CONTROL);
                  keys.Type("2.5");
                  keys.Enter();
              }));
    EXPECT_FLOAT_EQ(2.5f, rate.m_fRate);

    CDiaDspTransparency transparency(1, nullptr);
    transparency.m_nMode = 0;
    transparency.m_crColor = RGB(255, 255, 255);
    EXPECT_EQ(IDOK, Show(transparency, "transparency_keys", [](CDialog& d) {
                  Keyboard keys(d);
                  ASSERT_EQ(CDiaDspTransparency::kNormalWindow, keys.Focus());
                  keys.Press(WXK_DOWN);
                  EXPECT_TRUE(keys.Checked(CDiaDspTransparency::kTransparentWindow));
                  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, CDiaDspTransparency::kPercentEdit)));
                  keys.Press(WXK_DOWN);
                  EXPECT_TRUE(keys.Checked(CDiaDspTransparency::kTransparentBackground));
                  keys.Press(WXK_TAB); // past the disabled percent and the hidden list
                  ASSERT_EQ(CDiaDspTransparency::kColorCombo, keys.Focus());
                  const int white = keys.Selected(CDiaDspTransparency::kColorCombo);
                  keys.Press(WXK_UP);
                  EXPECT_EQ(white - 1, keys.Selected(CDiaDspTransparency::kColorCombo));
                  keys.Enter();
              }));
    EXPECT_EQ(2, transparency.m_nMode);
    EXPECT_EQ(RGB(255, 255, 0), transparency.m_crColor); // Yellow, before White

    // The dialog opens on the checked mode, and Tab comes back to it: the
    // first arrow key moves from there, never from the group's first button.
    for (const int mode : {1, 2}) {
        CDiaDspTransparency checked(1, nullptr);
        checked.m_nMode = mode;
        checked.m_crColor = RGB(255, 255, 255);
        const int button = mode == 1 ? CDiaDspTransparency::kTransparentWindow : CDiaDspTransparency::kTransparentBackground;
        EXPECT_EQ(IDOK, Show(checked, "transparency_checked_keys", [&](CDialog& d) {
                      Keyboard keys(d);
                      EXPECT_EQ(button, keys.Focus()) << "mode " << mode;
                      keys.Press(WXK_TAB);
                      EXPECT_NE(button, keys.Focus());
                      keys.Press(WXK_TAB, wxMOD_SHIFT);
                      EXPECT_EQ(button, keys.Focus()) << "Shift+Tab enters the group at its checked button";
                      EXPECT_TRUE(keys.Checked(button));
                      keys.Press(WXK_UP);
                      EXPECT_TRUE(keys.Checked(mode == 1 ? CDiaDspTransparency::kNormalWindow
                                                         : CDiaDspTransparency::kTransparentWindow));
                      keys.Enter();
                  }));
        EXPECT_EQ(mode - 1, checked.m_nMode) << "Up from the checked mode " << mode;
    }

    CDiaWcdSettings wcd(nullptr);
    wcd.m_initial = wcd.m_current = WcdSettingsOfPaletteMode(1);
    EXPECT_EQ(IDOK, Show(wcd, "wcd_settings_keys", [](CDialog& d) {
                  Keyboard keys(d);
                  const int first = keys.Focus();
                  EXPECT_EQ(IDC_WS_EA400, first) << "the focus starts on the checked palette mode";
                  keys.Press(first == IDC_WS_EA400 ? WXK_UP : WXK_DOWN);
                  keys.Press(first == IDC_WS_EA400 ? WXK_DOWN : WXK_UP); // back and forth
                  if (first == IDC_WS_EA400) {
                      keys.Press(WXK_UP);
                  }
                  EXPECT_TRUE(keys.Checked(IDC_WS_MONOCHROME));
                  keys.Press(WXK_TAB);
                  ASSERT_EQ(IDC_WS_COLOR, keys.Focus());
                  const int blue = keys.Selected(IDC_WS_COLOR);
                  keys.Press(WXK_DOWN);
                  EXPECT_EQ(blue + 1, keys.Selected(IDC_WS_COLOR));
                  keys.Press(WXK_TAB);
                  EXPECT_EQ(IDC_WS_SLIDER, keys.Focus());
                  // The range slider takes the arrows: the range moves up.
                  auto& self = static_cast<CDiaWcdSettings&>(d);
                  const int low = self.m_current.minIntensity;
                  keys.Press(WXK_RIGHT);
                  keys.Press(WXK_RIGHT);
                  keys.Press(WXK_RIGHT);
                  EXPECT_GT(self.m_current.minIntensity, low);
                  EXPECT_EQ(IDC_WS_SLIDER, keys.Focus());
                  keys.Press(WXK_TAB);
                  EXPECT_EQ(IDC_WS_AUTO, keys.Focus());
                  keys.Press(WXK_TAB);
                  ASSERT_EQ(IDOK, keys.Focus());
                  keys.Press(WXK_SPACE); // Space pushes the focused button
                  EXPECT_TRUE(d.IsEnded());
              }));
    EXPECT_EQ(0, wcd.m_current.paletteMode);
    EXPECT_EQ(4, wcd.m_current.palette); // Green, after Blue
    EXPECT_GT(wcd.m_current.minIntensity, -64);

    CDiaViewProperties view;
    view.m_nMode = 0;
    view.m_nRange = 50;
    view.m_nTimespan = 60;
    view.m_nPlotwidth = 100;
    view.m_nCorrection = 2;
    view.m_bGrid = 0;
    view.m_bLines = 1;
    int unit = -1;
    EXPECT_EQ(IDOK, Show(view, "view_properties_keys", [&unit](CDialog& d) {
                  Keyboard keys(d);
                  EXPECT_EQ(IDC_VP_TIME, keys.Focus());
                  keys.Press(WXK_DOWN);
                  EXPECT_TRUE(keys.Checked(IDC_VP_DISTANCE));
                  keys.Press('g', wxMOD_ALT); // "Show &Grid Lines"
                  EXPECT_TRUE(keys.Checked(IDC_VP_GRID));
                  EXPECT_EQ(IDC_VP_GRID, keys.Focus());
                  keys.Press('l', wxMOD_ALT); // "Show Connected &Lines"
                  EXPECT_FALSE(keys.Checked(IDC_VP_LINES));
                  keys.Press(WXK_SPACE);
                  EXPECT_TRUE(keys.Checked(IDC_VP_LINES));
                  keys.Press(WXK_SPACE);
                  EXPECT_FALSE(keys.Checked(IDC_VP_LINES));
                  keys.Press('u', wxMOD_ALT); // "Display &Unit:": its list
                  ASSERT_EQ(IDC_VP_UNIT, keys.Focus());
                  const int before = keys.Selected(IDC_VP_UNIT);
                  keys.Press(before > 0 ? WXK_UP : WXK_DOWN);
                  unit = keys.Selected(IDC_VP_UNIT);
                  EXPECT_NE(before, unit);
                  keys.Enter();
              }));
    EXPECT_EQ(1, view.m_nMode);
    EXPECT_EQ(1, view.m_bGrid);
    EXPECT_EQ(0, view.m_bLines);

    SelectedSystemSet set = TwoSystems();
    CDiaSystemProperties systems(nullptr);
    systems.m_pSystems = &set;
    systems.m_nColorMode = 0;
    systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
    EXPECT_EQ(IDOK, Show(systems, "system_properties_keys", [](CDialog& d) {
                  Keyboard keys(d);
                  ASSERT_EQ(IDC_SP_SYSTEMS, keys.Focus());
                  const HWND list = ::GetDlgItem(d.m_hWnd, IDC_SP_SYSTEMS);
                  const int first = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
                  keys.Press(first > 0 ? WXK_HOME : WXK_END);
                  const int now = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
                  EXPECT_NE(first, now);
                  keys.Press('s'); // the next system with S, round the list
                  EXPECT_NE(now, static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)));
                  const bool shown = keys.Checked(IDC_SP_SHOW_DEPTH);
                  keys.Press('s', wxMOD_ALT); // "&Show depth"
                  EXPECT_NE(shown, keys.Checked(IDC_SP_SHOW_DEPTH));
                  keys.Press(WXK_TAB);
                  EXPECT_NE(IDC_SP_SHOW_DEPTH, keys.Focus());
                  keys.Enter();
              }));

    Zav::platform::set_dialog_driver([](CDialog& d) {
        Pump(400);
        Keyboard keys(d);
        keys.Press(WXK_TAB);
        keys.Press(WXK_TAB, wxMOD_SHIFT);
        keys.Enter();
        if (!d.IsEnded()) {
            ADD_FAILURE() << "about box: Enter left it open";
            d.EndDialog(IDCANCEL);
        }
    });
    EXPECT_EQ(IDOK, ShowAboutBox("Echosounder Display", "marivane"));
    Zav::platform::set_dialog_driver(nullptr);

    // The German template's "&Abbrechen" with Alt+A.
    Zav::platform::ScopedUiLanguage german(0x0407);
    CDiaDspRefreshRate german_rate(nullptr, 0.1f, 10.0f);
    german_rate.m_fRate = 1.0f;
    EXPECT_EQ(IDCANCEL, Show(german_rate, "refresh_rate_de_keys", [](CDialog& d) {
                  Keyboard keys(d);
                  keys.Press('a', wxMOD_ALT);
                  EXPECT_TRUE(d.IsEnded());
              }));
}

// A dialog that a dialog opens, ended from the keyboard: its owner is the
// active window again with the control that opened it focused, and takes
// Tab, Alt+letter and Enter. Water-column Settings opens from "Settings...",
// Select Beam from "Select Beam..." for the multibeam system; each dialog
// opens with the focus on its group's checked radio button.
TEST_F(DialogWindows, ANestedDialogGivesTheKeyboardBackToItsOwner)
{
    ZAV_SKIP_WITHOUT_THE_KEYBOARD();
    SelectedSystemSet set = TwoSystems();
    set.Find(4)->second.showWcd = 1;
    set.Find(4)->second.wcdPaletteMode = 1; // EA400, the group's second button
    set.Find(9)->second.selectedBeam = 3;
    CDiaSystemProperties systems(nullptr);
    systems.m_pSystems = &set;
    systems.m_nColorMode = 1; // the colour palette, the group's second button
    systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
    std::vector<std::string> inner;
    int beamShown = 0; // the beam Select Beam opened with
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        if (dynamic_cast<CDiaWcdSettings*>(&d) != nullptr) {
            inner.push_back("wcd");
            Keyboard keys(d);
            EXPECT_EQ(IDC_WS_EA400, keys.Focus()) << "the checked palette mode";
            PressEscape(d);
            return;
        }
        if (dynamic_cast<CDiaSelectBeam*>(&d) != nullptr) {
            inner.push_back("beam");
            Keyboard keys(d);
            EXPECT_EQ(IDC_SB_BEAMS, keys.Focus());
            const int first = keys.Selected(IDC_SB_BEAMS);
            beamShown = first + 1;
            EXPECT_EQ(3, beamShown) << "Select Beam opens at the system's own beam";
            keys.Press(WXK_DOWN);
            EXPECT_EQ(first + 1, keys.Selected(IDC_SB_BEAMS));
            keys.Enter();
            return;
        }
        Keyboard keys(d);
        ASSERT_EQ(IDC_SP_SYSTEMS, keys.Focus());
        const HWND list = ::GetDlgItem(d.m_hWnd, IDC_SP_SYSTEMS);
        keys.Press(WXK_HOME); // Sounder, the system with the water column
        ASSERT_EQ(0, static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)));
        for (int tab = 0; tab < 12 && keys.Focus() != IDC_SP_WCD_SETTINGS; ++tab) {
            keys.Press(WXK_TAB);
        }
        ASSERT_EQ(IDC_SP_WCD_SETTINGS, keys.Focus());
        keys.Press(WXK_TAB);
        EXPECT_EQ(IDC_SP_COLOR_PALETTE, keys.Focus()) << "Tab enters the group at its checked button";
        keys.Press(WXK_TAB, wxMOD_SHIFT);
        ASSERT_EQ(IDC_SP_WCD_SETTINGS, keys.Focus());
        keys.Press(WXK_SPACE); // Water-column Settings, ended with Escape
        EXPECT_EQ(std::vector<std::string>{"wcd"}, inner);
        EXPECT_TRUE(keys.Until([&] { return HasTheKeyboard(d); })) << "the owner is not the active window";
        EXPECT_EQ(IDC_SP_WCD_SETTINGS, keys.Focus()) << "the focus the owner had";
        keys.Press(WXK_TAB);
        EXPECT_EQ(IDC_SP_COLOR_PALETTE, keys.Focus()) << "Tab after the nested dialog";
        const bool shown = keys.Checked(IDC_SP_SHOW_DEPTH);
        keys.Press('s', wxMOD_ALT); // "&Show depth"
        EXPECT_NE(shown, keys.Checked(IDC_SP_SHOW_DEPTH)) << "Alt+S after the nested dialog";
        EXPECT_TRUE(keys.Checked(IDC_SP_COLOR_PALETTE)) << "no key changed the colour mode";
        // The multibeam system: Select Beam, Down and Enter.
        for (int tab = 0; tab < 12 && keys.Focus() != IDC_SP_SYSTEMS; ++tab) {
            keys.Press(WXK_TAB);
        }
        ASSERT_EQ(IDC_SP_SYSTEMS, keys.Focus());
        keys.Press(WXK_END); // Swath
        ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_SP_SELECT_BEAM)));
        EXPECT_EQ(3, set.Find(9)->second.selectedBeam);
        keys.Press(WXK_TAB);
        keys.Press(WXK_TAB);
        ASSERT_EQ(IDC_SP_SELECT_BEAM, keys.Focus());
        keys.Press(WXK_SPACE); // "Select Beam..."
        EXPECT_EQ((std::vector<std::string>{"wcd", "beam"}), inner);
        EXPECT_TRUE(keys.Until([&] { return HasTheKeyboard(d); })) << "the owner is not the active window";
        EXPECT_EQ(IDC_SP_SELECT_BEAM, keys.Focus()) << "the focus the owner had";
        keys.Press(WXK_TAB); // off the push button, so Enter is OK
        keys.Enter();
    });
    EXPECT_EQ(IDOK, systems.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
    EXPECT_EQ(beamShown + 1, set.Find(9)->second.selectedBeam) << "Down in Select Beam, applied by Enter";
    EXPECT_EQ(1, systems.m_nColorMode);
}

// Enter in a dialog's list is the dialog's Enter: its default button, once.
// It opens nothing that a double-click on the list opens (System Properties'
// Select Beam), also after a nested dialog gave the list its focus back; the
// mouse's double-click still opens it.
TEST_F(DialogWindows, EnterInAListPressesTheDefaultButtonOnly)
{
    ZAV_SKIP_WITHOUT_THE_KEYBOARD();
    enum class Way { kEnter, kEnterAfterNested, kMouseDoubleClick };
    for (const Way way : {Way::kEnter, Way::kEnterAfterNested, Way::kMouseDoubleClick}) {
        SCOPED_TRACE(way == Way::kEnter ? "Enter" : way == Way::kEnterAfterNested ? "Enter after Select Beam" : "mouse");
        SelectedSystemSet set = TwoSystems();
        set.Find(9)->second.selectedBeam = 3;
        CDiaSystemProperties systems(nullptr);
        systems.m_pSystems = &set;
        int opened = 0;
        Zav::platform::set_dialog_driver([&](CDialog& d) {
            if (dynamic_cast<CDiaSelectBeam*>(&d) != nullptr) {
                ++opened;
                Keyboard keys(d);
                PressEscape(d);
                return;
            }
            Keyboard keys(d);
            ASSERT_EQ(IDC_SP_SYSTEMS, keys.Focus());
            keys.Press(WXK_END); // Swath, whose double-click opens Select Beam
            if (way == Way::kEnterAfterNested) {
                keys.Press('b', wxMOD_ALT); // "Select &Beam...", ended by Escape
                // A button the keyboard pressed is clicked as its key comes
                // up, or after a while.
                ASSERT_TRUE(keys.Until([&] { return opened == 1; })) << "Alt+B opened no Select Beam";
                EXPECT_TRUE(keys.Until([&] { return HasTheKeyboard(d); })) << "the owner is not the active window";
                ASSERT_EQ(IDC_SP_SYSTEMS, keys.Focus()) << "the focus the owner had";
            }
            if (way != Way::kMouseDoubleClick) {
                keys.Enter();
                return;
            }
            // Swath is the list's second row.
            auto* list = dynamic_cast<wxListBox*>(Zav::ui::NativeControlOf(::GetDlgItem(d.m_hWnd, IDC_SP_SYSTEMS)));
            ASSERT_NE(nullptr, list);
            const int rows = std::max(list->GetCountPerPage(), 2);
            const wxPoint at = list->GetScreenPosition();
            const int row = list->GetClientSize().y / rows;
            wxUIActionSimulator mouse;
            mouse.MouseMove(at.x + list->GetClientSize().x / 2, at.y + row + row / 2);
            keys.Settle();
            mouse.MouseDblClick();
            EXPECT_TRUE(keys.Until([&] { return opened == 1; })) << "the double-click opened no Select Beam";
            EXPECT_TRUE(keys.Until([&] { return HasTheKeyboard(d); })) << "the owner is not the active window";
            PressEscape(d);
        });
        EXPECT_EQ(way == Way::kMouseDoubleClick ? IDCANCEL : IDOK, systems.DoModal());
        Zav::platform::set_dialog_driver(nullptr);
        EXPECT_EQ(way == Way::kEnter ? 0 : 1, opened) << "Select Beam opened by Enter in the list";
        EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
    }
}

// The transparency dialog's colour list on screen, English and German, with
// the list enabled (mode 2): the closed box's swatch shows the chosen colour
// itself; disabled (mode 0): it shows the inactive text colour instead.
TEST_F(DialogWindows, TheTransparencyColourListShowsTheChosenColourInItsSwatch)
{
    for (const LANGID language : {LANGID{0x0409}, LANGID{0x0407}}) {
        Zav::platform::ScopedUiLanguage shown(language);
        for (const int mode : {0, 2}) {
            for (const COLORREF colour : {RGB(255, 0, 0), RGB(0, 0, 128), RGB(255, 255, 255)}) {
                CDiaDspTransparency transparency(1, nullptr);
                transparency.m_nMode = mode;
                transparency.m_crColor = colour;
                const std::string name = "transparency_swatch_" + std::to_string(language) + "_" + std::to_string(mode);
                const auto check = [&](CDialog& d) {
                    const HWND list = ::GetDlgItem(d.m_hWnd, CDiaDspTransparency::kColorCombo);
                    EXPECT_EQ(mode == 2, ::IsWindowEnabled(list) != FALSE) << name;
                    RECT box{};
                    std::vector<std::uint32_t> pixels;
                    // Where the toolkit places the box lags where a window
                    // manager that moved the dialog put it (on a busy
                    // machine, until the toolkit reads the move): read once
                    // the box lies inside the dialog's own window.
                    ASSERT_TRUE(PumpUntil([&] {
                        return Zav::ui::OwnerDrawnBoxOnScreen(list, box) && CaptureInDialog(d.m_hWnd, box, pixels);
                    })) << name << ": the box never lay inside the dialog";
                    const int width = box.right - box.left;
                    const int height = box.bottom - box.top;
                    ASSERT_GT(width, 16) << name;
                    // The swatch runs from 2 pixels in to a quarter of the width.
                    const std::uint32_t swatch = pixels[static_cast<std::size_t>(height / 2) * width + width / 8];
                    const COLORREF shown = mode == 2 ? colour : GetSysColor(COLOR_INACTIVECAPTIONTEXT);
                    const std::uint32_t wanted = (GetRValue(shown) << 16) | (GetGValue(shown) << 8) | GetBValue(shown);
                    EXPECT_EQ(wanted, swatch) << name << std::hex << ": the swatch of 0x" << wanted;
                };
                EXPECT_EQ(IDCANCEL, Show(transparency, name.c_str(), check));
            }
        }
    }
}

// The dropped-down S-52 list shows all 24 colours at once, "White" last,
// as a system list shows up to 30 rows: none hides below the list's edge
// where a scroll bar that only appears on hovering would be the one hint.
TEST_F(DialogWindows, TheDroppedDownColourListShowsEveryColour)
{
    ZAV_SKIP_WITHOUT_THE_KEYBOARD();
    CDiaDisplayColors colours;
    EXPECT_EQ(IDCANCEL, Show(colours, "display_colors_dropped_down", [](CDialog& d) {
                  Keyboard keys(d);
                  ASSERT_EQ(IDC_DC_BACKGROUND, keys.Focus());
                  keys.Press(WXK_F4);
                  auto* drop = dynamic_cast<wxComboCtrl*>(Zav::ui::NativeControlOf(::GetDlgItem(d.m_hWnd, IDC_DC_BACKGROUND)));
                  ASSERT_NE(nullptr, drop);
                  ASSERT_TRUE(keys.Until([&] { return drop->IsPopupShown(); }));
                  auto* open = dynamic_cast<wxVListBox*>(drop->GetPopupControl()->GetControl());
                  ASSERT_NE(nullptr, open);
                  const Zav::ui::NativeDialogControl* mirror =
                      Zav::ui::DialogHostInstance().ControlOf(::GetDlgItem(d.m_hWnd, IDC_DC_BACKGROUND));
                  ASSERT_NE(nullptr, mirror);
                  ASSERT_EQ(24u, open->GetItemCount());
                  const int row = std::max(mirror->item_height(), 1);
                  EXPECT_GE(open->GetClientSize().y, 24 * row) << "rows of " << row << " pixels";
                  keys.Press(WXK_END); // "White": it needs no scrolling to be seen
                  EXPECT_EQ(0u, open->GetVisibleRowsBegin());
                  EXPECT_GE(open->GetVisibleRowsEnd(), 24u);
                  Zav::ui::SyncWithServer();
                  const wxRect shown = open->GetScreenRect();
                  std::vector<std::uint32_t> pixels;
                  if (Zav::ui::CaptureScreenArea(shown.x, shown.y, shown.width, shown.height, pixels)) {
                      Zav::ui::BitmapOfPixels(pixels, shown.width, shown.height)
                          .ConvertToImage()
                          .SaveFile((ScreenshotFolder() / "display_colors_list_dropped_down.png").string(),
                                    wxBITMAP_TYPE_PNG);
                  }
                  keys.Press(WXK_ESCAPE);
                  EXPECT_TRUE(keys.Until([&] { return !drop->IsPopupShown(); }));
              }));
}

TEST_F(DialogWindows, TheRangeSliderPaintsItsRangeOnScreen)
{
    CDiaWcdSettings dialog(nullptr);
    dialog.m_initial = dialog.m_current = WcdSettingsOfPaletteMode(0);
    EXPECT_EQ(IDCANCEL, Show(dialog, "wcd_settings", [](CDialog& d) {
                  auto& self = static_cast<CDiaWcdSettings&>(d);
                  RECT rect{};
                  ::GetWindowRect(self.m_sliderRange.m_hWnd, &rect);
                  const int width = rect.right - rect.left;
                  const int height = rect.bottom - rect.top;
                  ASSERT_GT(width, 40);
                  ASSERT_GT(height, 8);
                  std::vector<std::uint32_t> pixels;
                  ASSERT_TRUE(CaptureInDialog(d.m_hWnd, rect, pixels));
                  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; };
                  // The geometry of the paint the window received.
                  EXPECT_EQ(height * 3 / 4, self.m_sliderRange.GetArrowWidth());
                  const CRect left = self.m_sliderRange.GetLeftThumbRect();
                  const CRect right = self.m_sliderRange.GetRightThumbRect();
                  ASSERT_LT(left.right + 4, right.left);
                  // Grey before the first thumb, white between the thumbs.
                  EXPECT_EQ(0x808080u, at(left.left - 3, height / 2));
                  EXPECT_EQ(0xFFFFFFu, at((left.right + right.left) / 2, height / 2));
                  // Moving the range moves the thumbs on screen.
                  self.m_sliderRange.SetRange(-128, 127);
                  Pump(300);
                  Zav::ui::SyncWithServer();
                  ASSERT_TRUE(CaptureInDialog(d.m_hWnd, rect, pixels));
                  EXPECT_NE(0x808080u, at(left.left - 3, height / 2));
                  self.m_sliderRange.SetRange(-64, 63); // back, for the screenshot
                  Pump(300);
                  Zav::ui::SyncWithServer();
              }));
}

// The water-column settings show a bitmap their template names (SS_BITMAP):
// the control loads it and deletes it with the window, so opening the dialog
// again and again holds no more GDI objects than opening it once.
TEST_F(DialogWindows, ADialogWithATemplateBitmapGivesBackItsObjects)
{
    const auto openAndCancel = [this] {
        CDiaWcdSettings dialog(nullptr);
        dialog.m_initial = dialog.m_current = WcdSettingsOfPaletteMode(0);
        EXPECT_EQ(IDCANCEL, Show(dialog, "wcd_settings_again"));
        Pump(20);
    };
    openAndCancel(); // what a first window makes once and keeps
    const DWORD held = GetGuiResources(nullptr, GR_GDIOBJECTS);
    for (int time = 0; time < 3; ++time) {
        openAndCancel();
    }
    EXPECT_EQ(held, GetGuiResources(nullptr, GR_GDIOBJECTS));
}

// Until `done` holds, asked of the X server only: the toolkit does not run
// meanwhile, as in a program busy elsewhere.
bool UntilInTheServer(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whether the toolkit's file chooser `chooser` is still reading its folder:
// it first asks for the folder it was given, without a sign, and knows its
// current folder once that answer is in; it then shows the busy cursor on
// its window while it lists the folder. A chooser ended before it has read
// its folder hears of the reading after it was destroyed, and the toolkit
// then complains about its own list.
bool ChooserIsReading(wxFileDialog& chooser)
{
    using WindowCursor = void* (*)(void*);
    using CurrentFolder = void* (*)(void*);
    using Unref = void (*)(void*);
    static const auto window_cursor = reinterpret_cast<WindowCursor>(::dlsym(RTLD_DEFAULT, "gdk_window_get_cursor"));
    static const auto current_folder =
        reinterpret_cast<CurrentFolder>(::dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_folder_file"));
    static const auto unref = reinterpret_cast<Unref>(::dlsym(RTLD_DEFAULT, "g_object_unref"));
    const auto widget_window = Zav::ui::Toolkit().widget_window;
    if (widget_window == nullptr || window_cursor == nullptr || chooser.GetHandle() == nullptr) {
        return false;
    }
    if (current_folder != nullptr && unref != nullptr) {
        void* folder = current_folder(chooser.GetHandle());
        if (folder == nullptr) {
            return true;
        }
        unref(folder);
    }
    void* window = widget_window(chooser.GetHandle());
    return window != nullptr && window_cursor(window) != nullptr;
}

// Acts once the toolkit's own modal loop (a message box, the file chooser)
// has its window up: asked from a timer that the loop runs; `up` must not
// wait, `act` runs inside the loop and may, and ends the loop. When the
// window does not come up, stays up after `act`, or comes up again after
// it went (nobody answers a second one), within the limit, the test fails
// and the loops end as a pending close ends them. `up` is asked every
// `every_ms` while this lives.
class InsideNativeLoop {
public:
    InsideNativeLoop(std::function<bool()> up, std::function<void()> act, int every_ms = 20)
        : up_(std::move(up)), act_(std::move(act))
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        timer_.Start(every_ms);
    }
    ~InsideNativeLoop()
    {
        timer_.Stop();
        if (sink_ != nullptr) {
            Zav::platform::register_window_handler(sink_, nullptr);
        }
    }
    bool done() const { return done_; }

private:
    void Tick()
    {
        if (busy_ || given_up_) {
            return;
        }
        const bool up = up_();
        const auto now = std::chrono::steady_clock::now();
        if (!done_ && up) {
            busy_ = true;
            act_();
            busy_ = false;
            done_ = true;
            // The dialog's time to end runs from the end of what was done in
            // it, however long that took on a busy machine.
            limit_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
            return;
        }
        if (done_ && !up) {
            // Gone; watched on, since another one that came up would wait for
            // an answer nobody gives and hold the test in its loop.
            gone_ = true;
            again_ = false;
            return;
        }
        if (gone_ && !again_) {
            again_ = true;
            limit_ = now + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
        }
        if (now < limit_) {
            return;
        }
        ADD_FAILURE() << (!done_ ? "the toolkit's dialog never came up"
                          : again_ ? "another toolkit dialog came up and stayed open"
                                   : "the toolkit's dialog stayed open");
        given_up_ = true;
        timer_.Stop();
        sink_ = Zav::platform::new_headless_window_handle();
        Zav::platform::register_window_handler(sink_, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        Zav::platform::DeferCloseWhileModal(sink_);
    }

    std::function<bool()> up_;
    std::function<void()> act_;
    wxTimer timer_;
    std::chrono::steady_clock::time_point limit_ =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(10000));
    HWND sink_ = nullptr;
    bool busy_ = false;
    bool done_ = false;
    bool gone_ = false;  // it came up, was answered and went
    bool again_ = false; // one came up again since
    bool given_up_ = false;
};

// The dialogs over the display's frame, the window that opens them, as on a
// user's desktop: each dialog, message box and file chooser is transient for
// the window that opened it (the frame, or the dialog that opened a nested
// one), typed as a dialog and modal while it runs; a click into the frame
// leaves it on top with the keyboard, under a window manager too; when a
// chooser or box ends its owner is on top again with the keyboard and the
// focus it had.
class DialogsOverTheFrame : public DialogWindows {
protected:
    void SetUp() override
    {
        DialogWindows::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Every case here types keys or clicks into the frame.
        ZAV_SKIP_WITHOUT_THE_KEYBOARD();
        ASSERT_TRUE(frame_.CreateEx(0, nullptr, "Echosounder Display", WS_OVERLAPPEDWINDOW, 40, 40, 1100, 850, nullptr,
                                    nullptr, nullptr));
        ::ShowWindow(frame_.m_hWnd, SW_SHOW);
        frameX_ = XWindowOf(frame_.m_hWnd);
        ASSERT_NE(0u, frameX_);
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<unsigned long> order = zav_test::StackingOrder();
            return std::find(order.begin(), order.end(), frameX_) != order.end();
        })) << "the frame never came on screen";
        Zav::platform::SetMainWindow(&frame_);
    }
    void TearDown() override
    {
        Zav::platform::SetMainWindow(nullptr);
        if (frame_.m_hWnd != nullptr) {
            frame_.DestroyWindow();
        }
        DialogWindows::TearDown();
    }
    // A click into the frame where none of `above` covers it, as a user
    // clicks (through the X server), and until the window manager has
    // handled it.
    void ClickIntoFrame(const std::vector<RECT>& above)
    {
        RECT frame{};
        ::GetWindowRect(frame_.m_hWnd, &frame);
        const int inset = 40;
        const POINT corners[] = {{frame.left + inset, frame.top + inset},
                                 {frame.right - inset, frame.top + inset},
                                 {frame.left + inset, frame.bottom - inset},
                                 {frame.right - inset, frame.bottom - inset}};
        const POINT* at = nullptr;
        for (const POINT& corner : corners) {
            const bool covered = std::any_of(above.begin(), above.end(), [&](const RECT& r) {
                return corner.x >= r.left && corner.x < r.right && corner.y >= r.top && corner.y < r.bottom;
            });
            if (!covered) {
                at = &corner;
                break;
            }
        }
        ASSERT_NE(nullptr, at) << "no part of the frame is uncovered";
        wxUIActionSimulator user;
        user.MouseMove(at->x, at->y);
        Zav::ui::SyncWithServer();
        user.MouseClick();
        Zav::ui::SyncWithServer();
        EXPECT_TRUE(zav_test::SettleWindowManager(Zav::tools::ScaledMs(5000))) << "the window manager did not answer";
        Pump(10);
    }
    // `window` (whose owner is the X window `owner`) is typed as a dialog and
    // modal, and stays on top of the frame with the keyboard after a click
    // into the frame.
    void ExpectAboveTheFrameAfterAClick(unsigned long window, unsigned long owner, const std::vector<RECT>& above,
                                        const std::string& what)
    {
        EXPECT_EQ(owner, zav_test::TransientFor(window)) << what << ": WM_TRANSIENT_FOR";
        EXPECT_TRUE(zav_test::HasAtom(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG")) << what;
        EXPECT_TRUE(zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MODAL")) << what;
        ClickIntoFrame(above);
        EXPECT_TRUE(PumpUntil([&] { return zav_test::StackedAbove(window, frameX_) && zav_test::ActiveWithTheKeys(window); }))
            << what << ": after a click into the frame, on top: " << zav_test::StackedAbove(window, frameX_)
            << ", with the keys: " << zav_test::KeysGoTo(window) << ", active: " << std::hex
            << zav_test::ActiveWindow() << " (itself " << window << ")" << std::dec;
    }
    // Until the user's keys act in the program's top-level `window` (active
    // under a window manager, with the keys); whether they came to.
    static bool UntilActive(HWND window)
    {
        return PumpUntil([&] { return zav_test::ActiveWithTheKeys(XWindowOf(window)); });
    }
    static std::string ActiveNow()
    {
        std::ostringstream text;
        text << "active " << std::hex << zav_test::ActiveWindow();
        return text.str();
    }
    static RECT RectOf(HWND window)
    {
        RECT rect{};
        ::GetWindowRect(window, &rect);
        return rect;
    }

    CWnd frame_;
    unsigned long frameX_ = 0;
};

TEST_F(DialogsOverTheFrame, EveryDialogStaysAboveTheFrameWithTheKeyboard)
{
    SelectedSystemSet set = TwoSystems();
    std::string name;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        ASSERT_TRUE(PumpUntil([&] { return HasTheKeyboard(d); })) << name << ": never had the keyboard";
        const unsigned long dialog = XWindowOf(d.m_hWnd);
        ExpectAboveTheFrameAfterAClick(dialog, frameX_, {RectOf(d.m_hWnd)}, name);
        PressEscape(d); // the keys reach the dialog
        if (!d.IsEnded()) {
            ADD_FAILURE() << name << ": Escape after the click left the dialog open";
            d.EndDialog(IDCANCEL);
        }
    });
    const std::vector<std::pair<std::string, std::function<INT_PTR()>>> dialogs = {
        {"view properties",
         [] {
             CDiaViewProperties view;
             view.m_nRange = 50;
             view.m_nTimespan = 60;
             view.m_nPlotwidth = 100;
             return view.DoModal();
         }},
        {"system properties",
         [&set] {
             CDiaSystemProperties systems(nullptr);
             systems.m_pSystems = &set;
             systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
             return systems.DoModal();
         }},
        {"select beam",
         [] {
             CDiaSelectBeam beams;
             beams.m_nBeamCount = 5;
             beams.m_nSelectedBeam = 3;
             return beams.DoModal();
         }},
        {"display colours",
         [] {
             CDiaDisplayColors colours;
             colours.m_nBackground = 1;
             return colours.DoModal();
         }},
        {"water-column settings",
         [] {
             CDiaWcdSettings wcd(nullptr);
             wcd.m_initial = wcd.m_current = WcdSettingsOfPaletteMode(1);
             return wcd.DoModal();
         }},
        {"refresh rate",
         [] {
             CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
             rate.m_fRate = 1.0f;
             return rate.DoModal();
         }},
        {"transparency",
         [] {
             CDiaDspTransparency transparency(1, nullptr);
             transparency.m_nMode = 2;
             return transparency.DoModal();
         }},
        {"about", [] { return ShowAboutBox("Echosounder Display", "marivane"); }},
    };
    for (const auto& [shown, open] : dialogs) {
        name = shown;
        EXPECT_EQ(IDCANCEL, open()) << name;
    }
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

// From System Properties (`systems`), by keys: the system with the water
// column, then "Settings...", until the nested dialog's driver has set
// `nested`.
void OpenWaterColumnSettings(CDialog& systems, Keyboard& keys, const bool& nested)
{
    keys.Press(WXK_HOME); // Sounder, the system with the water column
    systems.GotoDlgCtrl(systems.GetDlgItem(IDC_SP_WCD_SETTINGS));
    keys.Settle();
    ASSERT_EQ(IDC_SP_WCD_SETTINGS, keys.Focus());
    keys.Press(WXK_SPACE);
    ASSERT_TRUE(keys.Until([&] { return nested; })) << "the water-column settings never opened";
}

// Water-column Settings over System Properties: transient for System
// Properties, on top after a click into the frame; when it ends, System
// Properties is on top with the keyboard on the button that opened it.
TEST_F(DialogsOverTheFrame, ANestedDialogStaysAboveItsOwnerAndTheFrame)
{
    SelectedSystemSet set = TwoSystems();
    set.Find(4)->second.showWcd = 1;
    CDiaSystemProperties systems(nullptr);
    systems.m_pSystems = &set;
    systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
    bool nested = false;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        if (dynamic_cast<CDiaWcdSettings*>(&d) != nullptr) {
            nested = true;
            ASSERT_TRUE(PumpUntil([&] { return HasTheKeyboard(d); })) << "the nested dialog never had the keyboard";
            const unsigned long inner = XWindowOf(d.m_hWnd);
            const unsigned long outer = XWindowOf(systems.m_hWnd);
            ExpectAboveTheFrameAfterAClick(inner, outer, {RectOf(d.m_hWnd), RectOf(systems.m_hWnd)}, "water-column settings");
            EXPECT_TRUE(zav_test::StackedAbove(inner, outer)) << "the nested dialog under its owner";
            PressEscape(d);
            EXPECT_TRUE(d.IsEnded()) << "Escape after the click left the nested dialog open";
            return;
        }
        Keyboard keys(d);
        const unsigned long outer = XWindowOf(d.m_hWnd);
        EXPECT_EQ(frameX_, zav_test::TransientFor(outer));
        ASSERT_NO_FATAL_FAILURE(OpenWaterColumnSettings(d, keys, nested));
        EXPECT_TRUE(keys.Until([&] { return HasTheKeyboard(d) && zav_test::StackedAbove(outer, frameX_); }))
            << "the owner is not on top with the keyboard";
        EXPECT_EQ(IDC_SP_WCD_SETTINGS, keys.Focus()) << "the focus the owner had";
        PressEscape(d);
    });
    EXPECT_EQ(IDCANCEL, systems.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_TRUE(nested);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

// The colour palette's "..." in System Properties opens the toolkit's file
// chooser: titled "Open", transient for System Properties, on top after a
// click into the frame; Escape ends it and System Properties is on top with
// the keyboard on "...".
TEST_F(DialogsOverTheFrame, TheFileChooserBelongsToTheDialogThatOpenedIt)
{
    const Zav::platform::FileChooserHook before = Zav::platform::set_file_chooser_hook(nullptr);
    Zav::ui::InstallNativeFileChooser();
    SelectedSystemSet set = TwoSystems();
    CDiaSystemProperties systems(nullptr);
    systems.m_pSystems = &set;
    systems.m_nColorMode = 1; // the colour palette: "..." is enabled
    systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
    bool chosen = false;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        Keyboard keys(d);
        const unsigned long owner = XWindowOf(d.m_hWnd);
        InsideNativeLoop chooser(
            [] {
                wxFileDialog* open = Zav::ui::OpenFileChooser();
                const unsigned long window = open != nullptr ? Zav::ui::FrameXWindow(*open) : 0;
                const std::vector<unsigned long> order = zav_test::StackingOrder();
                return window != 0 && std::find(order.begin(), order.end(), window) != order.end();
            },
            [&] {
                wxFileDialog* open = Zav::ui::OpenFileChooser();
                const unsigned long window = Zav::ui::FrameXWindow(*open);
                EXPECT_EQ("Open", zav_test::WindowTitle(window));
                ASSERT_TRUE(PumpUntil([&] { return zav_test::KeysGoTo(window); })) << "the chooser never had the keys";
                const wxRect shown = open->GetScreenRect();
                const RECT rect{shown.x, shown.y, shown.x + shown.width, shown.y + shown.height};
                ExpectAboveTheFrameAfterAClick(window, owner, {rect, RectOf(d.m_hWnd)}, "file chooser");
                EXPECT_TRUE(zav_test::StackedAbove(window, owner)) << "the chooser under its owner";
                UserPresses(WXK_ESCAPE);
                chosen = true;
            });
        d.GotoDlgCtrl(d.GetDlgItem(IDC_SP_BROWSE));
        keys.Settle();
        ASSERT_EQ(IDC_SP_BROWSE, keys.Focus());
        keys.Press(WXK_SPACE);
        ASSERT_TRUE(keys.Until([&] { return chooser.done() && Zav::ui::OpenFileChooser() == nullptr; }))
            << "the chooser never ended";
        EXPECT_TRUE(keys.Until([&] { return HasTheKeyboard(d) && zav_test::StackedAbove(owner, frameX_); }))
            << "System Properties is not on top with the keyboard after the chooser";
        EXPECT_EQ(IDC_SP_BROWSE, keys.Focus()) << "the focus the owner had";
        PressEscape(d);
    });
    EXPECT_EQ(IDCANCEL, systems.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    Zav::platform::set_file_chooser_hook(before);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

// Types 20, out of the Refresh Rate dialog's range, over its edit's text.
void TypeARateOutOfRange(Keyboard& keys)
{
    keys.Press('r', wxMOD_ALT); // "&Refresh Rate": its edit
    ASSERT_EQ(49007, keys.Focus());
    keys.Press('a', wxMOD_CONTROL);
    keys.Type("20");
}

// The Refresh Rate check's message box ("Please enter a number between 0.1
// and 10."): transient for the Refresh Rate dialog, on top after a click
// into the frame; Enter ends it and the dialog is on top with the keyboard.
TEST_F(DialogsOverTheFrame, AMessageBoxBelongsToTheDialogThatOpenedIt)
{
    Zav::ui::InstallDesktopHooks();
    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 1.0f;
    bool told = false;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        Keyboard keys(d);
        const unsigned long owner = XWindowOf(d.m_hWnd);
        ASSERT_NO_FATAL_FAILURE(TypeARateOutOfRange(keys));
        InsideNativeLoop box([owner] { return zav_test::TransientsOf(owner).size() == 1; },
                             [&] {
                                 const unsigned long window = zav_test::TransientsOf(owner).front();
                                 ASSERT_TRUE(PumpUntil([&] { return zav_test::KeysGoTo(window); }))
                                     << "the box never had the keys";
                                 ExpectAboveTheFrameAfterAClick(window, owner, {RectOf(d.m_hWnd)}, "message box");
                                 EXPECT_TRUE(zav_test::StackedAbove(window, owner)) << "the box under its owner";
                                 UserPresses(WXK_RETURN);
                                 told = true;
                             });
        keys.Press(WXK_RETURN); // OK: the rate is out of range
        ASSERT_TRUE(keys.Until([&] { return box.done() && zav_test::TransientsOf(owner).empty(); }))
            << "no message box over the dialog, or it never ended";
        EXPECT_FALSE(d.IsEnded());
        EXPECT_TRUE(keys.Until([&] { return HasTheKeyboard(d) && zav_test::StackedAbove(owner, frameX_); }))
            << "the dialog is not on top with the keyboard after the box";
        EXPECT_EQ(49007, keys.Focus()) << "the edit that failed its check";
        PressEscape(d);
    });
    EXPECT_EQ(IDCANCEL, rate.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    Zav::ui::RemoveDesktopHooks();
    EXPECT_TRUE(told);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

// Each window that ends by a key, with no click anywhere, leaves its owner
// the active window with the keyboard, also under a window manager that
// passes the focus on itself as a window goes (xfwm4 gives it to the
// frame, which the owner's loop keeps disabled): the next key acts there.

// The chooser ended by Escape: Escape next ends System Properties.
TEST_F(DialogsOverTheFrame, AfterTheChooserEndsByKeyItsOwnerTakesTheKeys)
{
    const Zav::platform::FileChooserHook before = Zav::platform::set_file_chooser_hook(nullptr);
    Zav::ui::InstallNativeFileChooser();
    SelectedSystemSet set = TwoSystems();
    CDiaSystemProperties systems(nullptr);
    systems.m_pSystems = &set;
    systems.m_nColorMode = 1; // the colour palette: "..." is enabled
    systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
    bool ended = false;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        Keyboard keys(d);
        InsideNativeLoop chooser(
            [] {
                // Up as a user sees it: with its folder read.
                wxFileDialog* open = Zav::ui::OpenFileChooser();
                return open != nullptr && !ChooserIsReading(*open) && zav_test::KeysGoTo(Zav::ui::FrameXWindow(*open));
            },
            [&] {
                UserPresses(WXK_ESCAPE);
                ended = true;
            });
        d.GotoDlgCtrl(d.GetDlgItem(IDC_SP_BROWSE));
        keys.Settle();
        keys.Press(WXK_SPACE);
        ASSERT_TRUE(keys.Until([&] { return chooser.done() && Zav::ui::OpenFileChooser() == nullptr; }))
            << "the chooser never ended";
        EXPECT_TRUE(UntilActive(d.m_hWnd)) << "System Properties is not active with the keys: " << ActiveNow();
        EXPECT_TRUE(keys.EndsBy(WXK_ESCAPE)) << "Escape after the chooser went nowhere";
    });
    EXPECT_EQ(IDCANCEL, systems.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    Zav::platform::set_file_chooser_hook(before);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

// Water-column Settings ended by Escape: Alt+S next toggles "Show depth" in
// System Properties and Escape ends it.
TEST_F(DialogsOverTheFrame, AfterANestedDialogEndsByKeyItsOwnerTakesTheKeys)
{
    SelectedSystemSet set = TwoSystems();
    set.Find(4)->second.showWcd = 1;
    CDiaSystemProperties systems(nullptr);
    systems.m_pSystems = &set;
    systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
    bool nested = false;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        if (dynamic_cast<CDiaWcdSettings*>(&d) != nullptr) {
            nested = true;
            Keyboard keys(d);
            EXPECT_TRUE(keys.EndsBy(WXK_ESCAPE)) << "Escape left the nested dialog open";
            return;
        }
        Keyboard keys(d);
        ASSERT_NO_FATAL_FAILURE(OpenWaterColumnSettings(d, keys, nested));
        EXPECT_TRUE(UntilActive(d.m_hWnd)) << "System Properties is not active with the keys: " << ActiveNow();
        const bool shown = keys.Checked(IDC_SP_SHOW_DEPTH);
        keys.Press('s', wxMOD_ALT); // "&Show depth"
        EXPECT_TRUE(keys.Until([&] { return keys.Checked(IDC_SP_SHOW_DEPTH) != shown; }))
            << "Alt+S after the nested dialog went nowhere";
        EXPECT_TRUE(keys.EndsBy(WXK_ESCAPE)) << "Escape after the nested dialog went nowhere";
    });
    EXPECT_EQ(IDCANCEL, systems.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_TRUE(nested);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

// The Refresh Rate check's box ended by Enter: "2" and Enter next set the
// rate and end the dialog with OK.
TEST_F(DialogsOverTheFrame, AfterAMessageBoxEndsByKeyItsOwnerTakesTheKeys)
{
    Zav::ui::InstallDesktopHooks();
    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 1.0f;
    bool told = false;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        Keyboard keys(d);
        const unsigned long owner = XWindowOf(d.m_hWnd);
        ASSERT_NO_FATAL_FAILURE(TypeARateOutOfRange(keys));
        InsideNativeLoop box(
            [owner] {
                const std::vector<unsigned long> shown = zav_test::TransientsOf(owner);
                return shown.size() == 1 && zav_test::KeysGoTo(shown.front());
            },
            [&] {
                UserPresses(WXK_RETURN);
                told = true;
            });
        keys.Press(WXK_RETURN); // OK: the rate is out of range
        ASSERT_TRUE(keys.Until([&] { return box.done() && zav_test::TransientsOf(owner).empty(); }))
            << "no message box over the dialog, or it never ended";
        ASSERT_FALSE(d.IsEnded());
        EXPECT_TRUE(UntilActive(d.m_hWnd)) << "Refresh Rate is not active with the keys: " << ActiveNow();
        keys.Press('a', wxMOD_CONTROL);
        keys.Type("2");
        EXPECT_TRUE(keys.EndsBy(WXK_RETURN)) << "2 and Enter after the box went nowhere";
    });
    EXPECT_EQ(IDOK, rate.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    Zav::ui::RemoveDesktopHooks();
    EXPECT_TRUE(told);
    EXPECT_FLOAT_EQ(2.0f, rate.m_fRate);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

// The program name of the window manager the pass started (its process
// is named in ZAV_TEST_WINDOW_MANAGER_PID); empty without one.
std::string ManagerCommand()
{
    const char* pid = std::getenv("ZAV_TEST_WINDOW_MANAGER_PID");
    if (pid == nullptr || *pid == '\0') {
        return {};
    }
    std::ifstream comm(std::string("/proc/") + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The step a dialog case times, taken by a plain X client in the same
// session (zav_plain_dialog_client): its dialog mapped until it has the
// keyboard, and Escape in it until its main window has the keyboard again.
// What the window manager or compositor decides on the way (when it gives
// the keyboard, any animation it plays) is in both; the rest of the
// display's time is its own share.
struct PlainClientStep {
    bool done = false;
    long long up = 0;
    long long back = 0;
    std::string said; // what the client printed, for a failure
};

PlainClientStep StepOfAPlainClient(const std::string& name)
{
    PlainClientStep step;
    const long long deadline = Zav::tools::ScaledMs(30000);
    // The client ends by its own deadline; the kill is the bound of the wait
    // should it hang.
    const std::string command = "timeout -s KILL " + std::to_string(deadline / 1000 + 10) + " '" +
                                std::string(ZAV_PLAIN_DIALOG_CLIENT) + "' '" + name + "' " + std::to_string(deadline);
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) {
        step.said = "could not run the plain client";
        return step;
    }
    char line[256] = {};
    if (std::fgets(line, sizeof line, out) != nullptr) {
        step.said = line;
    }
    const int status = ::pclose(out);
    step.done = status == 0 && std::sscanf(line, "up %lld back %lld", &step.up, &step.back) == 2;
    return step;
}

// View Properties opened over the frame and ended by Escape, as a user does
// with Alt+Enter and Escape: it comes up with the keyboard and, once it has
// ended, the frame has the keyboard again. The display's own share of that
// (its time beyond what a plain X client's dialog takes in the same
// session, for the window manager decides when a window gets the keyboard)
// is within a bound a few times what it takes. The display judges who holds
// the keyboard a dozen times on the way: a judgement that waited for the
// answer of a window manager which never gives one (one that lists
// frame-extents requests and answers none, or one that has gone and left
// its marks on the root) would hold the display, drawing nothing, for
// seconds each time.
// The share is the display's least time over a few rounds less the plain
// client's least: a fault of the display's is in every round, while a
// moment the machine gave its processors to other programs (or the first
// round's loading of what the dialog shows, or a compositor's late step
// that one client met and the other did not) is in some. The bound is a
// few times the share, so that a second more of the display's own on the
// way up or back fails the case at scale 1 under every manager: a second
// (scaled), where the share is 0.15 to 0.3 s in the optimised build and
// 0.25 to 0.6 s in the sanitizer build, quiet or beside the rest of the
// suite; in the sanitizer build a second and a half under Metacity and in
// a Wayland session (weston), where the display's dialog takes longest to
// get the keyboard and to give it back (0.7 to 0.8 s, up to 1.2 s once).
long long DialogShareBound()
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kSanitizerBuild = true;
#else
    constexpr bool kSanitizerBuild = false;
#endif
    const bool slowest =
        kSanitizerBuild && (ManagerCommand() == "metacity" || std::getenv("WAYLAND_DISPLAY") != nullptr);
    return Zav::tools::ScaledMs(slowest ? 1500 : 1000);
}

TEST_F(DialogsOverTheFrame, ADialogComesUpAndEndsWithoutWaitingOnTheWindowManager)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 5;
    const long long bound = DialogShareBound();
    const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    long long display_least = -1;
    long long plain_least = -1;
    std::string rounds;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        bool up = false;
        Clock::time_point escaped{};
        Zav::platform::set_dialog_driver([&](CDialog& d) {
            up = PumpUntil([&] { return HasTheKeyboard(d); });
            escaped = Clock::now();
            PressEscape(d);
            if (!d.IsEnded()) {
                ADD_FAILURE() << "Escape left the dialog open";
                d.EndDialog(IDCANCEL);
            }
        });
        const Clock::time_point asked = Clock::now();
        CDiaViewProperties view;
        view.m_nRange = 50;
        view.m_nTimespan = 60;
        view.m_nPlotwidth = 100;
        EXPECT_EQ(IDCANCEL, view.DoModal());
        Zav::platform::set_dialog_driver(nullptr);
        ASSERT_TRUE(up) << "the dialog never had the keyboard";
        const bool frame_back = PumpUntil([&] { return zav_test::ActiveWithTheKeys(frameX_); });
        const Clock::time_point ended = Clock::now();
        ASSERT_TRUE(frame_back) << "the frame never had the keyboard again: " << ActiveNow();
        EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());

        const std::string name = "zav plain dialog client " +
                                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + " " +
                                 std::to_string(::getpid()) + " " + std::to_string(round);
        const PlainClientStep plain = StepOfAPlainClient(name);
        ASSERT_TRUE(plain.done) << "the plain X client did not take the step: " << plain.said;
        const long long display_up = ms(escaped - asked);
        const long long display_back = ms(ended - escaped);
        std::printf("[  ROUND   ] %d: the display's dialog up after %lld ms and the frame back %lld ms after Escape; a "
                    "plain X client's dialog up after %lld ms and its main window back %lld ms after Escape\n",
                    round, display_up, display_back, plain.up, plain.back);
        rounds += std::string(round > 1 ? "; " : "") + "up after " + std::to_string(display_up) + " ms, back " +
                  std::to_string(display_back) + " ms (a plain X client " + std::to_string(plain.up) + " ms, " +
                  std::to_string(plain.back) + " ms)";
        const long long display = display_up + display_back;
        const long long plain_step = plain.up + plain.back;
        display_least = display_least < 0 ? display : std::min(display_least, display);
        plain_least = plain_least < 0 ? plain_step : std::min(plain_least, plain_step);
    }
    const long long share = display_least - plain_least;
    std::printf("[  SHARE   ] the display's own share %lld ms: its least time %lld ms of %d rounds, a plain X "
                "client's least %lld ms\n",
                share, display_least, kRounds, plain_least);
    EXPECT_LE(share, bound) << "the display's own share, its least time " << display_least
                            << " ms less a plain X client's least " << plain_least << " ms; its rounds: " << rounds;
}

// Another program has the keyboard: the user clicked into another client's
// window (a window of the test's own X connection, in the screen's corner
// away from the frame and the dialogs) and types there. The program never
// takes the keyboard from it: not when it ends under open windows, not when
// a window it opens comes up after that click.
class DialogsWhileAnotherProgramTypes : public DialogsOverTheFrame {
protected:
    void SetUp() override
    {
        DialogsOverTheFrame::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        other_ = std::make_unique<zav_test::TypingClient>("zav other program " + std::to_string(::getpid()), 1150, 880,
                                                          110, 110);
        ASSERT_TRUE(other_->Ready()) << "no X connection or no XTest extension for the other program";
        ASSERT_TRUE(other_->UntilMapped(Zav::tools::ScaledMs(5000))) << "the other program's window never came up";
        // The user starts in the display (a window manager gave the new
        // window the keyboard).
        // A window manager that has just placed the new window may let a
        // first click pass; the user clicks again.
        bool active = !zav_test::WindowManagerRuns();
        for (int click = 0; click < 3 && !active; ++click) {
            ASSERT_NO_FATAL_FAILURE(ClickIntoFrame({}));
            active = UntilActive(frame_.m_hWnd);
        }
        ASSERT_TRUE(active) << "the frame never had the keys after a click: " << ActiveNow();
    }
    void TearDown() override
    {
        other_.reset();
        DialogsOverTheFrame::TearDown();
    }
    // The user clicks into the other program, and it has the keys.
    void ClickIntoTheOtherProgram()
    {
        ASSERT_TRUE(other_->ClickInto(Zav::tools::ScaledMs(5000))) << "the click never reached the other program";
        ASSERT_TRUE(other_->UntilItHasTheKeys(Zav::tools::ScaledMs(5000)))
            << "the other program never had the keys after the click: " << ActiveNow();
    }
    // Every request the program made so far has reached the X server and the
    // window manager has answered it; the other program still has the keys.
    void ExpectTheOtherProgramKeepsTheKeys(const std::string& when)
    {
        Zav::ui::SyncWithServer();
        EXPECT_TRUE(zav_test::SettleWindowManager(Zav::tools::ScaledMs(5000))) << "the window manager did not answer";
        Pump(10);
        Zav::ui::SyncWithServer();
        EXPECT_TRUE(zav_test::SettleWindowManager(Zav::tools::ScaledMs(5000))) << "the window manager did not answer";
        EXPECT_TRUE(zav_test::ActiveWithTheKeys(other_->window()))
            << when << ": the program took the keyboard from the other program: " << ActiveNow() << " (the other "
            << std::hex << other_->window() << ")";
    }
    // The program is asked to end while its modal loops run, as the
    // controller's close arrives: every loop ends with Cancel.
    void EndTheDisplay()
    {
        closing_ = Zav::platform::new_headless_window_handle();
        Zav::platform::register_window_handler(closing_, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        EXPECT_TRUE(Zav::platform::DeferCloseWhileModal(closing_));
    }
    // Enter in Refresh Rate `d` (a rate out of range typed): the range box
    // comes up, `box` acts inside it and the display's end closes both.
    void EnterUntilTheBoxEnded(CDialog& d, Keyboard& keys, const InsideNativeLoop& box)
    {
        const unsigned long owner = XWindowOf(d.m_hWnd);
        ASSERT_TRUE(zav_test::PressKeyThroughServer(0xff0d)) << "no XTest for the Enter key"; // XK_Return
        ASSERT_TRUE(keys.Until([&] { return box.done() && zav_test::TransientsOf(owner).empty(); }))
            << "no range box over the dialog, or it never ended";
        if (!d.IsEnded()) {
            d.EndDialog(IDCANCEL);
        }
    }
    void ForgetTheClose()
    {
        if (closing_ != nullptr) {
            Pump(10); // the close posted again once the loops returned
            Zav::platform::register_window_handler(closing_, nullptr);
            closing_ = nullptr;
        }
    }

    std::unique_ptr<zav_test::TypingClient> other_;
    HWND closing_ = nullptr;
};

// Water-column Settings open over System Properties; the user clicks into
// the other program; the display ends: neither System Properties nor the
// frame is activated as the loops end.
TEST_F(DialogsWhileAnotherProgramTypes, EndingUnderANestedDialogLeavesTheKeyboardWhereItIs)
{
    SelectedSystemSet set = TwoSystems();
    set.Find(4)->second.showWcd = 1;
    CDiaSystemProperties systems(nullptr);
    systems.m_pSystems = &set;
    systems.m_strColorMapPath = "C:\\Maps\\zav.clr";
    bool nested = false;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        if (dynamic_cast<CDiaWcdSettings*>(&d) != nullptr) {
            nested = true;
            ASSERT_TRUE(PumpUntil([&] { return HasTheKeyboard(d); })) << "the nested dialog never had the keyboard";
            ASSERT_NO_FATAL_FAILURE(ClickIntoTheOtherProgram());
            EndTheDisplay();
            return;
        }
        Keyboard keys(d);
        ASSERT_NO_FATAL_FAILURE(OpenWaterColumnSettings(d, keys, nested));
        if (!d.IsEnded()) {
            ADD_FAILURE() << "System Properties went on after the display was asked to end";
            d.EndDialog(IDCANCEL);
        }
    });
    EXPECT_EQ(IDCANCEL, systems.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_TRUE(nested);
    ExpectTheOtherProgramKeepsTheKeys("after the display ended under a nested dialog");
    ForgetTheClose();
}

// Refresh Rate open with the keys in its edit; the user clicks into the
// other program, then back on Refresh Rate: on its title bar (a third of
// its width from its left edge, 8 px above its client area, where the
// window manager's frame takes the click), or on its background inside the
// group box (at the height a tool that counts the title bar twice gives for
// the same spot). The edit has the focus again, and the digits typed go
// into it; Tab then goes on to OK. Without a window manager a click gives
// no window the keys, and there is no title bar to click.
enum class ComeBackBy { kTitleBar, kBackground };
class ADialogTheUserComesBackTo : public DialogsWhileAnotherProgramTypes,
                                  public testing::WithParamInterface<ComeBackBy> {};

TEST_P(ADialogTheUserComesBackTo, HasTheFocusWhereItWas)
{
    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 1.0f;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        Keyboard keys(d);
        ASSERT_EQ(49007, keys.Focus()) << "Refresh Rate came up with the focus elsewhere";
        if (!zav_test::WindowManagerRuns()) {
            d.EndDialog(IDCANCEL);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(ClickIntoTheOtherProgram());
        const unsigned long window = XWindowOf(d.m_hWnd);
        const std::optional<zav_test::RootRect> at = zav_test::RectOnRoot(window);
        ASSERT_TRUE(at.has_value());
        const std::vector<unsigned long> extents = zav_test::PropertyItems(window, "_NET_FRAME_EXTENTS", "CARDINAL");
        ASSERT_EQ(4u, extents.size()) << "the window manager tells no frame extents";
        const int title = static_cast<int>(extents[2]);
        ASSERT_GT(title, 8) << "no title bar above the client area";
        const int y = GetParam() == ComeBackBy::kTitleBar ? at->y - 8 : at->y + title - 8;
        wxUIActionSimulator user;
        user.MouseMove(at->x + at->width / 3, y);
        Zav::ui::SyncWithServer();
        user.MouseClick();
        Zav::ui::SyncWithServer();
        EXPECT_TRUE(zav_test::SettleWindowManager(Zav::tools::ScaledMs(5000))) << "the window manager did not answer";
        ASSERT_TRUE(keys.Until([&] { return HasTheKeyboard(d); })) << "the click never brought the dialog back: "
                                                                   << ActiveNow();
        keys.Settle();
        EXPECT_EQ(49007, keys.Focus()) << "the focus moved as the dialog came back";
        keys.Type("34");
        keys.Settle();
        CString text;
        d.GetDlgItemText(49007, text);
        EXPECT_STREQ("34", text.GetString()) << "the digits went elsewhere";
        keys.Press(WXK_TAB);
        keys.Settle();
        EXPECT_EQ(IDOK, keys.Focus()) << "Tab went elsewhere than to OK";
        if (!d.IsEnded()) {
            d.EndDialog(IDCANCEL);
        }
    });
    EXPECT_EQ(IDCANCEL, rate.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

INSTANTIATE_TEST_SUITE_P(DialogsWhileAnotherProgramTypes, ADialogTheUserComesBackTo,
                         testing::Values(ComeBackBy::kTitleBar, ComeBackBy::kBackground),
                         [](const testing::TestParamInfo<ComeBackBy>& info) {
                             return info.param == ComeBackBy::kTitleBar ? "OnItsTitleBar" : "OnItsBackground";
                         });

// 20 and Enter in Refresh Rate, and at once (before the program has read
// the Enter) a click into the other program: the range box comes up after
// the click and does not take the keyboard.
TEST_F(DialogsWhileAnotherProgramTypes, ARangeBoxThatComesUpAfterAClickElsewhereLeavesTheKeyboardThere)
{
    Zav::ui::InstallDesktopHooks();
    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 1.0f;
    bool judged = false;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        Keyboard keys(d);
        const unsigned long owner = XWindowOf(d.m_hWnd);
        ASSERT_NO_FATAL_FAILURE(TypeARateOutOfRange(keys));
        const unsigned long decided = Zav::ui::ActivationsDecided();
        InsideNativeLoop box(
            [owner, decided] {
                return zav_test::TransientsOf(owner).size() == 1 && Zav::ui::ActivationsDecided() > decided;
            },
            [&] {
                const unsigned long window = zav_test::TransientsOf(owner).front();
                ExpectTheOtherProgramKeepsTheKeys("after the range box came up");
                EXPECT_FALSE(zav_test::KeysGoTo(window)) << "the range box has the keys";
                judged = true;
                EndTheDisplay(); // the user cannot answer it by a key
            });
        ASSERT_TRUE(zav_test::PressKeyThroughServer(0xff0d)) << "no XTest for the Enter key"; // XK_Return
        ASSERT_NO_FATAL_FAILURE(ClickIntoTheOtherProgram());
        ASSERT_TRUE(keys.Until([&] { return box.done() && zav_test::TransientsOf(owner).empty(); }))
            << "no range box over the dialog, or it never ended";
        if (!d.IsEnded()) {
            d.EndDialog(IDCANCEL);
        }
    });
    EXPECT_EQ(IDCANCEL, rate.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    Zav::ui::RemoveDesktopHooks();
    EXPECT_TRUE(judged);
    ExpectTheOtherProgramKeepsTheKeys("after the range box and Refresh Rate ended");
    ForgetTheClose();
}

// 20 and Enter in Refresh Rate: the range box comes up while the display
// holds the keyboard, and a window manager gives it the keys as it maps;
// only then the user clicks into the other program. As in a display busy
// drawing, the toolkit does not run from the box's map until the click is
// sent, so the display answers the box's coming up (its own bring-up, the
// activations reported) while the window manager may not yet have acted on
// the click: none of it activates the box again. The box is looked for more
// often than the toolkit's loop asks for the box's bring-up, so that the
// bring-up usually comes after the click.
TEST_F(DialogsWhileAnotherProgramTypes, ARangeBoxThatCameUpBeforeAClickElsewhereLeavesTheKeyboardThere)
{
    Zav::ui::InstallDesktopHooks();
    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 1.0f;
    bool judged = false;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        Keyboard keys(d);
        const unsigned long owner = XWindowOf(d.m_hWnd);
        ASSERT_NO_FATAL_FAILURE(TypeARateOutOfRange(keys));
        InsideNativeLoop box(
            [owner] { return !zav_test::TransientsOf(owner).empty(); },
            [&] {
                const unsigned long window = zav_test::TransientsOf(owner).front();
                // Without a window manager only the display itself gives the
                // box the keys: the toolkit runs for that.
                const bool up = zav_test::WindowManagerRuns()
                                    ? UntilInTheServer([window] { return zav_test::ActiveWithTheKeys(window); })
                                    : PumpUntil([window] { return zav_test::KeysGoTo(window); });
                ASSERT_TRUE(up) << "the range box never had the keys as it came up: " << ActiveNow();
                other_->Click();
                Pump(10); // the display answers what reached it meanwhile
                ASSERT_TRUE(other_->UntilClickArrived(Zav::tools::ScaledMs(5000)))
                    << "the click never reached the other program";
                ASSERT_TRUE(PumpUntil([this] { return zav_test::ActiveWithTheKeys(other_->window()); }))
                    << "the other program never had the keys after the click: " << ActiveNow() << " (the box "
                    << std::hex << window << ")";
                // Nothing is awaited from here on but that nothing happens.
                const auto end =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(1500));
                while (std::chrono::steady_clock::now() < end && !zav_test::KeysGoTo(window)) {
                    Pump(10);
                    Zav::ui::SyncWithServer();
                }
                ExpectTheOtherProgramKeepsTheKeys("after the click that followed the range box");
                EXPECT_FALSE(zav_test::KeysGoTo(window)) << "the range box took the keys back";
                judged = true;
                EndTheDisplay(); // the user cannot answer it by a key
            },
            2);
        ASSERT_NO_FATAL_FAILURE(EnterUntilTheBoxEnded(d, keys, box));
    });
    EXPECT_EQ(IDCANCEL, rate.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    Zav::ui::RemoveDesktopHooks();
    EXPECT_TRUE(judged);
    ExpectTheOtherProgramKeepsTheKeys("after the range box and Refresh Rate ended");
    ForgetTheClose();
}

// Until the X server's clock has moved on from its time now (read through
// `window`): a click after that is later, to the millisecond of the
// server's times, than a request the display made before.
bool UntilTheServerClockMovesOn(CWnd& window)
{
    const Zav::ui::ToolkitCalls& gdk = Zav::ui::Toolkit();
    wxWindow* shown = Zav::ui::WxWindowOf(window.m_hWnd);
    void* gdk_window = shown != nullptr && gdk.widget_window != nullptr ? gdk.widget_window(shown->GetHandle()) : nullptr;
    if (gdk_window == nullptr || gdk.server_time == nullptr) {
        return false;
    }
    const unsigned now = gdk.server_time(gdk_window);
    return UntilInTheServer([&] { return gdk.server_time(gdk_window) != now; });
}

// The points in the range box's coming up where the user's click into the
// other program reaches the window manager, made to happen there by the
// display's judgement hooks: before the box's map request goes out; after
// the box mapped (and a window manager gave it the keys) but before the
// display judges its own activation of it; and after that judgement, before
// the request it decided on would go out.
enum class ClickReaches { kBeforeTheMap, kBeforeTheActivationIsJudged, kAfterTheActivationWasJudged };

struct RangeBoxRace {
    ClickReaches click;
    const char* name;
};

class RangeBoxRaces : public DialogsWhileAnotherProgramTypes, public testing::WithParamInterface<RangeBoxRace> {};

// The hooks put back whatever the case's end.
struct JudgementHooksSet {
    explicit JudgementHooksSet(Zav::ui::KeyboardJudgementHooks hooks)
    {
        Zav::ui::SetKeyboardJudgementHooks(std::move(hooks));
    }
    ~JudgementHooksSet() { Zav::ui::SetKeyboardJudgementHooks({}); }
    JudgementHooksSet(const JudgementHooksSet&) = delete;
    JudgementHooksSet& operator=(const JudgementHooksSet&) = delete;
};

// 20 and Enter in Refresh Rate; the click into the other program reaches the
// window manager at the chosen point: the range box never has the keys after
// it, and the other program keeps them.
TEST_P(RangeBoxRaces, TheRangeBoxNeverTakesTheKeyboardAfterAClickElsewhere)
{
    const ClickReaches when = GetParam().click;
    Zav::ui::InstallDesktopHooks();
    CDiaDspRefreshRate rate(nullptr, 0.1f, 10.0f);
    rate.m_fRate = 1.0f;
    bool clicked = false;
    bool judged = false;
    unsigned long box = 0;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        Keyboard keys(d);
        const unsigned long owner = XWindowOf(d.m_hWnd);
        ASSERT_NO_FATAL_FAILURE(TypeARateOutOfRange(keys));
        // Inside the display's judgement: the toolkit does not run, and the
        // window manager and the other program act meanwhile.
        const auto click = [&] {
            clicked = true;
            other_->Click();
            EXPECT_TRUE(other_->UntilClickArrived(Zav::tools::ScaledMs(5000)))
                << "the click never reached the other program";
            EXPECT_TRUE(other_->UntilItHasTheKeys(Zav::tools::ScaledMs(5000)))
                << "the other program never had the keys after the click: " << ActiveNow();
        };
        Zav::ui::KeyboardJudgementHooks hooks;
        hooks.judging = [&](unsigned long window, bool mapping) {
            if (clicked || window == owner || window == frameX_) {
                return;
            }
            box = window;
            if (when == ClickReaches::kBeforeTheMap) {
                if (mapping) {
                    click();
                }
                return;
            }
            if (mapping) {
                return;
            }
            // A window manager gives the box the keys as it maps; without
            // one only the display itself would.
            if (zav_test::WindowManagerRuns()) {
                EXPECT_TRUE(UntilInTheServer([window] { return zav_test::ActiveWithTheKeys(window); }))
                    << "the range box never had the keys as it came up: " << ActiveNow();
            }
            if (when == ClickReaches::kBeforeTheActivationIsJudged) {
                click();
            }
        };
        hooks.decided = [&](unsigned long window, bool asking) {
            if (!clicked && window == box && when == ClickReaches::kAfterTheActivationWasJudged) {
                // The user's click comes later than the request, to the
                // millisecond of the X server's times.
                if (asking) {
                    EXPECT_TRUE(UntilTheServerClockMovesOn(d)) << "the X server's clock stood still";
                }
                click();
            }
        };
        const JudgementHooksSet set(std::move(hooks));
        InsideNativeLoop ended([owner, &clicked] { return clicked && !zav_test::TransientsOf(owner).empty(); },
                               [&] {
                                   ExpectTheOtherProgramKeepsTheKeys("after the click that raced the range box");
                                   EXPECT_FALSE(zav_test::KeysGoTo(box)) << "the range box has the keys";
                                   judged = true;
                                   EndTheDisplay(); // the user cannot answer it by a key
                               });
        ASSERT_NO_FATAL_FAILURE(EnterUntilTheBoxEnded(d, keys, ended));
    });
    EXPECT_EQ(IDCANCEL, rate.DoModal());
    Zav::platform::set_dialog_driver(nullptr);
    Zav::ui::RemoveDesktopHooks();
    EXPECT_TRUE(clicked) << "the display never judged the range box";
    EXPECT_TRUE(judged);
    ExpectTheOtherProgramKeepsTheKeys("after the range box and Refresh Rate ended");
    ForgetTheClose();
}

INSTANTIATE_TEST_SUITE_P(
    ClickElsewhere, RangeBoxRaces,
    testing::Values(RangeBoxRace{ClickReaches::kBeforeTheMap, "BeforeTheBoxMaps"},
                    RangeBoxRace{ClickReaches::kBeforeTheActivationIsJudged, "BeforeTheDisplayJudgesItsActivation"},
                    RangeBoxRace{ClickReaches::kAfterTheActivationWasJudged, "AfterTheDisplayJudgedItsActivation"}),
    [](const testing::TestParamInfo<RangeBoxRace>& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv)
{
    zav_test::RunTheCasesInAWatchedChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    zav_test::LeaveOutTheCasesThePassNames();
    zav_test::FailTestsOnToolkitAssertions();
    zav_test::FailTestsOnToolkitMessages();
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        int wxArgc = 1;
        char name[] = "zav_marivane_dialog_window_tests";
        char* wxArgv[] = {name, nullptr};
        Zav::ui::ChooseX11Backend(); // as the display does, in any session
        wxApp::SetInstance(new wxApp());
        zav_test::WxStarted() = wxEntryStart(wxArgc, wxArgv);
        // An X error is told on standard error and the tests go on, as the
        // display logs it and goes on.
        Zav::ui::InstallXErrorHandlers(nullptr);
    }
    const int result = RUN_ALL_TESTS();
    if (zav_test::WxStarted()) {
        wxEntryCleanup();
    }
    return result;
}
