// The plain records inside the project settings: one colour-map entry (a
// colour-map file with the value range mapped onto it) and sProjectOptions,
// the options, paths, colour-map table and texts that the project settings
// file carries as one block of fixed-size fields.
#pragma once

#include <cstddef>

#include "platform/win32/types.h"

// Sizes of the fixed fields, as the project settings file stores them.
inline constexpr int kProjectPathSize = 260;          // a path: at most 259 characters and a NUL
inline constexpr int kProjectDescriptionSize = 2048;  // the description: at most 2047 characters and a NUL
inline constexpr int kColourMapRows = 5;
inline constexpr int kColourMapColumns = 7;
inline constexpr int kColourMapEntryCount = kColourMapRows * kColourMapColumns;

// One entry of the colour-map table, 288 bytes, in the file exactly as laid
// out here (little-endian). The two reserved words are kept as read.
struct sColourMapEntry {
  LONG kind;                    // 0 in every default entry; kept, not interpreted
  DWORD reserved1;              // kept as read; zero in a fresh record
  double minimum;               // lower end of the value range mapped onto the colour map
  double maximum;               // upper end of the range
  char path[kProjectPathSize];  // NUL-terminated path of the colour-map file
  DWORD reserved2;              // kept as read; zero in a fresh record
};
inline constexpr std::size_t kColourMapEntrySize = 288;
static_assert(sizeof(sColourMapEntry) == kColourMapEntrySize, "a colour-map entry is 288 bytes");
static_assert(offsetof(sColourMapEntry, reserved1) == 4 && offsetof(sColourMapEntry, minimum) == 8 &&
                  offsetof(sColourMapEntry, maximum) == 16 && offsetof(sColourMapEntry, path) == 24 &&
                  offsetof(sColourMapEntry, reserved2) == 284,
              "colour-map entry layout of the project settings file");
inline constexpr std::size_t kColourMapTableSize = kColourMapEntrySize * kColourMapEntryCount;  // 10080

// The options of a project. The integer options whose meaning belongs to the
// programs that write the file are kept and range-checked only; the reader's
// accepted range is given with each. Texts are NUL-terminated 8-bit text.
struct sProjectOptions {
  int Option2;          // 0 or 1
  int Option3;          // 0 or 1
  int Option4;          // 0 to 3
  int Option5;          // -1 to 14
  int ColourPalette;    // 0 to 3: the S-52 palette the display's colour controls use
  int Option7;          // 0 or 1
  int Option8;          // 0 or 1
  int Option9;          // 0 to 3
  int Option10;         // 0 to 12
  int Option11;         // not checked
  int Option12;         // 0 to 2
  int Option13;         // -12 to 14
  int SingleColourMap;  // 0 or 1; 1: every entry uses CommonColourMap
  char ColourMapFolder[kProjectPathSize];  // put in front of an entry's path on request
  char CommonColourMap[kProjectPathSize];  // the path of every entry while SingleColourMap is 1
  char ThirdPath[kProjectPathSize];        // kept
  // Row-major: entry (row r, column c) is ColourMapTable[r][c]. Entry (0, 0)
  // is the colour map and depth range of the display's main view; column 3
  // holds a time range (seconds since 1970-01-01 00:00 UTC) in every row.
  sColourMapEntry ColourMapTable[kColourMapRows][kColourMapColumns];
  char SurveyType[kProjectPathSize];
  char Description[kProjectDescriptionSize];
};
