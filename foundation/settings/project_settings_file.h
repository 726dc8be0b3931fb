// The project settings file: the framework's archive stream, without object
// header, that the suite's console writes and every program reads, in its
// versions 8 to 11. These two functions are the whole format; the settings
// object (project_settings.h) decides where the file lies and when it is read.
//
// Items in file order (integers little-endian, "text" in the archive's
// CString encoding; a reader also takes the wide form and converts it):
//   version BYTE (8..11, written 11); AlternateRootFolder, String2, a
//   reserved text (written empty, skipped), String4; FolderMask DWORD;
//   UserName; Option1, Option2, Option3, Option4, Option5, ColourPalette,
//   Option7 .. Option13, SingleColourMap (14 x int32); ColourMapFolder,
//   CommonColourMap, ThirdPath (260 bytes each); the colour-map table (35
//   entries of 288 bytes); SurveyType (260); Description (2048); then
//   Option15 int32 (version 9+), Block16 (16 bytes, version 10+) and
//   JobNumber text (version 11). Nothing after the last item is read.
#pragma once

#include "foundation/settings/project_settings_record.h"
#include "platform/mfc/archive.h"

inline constexpr BYTE kProjectSettingsFileVersion = 11;
inline constexpr BYTE kOldestProjectSettingsFileVersion = 8;

// Reads one record from a loading archive into `record`, which should hold
// the values to keep where the file has none to give (a copy of the live
// record): the reserved text is dropped; ColourPalette is taken only when it
// lies in 0 to 3; Option15, Block16 and JobNumber are zero or empty before
// the versions that carry them are read. Every fixed text field (the three
// paths, each entry's path, SurveyType, Description) ends in a NUL afterwards.
//
// Result: true when every checked option lies in its range (Option1, Option2,
// Option3, Option7, Option8, SingleColourMap 0..1; ColourPalette, Option4,
// Option9 0..3; Option5 -1..14; Option10 0..12; Option12 0..2; Option13
// -12..14; Option11 and Option15 are not checked); false when one does not,
// `record` then holding everything read. The caller raises badIndex for it.
//
// Throws CArchiveException*: badSchema (text "File <name>") for a version
// outside 8 to 11, nothing else read; endOfFile when any item, a raw block
// included, runs past the end of the data. `record` is then partly filled
// and must be thrown away. Failures of the file arrive as its
// CFileException*.
bool ReadProjectSettingsRecord(CArchive& ar, sProjectSettingsRecord& record);

// Writes `record` as a version 11 file into a storing archive, the reserved
// text empty and every text in the 8-bit form. Throws the archive's and the
// file's exceptions.
void WriteProjectSettingsRecord(CArchive& ar, const sProjectSettingsRecord& record);

// Raises CArchiveException `cause` named "File <name>" after the archive's
// file (name and extension, no folder).
[[noreturn]] void ThrowProjectSettingsFileError(CArchive& ar, int cause);
