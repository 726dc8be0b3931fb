// CMainFrame: the echo-sounder display's main window. On top of the framework
// frame it holds the status bar (system and correction text, cursor readout),
// the tool bars of the command set in four sizes, the owner-drawn menu of
// resource 128 with the command images, the frame icon, the
// pause/play/record/stop state that decides
// when play clears the samples, and the document's own settings ("Version",
// the "VP_" keys, view colours, colour map and the selected systems).
#pragma once

#include <vector>

#include "display/controls/dynamic_toolbar.h"
#include "display/framework/dsp_main_frame.h"
#include "platform/ui/status_bar.h"

class CMarivaneDoc;

class CMainFrame : public CDspMainFrame {
    DECLARE_DYNCREATE(CMainFrame)

public:
    static constexpr UINT kMenuResource = 128;
    static constexpr UINT kIndicatorSystem = 2003;
    static constexpr UINT kIndicatorDepth = 101;
    static constexpr UINT kIndicatorPosition = 102;
    static constexpr DWORD kSettingsVersion = 1003;
    static constexpr UINT kViewPropertiesBlobSize = 44;
    static constexpr UINT kViewColorsBlobSize = 16;

    static constexpr UINT kIconResource = 128;
    static constexpr UINT kCmdToolbarSmall = 32786;
    static constexpr UINT kCmdToolbarExtraLarge = 32789;
    static constexpr UINT_PTR kCodeRefreshToolbars = 10;
    // Where the tool-bar size is kept (product 2, area 2 of the settings provider).
    static constexpr const char* kToolbarSection = "Toolbar settings";
    static constexpr const char* kToolbarSizeKey = "Toolbar Size";

    CMainFrame();
    // A frame reading `commandLine` instead of the process's (tests).
    explicit CMainFrame(const char* commandLine);
    // Deletes the tool bars.
    ~CMainFrame() override;

    // Menu 128 as a bitmap menu with the command images and the framework
    // frame's 49003 items, detached from m_mainMenu (which keeps the item
    // records); null when the menu resource is missing.
    HMENU CreateMainMenu() override;
    // SetToolbarSize with the current size class.
    void RefreshToolbars() override;
    // Loads icon 128 as the small icon and frees the one it replaces.
    void UpdateIcon() override;
    // Reads the size class ("Toolbar Size"; a stored value outside 0 to 3
    // counts as 1), builds the tool bars of the command set, shows them, docks
    // the one of definition 128 as AFX_IDW_TOOLBAR and, unless
    // `skipBarState`, restores the stored bar state. False when no tool bar
    // 128 came out.
    bool CreateToolbars(bool skipBarState);
    // Stores the bar state and `sizeClass`, deletes the bars and builds them again.
    bool SetToolbarSize(int sizeClass);
    // The image palette mode of the project's colour scheme: 0 -> 2, 2 -> 1, 3 -> 3, else 0.
    static int ToolbarPaletteFor(int colourScheme);
    // A stored tool-bar size as a size class: 0 to 3 as they are, else 1.
    static int UsableToolbarSize(UINT stored);
    afx_msg void OnToolbarSize(UINT id);
    afx_msg void OnUpdateToolbarSize(CCmdUI* state);
    void LoadSettings(ISettingsProvider* provider) override;
    void SaveSettings(ISettingsProvider* provider) override;
    // Kind 0 writes pane 2003, 1 pane 101, 2 pane 102; other kinds nothing.
    void SetStatusText(const CString& text, int kind);

    // Code 10 rebuilds the tool bars; the codes 20 to 23; then the framework
    // frame's handling.
    afx_msg void OnTimer(UINT_PTR code);
    // Pause, play, record and stop as the codes 20 to 23 give them, on the
    // document `doc` (play may clear its samples). Without a window too.
    void HandleSurveyCode(UINT_PTR code, CMarivaneDoc* doc);
    afx_msg int OnCreate(LPCREATESTRUCT create);

    CStatusBar m_wndStatusBar;
    std::vector<Zav::UI::Customizable::CDynamicToolBar*> m_toolbars; // owned
    Zav::UI::Customizable::CDynamicToolBar* m_pMainToolbar = nullptr;
    // How often the tool bars were built: a rebuilt bar may get the freed
    // one's address, so tests tell a rebuild by this count.
    int m_nToolbarBuilds = 0;
    int m_nToolbarSizeClass = 1;
    int m_bPaused = 0;
    int m_bRecording = 0;
    // The document whose settings are loaded and saved; the active document
    // when null (tests set it for a frame without a window).
    CMarivaneDoc* m_pSettingsDoc = nullptr;

protected:
    CMarivaneDoc* SettingsDocument();
    // The tool bars' image palette mode from the project settings.
    static int ToolbarPalette();
    void DeleteToolbars();
    DECLARE_MESSAGE_MAP()
};
