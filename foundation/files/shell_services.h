// Opening documents, folders and web pages through the desktop, and the
// maker's two web pages. Nothing here starts a program: the desktop's opener
// decides what shows a document, and targets that are programs are refused.
#pragma once

#include "platform/win32/types.h"

// The maker's home page and its issue tracker.
inline constexpr const char* kMakerWebSite = "https://www.zav-survey.example/";
inline constexpr const char* kIssueTrackerWebSite = "https://issues.zav-survey.example/";

// Opens `target` with the shell's "open" (shown with SW_SHOW) and returns
// true when the shell took it. Accepted targets: a web address (starting
// with "http://" or "https://", any case), an existing folder, or an existing
// document: a file that is not a program, that is neither executable by the
// process nor named with a program's or launcher's extension (".exe", ".com",
// ".bat", ".cmd", ".msi", ".sh", ".jar", ".desktop", any case). Anything else
// (other address schemes, missing paths, programs, null): false without
// asking the shell.
bool OpenWithShell(LPCSTR target);

// Opens kMakerWebSite with the shell's "open", shown normally; the shell's
// result as it is (a value above 32 on success).
HINSTANCE OpenMakerWebSite();

// The same for kIssueTrackerWebSite.
HINSTANCE OpenIssueTracker();
