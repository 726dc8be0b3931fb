// The framework's main frame: command line, timer codes, refresh timer, menu
// and title, the frame's commands and transparency.
//
// Timer codes (OnTimer): once the window is gone only OnTimerHook runs. Code
// 3 is the refresh tick: it sets the read-data event and yields, nothing
// else. Code 14 marks the frame standalone and is then handled as code 1.
// Code 1 reads the two support flags, loads the window settings, makes the
// read-data event (not standalone; an earlier one is closed first), sets it
// once and starts the refresh timer. Every code but 3 then reaches the views
// as their hint (14 as 1) and OnTimerHook.
#include "display/framework/dsp_main_frame.h"

#include <cmath>

#include "display/controls/s52_colors.h"
#include "display/framework/dia_dsp_refresh_rate.h"
#include "display/framework/dia_dsp_transparency.h"
#include "display/framework/dsp_app.h"
#include "display/framework/dsp_doc.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_window_settings.h"
#include "display/framework/dsp_locks.h"
#include "foundation/log/log.h"
#include "foundation/settings/zav_registry.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/modal_loop.h"
#include "platform/ui/app.h"
#include "platform/ui/status_bar.h"
#include "platform/win32/accelerator_table.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/win32/message_box.h"
#include "platform/win32/process_info.h"
#include "platform/win32/registry.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"

// Runs a display's main window: startup, timer codes, menu commands and appearance settings all
// meet here. Names parsed in the constructor decide whether window settings may be used, and
// OnTimer then does the real start-up once the window exists. Commands and dialogs store their
// choice in a member and call one apply step, ShowMenuAndTitle, StartRefreshTimer or
// ApplyTransparency, which works from the members alone. Changes reach the views as UpdateAllViews
// hints that share their numbers with the timer codes. Document access goes through
// GetActiveDocument, which may give none, so those steps are skipped or use a default.
IMPLEMENT_DYNAMIC(CDspMainFrame, CFrameWnd)

namespace {

// The registered message's id, read by the message map at dispatch; set
// before the first frame exists.
UINT g_suiteMessage = 0;

// The codes arrive as WM_TIMER ids and are passed on as view hints, so one number must mean the
// same in both roles. The tick code has to equal kRefreshTimerId, because SetTimer's id is what
// OnTimer receives.
constexpr UINT_PTR kCodeInitDone = 1;
constexpr UINT_PTR kCodeRefreshTick = 3;
constexpr UINT_PTR kCodeRebuild = 6;
constexpr UINT_PTR kCodeRedraw = 9;
constexpr UINT_PTR kCodeToolbarsRebuilt = 10;
constexpr UINT_PTR kCodeStandalone = 14;

constexpr int kSupportProduct = 2;
constexpr int kSupportArea = 1;
constexpr const char* kAdvancedUserSupport = "Advanced User Support";
constexpr const char* kComputeAttitudeSupport = "Compute Attitude Support";

// The first two are values of m_nTransparencyMode; the third is a value of m_nColorKind and is not
// a third mode.
constexpr int kTransparentWindow = 1;
constexpr int kTransparentBackground = 2;
constexpr int kS52ColourKind = 3;

} // namespace

namespace Zav::display {

float UsableRefreshRate(float rate)
{
    // This test has to come first: NaN compares false with both limits and would otherwise be
    // returned unchanged. Infinity also becomes 1.0 here instead of the maximum, while a negative
    // rate passes on and is raised to 0.1.
    if (rate == 0.0f || !std::isfinite(rate)) {
        return 1.0f;
    }
    if (rate < kMinRefreshRate) {
        return kMinRefreshRate;
    }
    if (rate > kMaxRefreshRate) {
        return kMaxRefreshRate;
    }
    return rate;
}

UINT RefreshIntervalMs(float rate)
{
    // The limits keep the result between 100 ms (10 Hz) and 10000 ms (0.1 Hz), so the division and
    // the cast cannot overflow. A rate of 3 Hz gives 333.33, cut to 333 ms.
    const float interval = 1000.0f / UsableRefreshRate(rate);
    return static_cast<UINT>(interval);
}

BYTE TransparencyAlpha(int percent)
{
    // For example, 30 % leaves an opacity of 70 and an alpha of 178. The lower limit keeps the
    // window visible at 100 %; the upper one catches a negative percent, which would otherwise
    // exceed a byte's range.
    int opacity = 100 - percent;
    if (opacity < 20) {
        opacity = 20;
    }
    if (opacity > 100) {
        opacity = 100;
    }
    return static_cast<BYTE>(static_cast<int>(opacity * 2.55));
}

} // namespace Zav::display

BEGIN_MESSAGE_MAP(CDspMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_WM_SYSCOLORCHANGE()
ON_WM_SETFOCUS()
ON_WM_SYSCOMMAND()
ON_WM_MEASUREITEM()
ON_WM_MENUCHAR()
ON_WM_INITMENUPOPUP()
ON_REGISTERED_MESSAGE(g_suiteMessage, OnSuiteMessage)
ON_COMMAND(Zav::display::kCmdAlwaysOnTop, OnAlwaysOnTop)
ON_COMMAND(Zav::display::kCmdMenuAndTitle, OnMenuAndTitle)
ON_COMMAND(Zav::display::kCmdRefreshRate, OnRefreshRate)
ON_COMMAND(Zav::display::kCmdPrintDisplay, OnPrintDisplay)
ON_COMMAND(Zav::display::kCmdTransparency, OnTransparency)
ON_UPDATE_COMMAND_UI(Zav::display::kCmdAlwaysOnTop, OnUpdateAlwaysOnTop)
ON_UPDATE_COMMAND_UI(Zav::display::kCmdMenuAndTitle, OnUpdateMenuAndTitle)
ON_UPDATE_COMMAND_UI(Zav::display::kCmdTransparency, OnUpdateTransparency)
END_MESSAGE_MAP()

CDspMainFrame::CDspMainFrame() : CDspMainFrame(GetCommandLineA()) {}

CDspMainFrame::CDspMainFrame(const char* commandLine)
{
    g_suiteMessage = CDspApp::GetZavMessage();
    ReadCommandLine(commandLine);
}

CDspMainFrame::~CDspMainFrame()
{
    // The event is deleted here and not in OnDestroy, so it outlives the window; OnTimer's window
    // check keeps a late tick from setting it.
    delete m_pReadDataEvent;
    m_pReadDataEvent = nullptr;
    if (m_hFrameAccelerators != nullptr) {
        DestroyAcceleratorTable(m_hFrameAccelerators);
    }
}

void CDspMainFrame::ReadCommandLine(const char* commandLine)
{
    const Zav::display::DspCommandLine parsed = Zav::display::ParseDspCommandLine(commandLine);
    m_bXmlSettings = parsed.xmlSettings;
    m_strDisplayName = parsed.displayName;
    m_strSettingsName = parsed.settingsName;
    std::string problem = parsed.namesProblem;
    if (problem.empty()) {
        // The names are checked against the settings application only when parsing found no
        // problem, so the log tells the first cause.
        problem = Zav::display::XmlSettingsNamesProblem(Zav::display::XmlSettingsApplication(), parsed);
    }
    m_bSettingsNamesUsable = problem.empty();
    if (!m_bXmlSettings && m_strDisplayName.IsEmpty()) {
        AfxMessageBox(Zav::display::kStandaloneMessage, MB_OK);
    }
    if (!m_bSettingsNamesUsable) {
        QLog::LogPrintf(QLog::Warning, "Display: %s; window settings are neither loaded nor saved", problem.c_str());
    }
}

BOOL CDspMainFrame::PreTranslateMessage(MSG* message)
{
    // The accelerator call's result is not used: a key that matched the frame's table still goes
    // to the base class, whose answer is the one returned.
    if (m_hFrameAccelerators != nullptr && message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST) {
        TranslateAcceleratorA(m_hWnd, m_hFrameAccelerators, message);
    }
    return CFrameWnd::PreTranslateMessage(message);
}

void CDspMainFrame::ActivateFrame(int command)
{
    if (CDocument* doc = GetActiveDocument()) {
        doc->SetTitle(m_strDisplayName);
    }
    if (command >= 0) {
        UpdateIcon();
    }
}

void CDspMainFrame::OnTimerHook(UINT_PTR /*code*/) {}

void CDspMainFrame::UpdateIcon()
{
    // An answer of 0 means that no big icon is set; the small one then stays as it is.
    const LRESULT big = SendMessage(WM_GETICON, ICON_BIG, 0);
    if (big != 0) {
        SendMessage(WM_SETICON, ICON_SMALL, big);
    }
}

int CDspMainFrame::OnCreate(LPCREATESTRUCT create)
{
    // The base call comes first because the menu extended below must already belong to a created
    // window. Returning -1 makes the window's creation fail.
    if (CFrameWnd::OnCreate(create) == -1) {
        return -1;
    }
    InsertDefaultMenuItems(nullptr);
    m_hFrameAccelerators = LoadAcceleratorsA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(Zav::display::kDspFrameResource));
    return 0;
}

void CDspMainFrame::OnDestroy()
{
    if (m_nRefreshTimer != 0) {
        KillTimer(m_nRefreshTimer);
        m_nRefreshTimer = 0;
    }
    CFrameWnd::OnDestroy();
}

void CDspMainFrame::OnClose()
{
    // A close that waits for a modal dialog comes again when the dialog is
    // done: the settings are saved then, once, as the window really closes.
    // The end's bound runs from the end's start (the worker's, after
    // CMD_EXIT, say): a close the user asked while a dialog is open begins
    // it only once the dialog is done.
    auto* app = dynamic_cast<CDspApp*>(AfxGetApp());
    if (Zav::platform::DeferCloseWhileModal(m_hWnd)) {
        if (app != nullptr) {
            app->EndBound().Step(Zav::display::DspEndBound::kFrameCloseDeferred);
        }
        return;
    }
    // An application object of another class gives null here; the window then closes without the
    // end's bound, but still saves its settings.
    if (app != nullptr) {
        app->EndBound().Begin("the window's close", Zav::display::Waits().endBoundMs);
        app->EndBound().Step(Zav::display::DspEndBound::kSettingsSave);
    }
    // Saving comes before the base's OnClose, which goes on to destroy the window whose placement
    // is among the settings.
    SaveWindowSettings();
    CFrameWnd::OnClose();
}

void CDspMainFrame::OnTimer(UINT_PTR code)
{
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) {
        OnTimerHook(code);
        return;
    }
    if (code == kCodeRefreshTick) {
        if (m_pReadDataEvent != nullptr && m_pReadDataEvent->GetHandle() != nullptr) {
            ::SetEvent(m_pReadDataEvent->GetHandle());
        }
        Sleep(0);
        return;
    }
    // The views and the hook can get different numbers: for code 14 the views see 1, while
    // OnTimerHook still gets 14 and can tell the two starts apart.
    UINT_PTR hint = code;
    if (code == kCodeStandalone) {
        m_bStandalone = 1;
        hint = kCodeInitDone;
    }
    if (hint == kCodeInitDone) {
        // The settings are loaded before the timer starts because they hold the refresh rate; in
        // the other order the timer would run at the earlier rate.
        ReadSupportFlags();
        LoadWindowSettings();
        if (!m_bStandalone) {
            delete m_pReadDataEvent;
            m_pReadDataEvent = new CIpcEvent(Zav::display::ReadDataEventName());
            // Setting the event now spares its waiter the first interval, which lasts 10 seconds
            // at the lowest rate.
            if (m_pReadDataEvent->GetHandle() != nullptr) {
                ::SetEvent(m_pReadDataEvent->GetHandle());
            }
        }
        StartRefreshTimer();
    }
    if (CDocument* doc = GetActiveDocument()) {
        doc->UpdateAllViews(nullptr, static_cast<LPARAM>(hint));
    }
    OnTimerHook(code);
}

void CDspMainFrame::StartRefreshTimer()
{
    // The limited rate is written back to the member, so the refresh-rate dialog later opens with
    // the rate really in use.
    m_fRefreshRate = Zav::display::UsableRefreshRate(m_fRefreshRate);
    // The old timer is killed by its stored id because the new id may differ: once m_bStandalone
    // changes, SetTimer would not replace the old timer and both would run.
    if (m_nRefreshTimer != 0) {
        KillTimer(m_nRefreshTimer);
        m_nRefreshTimer = 0;
    }
    // The standalone id, 15, is not the tick code. Such ticks therefore set no event but pass
    // through OnTimer to the views as hint 15 and to OnTimerHook.
    const UINT_PTR id = m_bStandalone ? Zav::display::kStandaloneRefreshTimerId : Zav::display::kRefreshTimerId;
    m_nRefreshTimer = SetTimer(id, Zav::display::RefreshIntervalMs(m_fRefreshRate));
}

void CDspMainFrame::ReadSupportFlags()
{
    auto* doc = dynamic_cast<CDspDoc*>(GetActiveDocument());
    if (doc == nullptr) {
        return;
    }
    CZAVRegistry flags(kSupportProduct, kSupportArea, HKEY_CURRENT_USER, 0);
    int advanced = 0;
    int attitude = 0;
    const BOOL haveAdvanced = flags.ReadInt(kAdvancedUserSupport, advanced);
    const BOOL haveAttitude = flags.ReadInt(kComputeAttitudeSupport, attitude);
    // The lock is taken only after both registry reads, so the document is held just for the two
    // assignments. If it is not obtained, both flags keep their values.
    Zav::display::DocumentLockGuard lock(doc->m_pLock, Zav::display::Waits().documentLockMs);
    if (!lock.Held()) {
        return;
    }
    if (haveAdvanced) {
        doc->m_bAdvancedUserSupport = advanced != 0 ? 1 : 0;
    }
    if (haveAttitude) {
        doc->m_bComputeAttitudeSupport = attitude != 0 ? 1 : 0;
    }
}

void CDspMainFrame::AttachMenu(HMENU menu)
{
    ::SetMenu(m_hWnd, menu);
    // The base class keeps this handle as the frame's standard menu. It must follow each change,
    // since callers destroy the menu that was attached before.
    m_hMenuDefault = menu;
}

void CDspMainFrame::ShowMenuAndTitle()
{
    DWORD style = GetStyle();
    const HMENU current = ::GetMenu(m_hWnd);
    HMENU menu = nullptr;
    if (m_bMenuAndTitle) {
        style |= WS_CAPTION;
        menu = CreateMainMenu();
    } else {
        style &= ~WS_CAPTION;
    }
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    // SWP_FRAMECHANGED makes the system work out the frame again; without it the changed caption
    // style would not show. The zeros are ignored because of the no-move and no-size flags.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    AttachMenu(menu);
    // The menu that was attached is replaced either way; it goes with it.
    if (current != nullptr && current != menu) {
        ::DestroyMenu(current);
    }
}

int CDspMainFrame::InsertDefaultMenuItems(CMenu* menu)
{
    CMenu* bar = menu != nullptr ? menu : GetMenu();
    if (bar == nullptr || bar->GetSafeHmenu() == nullptr) {
        return 0;
    }
    // This menu object owns the loaded resource and frees it on return. Items are therefore copied
    // by text and id, never moved. If the load fails, items is null and nothing is inserted.
    CMenu source;
    CMenu* items = source.LoadMenu(Zav::display::kDspFrameResource) ? source.GetSubMenu(0) : nullptr;
    const int popups = static_cast<int>(bar->GetMenuItemCount());
    for (int i = 0; i < popups && items != nullptr; ++i) {
        CMenu* popup = bar->GetSubMenu(i);
        if (popup == nullptr) {
            continue;
        }
        const int count = static_cast<int>(popup->GetMenuItemCount());
        for (int j = 0; j < count; ++j) {
            if (popup->GetMenuItemID(j) != ID_VIEW_STATUS_BAR) {
                continue;
            }
            // With the status bar item at index 2, three source items land at 3, 4 and 5, in their
            // source order.
            UINT position = static_cast<UINT>(j + 1);
            const int sourceCount = static_cast<int>(items->GetMenuItemCount());
            for (int k = 0; k < sourceCount; ++k) {
                BOOL inserted = FALSE;
                if (items->GetMenuState(static_cast<UINT>(k), MF_BYPOSITION) & MF_SEPARATOR) {
                    inserted = popup->InsertMenu(position, MF_BYPOSITION | MF_SEPARATOR);
                } else {
                    CString text;
                    items->GetMenuString(static_cast<UINT>(k), text, MF_BYPOSITION);
                    inserted = popup->InsertMenu(position, MF_BYPOSITION | MF_STRING, items->GetMenuItemID(k), text);
                }
                // The position advances only after a successful insertion, so a failed item leaves
                // no gap for the next.
                if (inserted) {
                    ++position;
                }
            }
            // Stopping at the first match also matters because count was taken before the
            // insertions and no longer fits the popup.
            break;
        }
    }
    return static_cast<int>(bar->GetMenuItemCount());
}

LRESULT CDspMainFrame::OnSuiteMessage(WPARAM /*wparam*/, LPARAM /*lparam*/)
{
    UpdateIcon();
    ShowMenuAndTitle();
    RefreshToolbars();
    // With the menu hidden, ShowMenuAndTitle has left none attached and this step is skipped.
    // Otherwise the menu it made is replaced by one created after RefreshToolbars.
    if (const HMENU current = ::GetMenu(m_hWnd)) {
        ::DestroyMenu(current);
        AttachMenu(CreateMainMenu());
    }
    // The code is posted, not sent, so the views and the hook get it through OnTimer only after
    // this handler has returned.
    PostMessage(WM_TIMER, kCodeToolbarsRebuilt, 0);
    SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE);
    return -1;
}

void CDspMainFrame::BeginClientDrag(CPoint point)
{
    if (m_bMenuAndTitle) {
        return;
    }
    // The client area begins below the native menu bar, the only part of the
    // window rectangle that is not client area here.
    CRect window;
    CRect client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const LONG x = window.left + point.x;
    // With the window's top at 100, a window height of 600 and a client height of 580, the menu
    // bar takes 20, so a client y of 5 becomes screen y 125.
    const LONG y = window.top + (window.Height() - client.Height()) + point.y;
    // The WORD casts keep the low 16 bits, which preserve the sign of negative coordinates on a
    // monitor left of or above the main one.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void CDspMainFrame::RestoreMenuAndTitle()
{
    if (GetActiveDocument() == nullptr || m_bMenuAndTitle) {
        return;
    }
    m_bMenuAndTitle = 1;
    ShowMenuAndTitle();
}

int CDspMainFrame::ProjectPalette()
{
    auto* doc = dynamic_cast<CDspDoc*>(GetActiveDocument());
    return doc != nullptr ? doc->m_ProjectSettings.GetRecord().ColourPalette : 0;
}

void CDspMainFrame::ApplyTransparency()
{
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) {
        return;
    }
    if (m_nTransparencyMode == kTransparentWindow) {
        // The layered style has to be set first, since SetLayeredWindowAttributes fails on a
        // window without it.
        ModifyStyleEx(0, WS_EX_LAYERED);
        SetLayeredWindowAttributes(0, Zav::display::TransparencyAlpha(m_nTransparencyPercent), LWA_ALPHA);
    } else if (m_nTransparencyMode == kTransparentBackground) {
        ModifyStyleEx(0, WS_EX_LAYERED);
        // An S-52 colour is looked up in the project's palette at each call, so the key can differ
        // between palettes for the same colour number; other kinds use the stored RGB value.
        const COLORREF key =
            m_nColorKind == kS52ColourKind ? GetS52Color(m_nS52Color, ProjectPalette()) : m_crTransparencyColor;
        SetLayeredWindowAttributes(key, 0, LWA_COLORKEY);
    } else {
        ModifyStyleEx(WS_EX_LAYERED, 0);
    }
}

void CDspMainFrame::SetRefreshRate(float rate)
{
    // The value is stored as given and limited by StartRefreshTimer: 50 becomes 10 Hz, a tick
    // every 100 ms.
    m_fRefreshRate = rate;
    StartRefreshTimer();
}

void CDspMainFrame::SetTransparency(int mode, int percent, int s52Color, COLORREF rgbColor)
{
    m_nTransparencyMode = mode;
    m_nTransparencyPercent = percent;
    m_nS52Color = s52Color;
    m_crTransparencyColor = rgbColor;
    ApplyTransparency();
    if (CDocument* doc = GetActiveDocument()) {
        doc->UpdateAllViews(nullptr, kCodeRebuild);
    }
}

void CDspMainFrame::OnSysColorChange()
{
    RefreshToolbars();
    if (CDocument* doc = GetActiveDocument()) {
        doc->UpdateAllViews(nullptr, kCodeRebuild);
    }
    CFrameWnd::OnSysColorChange();
}

void CDspMainFrame::OnSetFocus(CWnd* oldFocus)
{
    CFrameWnd::OnSetFocus(oldFocus);
    Invalidate(FALSE);
}

void CDspMainFrame::OnSysCommand(UINT id, LPARAM lparam)
{
    // The system uses the low four bits of the command itself. A double-click on the title bar can
    // send 0xF032, which only after masking equals SC_MAXIMIZE, 0xF030.
    const UINT command = id & 0xFFF0;
    // IsIconic must be asked before the base call, which restores the window and so would make the
    // answer false.
    if ((command == SC_MAXIMIZE || command == SC_RESTORE) && IsIconic()) {
        if (CDocument* doc = GetActiveDocument()) {
            doc->UpdateAllViews(nullptr, kCodeRedraw);
        }
    }
    CFrameWnd::OnSysCommand(id, lparam);
}

void CDspMainFrame::OnAlwaysOnTop()
{
    m_bAlwaysOnTop = m_bAlwaysOnTop ? 0 : 1;
    // Switching off uses wndBottom, which ends the top-most state and also puts the window behind
    // the others.
    SetWindowPos(m_bAlwaysOnTop ? &wndTopMost : &wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CDspMainFrame::OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure)
{
    // For a popup, the item id of the measure request carries the menu handle; it is widened to
    // pointer size before the cast.
    if (measure != nullptr && measure->CtlType == ODT_MENU &&
        CBitmapMenu::IsBitmapMenuPopup(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(measure->itemID)))) {
        m_mainMenu.MeasureItem(measure);
        return;
    }
    CFrameWnd::OnMeasureItem(id, measure);
}

LRESULT CDspMainFrame::OnMenuChar(UINT character, UINT flags, CMenu* menu)
{
    if (CBitmapMenu::IsBitmapMenuPopup(menu)) {
        return CBitmapMenu::FindMenuChar(character, flags, menu);
    }
    return CFrameWnd::OnMenuChar(character, flags, menu);
}

void CDspMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu)
{
    CFrameWnd::OnInitMenuPopup(popup, index, systemMenu);
    if (!systemMenu && CBitmapMenu::IsBitmapMenuPopup(popup)) {
        CBitmapMenu::SynchronizeMenu(popup);
    }
}

void CDspMainFrame::OnMenuAndTitle()
{
    m_bMenuAndTitle = m_bMenuAndTitle ? 0 : 1;
    ShowMenuAndTitle();
}

void CDspMainFrame::OnRefreshRate()
{
    CDiaDspRefreshRate dialog(this, m_fMinRefreshRate, m_fMaxRefreshRate);
    dialog.m_fRate = m_fRefreshRate;
    // The dialog edits its own copy of the rate, so leaving it without OK changes neither the
    // member nor the running timer.
    if (dialog.DoModal() == IDOK) {
        SetRefreshRate(dialog.m_fRate);
    }
}

void CDspMainFrame::OnTransparency()
{
    CDiaDspTransparency dialog(m_nColorKind, this);
    dialog.m_nMode = m_nTransparencyMode;
    dialog.m_nPercent = m_nTransparencyPercent;
    dialog.m_nS52Color = m_nS52Color;
    dialog.m_crColor = m_crTransparencyColor;
    dialog.m_nS52ColorScheme = ProjectPalette();
    if (dialog.DoModal() == IDOK) {
        SetTransparency(dialog.m_nMode, dialog.m_nPercent, dialog.m_nS52Color, dialog.m_crColor);
    }
}

void CDspMainFrame::OnPrintDisplay()
{
    if (auto* doc = dynamic_cast<CDspDoc*>(GetActiveDocument())) {
        // The command only marks the request in the document; nothing is printed here, and without
        // a CDspDoc it does nothing.
        doc->m_nPrintRequest = 1;
    }
}

void CDspMainFrame::OnUpdateAlwaysOnTop(CCmdUI* state)
{
    state->SetCheck(m_bAlwaysOnTop ? 1 : 0);
}

void CDspMainFrame::OnUpdateMenuAndTitle(CCmdUI* state)
{
    state->SetCheck(m_bMenuAndTitle ? 1 : 0);
}

void CDspMainFrame::OnUpdateTransparency(CCmdUI* state)
{
    state->Enable(TRUE);
    state->SetCheck(m_nTransparencyMode != 0 ? 1 : 0);
}
