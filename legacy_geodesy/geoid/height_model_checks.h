// Checks of a survey's height models before the datum transformation relies
// on them: do the geoid and level codes name known, usable models, and can
// their files be found? Findings come back as flags and, on request, as a
// report of numbered messages that may also be logged. Also the packed
// height-model code conversions with an optional check, and the combined
// standard deviation of a geoid and a level model.
#pragma once

#include "platform/mfc/mfc_string.h"

class CProjectSettings;
struct sVerticalReference;

// Check flags, OR-ed together.
inline constexpr int kHeightModelInUse = 0x4;            // geoid code above 1 or level code above 1000
inline constexpr int kUnknownGeoidModel = 0x40;
inline constexpr int kUnknownLevelModel = 0x80;
inline constexpr int kModelFileMissing = 0x400;          // not usable, or its file cannot be found
inline constexpr int kLevelModelFileMissing = 0x800;     // project file resolution only
inline constexpr int kGeoidSideFlags = 0x4440;           // a report closes with message 43008
inline constexpr int kLevelSideFlags = 0x8880;           // otherwise with 43009

// Report modes: 0 no report, 1 report lines and a logged warning (message box
// allowed), 2 or more report lines only. `settings` may be null everywhere: a
// project search then uses the last project's settings.

// Checks a geoid code (only above 1) and a level code (only above 1000) with
// their project file names. An unknown code adds its flag only; an unusable
// model or a file that cannot be found adds 0x400 and, with a report mode, a
// line of message 43003. A non-empty report closes with 43008 (a flag of
// 0x4440) or 43009 (of 0x8880), "\n\n" and 43001, and is logged in mode 1.
int CheckHeightModels(int geoidCode, int levelCode, CString geoidFile, CString levelFile, CProjectSettings* settings,
                      CString& report, int reportMode);
int CheckHeightModels(int geoidCode, int levelCode, CString geoidFile, CString levelFile, CProjectSettings* settings,
                      int reportMode);
// CheckHeightModels of the two parts of a packed code, without file names.
int CheckHeightModelCode(int packedCode, CProjectSettings* settings, CString& report, int reportMode);
int CheckHeightModelCode(int packedCode, CProjectSettings* settings, int reportMode);
// CheckHeightModels of a height-model definition's codes and file names
// (null: 0).
int CheckHeightModelSetup(const sVerticalReference* definition, CProjectSettings* settings, CString& report,
                          int reportMode);
int CheckHeightModelSetup(const sVerticalReference* definition, CProjectSettings* settings, int reportMode);

// 0 when the geoid code is 1 or less and the level code 1000 or less (nothing
// is loaded); otherwise 4, with a report mode other than 0 OR-ed with the
// flags of CheckHeightModels in that mode.
int GetHeightModelFlags(int geoidCode, int levelCode, CString geoidFile, CString levelFile, CProjectSettings* settings,
                        int reportMode);
int GetHeightModelFlags(int packedCode, CProjectSettings* settings, int reportMode);
int GetHeightModelFlags(const sVerticalReference* definition, CProjectSettings* settings, int reportMode);

// One model: 0, 0x40 (unknown) or 0x400 (unusable or file not found; logged
// as a warning in report mode 1 exactly).
int CheckHeightModel(int code, CString& file, CProjectSettings* settings, int reportMode);
int CheckHeightModel(int code, CProjectSettings* settings, int reportMode);

// A project model file: a ".pro" name takes the project geoid file extension
// (unless that is "pro"), then the project search resolves it. 0 when found
// (or the name is empty); 0x400 with the name as it was before the search.
int ResolveProjectModelFile(int code, CString& file, CProjectSettings* settings, int reportMode);
// Both project files: 1 when both names are empty; otherwise 0x400 for a
// geoid code from 2 whose file is empty or not found, and 0x800 for a level
// code above 1000 whose file is empty or not found.
int ResolveProjectModelFiles(int geoidCode, int levelCode, CString& geoidFile, CString& levelFile,
                             CProjectSettings* settings, int reportMode);

// Packed code conversions; with `check` non-zero each code must pass
// CheckHeightModel(code, no settings, report mode 0). True on success.
bool SplitHeightModelCode(int packed, int* geoid, int* level, int check);
bool JoinHeightModelCodes(int* packed, int geoid, int level, int check);
bool GetCheckedGeoidCode(int packed, int* geoid, int check);
bool GetCheckedLevelCode(int packed, int* level, int check);
bool SetGeoidCodeInPackedCode(int* packed, int geoid, int check);
bool SetLevelCodeInPackedCode(int* packed, int level, int check);

// Standard deviations in metres: one model's; sqrt(g^2 + l^2) of a geoid
// model (a negative code read as 0) and a level model (a code below 1000 read
// as 1000); the same for a packed code.
double GetModelStdDev(int id);
double GetHeightModelStdDev(int geoid, int level);
double GetHeightModelStdDev(int packed);
