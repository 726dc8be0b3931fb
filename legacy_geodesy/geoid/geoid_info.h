// CGeoidInfo, the legacy record of one geoid or level model (where heights
// come from, how its file is laid out, its datum, unit and grid extent), with
// the six enumerations of the model file and the small tests over them. The
// model-file members live in geoid_list.cpp, the loading members in
// geoid_loading.cpp.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CMarkup;
class CProjectSettings;

namespace Zav::geo2 {
class grid_model_parameters;
namespace wkt {
class geoid_model_info;
}
}  // namespace Zav::geo2

// ---- Enumerations ---------------------------------------------------------------

// State of a model entry.
enum eGeoidStatus : int {
  GeoidStatusFixed = 0,     // built in, always listed
  GeoidStatusEnabled = 1,
  GeoidStatusDisabled = 2,
  GeoidStatusInvalid = 3,   // its model file is missing
};

// How heights are obtained.
enum eGeoidCalcOption : int {
  GeoidCalcManual = 0,
  GeoidCalcDll = 1,
  GeoidCalcBilinear = 10,
  GeoidCalcSpline = 11,
  GeoidCalcPotent = 12,
  GeoidCalcClenqt = 13,
  GeoidCalcLine = 30,
  GeoidCalcPro = 31,
  GeoidCalcTin = 32,
};

// Layout of a model file (and of the secondary data file).
enum eGeoidFileOption : int {
  GeoidFileManual = 0,
  GeoidFileGeoDll = 1,
  GeoidFileGridDll = 2,
  GeoidFileLineDll = 3,
  GeoidFileLldlld = 10,
  GeoidFileLllldd = 11,
  GeoidFileIfe = 12,
  GeoidFileNgs = 13,
  GeoidFileLlh = 14,
  GeoidFileAusGeoid = 15,
  GeoidFileNga = 16,
  GeoidFileNrcan = 17,
  GeoidFileIgn = 18,
  GeoidFileDsbb = 19,
  GeoidFileEednnd = 20,
  GeoidFileEenndd = 21,
  GeoidFileEnh = 22,
  GeoidFileOstn02 = 23,
  GeoidFileOsgm02 = 24,
  GeoidFileXxdyyd = 25,
  GeoidFileXxyydd = 26,
  GeoidFileNvt2 = 27,
  GeoidFileGtx = 28,
  GeoidFileLine = 30,
  GeoidFileLinePro = 31,
  GeoidFileZav = 32,
  GeoidFileSimrad = 33,
  GeoidFileSz = 34,
  GeoidFileCsv = 35,
  GeoidFileTin = 40,
  GeoidFileTinPro = 41,
  GeoidFileVkdVom = 42,
};

// Unit of the file coordinates.
enum eGeoidUnit : int {
  GeoidUnitDegrees = 0,
  GeoidUnitSeconds = 1,
  GeoidUnitMeters = 2,
  GeoidUnitUnits = 3,
};

// Binary or text file values.
enum eGeoidValueType : int {
  GeoidValueText = 0x4000,
  GeoidValueBinary = 0x8000,
};

// Datum of the file coordinates.
enum eGeoidDatum : int {
  GeoidDatumSurvey = 0,
  GeoidDatumWgs84 = -2,
  GeoidDatumGrs80 = -3,
};

// ---- The record -------------------------------------------------------------------

// Ids: geoid models 0..998, level models 999..1998 (999 itself and ids from
// 1999 on, like negative ids, name no usable model); built-ins 0, 1, 900,
// 1000, 1900; user models (the only ones written to the model file) 100..199
// and 1100..1199.
class CGeoidInfo : public CObject {
 public:
  // Defaults (Reset).
  CGeoidInfo();
  // The definition of `id` (LoadById).
  explicit CGeoidInfo(int id);
  // A library model: defaults, then SetFromGridModel of its parameters.
  explicit CGeoidInfo(const Zav::geo2::wkt::geoid_model_info& info);
  // Every field but the three counts, then UpdateNodeCounts.
  CGeoidInfo(const CGeoidInfo& other);
  CGeoidInfo& operator=(const CGeoidInfo& other);
  ~CGeoidInfo() override = default;

  // Every default of the record, then UpdateNodeCounts (counts -999).
  void Reset();
  // The built-in definition of 0, 1, 900, 1000 or 1900; the default record
  // (with that id) for any other id.
  static CGeoidInfo MakeBuiltIn(int id);
  static bool IsBuiltInGeoidModelId(int id);

  bool HasId(int id) const { return Id == id; }
  // False for an id below 0, 999 or above 1998 (the status untouched). When
  // GeoidFile names a file that does not exist (a name without a folder, as
  // the file search gives back when it found nothing, never exists), Status
  // becomes invalid and the answer is false; a library model ("...dll") is looked for where the
  // loader would take it (the plug-in folder). Otherwise true for a fixed or
  // enabled entry.
  bool IsUsable();
  // Axis counts round((max - min) / step) + 1 (half away from zero) and their
  // product; all three -999 when a step is not positive or a count does not
  // fit an int32.
  void UpdateNodeCounts();

  // ---- The model file (geoid_list.cpp) -----------------------------------------
  // Reads the entry of Id from "GEOIDMODELS.xml" (found by the geoid file
  // search); geoid entries only with status fixed or enabled. True when found.
  bool ReadFromModelFile();
  // The same search in the model file as parsed into `xml` (the cursor is
  // put back to the start first), for a list that reads the file once.
  bool ReadFromModelMarkup(CMarkup& xml);
  // Reads the child elements of the markup's current model element, in the
  // file's order, forward only; a missing element leaves its field.
  void ReadElements(CMarkup& xml);
  // Inserts this entry's text before the first marker comment of its kind
  // ("<!-- GEOID_LINES = 900" for ids 100..199, "<!-- LEVEL_LINES = 1900"
  // for 1100..1199). False (text unchanged) for other ids or a missing marker.
  bool InsertIntoModelText(CString& text) const;
  // Inserts the entry into the model file on disk and writes it to standard
  // folder 25 + "Geoid" + "GEOIDMODELS.xml" through a temporary file and a
  // rename. False when the file cannot be read, the insertion fails or the
  // write fails; the old file then stays as it was.
  bool AddToModelFile() const;
  // AddToModelFile in sources 0 and 1, otherwise false.
  bool SaveToModelFile() const;
  // Adds the entry as an element after the markup's current position (ids
  // 100..199 "GeoidModel", 1100..1199 "LevelModel") and leaves the cursor
  // inside it. False for other ids or when the markup refuses a step.
  bool AppendToMarkup(CMarkup& xml) const;
  // The written entry text (comment, element, children, closing tag).
  CString MakeModelEntryText() const;

  // ---- Loading (geoid_loading.cpp) ------------------------------------------------
  // Fills the definition of `id`: built-ins as they are; source 1 from the
  // geodesy library, source 0 from the model file; then the file header. Not
  // found or a negative id: the default record with Id 0.
  CGeoidInfo& LoadById(int id);
  // LoadById with the model file already parsed into `modelFile` (source 0
  // reads the entry from it instead of reading the file again); the same
  // record as LoadById when it holds the file as it stands.
  CGeoidInfo& LoadById(int id, CMarkup& modelFile);
  // Fills from library model parameters (taken by value).
  void SetFromGridModel(Zav::geo2::grid_model_parameters parameters);
  // The stored Id from the current source, without reset or header reading.
  bool LoadDefinition();
  // The library part of LoadDefinition; true when the library knows Id.
  bool LoadFromLibrary();
  // Reads the grid extent (and format flags) from GeoidFile (a path with a
  // folder) by FileOption; true when the layout was read. Values are checked before use: a header
  // that could not describe a grid gives false with the extent unchanged.
  bool ReadFileHeader();
  // Resolves a model file name in the standard folders or, for project models
  // (calc option 31, 32), the project folders; true when resolved.
  bool FindModelFile(CString& file, CProjectSettings* settings) const;

  // ---- Fields, in the record's order -----------------------------------------------
  int Status;
  int Id;
  int CalcOption;
  int DataOption;
  int DataField;
  int DataUnit;
  int DataType;
  int DataDatum;
  int FileOption;
  int FileUnit;
  int FileType;
  int FileDatum;
  CString GeoidName;
  CString DatumName;
  CString ShortName;
  CString GeoidData;
  CString GeoidFile;
  CString CalcFunction;
  CString MinMaxFunction;
  CString Download;
  CString Property;
  CString Reference;
  double Mask;
  double Factor;
  double Offset;
  double StDev;
  double Axis1Min, Axis1Max, Axis1Step;
  double Axis2Min, Axis2Max, Axis2Step;
  int Axis1Count, Axis2Count, NodeCount;
  int FormatFlag1, FormatFlag2, FormatFlag3;
  int SwappedByteOrder;

 private:
  void CopyFields(const CGeoidInfo& other);
  bool ReadDllExtent();
  // LoadById's body; source 0 reads `modelFile` when given, else the file.
  CGeoidInfo& LoadFrom(int id, CMarkup* modelFile);
};

// ---- Texts of the enumerations (parsers ignore case) -------------------------------

// Empty or unknown text: invalid (3).
int GeoidStatusFromText(LPCSTR text);
// "fixed", "enabled", "disabled"; "invalid" for anything else.
CString GeoidStatusToText(int status);
// "Fixed", "Enabled", "Disabled"; "Invalid" for anything else.
CString GeoidStatusDisplayText(int status);

// "pro" is first replaced by the first three characters of the project geoid
// file extension; then the first match of the option table; unknown: 0.
int CalcOptionFromText(LPCSTR text);
// Unlisted values: "manual" / "manual geoid height value".
CString CalcOptionToText(int option);
CString CalcOptionDescription(int option);

// As CalcOptionFromText, over the file option table (no text gives 41).
int FileOptionFromText(LPCSTR text);
CString FileOptionToText(int option);
CString FileOptionDescription(int option);

// Empty or unknown: degrees (0); unlisted values write "degrees".
int GeoidUnitFromText(LPCSTR text);
CString GeoidUnitToText(int unit);
CString GeoidUnitDescription(int unit);

// "binary" gives 0x8000, anything else 0x4000; only 0x8000 writes "binary".
int ValueTypeFromText(LPCSTR text);
CString ValueTypeToText(int type);
CString ValueTypeDescription(int type);

// "WGS84"/"ITRF": -2; a text beginning "ITRF", "GRS80", "NAD83" or "ETRS89":
// -3; anything else 0. -2 writes "WGS84", -3 "GRS80", others "".
int GeoidDatumFromText(LPCSTR text);
CString GeoidDatumToText(int datum);
CString GeoidDatumDescription(int datum);

// ---- Tests over the enumerations ---------------------------------------------------

bool IsFixedGeoidStatus(int status);
bool IsActiveGeoidStatus(int status);
bool IsValidGeoidStatus(int status);
bool IsDllCalcOption(int option);
bool IsLinearCalcOption(int option);
bool IsDllOrSplineCalcOption(int option);
bool IsLineCalcOption(int option);
bool IsTinCalcOption(int option);
bool IsProjectFileCalcOption(int option);
bool IsDllFileOption(int option);
bool IsGeographicFileOption(int option);
bool IsGridFileOption(int option);
bool IsLineFileOption(int option);
bool IsTinFileOption(int option);
bool IsGeographicGeoidUnit(int unit);
bool IsGridGeoidUnit(int unit);
bool IsUnitsGeoidUnit(int unit);
bool IsWgs84GeoidDatum(int datum, int strict);
bool IsGrs80GeoidDatum(int datum, int strict);
bool IsTinModelFileName(LPCSTR path);
bool IsTerraModelProjectFileName(LPCSTR path);

// Whether a model file names a library ("...dll", any case) and the bare
// file name the loader is given for it (any folder part dropped).
bool IsGeoidLibraryFileName(LPCSTR file);
CString GeoidLibraryFileName(LPCSTR file);
