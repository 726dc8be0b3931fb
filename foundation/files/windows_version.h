// The Windows version the program runs on as the older code sees it: the
// extended version record, a numeric version code, a product name, a dotted
// version text, and the version of the installed browser.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/process_info.h"
#include "platform/win32/types.h"

// The extended version record (asked for with its 156-byte size, then with the
// basic 148-byte size); all zero when the system gives neither.
OSVERSIONINFOEXA GetOsVersionInfo();

// The version code of the record:
//   Win32s (platform 0)                     310
//   Windows 9x (1), 4.0 / 4.10 / 4.90       400 / 410 / 490 (other 9x versions 0)
//   NT (2), major 0 to 4                    499
//   NT 5.0 / 5.1 / 5.2                      500 / 510 / 521 (other 5.x 0)
//   NT major 6 or more                      (major * 10 + minor) * 10, plus 1 when the
//                                           product type is not a workstation
//   any other platform                      0
int GetWindowsVersionCode(const OSVERSIONINFOEXA& version);

// The product name of the record's code: 310 "Windows 3.1", 400 "Windows 95",
// 410 "Windows 98", 490 "Windows Me", 499 "Windows NT", 500 "Windows 2000",
// 510 "Windows XP", 521 "Windows Server 2003", 600 "Windows Vista", 601
// "Windows Server 2008", 610 "Windows 7", 611 "Windows Server 2008 R2", 620
// "Windows 8", 621 "Windows Server 2012", 630 "Windows 8.1", 631 "Windows
// Server 2012 R2", 1000 "Windows 10", 1001 "Windows Server 2016"; any other
// code "Unknown". Windows 11 reports 10.0 and so is "Windows 10".
CString GetWindowsVersionName(const OSVERSIONINFOEXA& version);

// A name by major * 10 + minor: 100 or more "Windows 10", 50 "Windows 2000",
// 51 "Windows XP", 52 "Windows XP 64-Bit", 60 "Windows Vista", 61 "Windows 7",
// 62 "Windows 8", 63 "Windows 8.1", anything else "Windows".
CString GetWindowsNameFromVersion(int major, int minor);

// "major.minor.build" of the record.
CString FormatWindowsVersionNumber(const OSVERSIONINFOEXA& version);

// The major version for the NT platform (2), else 0.
DWORD GetNtMajorVersion(const OSVERSIONINFOEXA& version);

// The installed browser's version code from the machine's registry value
// "Version" of "Software\Microsoft\Internet Explorer" (read as "%d.%d"): 4.71
// and later 4.x give 471, earlier 4.x 0; 5.55 and later 5.x give 550, earlier
// 5.x 500; 6, 7 and 8 give 600; anything else, or no value, 0.
int GetInternetExplorerVersion();
