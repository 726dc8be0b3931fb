// The system properties dialog: the list of systems, the enabling rules of
// the selected system's controls, the focus that can only move, the one
// system that shows its water column, the beam and water-column dialogs, and
// the colour-map file chosen in a file dialog.
#include "display/app/dia_system_properties.h"

#include "display/app/dia_select_beam.h"
#include "display/app/dia_wcd_settings.h"
#include "display/controls/dialog_helpers.h"
#include "foundation/settings/project_settings.h"
#include "platform/mfc/data_exchange.h"
#include "platform/mfc/file_dialog.h"
#include "platform/win32/path_mapping.h"

// Edits the entries of *m_pSystems in place: the handlers write a change into the selected entry
// at once, without waiting for OK. The list lines carry pointers to those entries, and
// SelectedEntry turns the current line back into one. The check box members only mirror the
// selected entry, while the colour mode and the colour-map path belong to the dialog as a whole.
// Handlers first read the controls with UpdateData(TRUE) where they need them, then change the
// entry, and UpdateSystemControls brings the controls back in line with it.
BEGIN_MESSAGE_MAP(CDiaSystemProperties, CDialog)
ON_LBN_SELCHANGE(IDC_SP_SYSTEMS, OnSelectionChanged)
ON_LBN_DBLCLK(IDC_SP_SYSTEMS, OnDoubleClick)
ON_BN_CLICKED(IDC_SP_SHOW_DEPTH, OnShowDepth)
ON_BN_CLICKED(IDC_SP_SELECT_BEAM, OnSelectBeam)
ON_BN_CLICKED(IDC_SP_WCD_SETTINGS, OnWcdSettings)
ON_BN_CLICKED(IDC_SP_FOCUS, OnFocus)
ON_BN_CLICKED(IDC_SP_SHOW_WCD, OnShowWcd)
ON_BN_CLICKED(IDC_SP_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_SP_MONOCHROME, OnColorMode)
ON_BN_CLICKED(IDC_SP_COLOR_PALETTE, OnColorMode)
ON_CBN_SELCHANGE(IDC_SP_COLOR, OnColorChanged)
END_MESSAGE_MAP()

namespace {

// Where the file name of the colour-map path begins (0: no folder part).
int FileNameStart(const CString& path)
{
    return static_cast<int>(Zav::platform::FileNameStart(path.GetString()));
}

} // namespace

CDiaSystemProperties::CDiaSystemProperties(IPreviewRendering* preview, CWnd* parent)
    : CDialog(IDD_SYSTEM_PROPERTIES, parent != nullptr ? parent : AfxGetMainWnd()), m_pPreview(preview)
{
}

void CDiaSystemProperties::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SP_COLORMAP_FILE, m_stColorMapFile);
    DDX_Control(dx, IDC_SP_COLORMAP_LABEL, m_stColorMapLabel);
    DDX_Control(dx, IDC_SP_COLOR_LABEL, m_stColorLabel);
    DDX_Control(dx, IDC_SP_BROWSE, m_btnBrowse);
    DDX_Control(dx, IDC_SP_SHOW_DEPTH, m_chkShowDepth);
    DDX_Control(dx, IDC_SP_WCD_SETTINGS, m_btnWcdSettings);
    DDX_Control(dx, IDC_SP_SHOW_WCD, m_chkShowWcd);
    DDX_Control(dx, IDC_SP_FOCUS, m_chkFocus);
    DDX_Control(dx, IDC_SP_SELECT_BEAM, m_btnSelectBeam);
    DDX_Control(dx, IDC_SP_SYSTEMS, m_lstSystems);
    DDX_Control(dx, IDC_SP_COLOR, m_cmbColor);
    DDX_Check(dx, IDC_SP_SHOW_DEPTH, m_bShowDepth);
    DDX_Check(dx, IDC_SP_SHOW_WCD, m_bShowWcd);
    DDX_Check(dx, IDC_SP_FOCUS, m_bFocus);
    DDX_Text(dx, IDC_SP_COLORMAP_FILE, m_strColorMapFile);
    // The radio index is 0 for monochrome and 1 for the palette; UpdateSystemControls compares
    // against these numbers when it enables the colour list or the file controls.
    DDX_Radio(dx, IDC_SP_MONOCHROME, m_nColorMode);
}

BOOL CDiaSystemProperties::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillSystemList(-1);
    // The path is split at its last separator: '/' as the system names it, a
    // backslash in the form older settings hold.
    const int nameStart = FileNameStart(m_strColorMapPath);
    if (nameStart > 0) {
        m_strColorMapFile = m_strColorMapPath.Mid(nameStart);
    }
    UpdateSystemControls();
    return TRUE;
}

// Rebuilds the lines from the set. A select of -1 picks the first entry that is shown, or no line
// if there is none; any other value is the line to select again.
void CDiaSystemProperties::FillSystemList(int select)
{
    m_lstSystems.ResetContent();
    if (m_pSystems != nullptr) {
        for (auto& [id, entry] : *m_pSystems) {
            const int line = m_lstSystems.AddString(SelectedSystemSet::GetDisplayText(entry));
            // The line keeps the address of the entry itself, hence the reference in the loop.
            // Entries must not be removed or moved while the list shows them.
            m_lstSystems.SetItemData(line, reinterpret_cast<DWORD_PTR>(&entry));
            if (select == -1 && entry.show) {
                select = line;
            }
        }
    }
    if (select != -1) {
        m_lstSystems.SetCurSel(select);
    }
}

SelectedSystem* CDiaSystemProperties::SelectedEntry()
{
    const int line = m_lstSystems.GetCurSel();
    if (line < 0) {
        return nullptr;
    }
    return reinterpret_cast<SelectedSystem*>(m_lstSystems.GetItemData(line));
}

// Copies the selected entry into the members, applies the enabling rules and ends by writing all
// members to the controls. A caller must therefore have read any fresh input first, or the final
// UpdateData(FALSE) would put the old state back. With no line selected, nothing changes.
void CDiaSystemProperties::UpdateSystemControls()
{
    SelectedSystem* entry = SelectedEntry();
    if (entry == nullptr) {
        return;
    }
    // The entry's state is shown whether or not a project is open; without
    // one the colour list keeps its palette.
    CProjectSettings project(false, 1);
    const bool loaded = project.LoadFile();
    const int scheme = project.ColourPalette;
    ::EnableWindow(m_btnSelectBeam.m_hWnd, entry->multibeam != 0);
    m_bShowDepth = entry->show;
    m_bShowWcd = entry->showWcd;
    m_bFocus = entry->focus;
    ::EnableWindow(m_chkShowWcd.m_hWnd, entry->wcdObservationId > 0);
    ::EnableWindow(m_chkFocus.m_hWnd, m_pSystems != nullptr && m_pSystems->size() > 1);
    ::EnableWindow(m_btnWcdSettings.m_hWnd, entry->wcdObservationId > 0 && m_bShowWcd);
    m_cmbColor.SelectColor(entry->monoColor);
    ::EnableWindow(m_cmbColor.m_hWnd, m_nColorMode == 0);
    if (loaded) {
        m_cmbColor.SetPalette(scheme);
    }
    ::EnableWindow(m_stColorLabel.m_hWnd, m_nColorMode == 0);
    ::EnableWindow(m_btnBrowse.m_hWnd, m_nColorMode == 1);
    ::EnableWindow(m_stColorMapLabel.m_hWnd, m_nColorMode == 1);
    ::EnableWindow(m_stColorMapFile.m_hWnd, m_nColorMode == 1);
    UpdateData(FALSE);
}

void CDiaSystemProperties::OnSelectionChanged()
{
    // This keeps the current colour mode; the check box values it also reads belong to the
    // previous line and are replaced by the new entry's.
    UpdateData(TRUE);
    UpdateSystemControls();
}

void CDiaSystemProperties::OnColorMode()
{
    UpdateData(TRUE);
    UpdateSystemControls();
}

void CDiaSystemProperties::OnDoubleClick()
{
    // A double click obeys the same rule as the button, which is disabled for a system that is not
    // multibeam.
    if (::IsWindowEnabled(m_btnSelectBeam.m_hWnd)) {
        OnSelectBeam();
    }
}

void CDiaSystemProperties::OnShowDepth()
{
    UpdateData(TRUE);
    if (SelectedSystem* entry = SelectedEntry()) {
        // No other entry is touched, so several systems can show their depth at the same time.
        entry->show = m_bShowDepth;
    }
}

void CDiaSystemProperties::OnFocus()
{
    UpdateData(TRUE);
    SelectedSystem* entry = SelectedEntry();
    if (entry == nullptr) {
        return;
    }
    // Clicking the box of the focused system has already cleared it, so m_bFocus arrives here as
    // 0. Setting it to 1 and writing it back below ticks the box again.
    if (entry->focus) {
        m_bFocus = 1; // the focus moves to another system; it is never removed
    } else if (m_pSystems != nullptr) {
        m_pSystems->SetFocus(entry->systemId);
    }
    UpdateData(FALSE);
}

void CDiaSystemProperties::OnShowWcd()
{
    UpdateData(TRUE);
    SelectedSystem* entry = SelectedEntry();
    if (entry == nullptr) {
        return;
    }
    entry->showWcd = m_bShowWcd;
    // Only switching on affects the other systems; switching off leaves them as they are.
    if (entry->showWcd && m_pSystems != nullptr) {
        m_pSystems->ClearShowWcdExcept(entry->systemId);
    }
    // The settings button depends on the flag just changed, so the enabling rules run again.
    UpdateSystemControls();
}

void CDiaSystemProperties::OnSelectBeam()
{
    UpdateData(TRUE);
    SelectedSystem* entry = SelectedEntry();
    // A selected beam beyond the count opens no dialog: with a count of 0 and beam 1 selected, 1 >
    // 0 returns here.
    if (entry == nullptr || entry->selectedBeam > entry->beamCount) {
        return;
    }
    // Remembered now because refilling the list empties it and loses the selection.
    const int line = m_lstSystems.GetCurSel();
    CDiaSelectBeam dialog(this);
    dialog.m_nBeamCount = entry->beamCount;
    dialog.m_nSelectedBeam = entry->selectedBeam;
    if (dialog.DoModal() == IDOK) {
        entry->selectedBeam = dialog.m_nSelectedBeam;
    }
    // The line texts are made from the entries, so they are rebuilt after a new choice. This also
    // runs after Cancel, with the entry unchanged.
    FillSystemList(line);
    UpdateSystemControls();
}

void CDiaSystemProperties::OnWcdSettings()
{
    SelectedSystem* entry = SelectedEntry();
    if (entry == nullptr) {
        return;
    }
    CDiaWcdSettings dialog(m_pPreview, this);
    sWcdSettings settings;
    settings.paletteMode = entry->wcdPaletteMode;
    settings.palette = entry->wcdPalette;
    settings.minIntensity = entry->wcdMinIntensity;
    settings.maxIntensity = entry->wcdMaxIntensity;
    // Both copies start out equal. The entry is written only after OK, and from m_current, so
    // cancelling leaves its four values alone.
    dialog.m_initial = settings;
    dialog.m_current = settings;
    if (dialog.DoModal() == IDOK) {
        entry->wcdPaletteMode = dialog.m_current.paletteMode;
        entry->wcdPalette = dialog.m_current.palette;
        entry->wcdMinIntensity = dialog.m_current.minIntensity;
        entry->wcdMaxIntensity = dialog.m_current.maxIntensity;
    }
}

void CDiaSystemProperties::OnBrowse()
{
    // For "maps/a.clr" the start is 5, giving the folder "maps/" and the name "a.clr"; without a
    // folder part it is 0 and the folder is empty.
    const int nameStart = FileNameStart(m_strColorMapPath);
    const CString folder = m_strColorMapPath.Left(nameStart);
    const CString name = m_strColorMapPath.Mid(nameStart);
    CFileDialog dialog(TRUE, "clr", name, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                       "Color Files (*.clr)|*.clr||", nullptr);
    if (!folder.IsEmpty()) {
        // Only the pointer is stored, so folder has to stay alive and unchanged until DoModal
        // returns.
        dialog.m_ofn.lpstrInitialDir = folder.GetString();
    }
    if (dialog.DoModal() == IDOK) {
        m_strColorMapPath = dialog.GetPathName();
        m_strColorMapFile = dialog.GetFileName();
    }
    // No UpdateData(TRUE) is needed before this: each check box and radio button has a handler
    // that reads the controls on every click, so the members are already current.
    UpdateData(FALSE);
}

void CDiaSystemProperties::OnColorChanged()
{
    UpdateData(TRUE);
    if (SelectedSystem* entry = SelectedEntry()) {
        // The colour is kept per system, unlike the colour mode, which is shared by all of them.
        entry->monoColor = m_cmbColor.GetSelectedColor();
    }
}
