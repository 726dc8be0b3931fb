// CMainFrame: the echo-sounder display's main window. On top of the framework
// frame it holds the status bar (system and correction text, cursor readout),
// the menu of resource 128, the pause/play/record/stop state that decides
// when play clears the samples, and the document's own settings ("Version",
// the "VP_" keys, view colours, colour map and the selected systems).
#pragma once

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

    CMainFrame();
    // A frame reading `commandLine` instead of the process's (tests).
    explicit CMainFrame(const char* commandLine);

    // Menu 128 with the framework frame's 49003 items; null when the menu
    // resource is missing.
    HMENU CreateMainMenu() override;
    // The tool bars come with the command images; nothing to rebuild yet.
    void RefreshToolbars() override {}
    void LoadSettings(ISettingsProvider* provider) override;
    void SaveSettings(ISettingsProvider* provider) override;
    // Kind 0 writes pane 2003, 1 pane 101, 2 pane 102; other kinds nothing.
    void SetStatusText(const CString& text, int kind);

    // The codes 20 to 23, then the framework frame's handling.
    afx_msg void OnTimer(UINT_PTR code);
    // Pause, play, record and stop as the codes 20 to 23 give them, on the
    // document `doc` (play may clear its samples). Without a window too.
    void HandleSurveyCode(UINT_PTR code, CMarivaneDoc* doc);
    afx_msg int OnCreate(LPCREATESTRUCT create);

    CStatusBar m_wndStatusBar;
    int m_nToolbarSizeClass = 1;
    int m_bPaused = 0;
    int m_bRecording = 0;
    // The document whose settings are loaded and saved; the active document
    // when null (tests set it for a frame without a window).
    CMarivaneDoc* m_pSettingsDoc = nullptr;

protected:
    CMarivaneDoc* SettingsDocument();
    DECLARE_MESSAGE_MAP()
};
