// The display colours dialog: four S-52 lists shown in the project's colour
// scheme, each choice written to its member at once.
#include "display/app/dia_display_colors.h"

#include "foundation/settings/project_settings.h"
#include "platform/mfc/data_exchange.h"

BEGIN_MESSAGE_MAP(CDiaDisplayColors, CDialog)
ON_CBN_SELCHANGE(IDC_DC_BACKGROUND, OnBackgroundChanged)
ON_CBN_SELCHANGE(IDC_DC_GRID_MAIN, OnGridMainChanged)
ON_CBN_SELCHANGE(IDC_DC_GRID_WING, OnGridWingChanged)
ON_CBN_SELCHANGE(IDC_DC_FIX, OnFixChanged)
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CDiaDisplayColors::CDiaDisplayColors(CWnd* parent)
    : CDialog(IDD_DISPLAY_COLORS, parent != nullptr ? parent : AfxGetMainWnd())
{
}

void CDiaDisplayColors::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DC_GRID_MAIN, m_cmbGridMain);
    DDX_Control(dx, IDC_DC_GRID_WING, m_cmbGridWing);
    DDX_Control(dx, IDC_DC_BACKGROUND, m_cmbBackground);
    DDX_Control(dx, IDC_DC_FIX, m_cmbFix);
}

BOOL CDiaDisplayColors::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowColors();
    return TRUE;
}

void CDiaDisplayColors::ShowColors()
{
    // The document's colours are shown whether or not a project is open;
    // without one the lists keep the palette they were made with.
    CProjectSettings project(false, 1);
    const bool loaded = project.LoadFile();
    const int scheme = project.ColourPalette;
    const std::pair<CCmbS52ColorSelector*, int> lists[] = {
        {&m_cmbBackground, m_nBackground}, {&m_cmbGridMain, m_nGridMain}, {&m_cmbGridWing, m_nGridWing},
        {&m_cmbFix, m_nFix}};
    for (const auto& [list, colour] : lists) {
        list->SelectColor(colour);
        if (loaded) {
            list->SetPalette(scheme);
        }
    }
}

void CDiaDisplayColors::OnBackgroundChanged()
{
    UpdateData(TRUE);
    m_nBackground = m_cmbBackground.GetSelectedColor();
}

void CDiaDisplayColors::OnGridMainChanged()
{
    UpdateData(TRUE);
    m_nGridMain = m_cmbGridMain.GetSelectedColor();
}

void CDiaDisplayColors::OnGridWingChanged()
{
    UpdateData(TRUE);
    m_nGridWing = m_cmbGridWing.GetSelectedColor();
}

void CDiaDisplayColors::OnFixChanged()
{
    UpdateData(TRUE);
    m_nFix = m_cmbFix.GetSelectedColor();
}

void CDiaDisplayColors::OnSysColorChange()
{
    ShowColors();
    CDialog::OnSysColorChange();
}
