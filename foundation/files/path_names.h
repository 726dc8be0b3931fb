// Paths and file names of the older code taken apart, put together, cleaned
// and shortened purely as text (nothing here touches the disk, so a path that
// does not exist is handled like one that does). The folder separator is the
// backslash; only JoinPath also accepts '/', and MakeValidPath keeps it.
//
// The extension of a path is the text after its last '.', provided that dot
// stands after the last backslash: a dot in a folder name never starts one.
// A null text pointer counts as an empty text, except that a function whose
// result would be built from nothing (the path-returning SetFileExtension and
// ReplaceFileExtension) gives an empty text for it. Nothing here throws
// (except std::bad_alloc).
#pragma once

#include "foundation/files/window_text_extent.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// ---- Taking paths apart -------------------------------------------------------

// The text after the last backslash. A path without a backslash is returned
// whole, extension included even with withoutExtension. With withoutExtension
// and an extension present: the text between the last backslash and the last
// dot. "C:\a.b\file" gives "file".
CString GetFileNameFromPath(LPCSTR path, bool withoutExtension);

// The text before the last backslash, ending in that backslash unless
// withoutTrailingBackslash is set; empty when the path has no backslash.
// "C:\data\file.txt" gives "C:\data\" or "C:\data".
CString GetFolderFromPath(LPCSTR path, bool withoutTrailingBackslash);

// The path without its extension and the dot before it; the whole path when it
// has no extension.
CString RemoveFileExtension(LPCSTR path);

// The extension ("gz" of "x.tar.gz"), with its dot when withDot is set
// (".gz"); empty when there is none.
CString GetFileExtension(LPCSTR path, bool withDot);

// The text before the first blank; the whole text when it has none.
CString GetTextBeforeSpace(LPCSTR text);

// The four parts as the run-time library's _splitpath_s gives them: drive
// ("C:"), folder with its leading and trailing separator, name, extension with
// its dot. A drive over 2 characters or a folder, name or extension over 255
// makes all four parts empty (so does a null path).
void SplitPath(LPCSTR path, CString& drive, CString& folder, CString& name, CString& extension);

// True when the two texts are equal ignoring case, with the ANSI code page's
// case rules (accented letters fold too). False when either is null.
bool PathsEqualNoCase(LPCSTR first, LPCSTR second);

// ---- Putting paths together and changing them --------------------------------

// base and sub joined with exactly one separator at the joint ('\' or '/'
// both count): an empty base gives sub, an empty sub gives base; a separator
// on both sides loses the sub's; none on either side gets a backslash.
// Nothing else is normalised. "C:\data" + "x.txt" gives "C:\data\x.txt".
CString JoinPath(LPCSTR base, LPCSTR sub);

// Gives the path the extension (with or without its leading dot): the old one
// is removed first, and an empty extension just removes it. With
// onlyIfMissing a path that has an extension stays unchanged. The first form
// changes `path`; the second returns the new path (empty for a null path).
void SetFileExtension(CString& path, LPCSTR extension, bool onlyIfMissing);
CString SetFileExtension(LPCSTR path, LPCSTR extension, bool onlyIfMissing);

// Replaces the extension oldExtension by newExtension (each given a leading
// dot when it has none): every lower-case occurrence of the old one anywhere
// in the path is replaced by the lower-case new one; when there is none, every
// upper-case occurrence by the upper-case new one. The path's own case is never
// changed, so "a.TXT" with txt -> dat gives "a.DAT" and "a.Txt" stays. The
// first form changes `path`; the second returns the new path (empty for null).
void ReplaceFileExtension(CString& path, LPCSTR oldExtension, LPCSTR newExtension);
CString ReplaceFileExtension(LPCSTR path, LPCSTR oldExtension, LPCSTR newExtension);

// The relative path from `from` to `to` ("..\data\x.dat", ".\x.dat"), by text:
// `from` counts as a file when it has an extension and as a folder otherwise;
// `to` always counts as a file. True and the path in `relative`; false and an
// empty `relative` when the two share no root (or either is null).
bool GetRelativePath(LPCSTR from, LPCSTR to, CString& relative);

// ---- Cleaning names -------------------------------------------------------------

// The text with each of \ ? * / & : > < " | replaced by `replacement` when
// replace is set, else removed. "a:b&c" gives "a_b_c".
CString MakeValidFileName(LPCSTR text, bool replace, char replacement);

// True when the text is not empty and holds none of the ten characters above.
bool IsValidFileName(LPCSTR text);

// True when the text is not empty and does not start with '.'.
bool HasNoLeadingDot(LPCSTR text);

// The path with each of ? * > < " | replaced (or removed), backslashes and
// slashes kept. A colon is kept only as the second character of a drive
// prefix: an ASCII letter and a colon that end the text or are followed by a
// separator ("C:\", "C:/", "C:"); every other colon is replaced or removed
// like the others, also by the removing form (the drive's colon is never
// dropped).
CString MakeValidPath(LPCSTR path, bool replace, char replacement);

// ---- Display forms ----------------------------------------------------------------

// A form of the path no longer than maxLength characters where possible: the
// folders after the first backslash are replaced, one at a time from the
// left, by "...": "C:\a\b\c\file.txt" becomes "C:\...\b\c\file.txt", then
// "C:\...\c\file.txt", then "C:\...\file.txt", and stays there even when that
// is still too long. A path with a single backslash never changes; the first
// step can lengthen a path whose first folder name is shorter than 3.
CString ShortenPath(LPCSTR path, int maxLength);

// A form of the path that fits `width` pixels in `window`'s font where
// possible (width -1: the window's client width less 2 pixels on each side):
// leading folders are replaced by "\...\" until drive, "\...\", the remaining
// folders, name and extension fit, at most down to "C:\...\file.txt". The path
// comes back unchanged when it fits already, when it has no folder part, when
// drive, name and extension alone do not fit, or when window is null.
CString CompactPathToWidth(LPCSTR path, const IWindowTextExtent* window, int width);
