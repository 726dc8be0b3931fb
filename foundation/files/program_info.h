// The running program as the older code sees it: its file name and folder,
// its command line (the arguments part, and split into its items), its
// environment and the user's interface language.
//
// Paths come in the platform's backslash form ("\usr\bin\marivane"). The
// command line is the Windows form the platform gives (the one a starter
// gave, or rebuilt from the argument vector). A Windows program token ends in
// ".exe", and the arguments are found after it; a Linux program has no
// ".exe", so there the arguments are what follows the program token (up to
// its first blank, or quoted) and the one character after it.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// The program's file name (module path of at most 260 characters, the part
// after its last "\", or without any backslash after its last ":"); without
// withExtension the text from the name's last "." on is dropped ("x.y.exe"
// gives "x.y").
CString GetProgramFileName(bool withExtension);

// With folderOnly the program's folder ending in "\" (the module path up to
// and including its last "\", or its last ":"; the whole path when it has
// neither); without it the whole module path.
CString GetProgramFolder(bool folderOnly);

// The arguments part of the process's command line:
// - a command line that ends in a double quote and holds at least six of them:
//   the text between the fourth-last and the third-last quote (the content of
//   the second-last quoted item; the display is started as "program" "name"
//   "settings folder" and this picks the name);
// - a program token with ".exe" in it (in any case): the text from 5 characters
//   after the first ".exe" (exactly so written) of the line, left-trimmed;
//   empty when there is none (so "C:\p\x.EXE Main" gives "");
// - otherwise (a Linux program): the text after the program token and the one
//   character that follows it, left-trimmed.
CString GetCommandLineArguments();

// Appends the items of the process's command line, split by the Windows rules
// (the program path first), each in the ANSI code page with every double quote
// removed. The array is not emptied first. True when there was at least one.
bool SplitCommandLine(CStringArray& items);

// The value of an environment variable; empty for a null or empty name and
// for an unset variable.
CString GetEnvironmentString(LPCSTR name);

// The user's interface language id, from the system's
// "GetUserDefaultUILanguage" looked up at run time; 9 (English) when the
// system does not have it.
WORD GetUserUiLanguage();

namespace Zav::program_text {

// The text rules behind the functions above, on a given module path or
// command line (null gives an empty text).
CString ProgramFileNameOf(LPCSTR modulePath, bool withExtension);
CString ProgramFolderOf(LPCSTR modulePath, bool folderOnly);
CString CommandLineArgumentsOf(LPCSTR commandLine);

}  // namespace Zav::program_text
