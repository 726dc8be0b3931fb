// Everything a project's settings hold as one value: the options block, the
// folder and user texts, the opaque block and the texts taken from the
// project-information file, with their defaults. A load fills one of these
// apart from the live settings and swaps it in whole, so a reader never sees
// a record half read.
#pragma once

#include "foundation/settings/project_options.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

inline constexpr int kProjectBlock16Size = 16;

// Default folder masks of the two modes: mode 0 takes every folder from the
// project folder except "\Recordings" and "\Settings\VesselTypes"; mode 1
// takes only the folders of flags 0x1, 0x2, 0x8, 0x10, 0x40, 0x800, 0x2000,
// 0x8000, 0x100000, 0x1000000, 0x2000000 and 0x4000000 from there.
inline constexpr DWORD kDefaultFolderMaskMode0 = 0xF9FFFFFFu;
inline constexpr DWORD kDefaultFolderMaskMode1 = 0x0710A85Bu;

struct sProjectSettingsRecord : sProjectOptions {
  int Option1;                    // 0 or 1; kept
  int Option15;                   // not checked; kept (file version 9 and later)
  CString AlternateRootFolder;    // alternate root of the shareable folders
  CString String2;                // kept
  CString String4;                // kept
  DWORD FolderMask;               // folder flags taken from the project folder, not the alternate root
  CString UserName;               // "user" in the project-information file
  BYTE Block16[kProjectBlock16Size];  // opaque, kept as read (file version 10 and later)
  CString JobNumber;              // file version 11; "job_number" in the project-information file
  CString CrsWkt;                 // never in the settings file; "crs_wkt" of the project-information file
};

// The default folder mask of a mode (any mode but 1 counts as 0).
DWORD DefaultFolderMask(int mode);

// Every field of the record to its default for `mode`: empty texts and paths,
// a zero table with the default ranges, zero Block16, the integer defaults
// (Option1 1, Option3 1, ColourPalette 1, Option7 1, Option10 2, Option11 24,
// SingleColourMap 1, all others 0) and the mode's folder mask.
void ResetProjectSettingsRecord(sProjectSettingsRecord& record, int mode);

// Writes the default (minimum, maximum) ranges into columns 0 to 5 of every
// row of the table, leaving paths, kinds, reserved words and column 6 alone:
// row 0: (-25, 0) (-2, 2) (0, 1); rows 1 and 2: (0, 655) (0, 10) (0, 100);
// row 3: (0, 100) (0, 1) (0, 100); row 4: (-128, 0) (0, 1) (-128, 0); in every
// row column 3 is 2006-01-01 to 2006-01-02 UTC in Unix seconds, and columns 4
// and 5 are (0, 10) (-5, 5), except row 4: (-128, 0) (-128, 127).
void SetDefaultColourRanges(sProjectOptions& options);

// Copies `text` into a fixed text field of `size` bytes, cut to size - 1
// bytes when longer; the field always ends in a NUL and its unused tail is
// zeroed.
void CopyFixedText(char* field, int size, const char* text, std::size_t length);
