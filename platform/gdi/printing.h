// The printer stand-in. ZAV_DEFAULT_PRINTER chooses the default printer:
// unset, one PNG per page in the temporary folder
// ("<document>-<date-time>-<page>.png"); a path ending ".png" gives
// "<path without .png>-<page>.png"; ".pdf" one PDF file; "lp:<queue>" a PDF
// handed to `lp -d <queue>` (argument vector, no shell); "none" (or any other
// value) no default printer. Pages are A4 at 300 dpi (2480 × 3508 pixels),
// white at StartPage; files are written under a temporary name and renamed
// when complete, so a failed or aborted job leaves no file.
#pragma once

#include <string>

#include "platform/gdi/gdi_types.h"

// Starts a document on a printer DC; the job number (> 0), or SP_ERROR when
// the DC is no printer DC, a job is running, or the target cannot be written.
int StartDocA(HDC dc, const DOCINFOA* info);
#define StartDoc StartDocA
// Clears the page to white; > 0, or SP_ERROR outside a document.
int StartPage(HDC dc);
// Writes the page (PNG) or adds it to the PDF; > 0, or SP_ERROR.
int EndPage(HDC dc);
// Completes the files (and hands a PDF to lp, waiting for it at most
// Zav::platform::kPrintSpoolerWaitMs); > 0, or SP_ERROR.
int EndDoc(HDC dc);
// Drops the document and its temporary files; > 0, or SP_ERROR.
int AbortDoc(HDC dc);

namespace Zav::platform {

// Whether there is a default printer (ZAV_DEFAULT_PRINTER is not "none").
bool HasDefaultPrinter();
// The default printer's DC (delete it with DeleteDC); null when there is none.
HDC CreateDefaultPrinterDC();

inline constexpr int kPrinterPageWidth = 2480;
inline constexpr int kPrinterPageHeight = 3508;
inline constexpr int kPrinterDpi = 300;
// How long EndDoc waits for `lp` to take a PDF: a spooler still running then
// is ended, the job fails and the debugger output names what was given up.
inline constexpr int kPrintSpoolerWaitMs = 20000;

}  // namespace Zav::platform
