// The system report a user sends with a support request: one text file that
// bundles a report of the display hardware and one of the system, between
// fixed banners. Linux mapping: the two reports come from tools at fixed
// absolute paths (the PCI device list with the display adapters, and the
// operating system, kernel, memory and processor records), started with an
// argument vector and their output written to the intermediate files.
#pragma once

#include "platform/win32/types.h"

// How long the report waits for each tool before it ends it.
inline constexpr DWORD kSystemReportToolTimeoutMilliseconds = 60000;

// Writes JoinPath(folder, "SystemReport.txt"):
// 1. Starts the tools, each writing its output to an intermediate file of
//    the folder ("dxdiagReport.txt" for the display hardware,
//    "msinfoReport.txt" for the system), created only when its tool started.
//    Nothing is expanded and no shell runs. Every tool that started is waited
//    for, at most kSystemReportToolTimeoutMilliseconds, then ended.
// 2. Creates (or empties) the report, shared for reading and writing by
//    others; when it cannot be opened, false and nothing more.
// 3. Writes the DirectX banner, then the first intermediate file's content
//    (the file is then deleted), " **** DirectX report COULD NOT BE READ."
//    when it exists but cannot be opened, or " **** DirectX report NOT
//    FOUND." when it does not exist; the same for the MS System Information
//    banner and the second file (its text is UTF-8 and copied as it is); then
//    the END OF SYSTEM REPORT banner.
// 4. Closes the report, opens the folder in the shell's "explore" view and
//    returns true.
// An intermediate file that cannot be deleted, or a read or write of the
// report's files that fails, throws CFileException* (the caller deletes it
// with Delete()).
bool CreateSystemReport(LPCSTR folder);
