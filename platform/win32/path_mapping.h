// Where a path meets the disk. The older code builds and keeps paths in the
// Windows backslash form; every platform call that touches the disk maps them
// here, so the texts the callers see keep their backslashes.
//
// The path rule of the whole platform:
// - Text functions (splitting, joining, relative paths) work on the backslash
//   form and never touch the disk.
// - Paths the platform produces (program path, special folders, current and
//   temporary folder, search results) come back in the backslash form:
//   "/home/ann/x" is "\home\ann\x", with no drive letter.
// - Every call that touches the disk maps its path with ToDiskPath: each '\'
//   becomes '/'. Linux has one tree, so a drive prefix names its root: "C:\x"
//   and "C:/x" are "/x", "C:" alone is the current folder and "C:x" is "x"
//   relative to it; any letter is accepted. The long-path prefix "\\?\" is
//   dropped. A UNC path "\\server\share\x" becomes "//server/share/x", which
//   Linux reads as "/server/share/x".
// - A whole path from outside (the file dialog's choice, a stored setting)
//   keeps the form the system names it in ("/home/ann/x"); it is opened with
//   OutsidePathToDisk, which maps only the backslash form older settings hold.
// - A rooted path ("\x", that is "/x") is complete, as a path with a drive is.
// - Names cross between the ANSI code page of the texts (Windows-1252) and the
//   UTF-8 names of Linux, as Windows turns ANSI names into Unicode names.
// - Wildcard searches compare names ignoring case (MatchesWildcard); opening a
//   path by its exact name is case-sensitive, as Linux is.
#pragma once

#include <string>
#include <string_view>

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

namespace Zav::platform {

// The path as the Linux system calls want it (see the rule above); null gives
// an empty path.
std::string ToDiskPath(const char* windows_path);
// The same for a path already in UTF-8 (from a wide text): no code-page step.
std::string Utf8ToDiskPath(std::string_view windows_path);

// The opposite direction, for paths the platform produces: every '/' becomes
// '\' and the UTF-8 name becomes ANSI text (characters the code page lacks
// become '?').
std::string ToWindowsPath(const std::string& disk_path);

// A folder path that arrives from outside in the Linux form
// ("/home/u/P1/x") and that the older code goes on to build paths below, in
// the backslash form ("\home\u\P1\x"): every '/' becomes '\', the reverse
// of ToDiskPath's separators; the text stays in the ANSI code page. A '\'
// that is part of a Linux name cannot survive this: a path that is opened
// whole keeps its own form instead (OutsidePathToDisk). Null gives an empty
// path.
std::string ToBackslashPath(const char* path);

// Whether `path` is in the system's own form: it begins with '/'. Such a
// path names its file as it stands, and a '\' in it is part of a name.
bool IsSystemFormPath(std::string_view path);

// A whole path from outside (the file dialog's choice, a path the user gave,
// a stored setting), ANSI text, as the disk wants it. In the system's own
// form it is taken as it stands: only the code-page step, so the file opened
// is the file named. Any other form (the backslash form older settings
// hold, a drive) is mapped as ToDiskPath maps it. Null gives an empty path.
std::string OutsidePathToDisk(const char* path);

// Where the file name of a whole path begins: after its last '/' in the
// system's own form, after its last '/' or '\' in any other form; 0 when it
// has no separator.
std::size_t FileNameStart(std::string_view path);

// True when `pattern` holds a wildcard ('*' or '?').
bool HasWildcards(std::string_view pattern);

// Whether a file name matches a wildcard pattern the way a Windows folder
// search does, ignoring case (the ANSI code page's letters): '*' matches any
// run of characters and '?' any one character; in addition, as on Windows, a
// '.' that is followed by a wildcard or ends the pattern also matches the end
// of a name, '?' matches nothing at the end of a name or at a '.', and a '*'
// followed by '.' does not run past the name's last '.'. So "*.*" matches every name, "*." the names without a dot,
// "data.*" both "data" and "data.txt", and "*.txt" "a.TXT" and "a.b.txt".
// Name and pattern are ANSI texts without any folder part.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace Zav::platform
