// The echo-sounder main frame: status bar, menu, survey-state codes and the
// document's settings in the framework's settings store. Settings of any age
// are read: versions 1000 to 1002 hold the view properties in one 44-byte
// value, 1003 in single keys.
#include "display/app/marivane/main_frame.h"

#include <cstring>
#include <string>

#include "display/app/marivane/colour_map_notice.h"
#include "display/app/marivane/command_set.h"
#include "display/app/marivane/marivane_doc.h"
#include "display/controls/toolbar_definition_zav_resource.h"
#include "display/framework/dsp_locks.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_worker_thread.h"
#include "foundation/files/program_info.h"
#include "foundation/settings/project_settings.h"
#include "foundation/settings/settings_provider.h"
#include "platform/gdi/icons.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/menu.h"
#include "platform/suite/zav_resource_bitmaps.h"
#include "platform/ui/app.h"

using Zav::display::DocumentLockGuard;
using Zav::display::Waits;

// Builds the window's bars and moves the document's settings to and from the store. OnCreate makes
// the status bar, the tool bars and the icon; a later size change or refresh stores the bar
// layout, deletes the bars and builds them again. LoadSettings fills the document in order: view
// properties, colour map, then the selected systems under the document lock; SaveSettings writes
// them in the current format. OnTimer passes survey codes on, and the flags they set decide
// whether play empties the samples.
IMPLEMENT_DYNCREATE(CMainFrame, CDspMainFrame)

BEGIN_MESSAGE_MAP(CMainFrame, CDspMainFrame)
ON_WM_CREATE()
ON_WM_TIMER()
ON_COMMAND_RANGE(CMainFrame::kCmdToolbarSmall, CMainFrame::kCmdToolbarExtraLarge, OnToolbarSize)
ON_UPDATE_COMMAND_UI(CMainFrame::kCmdToolbarSmall, OnUpdateToolbarSize)
ON_UPDATE_COMMAND_UI(CMainFrame::kCmdToolbarSmall + 1, OnUpdateToolbarSize)
ON_UPDATE_COMMAND_UI(CMainFrame::kCmdToolbarSmall + 2, OnUpdateToolbarSize)
ON_UPDATE_COMMAND_UI(CMainFrame::kCmdToolbarExtraLarge, OnUpdateToolbarSize)
END_MESSAGE_MAP()

namespace {

// Has to equal CCommandSet::kMainToolbar, since CreateToolbars finds the main bar by this id.
constexpr UINT kToolbarDefinition = 128;

// The settings provider of the tool-bar size (product 2, area 2); null when
// the command line names a place it refuses.
std::unique_ptr<CSettingsProvider> OpenToolbarSettings()
{
    try {
        return std::make_unique<CSettingsProvider>(2, 2);
    } catch (CException* error) {
        // MFC exceptions are caught by pointer and freed with Delete. Callers take the null as no
        // store: the size class stays and no bar state is read or written.
        error->Delete();
        return nullptr;
    }
}

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::CMainFrame(const char* commandLine) : CDspMainFrame(commandLine) {}

CMainFrame::~CMainFrame()
{
    DeleteToolbars();
}

void CMainFrame::DeleteToolbars()
{
    for (Zav::UI::Customizable::CDynamicToolBar* bar : m_toolbars) {
        // A bar can be without a window, when its creation failed or the window has already been
        // destroyed; the object still has to be deleted.
        if (bar->m_hWnd != nullptr) {
            bar->DestroyWindow();
        }
        delete bar;
    }
    m_toolbars.clear();
    // Points at one of the bars just deleted. CreateToolbars also relies on the null, as it takes
    // a main bar only while none is set.
    m_pMainToolbar = nullptr;
}

int CMainFrame::ToolbarPaletteFor(int colourScheme)
{
    switch (colourScheme) {
    case 0:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return 0;
    }
}

// The value is unsigned, so a stored -1 arrives as 4294967295 and gives 1.
int CMainFrame::UsableToolbarSize(UINT stored)
{
    // Settings of any age must not give a size no menu item shows as checked.
    return stored <= 3 ? static_cast<int>(stored) : 1;
}

int CMainFrame::ToolbarPalette()
{
    // Made anew on each call. The scheme needs no range check here, because ToolbarPaletteFor
    // turns unknown ones into 0.
    CProjectSettings project(false, 1);
    return ToolbarPaletteFor(project.GetRecord().ColourPalette);
}

bool CMainFrame::CreateToolbars(bool skipBarState)
{
    std::unique_ptr<CSettingsProvider> provider = OpenToolbarSettings();
    if (provider != nullptr) {
        if (ISettingsProvider* settings = provider->GetSettings(kToolbarSection)) {
            UINT stored = 0;
            if (settings->ReadUint(kToolbarSizeKey, stored)) {
                // Set only after a successful read, so without a stored value the size chosen by
                // SetToolbarSize stays in force.
                m_nToolbarSizeClass = UsableToolbarSize(stored);
            }
        }
    }
    // The definition is given a pointer to the command set, so the set is declared first and
    // destroyed last.
    CCommandSet commands;
    CToolbarDefinitionZavResource definition(&commands, GetCommandLineArguments());
    commands.DefineToolbars(&definition);
    const int palette = ToolbarPalette();
    // The old bars go before BuildToolbars is handed the same list, and the main bar pointer is
    // null again for the search below.
    DeleteToolbars();
    definition.BuildToolbars(this, m_nToolbarSizeClass, m_toolbars, palette);
    ++m_nToolbarBuilds;
    for (Zav::UI::Customizable::CDynamicToolBar* bar : m_toolbars) {
        if (bar->m_hWnd == nullptr) {
            continue;
        }
        bar->ShowWindow(SW_SHOW);
        // The id is compared before it is replaced below; the first bar with id 128 becomes the
        // main one, and any later one keeps its id.
        if (bar->GetDlgCtrlID() == static_cast<int>(kToolbarDefinition) && m_pMainToolbar == nullptr) {
            m_pMainToolbar = bar;
            // MFC's View > Toolbar shows and hides the bar of this id.
            ::SetWindowLongA(bar->m_hWnd, GWL_ID, static_cast<LONG>(AFX_IDW_TOOLBAR));
        }
    }
    // Also reached when bar 128 exists but has no window, because the loop skips such bars.
    // OnCreate then fails the window.
    if (m_pMainToolbar == nullptr) {
        return false;
    }
    m_pMainToolbar->SetBarStyle(m_pMainToolbar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    m_pMainToolbar->EnableDocking(CBRS_ALIGN_ANY);
    // MFC needs docking enabled on both the bar and the frame before DockControlBar.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(m_pMainToolbar);
    // Comes after the default docking, so the stored layout has the last word. OnCreate skips it
    // because LoadSettings reads the bar state later; a rebuild needs it here for its new bars.
    if (!skipBarState && provider != nullptr) {
        if (ISettingsProvider* base = provider->GetSettings(CString())) {
            base->ReadBarState(this, CString());
        }
    }
    return true;
}

bool CMainFrame::SetToolbarSize(int sizeClass)
{
    m_nToolbarSizeClass = sizeClass;
    // The layout is written while the old bars still exist. The size is written too, because
    // CreateToolbars reads it back and an older stored value would replace the new one. This
    // provider is gone before CreateToolbars opens its own.
    if (std::unique_ptr<CSettingsProvider> provider = OpenToolbarSettings()) {
        if (ISettingsProvider* base = provider->GetSettings(CString())) {
            base->WriteBarState(this, CString());
        }
        if (ISettingsProvider* settings = provider->GetSettings(kToolbarSection)) {
            settings->WriteUint(kToolbarSizeKey, static_cast<UINT>(sizeClass));
        }
    }
    DeleteToolbars();
    return CreateToolbars(false);
}

void CMainFrame::RefreshToolbars()
{
    // The same size still means a full rebuild, which fetches the palette of the project's colour
    // scheme again and carries the layout over through the store.
    SetToolbarSize(m_nToolbarSizeClass);
}

void CMainFrame::OnToolbarSize(UINT id)
{
    // The four ids are consecutive and in the order of the size classes: 32788 - 32786 gives 2.
    // The message map admits only this range, so the subtraction cannot wrap.
    SetToolbarSize(static_cast<int>(id - kCmdToolbarSmall));
}

void CMainFrame::OnUpdateToolbarSize(CCmdUI* state)
{
    state->SetCheck(static_cast<int>(state->m_nID - kCmdToolbarSmall) == m_nToolbarSizeClass ? 1 : 0);
}

void CMainFrame::UpdateIcon()
{
    if (m_hWnd == nullptr) {
        return;
    }
    // Has to be fetched before WM_SETICON, which replaces it.
    const auto previous = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_SMALL, 0));
    const HICON icon = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(kIconResource));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    // The small icon may be the big one the template gave; that one stays.
    const auto big = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_BIG, 0));
    // LoadIconA returns the same shared handle for a resource already loaded, so on a second call
    // the previous icon can be the one just set and must not be freed.
    if (previous != icon && previous != big) {
        CZavResourceBitmaps::DeleteIcon(previous);
    }
}

int CMainFrame::OnCreate(LPCREATESTRUCT create)
{
    // The framework's part comes first, and -1 from any step makes the creation of the window
    // fail.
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
    // Each pane's id and width are read and put back unchanged; only the style differs. MFC makes
    // the first pane stretch without a border, which SBPS_NORMAL undoes.
    m_wndStatusBar.GetPaneInfo(0, id, style, width);
    m_wndStatusBar.SetPaneInfo(0, id, SBPS_NORMAL, width);
    m_wndStatusBar.GetPaneInfo(3, id, style, width);
    m_wndStatusBar.SetPaneInfo(3, id, SBPS_NOBORDERS, width);
    // True leaves the stored bar state to LoadSettings.
    if (!CreateToolbars(true)) {
        return -1;
    }
    UpdateIcon();
    // Standard colours: the transparency key is an RGB value.
    m_nColorKind = 1;
    return 0;
}

HMENU CMainFrame::CreateMainMenu()
{
    CCommandSet commands;
    CToolbarDefinitionZavResource definition(&commands, GetCommandLineArguments());
    commands.DefineToolbars(&definition);
    std::vector<UINT> ids;
    commands.CollectCommandIds(ids);
    std::vector<int> images;
    // Filled from ids, so images belong to the commands in the same order; the same ids then tie
    // the image list to the menu items.
    commands.GetImageIds(ids, images);
    CImageList* list = definition.CreateImageList(ids, images, 0, ToolbarPalette(), 0);
    // The item records of an earlier call are still in m_mainMenu, as Detach gives away only the
    // handle, so they are cleared before loading.
    m_mainMenu.Destroy();
    if (!m_mainMenu.LoadMenuResource(kMenuResource)) {
        // The image list is released on this path as well as after the images are attached.
        definition.ReleaseImageList(list);
        return nullptr;
    }
    AttachToolbarImagesToMenu(&m_mainMenu, ids, list);
    definition.ReleaseImageList(list);
    InsertDefaultMenuItems(&m_mainMenu);
    return m_mainMenu.Detach();
}

void CMainFrame::SetStatusText(const CString& text, int kind)
{
    static const UINT kPanes[] = {kIndicatorSystem, kIndicatorDepth, kIndicatorPosition};
    // The kind is checked before it indexes kPanes; without a status bar window the text is
    // dropped.
    if (kind < 0 || kind > 2 || m_wndStatusBar.GetSafeHwnd() == nullptr) {
        return;
    }
    const int index = m_wndStatusBar.CommandToIndex(kPanes[kind]);
    // CommandToIndex gives -1 for a pane that is not on the bar.
    if (index >= 0) {
        m_wndStatusBar.SetPaneText(index, text, TRUE);
    }
}

CMarivaneDoc* CMainFrame::SettingsDocument()
{
    if (m_pSettingsDoc != nullptr) {
        return m_pSettingsDoc;
    }
    // Null when no document is active or it is of another class; the callers check for it.
    return dynamic_cast<CMarivaneDoc*>(GetActiveDocument());
}

void CMainFrame::HandleSurveyCode(UINT_PTR code, CMarivaneDoc* doc)
{
    switch (code) {
    case DSP_APP_PAUSE:
        // A pause while recording is ignored, so the next play counts as a fresh start and clears
        // the samples.
        if (!m_bRecording) {
            m_bPaused = 1;
        }
        break;
    case DSP_APP_PLAY:
        // Play after a pause resumes and keeps the samples; play without one starts afresh.
        // Recording does not reset the pause: pause, record, play still keeps them, and a second
        // play clears them.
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
        // Code 10 also goes on to HandleSurveyCode, which ignores it.
        if (code == kCodeRefreshToolbars) {
            RefreshToolbars();
        }
        HandleSurveyCode(code, SettingsDocument());
    }
    // The framework gets every code, including those handled above and those arriving without a
    // window.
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
    // Without a version the view properties and colours keep their current values, but the colour
    // map and the selected systems are still read.
    const bool valid = provider->ReadDword("Version", version) && version != 0;
    if (valid) {
        // A version outside 1000 to 1003 matches neither branch: its view properties are left
        // alone, while its colours are still read below.
        if (version >= 1000 && version <= 1002) {
            // The buffer starts from the current values, so a value that
            // cannot be read keeps them.
            std::int32_t blob[11] = {vp.VP_Mode,       vp.VP_AutoRange,  vp.VP_Grid,     vp.VP_Lines,
                                     vp.VP_Annotation, vp.VP_RainbowColor, vp.VP_Range,  vp.VP_StartDepth,
                                     vp.VP_Timespan,   vp.VP_Plotwidth,  vp.VP_BigDots};
            static_assert(sizeof blob == kViewPropertiesBlobSize, "the stored view properties are 44 bytes");
            // The block is taken as a whole or not at all. It has no place for VP_Correction and
            // VP_Unit, which keep their values.
            if (provider->ReadBinary("View Properties", reinterpret_cast<BYTE*>(blob), sizeof blob)) {
                vp.VP_Mode = blob[0];
                vp.VP_AutoRange = blob[1];
                vp.VP_Grid = blob[2];
                vp.VP_Lines = blob[3];
                vp.VP_Annotation = blob[4];
                vp.VP_RainbowColor = blob[5];
                // The start depth is also needed for the range: start 10 and end 60 from version
                // 1001 give 50, while version 1002 holds the range itself. The subtraction is done
                // in long long so that extreme stored values cannot overflow an int.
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
            // The store holds this value unsigned and the document signed, so it passes through a
            // temporary that is copied back only after a successful read; the plot width goes the
            // same way.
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
        // Read into a copy first, so a failed read cannot leave the document with a mix of old and
        // new colours.
        std::int32_t colours[4] = {vp.colors[0], vp.colors[1], vp.colors[2], vp.colors[3]};
        static_assert(sizeof colours == kViewColorsBlobSize, "the stored view colours are 16 bytes");
        if (provider->ReadBinary("View Colors", reinterpret_cast<BYTE*>(colours), sizeof colours)) {
            std::copy(colours, colours + 4, vp.colors);
        }
    }

    // Paths stay as they were stored: as the system names them, or in the
    // backslash form of older settings; the colour scale opens either. A
    // stored path with no file behind it is the user's choice all the same
    // (a disk not mounted, a folder renamed): it stays the document's path,
    // so the settings keep it, and is said once, as is a stored file that
    // does not load. The colour scale then shows the project's or the
    // program's map when one is there; a file that is there but is no colour
    // map leaves the scale as it was.
    CString path = doc->m_strColorMapPath;
    const bool read = provider->ReadString("Colormap FilePath", path) != FALSE;
    // Kept apart from path, which may move on to a fallback below, so the user's own choice can
    // still be put into the document and saved.
    const CString stored = path;
    const bool pathStored = read && !stored.IsEmpty();
    if (pathStored && !CColorScale::FileAt(stored)) {
        SayColourMapNotLoaded(stored, WhyNoColourMapAt(stored));
    }
    if (!CColorScale::FileAt(path)) {
        // Also tried when nothing was stored and the document's current path has no file.
        path = doc->m_ProjectSettings.GetEntryPath(0, 0, false);
        if (!CColorScale::FileAt(path)) {
            path = CMarivaneDoc::DefaultColourMapPath();
        }
    }
    if (CColorScale::FileAt(path)) {
        // The path kept and the file loaded can differ: with a stored map missing and the
        // project's present, the scale shows the project's map while the stored path stays for the
        // next save.
        doc->m_strColorMapPath = pathStored ? stored : path;
        // A file that is no colour map leaves the scale as it was.
        std::string why;
        if (doc->m_ColorScale.LoadOrKeep(path, &why)) {
            doc->RescaleColourScale();
        } else if (pathStored && path == stored) {
            // Only a failure of the stored file itself is reported here; a fallback that does not
            // load is not blamed on the stored path.
            SayColourMapNotLoaded(stored, why);
        }
    } else if (pathStored) {
        doc->m_strColorMapPath = stored;
    } else {
        // Nothing was stored and no map was found anywhere, so the rainbow colours are switched
        // off too. With a stored path, VP_RainbowColor stays as it is.
        doc->m_strColorMapPath.Empty();
        vp.VP_RainbowColor = 0;
    }

    // Guards the selected systems and the definition lists. If the lock is not had in time, the
    // properties and colour map set above stay, but neither the systems nor the bar state are
    // read.
    DocumentLockGuard lock(doc->m_pLock, Waits().documentLockMs);
    if (!lock.Held()) {
        return;
    }
    doc->m_SelectedSystems.LoadSettings(*provider, static_cast<int>(version));
    // Runs after the selection is loaded, so that the loaded entries are the ones brought in line
    // with the document's definitions.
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
    // Settings read in an older format are saved as 1003, so the next load takes the single keys
    // and no longer looks at the 44-byte block.
    provider->WriteDword("Version", kSettingsVersion);
    provider->WriteInt("VP_Mode", vp.VP_Mode);
    provider->WriteInt("VP_AutoRange", vp.VP_AutoRange);
    provider->WriteInt("VP_Grid", vp.VP_Grid);
    provider->WriteInt("VP_Lines", vp.VP_Lines);
    provider->WriteInt("VP_Annotation", vp.VP_Annotation);
    provider->WriteInt("VP_RainbowColor", vp.VP_RainbowColor);
    provider->WriteInt("VP_Range", vp.VP_Range);
    provider->WriteInt("VP_StartDepth", vp.VP_StartDepth);
    // LoadSettings casts back to int, so even a negative value survives the round trip.
    provider->WriteUint("VP_Timespan", static_cast<UINT>(vp.VP_Timespan));
    provider->WriteUint("VP_Plotwidth", static_cast<UINT>(vp.VP_Plotwidth));
    provider->WriteInt("VP_BigDots", vp.VP_BigDots);
    provider->WriteInt("VP_Correction", vp.VP_Correction);
    provider->WriteInt("VP_Unit", vp.VP_Unit);
    // Copied to 32-bit integers so that the value has the 16 bytes LoadSettings asks for.
    const std::int32_t colours[4] = {vp.colors[0], vp.colors[1], vp.colors[2], vp.colors[3]};
    provider->WriteBinary("View Colors", reinterpret_cast<const BYTE*>(colours), sizeof colours);
    provider->WriteString("Colormap FilePath", doc->m_strColorMapPath);

    // Taken only for the selected systems; if it is not had in time, everything above is already
    // written and the stored selection is left untouched.
    DocumentLockGuard lock(doc->m_pLock, Waits().documentLockMs);
    if (lock.Held()) {
        doc->m_SelectedSystems.SaveSettings(*provider);
    }
}
