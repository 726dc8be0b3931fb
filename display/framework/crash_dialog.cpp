// The crash dialog: its texts with the product and application names, the
// two-tone background with the headline drawn on it, and the folder button.
#include "display/framework/crash_dialog.h"

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/system_look.h"
#include "platform/gdi/text.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/gdi_object.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/show_window.h"

// Shows the crash message and offers to open the crash folder. Initialisation fills the names into
// the control texts, and each background erase then paints two bands, a dividing line and the
// headline, reading the headline's text back from its control. The headline's place comes from the
// live window or, failing that, from the dialog template.
BEGIN_MESSAGE_MAP(CCrashDialog, CDialog)
  ON_WM_ERASEBKGND()
  ON_BN_CLICKED(IDC_CRASH_OPEN_FOLDER, OnOpenFolder)
END_MESSAGE_MAP()

CCrashDialog::CCrashDialog(LPCSTR product, LPCSTR application, LPCSTR folder, CWnd* parent)
    : CDialog(IDD_CRASH_DIALOG, parent), m_strProduct(product), m_strApplication(application), m_strFolder(folder) {}

// Reads the control's text, substitutes and writes it back. The product goes in first, so a
// "{application}" inside the product name would be replaced as well.
void CCrashDialog::ReplacePlaceholders(int id) {
  CString text;
  GetDlgItemText(id, text);
  text.Replace("{product}", m_strProduct);
  text.Replace("{application}", m_strApplication);
  SetDlgItemText(id, text);
}

BOOL CCrashDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  for (const int id : {IDC_CRASH_HEADLINE, IDC_CRASH_REASON, IDC_CRASH_ADVICE, IDC_CRASH_FILES}) {
    ReplacePlaceholders(id);
  }
  return result;
}

void CCrashDialog::PaintBackground(CDC* dc, const CRect& client) {
  // Integer division leaves the remainder to the lower band: a height of 203 from top 0 gives 40
  // white rows and 163 in the button colour.
  const int boundary = client.top + client.Height() / 5;
  dc->FillSolidRect(client.left, client.top, client.Width(), boundary - client.top, RGB(255, 255, 255));
  dc->FillSolidRect(client.left, boundary, client.Width(), client.bottom - boundary, GetSysColor(COLOR_BTNFACE));
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&black);
  dc->MoveTo(client.left, boundary);
  dc->LineTo(client.right, boundary);
  // The pen must leave the device context before `black` is destroyed at the end of this method.
  dc->SelectObject(oldPen);

  CWnd* headline = GetDlgItem(IDC_CRASH_HEADLINE);
  if (headline == nullptr) return;
  CRect area = HeadlineRect(headline);
  CString text;
  headline->GetWindowText(text);
  const COLORREF oldColor = dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  // Transparent mode lets the band show behind the letters instead of a box in the background
  // colour.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CGdiObject* oldFont = dc->SelectStockObject(DEFAULT_GUI_FONT);
  dc->DrawText(text, &area, DT_END_ELLIPSIS);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColor);
}

CRect CCrashDialog::HeadlineRect(CWnd* headline) const {
  CRect area;
  headline->GetWindowRect(&area);
  if (!area.IsRectEmpty()) {
    CRect origin;
    GetWindowRect(&origin);
    // Both rectangles are in screen coordinates: a headline at 130 in a dialog at 100 ends up at
    // 30.
    area.OffsetRect(-origin.left, -origin.top);
    return area;
  }
  // Windows without a place on a screen (headless): the template's rectangle.
  if (const auto dialog = Zav::platform::LoadDialogTemplate(IDD_CRASH_DIALOG)) {
    for (const auto& item : dialog->items) {
      if (item.id != IDC_CRASH_HEADLINE) continue;
      area.SetRect(item.x, item.y, item.x + item.cx, item.y + item.cy);
      // Template positions are in dialog units, which depend on the dialog's font, so they are
      // converted to pixels here.
      MapDialogRect(&area);
      return area;
    }
  }
  return CRect();
}

BOOL CCrashDialog::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  PaintBackground(dc, client);
  // TRUE reports the background as erased, so the default fill does not cover it.
  return TRUE;
}

void CCrashDialog::OnOpenFolder() { ShellExecuteA(m_hWnd, "open", m_strFolder, nullptr, nullptr, SW_SHOWNORMAL); }
