// Grid file names of the datum shifts: a catalogue shift id to the names of
// its grid files, the paths those files are found at in the model folders,
// the existence tests, and the check that builds the numbered user messages
// when files are missing. No grid data is read here.
#pragma once

#include "platform/mfc/mfc_string.h"

class CProjectSettings;

// Status bits of CheckShiftFiles.
inline constexpr unsigned short kShiftFilesFine = 0;
inline constexpr unsigned short kShiftModelUnknown = 32;
inline constexpr unsigned short kShiftFileMissing = 512;

// Clears both names and the type (-1), finds the code in a freshly loaded
// catalogue and gives the names of its grid files. -1 for an unknown code;
// else the type is set and the count returned: the fixed pair of types 4, 5,
// 8, 6 and 16 (2), 0 for type 8900 or an empty file name, the names built by
// GridFileNamesByType when it gives any, else the file name alone (1).
int GetShiftGridFileNames(int code, int& type, CString& first, CString& second);

// Names built from a base name by type: 2, 3 → base.las, base.los; 12 → base
// with ".gsb" unless it holds ".gsb" (any case); 13, 15 → baseE.bin,
// baseN.bin. Returns the count (0 for other types, names untouched).
int GridFileNamesByType(int type, const CString& base, CString& first, CString& second);

// The fixed pairs: 4, 5, 8 RDNAPTRANS, 6 OSTN02, 16 OSTN15. Returns the count
// (0 for other types, names untouched).
int FixedGridFileNames(int type, CString& first, CString& second);

// Paths found by the model-file search. The NADCON forms drop folder and
// extension and add ".las"/".los" (searched under "NadCon"); the NTv2 and
// easting/northing forms drop the folder and add ".gsb"/".bin" unless the name
// holds it (searched under "Shift"). A file found nowhere gives the bare name.
CString NadConLasPath(const CString& name);
CString NadConLosPath(const CString& name);
CString NTv2GridPath(const CString& name);
CString EastNorthGridPath(const CString& name);

// Existence tests (a file-system find of each path above).
bool EastNorthGridsExist(const CString& base);  // base+"E" and base+"N"; false for ""
bool EastNorthGridPairExists(const CString& east, const CString& north);
bool NadConFilesExist(const CString& name);
bool NTv2GridExists(const CString& name);

// The entry's description / file base name from a freshly loaded catalogue;
// empty for an unknown code.
CString GetShiftDescription(int code);
CString GetShiftFileName(int code);
// The description for type 8900 or when asked, else the type's name.
CString GetShiftDisplayName(int code, int type, bool use_description);

// GetShiftGridFileNames, then CheckShiftFiles with a message of its own.
unsigned short CheckShiftFilesForCode(int code, CProjectSettings* settings, int report);

// Checks that the grid files of a shift are found. A code <= 0 gives 0 and
// leaves the message. Otherwise the message is emptied; type -1 gives 32
// ("Invalid shift model defined"); a missing file of a pair or of a single
// name gives 512 with the numbered message naming the files without folders.
// A message that is not empty at the end gets "\n" and the advice text 43000;
// with report exactly 1 it is also logged as a warning (message box allowed).
// Messages are composed only when `report` is non-zero. Files are looked for
// in the shift model folders, then through the project's search (with a
// temporary project settings object when none is given).
unsigned short CheckShiftFiles(int code, int type, const CString& first, const CString& second,
                               CProjectSettings* settings, CString& message, int report);
