// CDspMainFrame: the framework's main window. It reads the display's name and
// settings location from the command line, turns the worker's timer codes
// into view updates, runs the refresh timer that paces the worker's reads,
// offers the framework's own commands (always on top, menu and title, refresh
// rate, transparency, print), lets the user hide menu and title and drag the
// window by its client area, and loads and saves its window settings. A
// display's own frame derives from it and supplies the menu, the toolbars and
// its own settings.
#pragma once

#include <memory>

#include "display/controls/bitmap_menu.h"
#include "display/framework/dsp_command_line.h"
#include "foundation/ipc/ipc_event.h"
#include "foundation/settings/settings_provider_interface.h"
#include "platform/mfc/menu.h"
#include "platform/ui/doc_view.h"

namespace Zav::display {

// Resources and commands of the frame.
inline constexpr UINT kDspFrameResource = 49003; // menu (one popup) and accelerators
inline constexpr UINT kCmdAlwaysOnTop = 49015;
inline constexpr UINT kCmdMenuAndTitle = 49016;
inline constexpr UINT kCmdRefreshRate = 49017;
inline constexpr UINT kCmdPrintDisplay = 49018;
inline constexpr UINT kCmdTransparency = 49019;

// Timer ids of the refresh timer.
inline constexpr UINT_PTR kRefreshTimerId = 3;
inline constexpr UINT_PTR kStandaloneRefreshTimerId = 15;
// Refresh rates the frame accepts, in Hz.
inline constexpr float kMinRefreshRate = 0.1f;
inline constexpr float kMaxRefreshRate = 10.0f;

// A refresh rate the timer can use: 0 and values that are not finite give
// 1.0, others are limited to kMinRefreshRate ... kMaxRefreshRate.
float UsableRefreshRate(float rate);
// The timer interval of a usable rate: 1000 / rate in single precision,
// truncated to whole milliseconds.
UINT RefreshIntervalMs(float rate);
// The alpha of transparency `percent`: trunc(a * 2.55) as a byte, with
// a = 100 - percent limited to 20 ... 100 (0 % gives 254, 80 % and more 51).
BYTE TransparencyAlpha(int percent);

} // namespace Zav::display

class CDspMainFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CDspMainFrame)

public:
    // Reads the process's command line (ParseDspCommandLine). An empty display
    // name in registry mode shows the standalone message (OK only) and
    // construction goes on; names that cannot be used as a path or key
    // component are logged and the window settings are then neither loaded
    // nor saved.
    CDspMainFrame();
    // The same from a given command line (tests).
    explicit CDspMainFrame(const char* commandLine);
    ~CDspMainFrame() override;

    // Translates with the frame's own accelerators (49003), then returns the
    // base class's answer for the message.
    BOOL PreTranslateMessage(MSG* message) override;
    // Sets the document's title to the display name and, for a command of 0
    // or more, UpdateIcon. It never shows the window: code 1 does.
    void ActivateFrame(int command = -1) override;

    // The frame's menu; the caller attaches it.
    virtual HMENU CreateMainMenu() = 0;
    // After every timer code except 3 (and after every code once the window
    // is gone). Empty.
    virtual void OnTimerHook(UINT_PTR code);
    // Sets the window's small icon (the big one the template gave).
    virtual void UpdateIcon();
    virtual void RefreshToolbars() = 0;
    // The display's own settings, read at code 1 after the window settings
    // and written at close before the bar state.
    virtual void LoadSettings(ISettingsProvider* provider) = 0;
    virtual void SaveSettings(ISettingsProvider* provider) = 0;

    // The timer codes of the worker, see the header of the source.
    afx_msg void OnTimer(UINT_PTR code);
    // Applies m_bMenuAndTitle: the caption style and a fresh menu on, or no
    // caption and no menu; the outer size stays, the client area changes.
    void ShowMenuAndTitle();
    // Inserts the items of the first popup of menu 49003 after the first
    // ID_VIEW_STATUS_BAR item of each popup of `menu` (the frame's menu when
    // null); returns the menu bar's item count (0 without one).
    int InsertDefaultMenuItems(CMenu* menu = nullptr);
    // The registered message "_ZAVMESSAGE_PS": icon, menu and title,
    // toolbars, a rebuilt menu, code 10 posted, colour change. Returns -1.
    afx_msg LRESULT OnSuiteMessage(WPARAM wparam, LPARAM lparam);
    // While menu and title are hidden: posts WM_NCLBUTTONDOWN with HTCAPTION
    // and the screen point of `point` (client coordinates), so the window is
    // dragged as by its title bar.
    void BeginClientDrag(CPoint point);
    // With a document and menu and title hidden: shows them again.
    void RestoreMenuAndTitle();
    // The transparency of m_nTransparencyMode: 1 alpha, 2 colour key, other
    // modes no layered style. Nothing without a window.
    void ApplyTransparency();
    // The OK paths of the refresh-rate and transparency dialogs: store the
    // values; the rate restarts the refresh timer, the transparency is
    // applied and every view gets hint 6.
    void SetRefreshRate(float rate);
    void SetTransparency(int mode, int percent, int s52Color, COLORREF rgbColor);

    // Window settings (dsp_window_settings.cpp). Load runs at code 1: the
    // record (placement, bars, menu and title, top-most, rate), the
    // transparency keys and LoadSettings; without a record the window is
    // shown normally and m_bFirstShow set. Save runs at close.
    void LoadWindowSettings();
    void SaveWindowSettings();
    // Starts (or restarts) the refresh timer with the usable rate.
    void StartRefreshTimer();
    // The folder of the XML settings file: the project's display-settings
    // folder (the active document's project, else the current project),
    // "\" and the settings name.
    CString XmlSettingsFolder();

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSysColorChange();
    afx_msg void OnSetFocus(CWnd* oldFocus);
    afx_msg void OnSysCommand(UINT id, LPARAM lparam);
    afx_msg void OnAlwaysOnTop();
    afx_msg void OnMenuAndTitle();
    afx_msg void OnRefreshRate();
    afx_msg void OnTransparency();
    afx_msg void OnPrintDisplay();
    afx_msg void OnUpdateAlwaysOnTop(CCmdUI* state);
    afx_msg void OnUpdateMenuAndTitle(CCmdUI* state);
    afx_msg void OnUpdateTransparency(CCmdUI* state);
    // Bitmap-menu popups: a popup item (its item id a registered popup
    // handle) is measured by the main menu object, other items as the base
    // does; the mnemonic of a registered popup is FindMenuChar's answer; a
    // registered popup about to open (not the system menu) is synchronised
    // after the base's command-state update.
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);
    afx_msg LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);

    int m_bFirstShow = 0;
    int m_bAlwaysOnTop = 0;
    int m_bMenuAndTitle = 1;
    float m_fRefreshRate = 1.0f;
    float m_fMinRefreshRate = Zav::display::kMinRefreshRate;
    float m_fMaxRefreshRate = Zav::display::kMaxRefreshRate;
    CString m_strDisplayName;
    CString m_strSettingsName;
    int m_bXmlSettings = 0;
    int m_bStandalone = 0;
    UINT_PTR m_nRefreshTimer = 0;
    CIpcEvent* m_pReadDataEvent = nullptr; // owned
    int m_nTransparencyMode = 0;
    int m_nTransparencyPercent = 30;
    int m_nColorKind = 0;
    int m_nS52Color = 1;
    COLORREF m_crTransparencyColor = 0xFFFFFF;
    // Whether the names from the command line may name a settings file or key.
    bool m_bSettingsNamesUsable = false;
    HACCEL m_hFrameAccelerators = nullptr;
    // The owner-drawn main menu the display's CreateMainMenu loads, and the
    // measurer of popup items.
    CBitmapMenu m_mainMenu;

protected:
    // The two support flags of the registry (product 2, area 1) into the
    // active document; a flag not stored leaves the document's value.
    void ReadSupportFlags();
    // Attaches `menu` (or none) and makes it the default menu.
    void AttachMenu(HMENU menu);
    // The S-52 palette of the active document's project settings (0 without).
    int ProjectPalette();

    DECLARE_MESSAGE_MAP()

private:
    void ReadCommandLine(const char* commandLine);
};
