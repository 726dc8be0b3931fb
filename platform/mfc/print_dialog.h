// CPrintDialog as the display uses it: the default printer without a dialog
// (GetDefaults), its DC (CreatePrinterDC) and GetPrinterDC. The printer is
// the GDI's stand-in, chosen by ZAV_DEFAULT_PRINTER (printing.h).
#pragma once

#include "platform/gdi/printing.h"
#include "platform/mfc/object.h"

class CWnd;

inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;

struct ZavPrintDialogData {
  DWORD Flags = 0;
  HDC hDC = nullptr;
};

class CPrintDialog : public CObject {
 public:
  ZavPrintDialogData m_pd;

  explicit CPrintDialog(BOOL print_setup_only, DWORD flags = 0, CWnd* parent = nullptr);
  ~CPrintDialog() override = default;

  // Whether there is a default printer; with PD_RETURNDC also makes its DC
  // (as CreatePrinterDC).
  BOOL GetDefaults();
  // A new DC of the default printer, kept in m_pd.hDC (the caller deletes it
  // with DeleteDC); null when there is no default printer.
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
};
