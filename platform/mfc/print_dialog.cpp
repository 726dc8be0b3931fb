// CPrintDialog over the printer stand-in.
#include "platform/mfc/print_dialog.h"

// Finds the default printer without showing a dialog; GetDefaults goes through CreatePrinterDC
// when PD_RETURNDC is set, so both leave the DC in m_pd.hDC.
CPrintDialog::CPrintDialog(BOOL, DWORD flags, CWnd*) { m_pd.Flags = flags; }

BOOL CPrintDialog::GetDefaults() {
  if (!Zav::platform::HasDefaultPrinter()) return FALSE;
  if (m_pd.Flags & PD_RETURNDC) return CreatePrinterDC() != nullptr;
  return TRUE;
}

HDC CPrintDialog::CreatePrinterDC() {
  m_pd.hDC = Zav::platform::CreateDefaultPrinterDC();
  return m_pd.hDC;
}
