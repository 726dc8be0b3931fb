// What the display's main frame reads from its command line: whether its
// settings live in the project's XML settings file or in the registry, the
// display's name and the settings sub-folder. Both names come from another
// process and end up as a file-name part and a registry key, so they are
// checked here before anything uses them.
#pragma once

#include "platform/mfc/mfc_string.h"

#include <string>

namespace Zav::display {

// The settings name used when the command line does not give one.
inline constexpr const char* kUnknownSettingsName = "Unknown";
// The message shown when the display is started without a name.
inline constexpr const char* kStandaloneMessage =
    "Display can not run standalone.\nPlease use the Display Manager inside the Controller";
// Longest name accepted as a path or key component, in characters as Windows
// counts a registry key name (UTF-16 units: a Cyrillic or CJK letter counts
// one, a character beyond U+FFFF two), whatever bytes the name's ANSI text
// takes.
inline constexpr int kMaxNameCharacters = 255;
// Longest file name the disk takes, in bytes of its UTF-8 form (NAME_MAX).
inline constexpr int kMaxFileNameBytes = 255;

struct DspCommandLine {
    int xmlSettings = 0;      // 1: the project's XML settings file, 0: the registry
    CString displayName;      // document title and settings section
    CString settingsName;     // the XML settings sub-folder (leading "\" dropped)
    bool namesUsable = false; // the names pass IsUsableNameComponent
    std::string namesProblem; // why not, naming the name ("" when usable)
};

// Reads a Windows-form command line (program first):
// - last character a double quote: XML settings; split by the Windows rules
//   with the quotes removed; exactly three items give display name = item 2
//   and settings name = item 3; otherwise the display name is the text after
//   the program (GetCommandLineArguments' rule, quotes kept) and the settings
//   name "Unknown";
// - otherwise registry settings and the display name is the text after the
//   program (empty when there is none).
// namesUsable tells whether the display name (and, for XML settings, the
// settings name) may be used as a single path or key component, and
// namesProblem why not.
DspCommandLine ParseDspCommandLine(const char* commandLine);

// A name that can stand as one path or registry key component: not empty,
// not "." or "..", no "/" or "\", no control characters (below 0x20 or
// 0x7F), at most kMaxNameCharacters characters.
bool IsUsableNameComponent(const CString& name);
// Why `name` cannot, as a phrase ("it is 300 characters long; a name holds
// at most 255"), or "" when it can.
std::string NameComponentProblem(const CString& name);

// Why the XML settings of `line` cannot be kept by the program `program`
// (its file name without the extension): the settings file
// "Settings.<program>.<display name>.xml" and the settings folder must each
// be a file name of at most kMaxFileNameBytes bytes on the disk. "" when they
// can, and for registry settings.
std::string XmlSettingsNamesProblem(const CString& program, const DspCommandLine& line);

} // namespace Zav::display
