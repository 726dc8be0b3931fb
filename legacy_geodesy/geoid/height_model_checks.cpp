// The height-model checks: each side loads its definition by code, resolves a
// project model file, and notes an unknown model, an unusable one and a file
// that cannot be found; the report is built from the numbered geodesy
// messages and logged through a fixed "%s" format, so no name in it is ever
// read as a format.
#include "legacy_geodesy/geoid/height_model_checks.h"

#include "foundation/files/path_names.h"
#include "foundation/log/log.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "legacy_geodesy/geoid/geoid_info.h"
#include "survey_config/types/height_models.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Offsets in a height-model definition.
constexpr std::size_t kGeoidCodeOffset = 8;
// The offsets must match the memory layout of sVerticalReference, and they follow from each other:
// the code at 8 takes 4 bytes, the file field at 12 takes 268 and ends at 280, where the level
// code starts, and its file follows at 284.
constexpr std::size_t kGeoidFileOffset = 12;
constexpr std::size_t kLevelCodeOffset = 280;
constexpr std::size_t kLevelFileOffset = 284;
constexpr std::size_t kFileFieldBytes = 268;  // 12..279 and 284..551

struct DefinitionFields {
  int geoidCode = 0;
  int levelCode = 0;
  CString geoidFile;
  CString levelFile;
};

// The field need not be terminated when all 268 bytes are used. The extra zero byte in the buffer
// and the bounded length keep the text from running on into the next field.
CString FileField(const unsigned char* bytes, std::size_t offset) {
  char text[kFileFieldBytes + 1] = {};
  std::memcpy(text, bytes + offset, kFileFieldBytes);
  return CString(text, static_cast<int>(strnlen(text, kFileFieldBytes)));
}

// Copies the two codes and two file names out of the raw bytes, so the other functions never
// handle offsets. The definition must be at least 552 bytes long.
DefinitionFields ReadDefinition(const sVerticalReference& definition) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&definition);
  DefinitionFields fields;
  std::memcpy(&fields.geoidCode, bytes + kGeoidCodeOffset, sizeof fields.geoidCode);
  std::memcpy(&fields.levelCode, bytes + kLevelCodeOffset, sizeof fields.levelCode);
  fields.geoidFile = FileField(bytes, kGeoidFileOffset);
  fields.levelFile = FileField(bytes, kLevelFileOffset);
  return fields;
}

// Message 43003 for a file.
CString FileNotFoundLine(const CString& file) {
  CString line;
  // The message text itself is the format here, so message 43003 must contain exactly one string
  // placeholder. The file name is only an argument.
  line.Format(GetGeodesyMessage(43003).GetString(), file.GetString());
  return line;
}

// The warning of a single failing model.
void LogModelWarning(const CString& file) {
  const CString text = FileNotFoundLine(file) + "\n" + GetGeodesyMessage(43008) + "\n\n" + GetGeodesyMessage(43001);
  QLog::LogPrintf(1, QLog::Warning, "%s", text.GetString());
}

// Steps 2 to 4 of resolving one project file.
int ResolveNamedProjectFile(CString& file, CProjectSettings* settings) {
  // The extension is compared and appended without its dot, so it must be registered that way too.
  const CString extension = GetProjectGeoidFileExtension();
  // The extension is "pro" in whatever case: the name takes the project
  // extension as registered (the search opens names exactly).
  if (GetFileExtension(file, false).CompareNoCase("pro") == 0 && extension.CompareNoCase("pro") != 0) {
    // Only the last three characters are replaced and the dot stays: with the extension "abc",
    // "site.PRO" becomes "site." + "abc".
    file = file.Left(file.GetLength() - 3) + extension;
  }
  // Taken after the change of extension, because the search result overwrites the name and is
  // empty on failure. Callers then still have the name that was searched for and can report it.
  const CString kept = file;
  file = FindGeoidFileInProject(file, settings);  // null settings: the last project's
  if (file.IsEmpty()) {
    file = kept;
    return kModelFileMissing;
  }
  return 0;
}

// A project model's file: the caller's name resolved in the project, or the
// definition's file.
void TakeProjectModelFile(CGeoidInfo& model, int code, CString& file, CProjectSettings* settings, int reportMode) {
  // For other models the caller's name stays untouched and the definition's own file counts.
  if (!IsProjectFileCalcOption(model.CalcOption)) return;
  if (!file.IsEmpty()) {
    // The result can be ignored: after a failure the name is still there, and the caller's
    // FindModelFile searches again and reports the missing file.
    ResolveProjectModelFile(code, file, settings, reportMode);
    if (!file.IsEmpty()) model.GeoidFile = file;
  } else {
    // Hands the definition's file back to the caller, so that its later test for a non-empty name
    // also covers a model for which no file was given.
    file = model.GeoidFile;
  }
}

// One side of CheckHeightModels.
int CheckSide(int code, CString& file, int unknownFlag, CProjectSettings* settings, CString& report, int reportMode) {
  int flags = 0;
  CGeoidInfo model(code);
  // Has to come before the tests below, since it may replace the model's GeoidFile with the
  // resolved project file.
  TakeProjectModelFile(model, code, file, settings, reportMode);
  // The unknown flag depends on the side, while a missing file sets the same 0x400 for geoid and
  // level. The tests do not exclude each other, so one side can add several flags and lines.
  if (!model.HasId(code)) flags |= unknownFlag;
  if (!model.IsUsable()) {
    if (reportMode >= 1) report += FileNotFoundLine(model.GeoidFile) + "\n";
    flags |= kModelFileMissing;
  }
  if (!file.IsEmpty() && !model.FindModelFile(file, settings)) {
    if (reportMode >= 1) report += FileNotFoundLine(legacy_geodesy::GetFileNameFromPath(file, false)) + "\n";
    flags |= kModelFileMissing;
  }
  return flags;
}

// The check value only switches the test on or off. When on, it loads the whole model, without
// settings and without logging.
bool PassesCheck(int code, int check) { return check == 0 || CheckHeightModel(code, nullptr, 0) == 0; }

}  // namespace

int CheckHeightModels(int geoidCode, int levelCode, CString geoidFile, CString levelFile, CProjectSettings* settings,
                      CString& report, int reportMode) {
  // Emptied first, so the caller never sees text from an earlier check, even when neither code
  // needs checking.
  report.Empty();
  int flags = 0;
  // Geoid codes up to 1 and level codes up to 1000 are skipped without loading anything. The file
  // names are copies, so names resolved here do not reach the caller.
  if (geoidCode > 1) flags |= CheckSide(geoidCode, geoidFile, kUnknownGeoidModel, settings, report, reportMode);
  if (levelCode > 1000) flags |= CheckSide(levelCode, levelFile, kUnknownLevelModel, settings, report, reportMode);
  // Only lines added by the two sides bring the closing messages. Flags alone, as with report mode
  // 0, leave the report empty and nothing is logged.
  if (!report.IsEmpty()) {
    if ((flags & kGeoidSideFlags) != 0) {
      report += GetGeodesyMessage(43008);
    } else if ((flags & kLevelSideFlags) != 0) {
      report += GetGeodesyMessage(43009);
    }
    report += "\n\n" + GetGeodesyMessage(43001);
    if (reportMode == 1) QLog::LogPrintf(1, QLog::Warning, "%s", report.GetString());
  }
  return flags;
}

int CheckHeightModels(int geoidCode, int levelCode, CString geoidFile, CString levelFile, CProjectSettings* settings,
                      int reportMode) {
  // The text is dropped on return, but the mode still counts: mode 1 logs the warning all the
  // same.
  CString report;
  return CheckHeightModels(geoidCode, levelCode, geoidFile, levelFile, settings, report, reportMode);
}

int CheckHeightModelCode(int packedCode, CProjectSettings* settings, CString& report, int reportMode) {
  // The empty names make a project model fall back to the file in its own definition.
  return CheckHeightModels(GetGeoidCode(packedCode), GetVomCode(packedCode), CString(), CString(), settings, report,
                           reportMode);
}

int CheckHeightModelCode(int packedCode, CProjectSettings* settings, int reportMode) {
  CString report;
  return CheckHeightModelCode(packedCode, settings, report, reportMode);
}

int CheckHeightModelSetup(const sVerticalReference* definition, CProjectSettings* settings, CString& report,
                          int reportMode) {
  // Done before the null test, so a missing definition also clears an old report.
  report.Empty();
  if (definition == nullptr) return 0;
  const DefinitionFields fields = ReadDefinition(*definition);
  return CheckHeightModels(fields.geoidCode, fields.levelCode, fields.geoidFile, fields.levelFile, settings, report,
                           reportMode);
}

int CheckHeightModelSetup(const sVerticalReference* definition, CProjectSettings* settings, int reportMode) {
  CString report;
  return CheckHeightModelSetup(definition, settings, report, reportMode);
}

int GetHeightModelFlags(int geoidCode, int levelCode, CString geoidFile, CString levelFile, CProjectSettings* settings,
                        int reportMode) {
  if (geoidCode <= 1 && levelCode <= 1000) return 0;
  int flags = kHeightModelInUse;
  // Mode 0 stops at the in-use flag and loads no model. In the other modes the findings are added:
  // a geoid whose file is missing gives 0x4 | 0x400 = 0x404.
  if (reportMode != 0) flags |= CheckHeightModels(geoidCode, levelCode, geoidFile, levelFile, settings, reportMode);
  return flags;
}

int GetHeightModelFlags(int packedCode, CProjectSettings* settings, int reportMode) {
  return GetHeightModelFlags(GetGeoidCode(packedCode), GetVomCode(packedCode), CString(), CString(), settings,
                             reportMode);
}

int GetHeightModelFlags(const sVerticalReference* definition, CProjectSettings* settings, int reportMode) {
  if (definition == nullptr) return 0;
  const DefinitionFields fields = ReadDefinition(*definition);
  return GetHeightModelFlags(fields.geoidCode, fields.levelCode, fields.geoidFile, fields.levelFile, settings,
                             reportMode);
}

int CheckHeightModel(int code, CString& file, CProjectSettings* settings, int reportMode) {
  CGeoidInfo model(code);
  // The name may change even when the check fails afterwards: it can hold the resolved path, the
  // changed extension or the definition's file.
  TakeProjectModelFile(model, code, file, settings, reportMode);
  // The first finding ends the check, unlike CheckSide, which collects them. The same flag is
  // returned for an unknown level code, because this function does not know which kind of code it
  // was given.
  if (!model.HasId(code)) return kUnknownGeoidModel;
  if (!model.IsUsable()) {
    if (reportMode == 1) LogModelWarning(model.GeoidFile);
    return kModelFileMissing;
  }
  if (!file.IsEmpty() && !model.FindModelFile(file, settings)) {
    if (reportMode == 1) LogModelWarning(legacy_geodesy::GetFileNameFromPath(file, false));
    return kModelFileMissing;
  }
  return 0;
}

int CheckHeightModel(int code, CProjectSettings* settings, int reportMode) {
  CString file;
  return CheckHeightModel(code, file, settings, reportMode);
}

int ResolveProjectModelFile(int /*code*/, CString& file, CProjectSettings* settings, int /*reportMode*/) {
  // No name means nothing to resolve and counts as success, whereas ResolveProjectModelFiles
  // treats an empty name as missing when its code needs a file.
  if (file.IsEmpty()) return 0;
  return ResolveNamedProjectFile(file, settings);
}

int ResolveProjectModelFiles(int geoidCode, int levelCode, CString& geoidFile, CString& levelFile,
                             CProjectSettings* settings, int /*reportMode*/) {
  // Tested before the codes, so 1 is returned even if both codes would need a file. It is a
  // separate answer and not one of the check flags.
  if (geoidFile.IsEmpty() && levelFile.IsEmpty()) return 1;
  int flags = 0;
  if (geoidCode >= 2) flags |= geoidFile.IsEmpty() ? kModelFileMissing : ResolveNamedProjectFile(geoidFile, settings);
  if (levelCode > 1000) {
    // The helper reports a missing file as 0x400, which is turned into 0x800 here to keep the
    // sides apart. If geoid 2 and level 1001 both lack their files, the result is 0x400 | 0x800 =
    // 0xC00.
    if (levelFile.IsEmpty() || ResolveNamedProjectFile(levelFile, settings) != 0) flags |= kLevelModelFileMissing;
  }
  return flags;
}

bool SplitHeightModelCode(int packed, int* geoid, int* level, int check) {
  *geoid = GetGeoidCode(packed);
  *level = GetVomCode(packed);
  if (check == 0) return true;
  // Both outputs are already written, so the caller has the codes even when this returns false. A
  // failing geoid code ends the test before the level model is loaded.
  return PassesCheck(*geoid, check) && PassesCheck(*level, check);
}

bool JoinHeightModelCodes(int* packed, int geoid, int level, int check) {
  *packed = 0;
  // The result is built in stages: a failing geoid leaves 0, and a failing level leaves the geoid
  // packed with level 1000.
  if (!PassesCheck(geoid, check)) return false;
  *packed = PackHeightModelCodes(geoid, 1000);
  if (!PassesCheck(level, check)) return false;
  *packed = PackHeightModelCodes(geoid, level);
  return true;
}

bool GetCheckedGeoidCode(int packed, int* geoid, int check) {
  *geoid = GetGeoidCode(packed);
  return PassesCheck(*geoid, check);
}

bool GetCheckedLevelCode(int packed, int* level, int check) {
  *level = GetVomCode(packed);
  return PassesCheck(*level, check);
}

bool SetGeoidCodeInPackedCode(int* packed, int geoid, int check) {
  // The level must be read out first, because the next step overwrites the packed code. If the new
  // geoid code then fails its check, the caller is left with the bare level code and not with the
  // old packed value.
  const int level = GetVomCode(*packed);
  *packed = level;
  if (!PassesCheck(geoid, check)) return false;
  *packed = PackHeightModelCodes(geoid, level);
  return true;
}

bool SetLevelCodeInPackedCode(int* packed, int level, int check) {
  // Mirror image of SetGeoidCodeInPackedCode: the geoid is saved first, and a failing level code
  // leaves the bare geoid code in the output.
  const int geoid = GetGeoidCode(*packed);
  *packed = geoid;
  if (!PassesCheck(level, check)) return false;
  *packed = PackHeightModelCodes(geoid, level);
  return true;
}

// Builds the complete definition for one number, which can include a lookup and a header read, so
// repeated calls for the same id are worth avoiding.
double GetModelStdDev(int id) { return CGeoidInfo(id).StDev; }

double GetHeightModelStdDev(int geoid, int level) {
  // Codes below the valid range are raised to its lower end, so -5 is looked up as 0 and a level
  // of 900 as 1000. The two deviations are combined as independent errors: 0.03 and 0.04 give
  // 0.05.
  const double g = GetModelStdDev(geoid < 0 ? 0 : geoid);
  const double l = GetModelStdDev(level < 1000 ? 1000 : level);
  return std::sqrt(g * g + l * l);
}

double GetHeightModelStdDev(int packed) {
  return GetHeightModelStdDev(GetGeoidCode(packed), GetVomCode(packed));
}
