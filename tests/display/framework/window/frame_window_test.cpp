// The framework's frame and view as real windows under Xvfb: invisible until
// code 1, the timer codes and hints, the refresh timer and read-data event,
// window settings in the registry and in the project's XML file, menu and
// title, dragging by the client area, always on top, the suite message,
// transparency, printing to the printer stand-in, and the bar layout through
// the real settings stores.
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/menu.h>

#include <cairo.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "display/controls/s52_colors.h"
#include "display/framework/dsp_app.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_window_settings.h"
#include "foundation/files/folder_operations.h"
#include "foundation/files/program_info.h"
#include "foundation/settings/project_settings.h"
#include "foundation/settings/zav_registry.h"
#include "foundation/settings/zav_settings.h"
#include "platform/mfc/message_queue.h"
#include "platform/ui/app.h"
#include "platform/ui/native_menu.h"
#include "platform/ui/wx_window_system.h"
#include "platform/win32/keyboard_state.h"
#include "platform/win32/message_box.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/display/controls/bitmap_menu_test_support.h"
#include "tests/display/framework/window/frame_window_fixture.h"
#include "tests/display/framework/window/test_display_classes.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/support/unique_name.h"

namespace {

using namespace zav_dsp_test;

TEST_F(FrameWindow, HiddenUntilCodeOneThenShownNormallyTheFirstTime)
{
    {
        // The support flags: a stored non-zero value means on, a missing one
        // leaves the document's value.
        CZAVRegistry support(2, 1, HKEY_CURRENT_USER, 0);
        // Any non-zero value would do. With 5 the check below for exactly 1 tells a flag that was
        // normalised from one that was merely copied.
        ASSERT_TRUE(support.WriteInt("Advanced User Support", 5));
    }
    Start(kRegistryLine);
    // Nothing is stored for this flag. A value that is neither 0 nor 1 shows that code 1 left it
    // alone, because it must still be 3 afterwards.
    doc_->m_bComputeAttitudeSupport = 3;
    EXPECT_FALSE(frame_->IsWindowVisible());
    EXPECT_STREQ("Echo 1", doc_->GetTitle());
    EXPECT_EQ(0, frame_->m_bXmlSettings);

    Code(1);
    EXPECT_TRUE(frame_->IsWindowVisible());
    EXPECT_EQ(1, frame_->m_bFirstShow);
    EXPECT_EQ(0, frame_->loads); // no record: the display's own settings are not read
    EXPECT_EQ(Zav::display::kRefreshTimerId, frame_->m_nRefreshTimer);
    ASSERT_NE(nullptr, frame_->m_pReadDataEvent);
    EXPECT_STREQ(Zav::display::ReadDataEventName(), frame_->m_pReadDataEvent->GetName());
    // A wait of 0 ms only polls: the event must already be signalled when code 1 returns, before a
    // refresh tick has been waited for.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(frame_->m_pReadDataEvent->GetHandle(), 0));
    EXPECT_TRUE(view_->IsReady());
    EXPECT_EQ(1, doc_->m_bViewsReady);
    EXPECT_EQ(1, doc_->m_bAdvancedUserSupport);
    EXPECT_EQ(3, doc_->m_bComputeAttitudeSupport);

    // The refresh tick sets the read-data event and reaches nobody else.
    ::ResetEvent(frame_->m_pReadDataEvent->GetHandle());
    frame_->log.clear();
    // The reset above took away the signal left by code 1, so only a new one, set while the queue
    // runs, can end this wait.
    EXPECT_TRUE(RunUntil(
        [&] { return WaitForSingleObject(frame_->m_pReadDataEvent->GetHandle(), 0) == WAIT_OBJECT_0; }, 3000));
    EXPECT_EQ(std::vector<std::string>{}, frame_->log);
}

TEST_F(FrameWindow, CodesReachTheViewsThenTheHookAndNothingAfterTheWindowGoes)
{
    Start(kRegistryLine);
    // Code 3 is sent like the others but leaves no entry, neither for the view nor for the hook.
    // The other five codes give two entries each, the view's before the hook's, which makes the
    // ten expected below.
    for (UINT_PTR code : {1, 2, 3, 5, 6, 9}) {
        Code(code);
    }
    EXPECT_EQ((std::vector<std::string>{"v1", "h1", "v2", "h2", "v5", "h5", "v6", "h6", "v9", "h9"}), frame_->log);

    // Closing the document destroys the window; the object stays for the test.
    frame_->keepObject = true;
    // The fixture's pointer is cleared below so that nothing reaches the frame through it any
    // more. This local one keeps the object, which the test now owns and deletes at the end.
    TestFrame* frame = frame_;
    frame->log.clear();
    doc_->OnCloseDocument();
    app_->Run();
    frame_ = nullptr;
    // OnTimer is called directly because there is no window left to send WM_TIMER to. The views
    // went with the window, so only the hook's entries appear, and even code 1 has to get through
    // without a window.
    frame->OnTimer(5);
    frame->OnTimer(1);
    EXPECT_EQ((std::vector<std::string>{"h5", "h1"}), frame->log);
    delete frame;
}

TEST_F(FrameWindow, StandaloneStartRunsTheTimerUnderItsOwnIdWithoutAnEvent)
{
    Start(kRegistryLine);
    // Code 14 reaches the views as code 1, so they become ready just as on an ordinary start,
    // while the hook is given the 14 itself. That is why the log reads v1 and then h14.
    Code(14);
    EXPECT_EQ(1, frame_->m_bStandalone);
    EXPECT_EQ(Zav::display::kStandaloneRefreshTimerId, frame_->m_nRefreshTimer);
    EXPECT_EQ(nullptr, frame_->m_pReadDataEvent);
    EXPECT_TRUE(view_->IsReady());
    EXPECT_EQ((std::vector<std::string>{"v1", "h14"}), frame_->log);
    frame_->log.clear();
    // Code 15 comes from the timer and reaches the views like any code but 3.
    EXPECT_TRUE(RunUntil([&] { return !frame_->log.empty(); }, 3000));
    EXPECT_EQ((std::vector<std::string>{"v15", "h15"}), frame_->log);
}

TEST_F(FrameWindow, CodeOneTwiceLoadsTwiceAndKeepsOneEventAndOneTimer)
{
    Start(kRegistryLine);
    // Without a stored record code 1 does not read the display's own settings, and the count of
    // loads below would stay at 0. The record holds the rate in force now, 1.
    frame_->SaveWindowSettings(); // a record to load
    Code(1);
    CIpcEvent* first = frame_->m_pReadDataEvent;
    ASSERT_NE(nullptr, first);
    // The rate differs from the stored 1, so the last check can tell that the second code 1 read
    // the record again and did not just keep what the frame had.
    frame_->SetRefreshRate(10.0f);
    Code(1);
    EXPECT_EQ(2, frame_->loads);
    EXPECT_EQ(0, frame_->m_bFirstShow);
    ASSERT_NE(nullptr, frame_->m_pReadDataEvent);
    EXPECT_STREQ(Zav::display::ReadDataEventName(), frame_->m_pReadDataEvent->GetName());
    EXPECT_EQ(Zav::display::kRefreshTimerId, frame_->m_nRefreshTimer);
    // The stored rate came back with the second load.
    EXPECT_FLOAT_EQ(1.0f, frame_->m_fRefreshRate);
}

TEST_F(FrameWindow, RegistryKeepsTheRecordAtItsOffsetsAndTheTransparencyKeys)
{
    Start(kRegistryLine);
    const CString application = Zav::display::RegistrySettingsApplication();
    {
        // Planted in the section the frame is about to save to. Its absence afterwards shows that
        // the save starts from an empty section and does not write over the old one.
        CZAVRegistry stale(application, "Echo 1", 2, 2, HKEY_CURRENT_USER, 0);
        ASSERT_TRUE(stale.WriteInt("Stale", 1));
    }
    Code(1);
    // MoveWindow takes a width and a height, while the stored placement holds edges: 100 + 640
    // gives the right edge 740 and 120 + 480 the bottom edge 600.
    frame_->MoveWindow(100, 120, 640, 480);
    frame_->SetRefreshRate(3.0f);
    frame_->SetTransparency(1, 40, 5, RGB(1, 2, 3));
    frame_->ShowControlBar(&frame_->status, FALSE, FALSE);
    frame_->SaveWindowSettings();
    EXPECT_EQ(1, frame_->saves);

    CZAVRegistry stored(application, "Echo 1", 2, 2, HKEY_CURRENT_USER, 0);
    // The record is 64 bytes: the placement in bytes 0 to 43, four 4-byte integers from 44 to 59,
    // and the float rate from 60 to 63. The checks read by offset and not through the record type,
    // so a change in the type's layout would be noticed here.
    BYTE bytes[64] = {};
    DWORD type = 0;
    DWORD size = sizeof bytes;
    ASSERT_TRUE(stored.ReadRawValue("Display Registry Settings", &type, bytes, &size));
    ASSERT_EQ(64u, size);
    WINDOWPLACEMENT placement{};
    std::memcpy(&placement, bytes, 44);
    EXPECT_EQ(44u, placement.length);
    EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), placement.showCmd);
    EXPECT_EQ(100, placement.rcNormalPosition.left);
    EXPECT_EQ(120, placement.rcNormalPosition.top);
    EXPECT_EQ(740, placement.rcNormalPosition.right);
    EXPECT_EQ(600, placement.rcNormalPosition.bottom);
    int fields[4] = {};
    std::memcpy(fields, bytes + 44, sizeof fields);
    EXPECT_EQ(0, fields[0]); // no toolbar
    EXPECT_EQ(0, fields[1]); // status bar hidden
    EXPECT_EQ(1, fields[2]); // menu and title
    EXPECT_EQ(0, fields[3]); // not on top
    float rate = 0;
    std::memcpy(&rate, bytes + 60, sizeof rate);
    EXPECT_FLOAT_EQ(3.0f, rate);
    int mode = 0;
    int percent = 0;
    int s52 = 0;
    DWORD colour = 0;
    EXPECT_TRUE(stored.ReadInt("TransparencyMode", mode));
    EXPECT_TRUE(stored.ReadInt("TransparencyPercent", percent));
    EXPECT_TRUE(stored.ReadInt("TransparencyS52Color", s52));
    EXPECT_TRUE(stored.ReadDword("TransparencyRGBColor", colour));
    EXPECT_EQ(1, mode);
    EXPECT_EQ(40, percent);
    EXPECT_EQ(5, s52);
    EXPECT_EQ(RGB(1, 2, 3), colour);
    CString kept;
    // This key belongs neither to the record nor to the transparency values. It has to be written
    // after the old section is deleted, or it would be lost with it.
    EXPECT_TRUE(stored.ReadString("TestKey", kept));
    int stale = 0;
    EXPECT_FALSE(stored.ReadInt("Stale", stale)); // the section was deleted before the save

    // Loaded back into the frame: placement, bars, rate and transparency.
    frame_->MoveWindow(10, 10, 300, 200);
    frame_->ShowControlBar(&frame_->status, TRUE, FALSE);
    frame_->SetTransparency(0, 30, 1, 0xFFFFFF);
    frame_->LoadWindowSettings();
    EXPECT_EQ(CRect(100, 120, 740, 600), WindowRectOf(frame_));
    EXPECT_FALSE(frame_->status.IsWindowVisible());
    EXPECT_FLOAT_EQ(3.0f, frame_->m_fRefreshRate);
    EXPECT_EQ(1, frame_->m_nTransparencyMode);
    EXPECT_EQ(40, frame_->m_nTransparencyPercent);
    EXPECT_EQ(RGB(1, 2, 3), frame_->m_crTransparencyColor);
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    EXPECT_TRUE(frame_->GetLayeredWindowAttributes(&key, &alpha, &flags));
    // The percentage is how much shows through: 40 leaves 60 per cent of 255, and 255 * 60 / 100 =
    // 153.
    EXPECT_EQ(153, alpha);
    // Only this explicit load counts. Code 1 above found no display record, just the planted
    // value, and so read none of the display's own settings.
    EXPECT_EQ(1, frame_->loads);
}

TEST_F(FrameWindow, StoredRatesOutsideTheRangeAreClampedAndFlagsAreOnWhenNotZero)
{
    Start(kRegistryLine);
    const CString application = Zav::display::RegistrySettingsApplication();
    // Pairs of stored and used rate. 25 comes down to the upper limit 10 and -5 goes up to the
    // lower limit 0.1. Zero is treated apart: it becomes 1, not 0.1. So does NaN, which compares
    // false with both limits and would slip through a plain clamp.
    const std::pair<float, float> rates[] = {{25.0f, 10.0f}, {-5.0f, 0.1f}, {0.0f, 1.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& [storedRate, usedRate] : rates) {
        DisplaySettingsRecord record{};
        // The last four numbers are edges, not a size: 50 to 450 and 60 to 360 make a window of
        // 400 by 300.
        record.windowPlacement = {44, 0, SW_SHOWNORMAL, {-1, -1}, {-1, -1}, {50, 60, 450, 360}};
        // Not 1 on purpose: the frame's flag must come out as exactly 1 below.
        record.menuAndTitle = 7;
        record.alwaysOnTop = 0;
        record.refreshRate = storedRate;
        {
            CZAVRegistry store(application, "Echo 1", 2, 2, HKEY_CURRENT_USER, 0);
            ASSERT_TRUE(store.WriteDisplaySettings(record));
        }
        frame_->LoadWindowSettings();
        EXPECT_FLOAT_EQ(usedRate, frame_->m_fRefreshRate) << storedRate;
        EXPECT_EQ(1, frame_->m_bMenuAndTitle);
    }
    // The last round stored NaN, so the timer starts here from the replacement rate of 1 and must
    // still get its usual id.
    frame_->StartRefreshTimer();
    EXPECT_EQ(Zav::display::kRefreshTimerId, frame_->m_nRefreshTimer);
}

TEST_F(FrameWindow, AStoredPlacementOffEveryScreenOpensOnTheScreen)
{
    Start(kRegistryLine);
    DisplaySettingsRecord record{};
    // Both edges lie far beyond the 1920 by 1080 that the checks below take as the screen. The
    // size, 5400 - 5000 = 400 by 4300 - 4000 = 300, must survive while the position changes.
    record.windowPlacement = {44, 0, SW_SHOWNORMAL, {-1, -1}, {-1, -1}, {5000, 4000, 5400, 4300}};
    record.menuAndTitle = 1;
    record.refreshRate = 1.0f;
    {
        CZAVRegistry store(Zav::display::RegistrySettingsApplication(), "Echo 1", 2, 2, HKEY_CURRENT_USER, 0);
        ASSERT_TRUE(store.WriteDisplaySettings(record));
    }
    Code(1);
    RunUntil([] { return false; }, 100);
    const CRect window = WindowRectOf(frame_);
    EXPECT_EQ(400, window.Width());
    EXPECT_EQ(300, window.Height());
    // Only the top left corner is held to the screen here; the test does not ask that the whole
    // window fits on it.
    EXPECT_LT(window.left, 1920);
    EXPECT_LT(window.top, 1080);
    EXPECT_TRUE(frame_->IsWindowVisible());
}

TEST_F(FrameWindow, XmlSettingsLiveInTheProjectsDisplayFolderAndKeepForeignKeys)
{
    // The project the document's settings name, and a record only in the
    // registry: with no XML file yet, this load reads the registry.
    const std::string project = folder_ + "/project";
    ASSERT_TRUE(std::filesystem::create_directories(project));
    {
        // This has to be in the registry before Start, since the document learns its project from
        // it. The project file itself is never created: only the folder part of its path matters
        // for the settings folder checked below.
        CZAVRegistry last("Project", 3, 0, HKEY_CURRENT_USER, 0);
        ASSERT_TRUE(last.WriteString("Last Project", (project + "/survey.zps").c_str()));
        CZAVRegistry store(kApplication, "Echo 1", 2, 2, HKEY_CURRENT_USER, 0);
        DisplaySettingsRecord record{};
        record.windowPlacement = {44, 0, SW_SHOWNORMAL, {-1, -1}, {-1, -1}, {50, 60, 450, 360}};
        record.menuAndTitle = 1;
        record.refreshRate = 7.0f;
        ASSERT_TRUE(store.WriteDisplaySettings(record));
    }
    Start(kXmlLine);
    EXPECT_EQ(1, frame_->m_bXmlSettings);
    EXPECT_STREQ("Disp1", frame_->m_strSettingsName);
    const CString folder = frame_->XmlSettingsFolder();
    // The expected folder is the project's folder in backslash form, followed by the fixed part
    // and the last argument of the command line, Disp1.
    EXPECT_STREQ(CString(Zav::platform::ToBackslashPath(project.c_str()).c_str()) + "\\Settings\\Display\\Disp1",
                 folder);
    Code(1);
    // The 7 can only have come from the registry record, as there is no XML file yet. A record
    // found there also counts as a record, so this is not a first show.
    EXPECT_FLOAT_EQ(7.0f, frame_->m_fRefreshRate);
    EXPECT_EQ(0, frame_->m_bFirstShow);

    // Someone else's section in the same file before the save.
    const CString application = Zav::display::XmlSettingsApplication();
    EXPECT_STREQ(kApplication, application);
    ASSERT_TRUE(CreateFolderTree(folder));
    {
        // The first two names choose the file and the third the section in it. This writes to the
        // very file the frame saves to next, so the frame's save has to keep a section it knows
        // nothing about.
        CZAVSettings foreign(application, "Echo 1", "Other");
        ASSERT_TRUE(foreign.WriteInt("Foreign", 5));
        ASSERT_TRUE(foreign.Save(folder));
    }
    frame_->SetRefreshRate(2.0f);
    frame_->SaveWindowSettings();
    const std::string file = project + "/Settings/Display/Disp1/Settings." + kApplication + ".Echo 1.xml";
    ASSERT_TRUE(std::filesystem::exists(file));
    CZAVSettings check(application, "Echo 1", "Echo 1");
    ASSERT_TRUE(check.Load(folder));
    DisplaySettingsRecord record{};
    ASSERT_TRUE(check.ReadDisplaySettings(record));
    EXPECT_FLOAT_EQ(2.0f, record.refreshRate);
    // Starts at -1 so that the 0 checked below must have been read from the file.
    int mode = -1;
    EXPECT_TRUE(check.ReadInt("TransparencyMode", mode));
    EXPECT_EQ(0, mode);
    check.SetSection("Other");
    int foreignValue = 0;
    EXPECT_TRUE(check.ReadInt("Foreign", foreignValue));
    EXPECT_EQ(5, foreignValue);

    // Now the file is there and is read; a malformed one reads as no record.
    frame_->SetRefreshRate(5.0f);
    // Three rates are now in play: 5 in the frame, 2 in the file and 7 still in the registry. Only
    // a load from the file gives 2.
    frame_->LoadWindowSettings();
    EXPECT_FLOAT_EQ(2.0f, frame_->m_fRefreshRate);
    // The temporary stream is closed at the end of this statement, so the damaged text is on disk
    // before the next load.
    std::ofstream(file, std::ios::trunc) << "<not xml";
    // Cleared by hand so that the 1 expected after the load must have been set by the load itself.
    // The unchanged count of loads shows that the display's own settings were not read either.
    frame_->m_bFirstShow = 0;
    const int loads = frame_->loads;
    frame_->LoadWindowSettings();
    EXPECT_EQ(1, frame_->m_bFirstShow);
    EXPECT_EQ(loads, frame_->loads);
}

TEST_F(FrameWindow, TransparencyModes)
{
    Start(kRegistryLine);
    Code(1);
    frame_->log.clear();
    frame_->SetTransparency(2, 30, 1, 0xFFFFFF);
    // A change of transparency reaches the view as hint 6 alone. No hook entry follows, unlike
    // when the code comes by the timer message.
    EXPECT_EQ((std::vector<std::string>{"v6"}), frame_->log);
    EXPECT_TRUE(frame_->GetExStyle() & WS_EX_LAYERED);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(frame_->GetLayeredWindowAttributes(&key, &alpha, &flags));
    // The flags are compared as a whole: in mode 2 only the colour key is in force, and the 30 per
    // cent passed along has no effect.
    EXPECT_EQ(static_cast<DWORD>(LWA_COLORKEY), flags);
    EXPECT_EQ(0xFFFFFFu, key);

    frame_->m_nColorKind = 3; // the key is then an S-52 colour of the project's palette
    // The colour argument is the same white as before, so the changed key has to come from the
    // S-52 number 5 and the palette in the project's settings.
    frame_->SetTransparency(2, 30, 5, 0xFFFFFF);
    ASSERT_TRUE(frame_->GetLayeredWindowAttributes(&key, &alpha, &flags));
    EXPECT_EQ(GetS52Color(5, doc_->m_ProjectSettings.GetRecord().ColourPalette), key);

    frame_->SetTransparency(1, 0, 1, 0xFFFFFF);
    ASSERT_TRUE(frame_->GetLayeredWindowAttributes(&key, &alpha, &flags));
    EXPECT_EQ(static_cast<DWORD>(LWA_ALPHA), flags);
    // Nothing transparent would reckon to 255, by the rule that makes 40 per cent 153, but the
    // frame stops at 254.
    EXPECT_EQ(254, alpha);

    frame_->SetTransparency(0, 30, 1, 0xFFFFFF);
    EXPECT_FALSE(frame_->GetExStyle() & WS_EX_LAYERED);
}

TEST_F(FrameWindow, MenuAndTitleOffKeepsTheOuterSizeDragsByTheClientAndADoubleClickRestores)
{
    Start(kRegistryLine);
    Code(1);
    // Given time to settle before the sizes are taken, because the later checks compare against
    // these two rectangles exactly.
    RunUntil([] { return false; }, 200);
    ASSERT_NE(nullptr, ::GetMenu(frame_->m_hWnd));
    const CRect outer = WindowRectOf(frame_);
    const CRect client = ClientRectOf(frame_);

    frame_->SendMessage(WM_COMMAND, Zav::display::kCmdMenuAndTitle);
    EXPECT_EQ(0, frame_->m_bMenuAndTitle);
    EXPECT_EQ(nullptr, ::GetMenu(frame_->m_hWnd));
    EXPECT_FALSE(frame_->GetStyle() & WS_CAPTION);
    RunUntil([] { return false; }, 200);
    // The outer rectangle must not move by a pixel, so the room that the caption and menu gave up
    // has to go to the client area, which is why that one grows.
    EXPECT_EQ(outer, WindowRectOf(frame_));
    EXPECT_GT(ClientRectOf(frame_).Height(), client.Height());

    // A click in the view drags the window as by its title bar.
    TakePosted(frame_->m_hWnd, WM_NCLBUTTONDOWN);
    // The point is in the view's own coordinates, while the posted title bar message carries
    // screen coordinates. The queue was emptied just before, so the one message found below comes
    // from this click.
    view_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 25));
    std::vector<MSG> drags = TakePosted(frame_->m_hWnd, WM_NCLBUTTONDOWN);
    ASSERT_EQ(1u, drags.size());
    EXPECT_EQ(static_cast<WPARAM>(HTCAPTION), drags[0].wParam);
    const CRect now = WindowRectOf(frame_);
    // The screen line where the client area begins, reckoned from the bottom edge up. With a top
    // of 100, a height of 480 and a client height of 470 it is 100 + 480 - 470 = 110, and the
    // click at 25 is then expected at 135.
    const LONG top = now.top + now.Height() - ClientRectOf(frame_).Height();
    EXPECT_EQ(MAKELPARAM(static_cast<WORD>(now.left + 15), static_cast<WORD>(top + 25)), drags[0].lParam);

    view_->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(15, 25));
    // Throws away the drags that the double click may have posted, so that the last check of this
    // test starts from an empty queue.
    TakePosted(frame_->m_hWnd, WM_NCLBUTTONDOWN);
    EXPECT_EQ(1, frame_->m_bMenuAndTitle);
    EXPECT_NE(nullptr, ::GetMenu(frame_->m_hWnd));
    EXPECT_TRUE(frame_->GetStyle() & WS_CAPTION);
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(outer, WindowRectOf(frame_));

    // With menu and title shown a click drags nothing.
    view_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 25));
    EXPECT_TRUE(TakePosted(frame_->m_hWnd, WM_NCLBUTTONDOWN).empty());
}

TEST_F(FrameWindow, TheFramesMenuHasItsItemsAfterStatusBarAndTheirStates)
{
    Start(kRegistryLine);
    CMenu* menu = frame_->GetMenu();
    ASSERT_NE(nullptr, menu);
    CMenu* view = menu->GetSubMenu(1);
    ASSERT_NE(nullptr, view);
    // The positions are checked as well as the count: the frame's own items come after the status
    // bar item, with always on top at position 2 and printing last, at 8.
    ASSERT_EQ(9u, view->GetMenuItemCount());
    EXPECT_EQ(static_cast<UINT>(ID_VIEW_STATUS_BAR), view->GetMenuItemID(0));
    EXPECT_EQ(Zav::display::kCmdAlwaysOnTop, view->GetMenuItemID(2));
    EXPECT_EQ(Zav::display::kCmdPrintDisplay, view->GetMenuItemID(8));
    EXPECT_EQ(frame_->m_hMenuDefault, menu->GetSafeHmenu());

    // Always on top toggles the top-most layer and back to the bottom.
    frame_->SendMessage(WM_COMMAND, Zav::display::kCmdAlwaysOnTop);
    EXPECT_EQ(1, frame_->m_bAlwaysOnTop);
    EXPECT_TRUE(frame_->GetExStyle() & WS_EX_TOPMOST);
    frame_->SendMessage(WM_COMMAND, Zav::display::kCmdAlwaysOnTop);
    EXPECT_EQ(0, frame_->m_bAlwaysOnTop);
    EXPECT_FALSE(frame_->GetExStyle() & WS_EX_TOPMOST);

    // Ctrl+A and Ctrl+M reach the frame through its own accelerators.
    Zav::platform::SetKeyState(VK_CONTROL, true);
    // The key message is made by hand and given straight to the frame. It says only which key went
    // down; Ctrl comes from the key state set above, which is why that state must be reset after
    // the two keys.
    MSG key{frame_->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    frame_->PreTranslateMessage(&key);
    Zav::ui::PumpPending();
    EXPECT_EQ(1, frame_->m_bAlwaysOnTop);
    key.wParam = 'M';
    frame_->PreTranslateMessage(&key);
    Zav::ui::PumpPending();
    EXPECT_EQ(0, frame_->m_bMenuAndTitle);
    Zav::platform::ResetKeyState();
    // These two commands undo what the keys did: always on top goes back to 0, and menu and title
    // to 1, so the frame has a menu again for the checks that follow.
    frame_->SendMessage(WM_COMMAND, Zav::display::kCmdAlwaysOnTop);
    frame_->SendMessage(WM_COMMAND, Zav::display::kCmdMenuAndTitle);
    // Fetched anew, because the menu was taken off the frame and put back since the first pointer
    // was obtained.
    view = frame_->GetMenu()->GetSubMenu(1);

    // The check marks follow the switches when the popup opens.
    frame_->SendMessage(WM_COMMAND, Zav::display::kCmdAlwaysOnTop);
    // The marks are brought up to date only as a popup opens, so the opening is announced by hand.
    // The 1 is the popup's position in the menu bar, the same as in GetSubMenu(1).
    frame_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view->GetSafeHmenu()), 1);
    EXPECT_TRUE(view->GetMenuState(Zav::display::kCmdAlwaysOnTop, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(view->GetMenuState(Zav::display::kCmdMenuAndTitle, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(view->GetMenuState(Zav::display::kCmdTransparency, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED));
}

TEST_F(FrameWindow, TheSuiteMessageRebuildsAndPostsCodeTen)
{
    Start(kRegistryLine);
    const HMENU before = ::GetMenu(frame_->m_hWnd);
    // Sent, not posted, so the rebuild is finished and its answer, -1, is known when this line
    // returns.
    EXPECT_EQ(-1, frame_->SendMessage(CDspApp::GetZavMessage()));
    EXPECT_EQ(1, frame_->toolbarRefreshes);
    const HMENU after = ::GetMenu(frame_->m_hWnd);
    EXPECT_NE(nullptr, after);
    EXPECT_NE(before, after);
    EXPECT_EQ(after, frame_->m_hMenuDefault);
    bool ten = false;
    // Code 10 is posted, so it is still waiting in the queue. Other timer codes may wait beside
    // it, hence the search through all of them.
    for (const MSG& msg : TakePosted(frame_->m_hWnd, WM_TIMER)) {
        ten = ten || msg.wParam == 10;
    }
    EXPECT_TRUE(ten);

    // A colour change refreshes the toolbars and rebuilds the views' backgrounds.
    frame_->log.clear();
    frame_->SendMessage(WM_SYSCOLORCHANGE);
    // One refresh from the suite message above and one from this colour change.
    EXPECT_EQ(2, frame_->toolbarRefreshes);
    ASSERT_FALSE(frame_->log.empty());
    EXPECT_EQ("v6", frame_->log.front());
}

TEST_F(FrameWindow, RestoringFromMinimisedRedrawsTheViewsFully)
{
    Start(kRegistryLine);
    Code(1);
    frame_->ShowWindow(SW_MINIMIZE);
    // The window may become minimised only as events are handled, and the restore command below
    // has an effect on the views only if it finds the frame minimised.
    RunUntil([&] { return frame_->IsIconic() != FALSE; }, 1000);
    ASSERT_TRUE(frame_->IsIconic());
    frame_->log.clear();
    frame_->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    ASSERT_FALSE(frame_->log.empty());
    // Only the first entry is held to be hint 9; the restore may cause others after it.
    EXPECT_EQ("v9", frame_->log.front());
    frame_->ShowWindow(SW_RESTORE);
    // The second half needs a frame that is certainly no longer minimised, so the test waits for
    // that before it clears the log and sends the same command again.
    ASSERT_TRUE(RunUntil([&] { return frame_->IsIconic() == FALSE; }, 1000));
    frame_->log.clear();
    frame_->SendMessage(WM_SYSCOMMAND, SC_RESTORE); // not minimised any more: nothing
    EXPECT_TRUE(frame_->log.empty());
}

TEST_F(FrameWindow, HintFiveWithASmallRegionPendingRedrawsTheWholeView)
{
    Start(kRegistryLine);
    Code(1);
    // The first full draw has to be over before the colour changes. If it were still pending, it
    // would paint the new colour everywhere and the test would pass without hint 5 doing anything.
    ASSERT_TRUE(RunUntil([&] { return view_->dataDraws > 0; }));
    view_->dataColour = RGB(10, 200, 10);
    // The pixel checked below, at 60, 50, lies far outside this 4 by 4 corner. A draw clipped to
    // the corner would leave it in the old colour, so hint 5 has to widen the region to the whole
    // view.
    view_->InvalidateRect(CRect(0, 0, 4, 4), FALSE);
    Code(5);
    // Counted after the hint, so the wait is for a draw that comes later from the queue: hint 5
    // marks the view for drawing and leaves the drawing to the paint that follows.
    const int draws = view_->dataDraws;
    ASSERT_TRUE(RunUntil([&] { return view_->dataDraws > draws; }));
    CDC* dc = view_->GetDC();
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(RGB(10, 200, 10), dc->GetPixel(60, 50));
    view_->ReleaseDC(dc);
}

TEST_F(FrameWindow, OnlyTheActiveViewAdvancesThePrintRequestAndPrintsTheWindowScaled)
{
    const std::string target = folder_ + "/page.png";
    ::setenv("ZAV_DEFAULT_PRINTER", target.c_str(), 1);
    Start(kRegistryLine);
    // A second view of the same document beside the active one.
    CCreateContext context;
    context.m_pCurrentDoc = doc_;
    auto* second = new TestView;
    // The context ties the view to the document, so it gets the hints too. Its id differs from the
    // first pane's, and the frame's active view stays the one the fixture holds.
    ASSERT_TRUE(second->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 40), frame_,
                               AFX_IDW_PANE_FIRST + 1, &context));
    Code(1);
    ASSERT_TRUE(second->IsReady());
    RunUntil([&] { return view_->dataDraws > 0; });

    frame_->SendMessage(WM_COMMAND, Zav::display::kCmdPrintDisplay);
    // The request counts through the draws of the active view: the command sets 1, the first draw
    // makes it 2, and the second draw prints and returns it to 0.
    EXPECT_EQ(1, doc_->m_nPrintRequest);
    {
        CClientDC dc(second);
        // OnDraw is called directly and the queue is not run in this block, so no paint of its own
        // can move the count between the checks.
        second->OnDraw(&dc);
        EXPECT_EQ(1, doc_->m_nPrintRequest); // not the active view
        CClientDC active(view_);
        view_->OnDraw(&active);
        EXPECT_EQ(2, doc_->m_nPrintRequest);
        second->OnDraw(&dc);
        EXPECT_EQ(2, doc_->m_nPrintRequest);
        // At 2 the request is still waiting: the file may appear only with the active view's next
        // draw.
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/page-1.png"));
        view_->OnDraw(&active);
        EXPECT_EQ(0, doc_->m_nPrintRequest);
    }
    // The printer target is page.png, and the page number goes in before the extension.
    const std::string page = folder_ + "/page-1.png";
    ASSERT_TRUE(std::filesystem::exists(page));

    // The page holds the window, title bar included, scaled by the smaller
    // of the two ratios, at the page's top left.
    const CRect window = WindowRectOf(frame_);
    // The page is 2480 by 3508 pixels. A window of 640 by 480 would allow 3508 / 480 = 7.3 by
    // height but only 2480 / 640 = 3.875 by width; the smaller wins and the print is 2480 by 1860,
    // which leaves white below it.
    const double scale = std::min(3508.0 / window.Height(), 2480.0 / window.Width());
    const int printedWidth = static_cast<int>(window.Width() * scale);
    const int printedHeight = static_cast<int>(window.Height() * scale);
    cairo_surface_t* png = cairo_image_surface_create_from_png(page.c_str());
    ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(png));
    const unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    auto pixel = [&](int x, int y) {
        std::uint32_t value = 0;
        // Cairo keeps each pixel as a 32-bit word in the machine's byte order, so it is copied out
        // whole and the top byte is masked off. Rows are stepped by the stride, which may be more
        // than four bytes times the width.
        std::memcpy(&value, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, sizeof value);
        return value & 0xFFFFFF;
    };
    // The view's data square, where the window shows it, scaled.
    const CRect viewRect = WindowRectOf(view_);
    // The point 60, 50 of the view, first measured from the window's corner and then scaled. With
    // the view 10 pixels in from the left at a scale of 3.875 it is (10 + 60) * 3.875, cut to 271.
    const int x = static_cast<int>((viewRect.left - window.left + 60) * scale);
    const int y = static_cast<int>((viewRect.top - window.top + 50) * scale);
    const COLORREF data_colour = zav_dsp_test::kData;
    // A COLORREF has red in its lowest byte, while the picture's word has it in bits 16 to 23, so
    // the channels are put in their places before comparing.
    EXPECT_EQ((static_cast<std::uint32_t>(GetRValue(data_colour)) << 16) | (GetGValue(data_colour) << 8) |
                  GetBValue(data_colour),
              pixel(x, y));
    // Beyond the printed size the page is white.
    if (printedWidth + 2 < 2480) {
        // Two pixels past the edge stays clear of colours blended there by the scaling. The
        // condition keeps the point on the page: when the print fills the whole width there is
        // nothing beside it to look at.
        EXPECT_EQ(0xFFFFFFu, pixel(printedWidth + 2, printedHeight / 2));
    }
    if (printedHeight + 2 < 3508) {
        EXPECT_EQ(0xFFFFFFu, pixel(printedWidth / 2, printedHeight + 2));
    }
    EXPECT_TRUE(printedWidth == 2480 || printedHeight == 3508);
    cairo_surface_destroy(png);

    // No printer: the request runs its course, nothing printed, nothing shown.
    ::setenv("ZAV_DEFAULT_PRINTER", "none", 1);
    // Emptied first, so that the check at the end speaks only of the attempt without a printer.
    Zav::platform::clear_recorded_message_boxes();
    frame_->SendMessage(WM_COMMAND, Zav::display::kCmdPrintDisplay);
    {
        CClientDC active(view_);
        // Two draws are needed, as with a printer: the first takes the request from 1 to 2, the
        // second ends it. A request left at 2 would show that the missing printer had stopped its
        // course.
        view_->OnDraw(&active);
        view_->OnDraw(&active);
    }
    EXPECT_EQ(0, doc_->m_nPrintRequest);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/page-2.png"));
    EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());
    ::unsetenv("ZAV_DEFAULT_PRINTER");
}

// A frame of the test display without a document, made beside the main one.
TestFrame* MakeOtherFrame(bool withTestBar)
{
    // The switch is static and is read while the frame is constructed, so it is set before the new
    // and put back at once. Later frames, those of other tests included, then have their bar
    // again.
    TestFrame::NextWithTestBar() = withTestBar;
    auto* frame = new TestFrame;
    TestFrame::NextWithTestBar() = true;
    if (!frame->LoadFrame(zav_dsp_test::kTestTemplate, WS_OVERLAPPEDWINDOW, nullptr, nullptr)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

TEST_F(FrameWindow, BarLayoutGoesThroughTheRealStores)
{
    Start(kRegistryLine);
    using Zav::settings::ControlBarKind;
    Zav::settings::IBarStateFramework& framework = Zav::settings::BarStateFramework();
    EXPECT_EQ(ControlBarKind::kStatusBar, framework.GetControlBar(frame_, AFX_IDW_STATUS_BAR));
    EXPECT_EQ(ControlBarKind::kBar, framework.GetControlBar(frame_, zav_dsp_test::kTestBarId));
    // An id that no bar of the frame has gives kNone, so a caller can tell a missing bar from one
    // of another kind.
    EXPECT_EQ(ControlBarKind::kNone, framework.GetControlBar(frame_, 0xE8F0));

    // Floating and hidden are both the opposite of how a new frame starts. A second frame can
    // therefore show these two states only if it took them from the store.
    frame_->FloatControlBar(&frame_->bar, POINT{300, 300});
    frame_->ShowControlBar(&frame_->bar, FALSE, FALSE);
    const CString application = Zav::display::RegistrySettingsApplication();
    CZAVRegistry registry(application, "Echo 1", 2, 2, HKEY_CURRENT_USER, 0);
    ASSERT_TRUE(registry.WriteBarState(frame_, CString()));

    TestFrame* other = MakeOtherFrame(true);
    ASSERT_NE(nullptr, other);
    EXPECT_FALSE(other->bar.IsFloating());
    EXPECT_TRUE(registry.ReadBarState(other, CString()));
    EXPECT_TRUE(other->bar.IsFloating());
    // The style bit is read instead of IsWindowVisible, which also depends on the parents and
    // would be false here in any case, since this frame is never shown.
    EXPECT_FALSE(other->bar.GetStyle() & WS_VISIBLE);
    other->DestroyWindow();

    // A layout that names a bar the frame lacks is refused whole.
    TestFrame* lacking = MakeOtherFrame(false);
    ASSERT_NE(nullptr, lacking);
    EXPECT_FALSE(registry.ReadBarState(lacking, CString()));
    // The status bar is one the frame does have; that it stays as it was shows that the known part
    // of the layout was not applied either.
    EXPECT_TRUE(lacking->status.GetStyle() & WS_VISIBLE);
    lacking->DestroyWindow();

    // The XML store keeps the layout as the dock state's bytes.
    const CString xmlApplication = Zav::display::XmlSettingsApplication();
    CZAVSettings xml(xmlApplication, "Echo 1", "Echo 1");
    // The main frame still has its bar floating and hidden, so the XML store is given the same
    // layout as the registry and must give the same result in a new frame.
    ASSERT_TRUE(xml.WriteBarState(frame_, CString()));
    TestFrame* fromXml = MakeOtherFrame(true);
    ASSERT_NE(nullptr, fromXml);
    EXPECT_TRUE(xml.ReadBarState(fromXml, CString()));
    EXPECT_TRUE(fromXml->bar.IsFloating());
    EXPECT_FALSE(fromXml->bar.GetStyle() & WS_VISIBLE);
    fromXml->DestroyWindow();

    // Damaged bytes: refused before anything is applied.
    const BYTE damaged[] = {3, 0, 0, 0, 0x05, 0xE8};
    // Replaces the good layout that was read successfully just above, so the refusal below can
    // only come from these bytes. The new frame's bar must stay docked and visible, as it was
    // created.
    ASSERT_TRUE(xml.WriteBinary("BarState", damaged, sizeof damaged));
    TestFrame* kept = MakeOtherFrame(true);
    ASSERT_NE(nullptr, kept);
    EXPECT_FALSE(xml.ReadBarState(kept, CString()));
    EXPECT_FALSE(kept->bar.IsFloating());
    EXPECT_TRUE(kept->bar.GetStyle() & WS_VISIBLE);
    kept->DestroyWindow();

    // Without the adapter the headless defaults answer again.
    Zav::settings::IBarStateFramework* installed = Zav::settings::SetBarStateFramework(nullptr);
    EXPECT_NE(nullptr, installed);
    EXPECT_EQ(ControlBarKind::kNone, Zav::settings::BarStateFramework().GetControlBar(frame_, AFX_IDW_STATUS_BAR));
    Zav::settings::SetBarStateFramework(installed);
}

} // namespace

namespace {

TEST_F(FrameWindow, OpeningABitmapPopupInTheNativeMenuMakesItsInsertedItemsOwnerDrawn)
{
    Start(kRegistryLine);
    constexpr UINT kBar = 46950;
    bitmap_menu_test::RegisterMenu(kBar, bitmap_menu_test::MenuTemplate()
                                             .Popup(u"File", true)
                                             .Item(101, u"Open")
                                             .Item(103, u"Show &Status", true)
                                             .Bytes());
    CBitmapMenu bar;
    ASSERT_TRUE(bar.LoadMenuResource(kBar));
    auto* file = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
    ASSERT_NE(nullptr, file);
    // Put between the two items of the template. The popup's own item list has to take it up as
    // the popup opens: it then holds three entries with this one at index 1, which is what the
    // checks below look for.
    ASSERT_TRUE(file->InsertMenu(1, MF_BYPOSITION | MF_STRING, Zav::display::kCmdAlwaysOnTop, "Always on &Top"));

    Zav::ui::NativeMenuBridge* bridge = Zav::ui::MenuBridgeOf(frame_->m_hWnd);
    ASSERT_NE(nullptr, bridge);
    // The test owns the native menu that was built and opens it by calling the bridge itself, so
    // no popup has to appear on the screen.
    std::unique_ptr<wxMenu> shown(bridge->BuildMenu(file->m_hMenu));
    bridge->OnMenuOpen(shown.get());

    ASSERT_EQ(3, file->m_items.GetSize()) << "the frame synchronised the popup as it opened";
    EXPECT_EQ(static_cast<UINT_PTR>(Zav::display::kCmdAlwaysOnTop), file->m_items.GetAt(1)->m_commandId);
    EXPECT_NE(0u, file->GetMenuState(Zav::display::kCmdAlwaysOnTop, MF_BYCOMMAND) & MF_OWNERDRAW);
    ASSERT_EQ(3u, shown->GetMenuItemCount());
    // GetItemLabelText leaves out the mnemonic mark, so "Show &Status" is compared as "Show
    // Status". The order shows that the native menu has the inserted item in the middle too.
    EXPECT_EQ("Open", shown->FindItemByPosition(0)->GetItemLabelText());
    EXPECT_EQ("Always on Top", shown->FindItemByPosition(1)->GetItemLabelText()) << "the native menu keeps its text";
    EXPECT_EQ("Show Status", shown->FindItemByPosition(2)->GetItemLabelText());
}

} // namespace
