// The echo-sounder main frame: status bar, menu, survey-state codes and the
// document's settings in the framework's settings store. Settings of any age
// are read: versions 1000 to 1002 hold the view properties in one 44-byte
// value, 1003 in single keys.
#include "display/app/marivane/main_frame.h"

#include <cstring>

#include "display/app/marivane/marivane_doc.h"
#include "display/framework/dsp_locks.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_worker_thread.h"
#include "foundation/files/file_checks.h"
#include "platform/mfc/menu.h"

using Zav::display::DocumentLockGuard;
using Zav::display::Waits;

IMPLEMENT_DYNCREATE(CMainFrame, CDspMainFrame)

BEGIN_MESSAGE_MAP(CMainFrame, CDspMainFrame)
ON_WM_CREATE()
ON_WM_TIMER()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::CMainFrame(const char* commandLine) : CDspMainFrame(commandLine) {}

int CMainFrame::OnCreate(LPCREATESTRUCT create)
{
    if (CDspMainFrame::OnCreate(create) == -1) {
        return -1;
    }
    static const UINT kIndicators[] = {kIndicatorSystem, kIndicatorDepth, kIndicatorPosition, ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 4)) {
        return -1;
    }
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    m_wndStatusBar.GetPaneInfo(0, id, style, width);
    m_wndStatusBar.SetPaneInfo(0, id, SBPS_NORMAL, width);
    m_wndStatusBar.GetPaneInfo(3, id, style, width);
    m_wndStatusBar.SetPaneInfo(3, id, SBPS_NOBORDERS, width);
    return 0;
}

HMENU CMainFrame::CreateMainMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(kMenuResource)) {
        return nullptr;
    }
    InsertDefaultMenuItems(&menu);
    return menu.Detach();
}

void CMainFrame::SetStatusText(const CString& text, int kind)
{
    static const UINT kPanes[] = {kIndicatorSystem, kIndicatorDepth, kIndicatorPosition};
    if (kind < 0 || kind > 2 || m_wndStatusBar.GetSafeHwnd() == nullptr) {
        return;
    }
    const int index = m_wndStatusBar.CommandToIndex(kPanes[kind]);
    if (index >= 0) {
        m_wndStatusBar.SetPaneText(index, text, TRUE);
    }
}

CMarivaneDoc* CMainFrame::SettingsDocument()
{
    if (m_pSettingsDoc != nullptr) {
        return m_pSettingsDoc;
    }
    return dynamic_cast<CMarivaneDoc*>(GetActiveDocument());
}

void CMainFrame::HandleSurveyCode(UINT_PTR code, CMarivaneDoc* doc)
{
    switch (code) {
    case DSP_APP_PAUSE:
        if (!m_bRecording) {
            m_bPaused = 1;
        }
        break;
    case DSP_APP_PLAY:
        if (m_bPaused) {
            m_bPaused = 0;
        } else if (doc != nullptr) {
            doc->ClearAllSamples();
        }
        break;
    case DSP_APP_RECORD:
        m_bRecording = 1;
        break;
    case DSP_APP_STOP:
        m_bRecording = 0;
        break;
    default:
        break;
    }
}

void CMainFrame::OnTimer(UINT_PTR code)
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        HandleSurveyCode(code, SettingsDocument());
    }
    CDspMainFrame::OnTimer(code);
}

void CMainFrame::LoadSettings(ISettingsProvider* provider)
{
    CMarivaneDoc* doc = SettingsDocument();
    if (provider == nullptr || doc == nullptr) {
        return;
    }
    ViewProperties& vp = doc->m_ViewProperties;
    DWORD version = 0;
    const bool valid = provider->ReadDword("Version", version) && version != 0;
    if (valid) {
        if (version >= 1000 && version <= 1002) {
            // The buffer starts from the current values, so a value that
            // cannot be read keeps them.
            std::int32_t blob[11] = {vp.VP_Mode,       vp.VP_AutoRange,  vp.VP_Grid,     vp.VP_Lines,
                                     vp.VP_Annotation, vp.VP_RainbowColor, vp.VP_Range,  vp.VP_StartDepth,
                                     vp.VP_Timespan,   vp.VP_Plotwidth,  vp.VP_BigDots};
            static_assert(sizeof blob == kViewPropertiesBlobSize, "the stored view properties are 44 bytes");
            if (provider->ReadBinary("View Properties", reinterpret_cast<BYTE*>(blob), sizeof blob)) {
                vp.VP_Mode = blob[0];
                vp.VP_AutoRange = blob[1];
                vp.VP_Grid = blob[2];
                vp.VP_Lines = blob[3];
                vp.VP_Annotation = blob[4];
                vp.VP_RainbowColor = blob[5];
                vp.VP_StartDepth = blob[7];
                // 1000 and 1001 stored the end depth in the range's place.
                vp.VP_Range = version <= 1001 ? static_cast<int>(static_cast<long long>(blob[6]) - blob[7]) : blob[6];
                vp.VP_Timespan = blob[8];
                vp.VP_Plotwidth = blob[9];
                vp.VP_BigDots = blob[10];
            }
        } else if (version == kSettingsVersion) {
            provider->ReadInt("VP_Mode", vp.VP_Mode);
            provider->ReadInt("VP_AutoRange", vp.VP_AutoRange);
            provider->ReadInt("VP_Grid", vp.VP_Grid);
            provider->ReadInt("VP_Lines", vp.VP_Lines);
            provider->ReadInt("VP_Annotation", vp.VP_Annotation);
            provider->ReadInt("VP_RainbowColor", vp.VP_RainbowColor);
            provider->ReadInt("VP_Range", vp.VP_Range);
            provider->ReadInt("VP_StartDepth", vp.VP_StartDepth);
            UINT timespan = static_cast<UINT>(vp.VP_Timespan);
            if (provider->ReadUint("VP_Timespan", timespan)) {
                vp.VP_Timespan = static_cast<int>(timespan);
            }
            UINT plotwidth = static_cast<UINT>(vp.VP_Plotwidth);
            if (provider->ReadUint("VP_Plotwidth", plotwidth)) {
                vp.VP_Plotwidth = static_cast<int>(plotwidth);
            }
            provider->ReadInt("VP_BigDots", vp.VP_BigDots);
            provider->ReadInt("VP_Correction", vp.VP_Correction);
            provider->ReadInt("VP_Unit", vp.VP_Unit);
        }
        std::int32_t colours[4] = {vp.colors[0], vp.colors[1], vp.colors[2], vp.colors[3]};
        static_assert(sizeof colours == kViewColorsBlobSize, "the stored view colours are 16 bytes");
        if (provider->ReadBinary("View Colors", reinterpret_cast<BYTE*>(colours), sizeof colours)) {
            std::copy(colours, colours + 4, vp.colors);
        }
    }

    CString path = doc->m_strColorMapPath;
    provider->ReadString("Colormap FilePath", path);
    if (path.IsEmpty() || !FileExists(path)) {
        path = doc->m_ProjectSettings.GetEntryPath(0, 0, false);
        if (path.IsEmpty() || !FileExists(path)) {
            path = CMarivaneDoc::DefaultColourMapPath();
        }
    }
    if (FileExists(path)) {
        doc->m_strColorMapPath = path;
        if (doc->m_ColorScale.Load(path)) {
            doc->RescaleColourScale();
        }
    } else {
        doc->m_strColorMapPath.Empty();
        vp.VP_RainbowColor = 0;
    }

    DocumentLockGuard lock(doc->m_pLock, Waits().documentLockMs);
    if (!lock.Held()) {
        return;
    }
    doc->m_SelectedSystems.LoadSettings(*provider, static_cast<int>(version));
    doc->m_SelectedSystems.UpdateFromDefinitions(doc->m_SysDefList, doc->m_ObsDefList, doc->m_HdrList,
                                                 doc->m_NodeDefList);
    if (m_hWnd != nullptr) {
        provider->ReadBarState(this, CString());
    }
}

void CMainFrame::SaveSettings(ISettingsProvider* provider)
{
    CMarivaneDoc* doc = SettingsDocument();
    if (provider == nullptr || doc == nullptr) {
        return;
    }
    const ViewProperties& vp = doc->m_ViewProperties;
    provider->WriteDword("Version", kSettingsVersion);
    provider->WriteInt("VP_Mode", vp.VP_Mode);
    provider->WriteInt("VP_AutoRange", vp.VP_AutoRange);
    provider->WriteInt("VP_Grid", vp.VP_Grid);
    provider->WriteInt("VP_Lines", vp.VP_Lines);
    provider->WriteInt("VP_Annotation", vp.VP_Annotation);
    provider->WriteInt("VP_RainbowColor", vp.VP_RainbowColor);
    provider->WriteInt("VP_Range", vp.VP_Range);
    provider->WriteInt("VP_StartDepth", vp.VP_StartDepth);
    provider->WriteUint("VP_Timespan", static_cast<UINT>(vp.VP_Timespan));
    provider->WriteUint("VP_Plotwidth", static_cast<UINT>(vp.VP_Plotwidth));
    provider->WriteInt("VP_BigDots", vp.VP_BigDots);
    provider->WriteInt("VP_Correction", vp.VP_Correction);
    provider->WriteInt("VP_Unit", vp.VP_Unit);
    const std::int32_t colours[4] = {vp.colors[0], vp.colors[1], vp.colors[2], vp.colors[3]};
    provider->WriteBinary("View Colors", reinterpret_cast<const BYTE*>(colours), sizeof colours);
    provider->WriteString("Colormap FilePath", doc->m_strColorMapPath);

    DocumentLockGuard lock(doc->m_pLock, Waits().documentLockMs);
    if (lock.Held()) {
        doc->m_SelectedSystems.SaveSettings(*provider);
    }
}
