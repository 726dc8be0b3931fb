// The geoid model record: defaults, copying, the five built-in definitions,
// node counts, the usability test, and the text tables of the enumerations
// with their parsers and predicates.
#include "legacy_geodesy/geoid/geoid_info.h"

#include "foundation/files/path_names.h"
#include "foundation/math/rounding.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "platform/mfc/file.h"
#include "platform/win32/dynamic_library.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

struct EnumText {
  int value;
  const char* text;
  const char* description;
};

constexpr const char* kManualDescription = "manual geoid height value";

constexpr EnumText kStatusTexts[] = {
    {GeoidStatusFixed, "fixed", "Fixed"},
    {GeoidStatusEnabled, "enabled", "Enabled"},
    {GeoidStatusDisabled, "disabled", "Disabled"},
    {GeoidStatusInvalid, "invalid", "Invalid"},
};

constexpr EnumText kCalcOptionTexts[] = {
    {GeoidCalcManual, "manual", kManualDescription},
    {GeoidCalcDll, "dll", "(internal or external) DLL"},
    {GeoidCalcBilinear, "bilinear", "linear interpolation in grid"},
    {GeoidCalcSpline, "spline", "spline interpolation in grid"},
    {GeoidCalcPotent, "potent", "potential coefficient model"},
    {GeoidCalcClenqt, "clenqt", "potential coefficient function"},
    {GeoidCalcLine, "line", "linear interpolation lines"},
    {GeoidCalcPro, "pro", "TerraModel project support"},
    {GeoidCalcTin, "tin", "triangulated irregular network"},
};

// Texts read as calc options, in the order they are tried.
constexpr EnumText kCalcOptionWords[] = {
    {GeoidCalcDll, "dll", nullptr},         {GeoidCalcBilinear, "bilinear", nullptr},
    {GeoidCalcSpline, "spline", nullptr},   {GeoidCalcPotent, "potent", nullptr},
    {GeoidCalcClenqt, "clenqt", nullptr},   {GeoidCalcLine, "line", nullptr},
    {GeoidCalcPro, "pro", nullptr},         {GeoidCalcTin, "vkd", nullptr},
    {GeoidCalcTin, "tin", nullptr},         {GeoidCalcTin, "vkdvom", nullptr},
};

constexpr EnumText kFileOptionTexts[] = {
    {GeoidFileManual, "manual", kManualDescription},
    {GeoidFileGeoDll, "geodll", "(internal or external) DLL based on geographicals"},
    {GeoidFileGridDll, "griddll", "(internal or external) DLL based on grid coordinates"},
    {GeoidFileLineDll, "linedll", "(internal or external) DLL based on grid coordinates"},
    {GeoidFileLldlld, "lldlld", "min lat, max lat, del lat, min lon, max lon, del lon"},
    {GeoidFileLllldd, "lllldd", "min lat, max lat, min lon, max lon, del lat, del lon"},
    {GeoidFileIfe, "ife", "binary (Institut fuer Erdmessung, Hannover, Germany)"},
    {GeoidFileNgs, "ngs", "binary (National Geodetic Survey, Silver Spring, MD, USA)"},
    {GeoidFileLlh, "llh", "ASCII lat lon height per line without min max information"},
    {GeoidFileAusGeoid, "ausgeoid", "ASCII height lat lon (AUSGeoid format, Geoscience Australia)"},
    {GeoidFileNga, "nga", "binary (National Geospatial-Intelligence Agency (GEOINT), USA)"},
    {GeoidFileNrcan, "nrcan", "binary (Natural Resources Canada, Ottawa, Ontario, Canada)"},
    {GeoidFileIgn, "ign", "ASCII height precision with min max information (IGN, France)"},
    {GeoidFileDsbb, "dsbb", "binary Surfer grid file (Golden Software, Golden, CO, USA)"},
    {GeoidFileEednnd, "eednnd", "min east, max east, del east, min north, max north, del north"},
    {GeoidFileEenndd, "eenndd", "min east, max east, min north, max north, del east, del north"},
    {GeoidFileEnh, "enh", "ASCII east north height per line without min max information"},
    {GeoidFileOstn02, "OSTN02", "ASCII east north height (OSTNO2 format, Ordnance Survey UK)"},
    {GeoidFileOsgm02, "OSGM02", "ASCII east north height (OSGMO2 format, Ordnance Survey UK)"},
    {GeoidFileXxdyyd, "xxdyyd", "min x, max x, del x, min y, max y, del y (local grid)"},
    {GeoidFileXxyydd, "xxyydd", "min x, max x, min y, max y, del x, del y (local grid)"},
    {GeoidFileNvt2, "nvt2", "binary (Natural Resources Canada, Ottawa, Ontario, Canada)"},
    {GeoidFileGtx, "gtx", kManualDescription},
    {GeoidFileLine, "line", "survey line coordinates from ASCII east north height"},
    {GeoidFileLinePro, "pro", "survey line coordinates from TerraModel project file"},
    {GeoidFileZav, "zav", "survey line coordinates from serialized archive file"},
    {GeoidFileSimrad, "simrad", "survey line coordinates (Kongsberg Simrad, Germany)"},
    {GeoidFileSz, "sz", "survey line coordinates (SZ Dateien, Germany)"},
    {GeoidFileCsv, "csv", "survey line coordinates (BMVIT, Austria, Profil2000)"},
    {GeoidFileTin, "tin", "TIN triangle mesh from ASCII east north height"},
    {GeoidFileTinPro, "pro", "TIN triangle mesh from TerraModel project file"},
    {GeoidFileVkdVom, "vkdvom", "TIN triangle mesh from ZAV Sorim graphics file"},
};

// Texts read as file options, in the order they are tried.
constexpr EnumText kFileOptionWords[] = {
    {GeoidFileGeoDll, "dll", nullptr},       {GeoidFileGeoDll, "geodll", nullptr},
    {GeoidFileGridDll, "griddll", nullptr},  {GeoidFileLineDll, "linedll", nullptr},
    {GeoidFileLldlld, "lldlld", nullptr},    {GeoidFileLllldd, "lllldd", nullptr},
    {GeoidFileIfe, "ife", nullptr},          {GeoidFileNgs, "ngs", nullptr},
    {GeoidFileLlh, "llh", nullptr},          {GeoidFileAusGeoid, "ausgeoid", nullptr},
    {GeoidFileNga, "nga", nullptr},          {GeoidFileNrcan, "nrcan", nullptr},
    {GeoidFileIgn, "ign", nullptr},          {GeoidFileDsbb, "dsbb", nullptr},
    {GeoidFileEednnd, "eednnd", nullptr},    {GeoidFileEenndd, "eenndd", nullptr},
    {GeoidFileEnh, "enh", nullptr},          {GeoidFileOstn02, "OSTN02", nullptr},
    {GeoidFileOsgm02, "OSGM02", nullptr},    {GeoidFileXxdyyd, "xxdyyd", nullptr},
    {GeoidFileXxyydd, "xxyydd", nullptr},    {GeoidFileNvt2, "nvt2", nullptr},
    {GeoidFileGtx, "gtx", nullptr},          {GeoidFileLine, "line", nullptr},
    {GeoidFileLinePro, "pro", nullptr},      {GeoidFileZav, "zav", nullptr},
    {GeoidFileSimrad, "simrad", nullptr},    {GeoidFileSz, "sz", nullptr},
    {GeoidFileCsv, "csv", nullptr},          {GeoidFileTin, "tin", nullptr},
    {GeoidFileVkdVom, "vkd", nullptr},       {GeoidFileVkdVom, "vkdvom", nullptr},
};

constexpr EnumText kUnitTexts[] = {
    {GeoidUnitDegrees, "degrees", "latitude longitude in degrees"},
    {GeoidUnitSeconds, "seconds", "latitude longitude in seconds"},
    {GeoidUnitMeters, "meters", "eastings northings in meters"},
    {GeoidUnitUnits, "units", "eastings northings in units"},
};

constexpr EnumText kValueTypeTexts[] = {
    {GeoidValueText, "text", "ASCII Text"},
    {GeoidValueBinary, "binary", "Binary Data"},
};

constexpr EnumText kDatumTexts[] = {
    {GeoidDatumSurvey, "", "Survey Datum"},
    {GeoidDatumWgs84, "WGS84", "WGS84 Datum"},
    {GeoidDatumGrs80, "GRS80", "GRS80 Datum"},
};

template <std::size_t N>
const EnumText* FindValue(const EnumText (&table)[N], int value) {
  for (const EnumText& entry : table) {
    if (entry.value == value) return &entry;
  }
  return nullptr;
}

template <std::size_t N>
const EnumText* FindText(const EnumText (&table)[N], const CString& text) {
  for (const EnumText& entry : table) {
    if (text.CompareNoCase(entry.text) == 0) return &entry;
  }
  return nullptr;
}

// The text of `value`, or of `fallback` when the table lacks it.
template <std::size_t N>
CString TextOf(const EnumText (&table)[N], int value, int fallback) {
  const EnumText* entry = FindValue(table, value);
  return CString(entry != nullptr ? entry->text : FindValue(table, fallback)->text);
}
template <std::size_t N>
CString DescriptionOf(const EnumText (&table)[N], int value, int fallback) {
  const EnumText* entry = FindValue(table, value);
  return CString(entry != nullptr ? entry->description : FindValue(table, fallback)->description);
}

// "pro" stands for the project's own model files: it is read as the first
// three characters of the project geoid file extension.
CString WithProjectExtension(LPCSTR text) {
  CString word(text != nullptr ? text : "");
  if (word.CompareNoCase("pro") == 0) word = GetProjectGeoidFileExtension().Left(3);
  return word;
}

bool StartsWithNoCase(const CString& text, const char* start) {
  const int length = static_cast<int>(std::strlen(start));
  return text.GetLength() >= length && text.Left(length).CompareNoCase(start) == 0;
}

// A model file name without a folder part is what the search gives back when
// it found nothing; it never names a file of the current folder.
bool FileExists(const CString& path) {
  CFileStatus status;
  return path.FindOneOf("\\/") >= 0 && CFile::GetStatus(path, status) != FALSE;
}

}  // namespace

// ---- The record -------------------------------------------------------------------

CGeoidInfo::CGeoidInfo() { Reset(); }

CGeoidInfo::CGeoidInfo(int id) {
  Reset();
  LoadById(id);
}

CGeoidInfo::CGeoidInfo(const CGeoidInfo& other) : CObject() {
  Reset();
  CopyFields(other);
  UpdateNodeCounts();
}

CGeoidInfo& CGeoidInfo::operator=(const CGeoidInfo& other) {
  if (this == &other) return *this;
  CopyFields(other);
  UpdateNodeCounts();
  return *this;
}

void CGeoidInfo::CopyFields(const CGeoidInfo& other) {
  Status = other.Status;
  Id = other.Id;
  CalcOption = other.CalcOption;
  DataOption = other.DataOption;
  DataField = other.DataField;
  DataUnit = other.DataUnit;
  DataType = other.DataType;
  DataDatum = other.DataDatum;
  FileOption = other.FileOption;
  FileUnit = other.FileUnit;
  FileType = other.FileType;
  FileDatum = other.FileDatum;
  GeoidName = other.GeoidName;
  DatumName = other.DatumName;
  ShortName = other.ShortName;
  GeoidData = other.GeoidData;
  GeoidFile = other.GeoidFile;
  CalcFunction = other.CalcFunction;
  MinMaxFunction = other.MinMaxFunction;
  Download = other.Download;
  Property = other.Property;
  Reference = other.Reference;
  Mask = other.Mask;
  Factor = other.Factor;
  Offset = other.Offset;
  StDev = other.StDev;
  Axis1Min = other.Axis1Min;
  Axis1Max = other.Axis1Max;
  Axis1Step = other.Axis1Step;
  Axis2Min = other.Axis2Min;
  Axis2Max = other.Axis2Max;
  Axis2Step = other.Axis2Step;
  FormatFlag1 = other.FormatFlag1;
  FormatFlag2 = other.FormatFlag2;
  FormatFlag3 = other.FormatFlag3;
  SwappedByteOrder = other.SwappedByteOrder;
}

void CGeoidInfo::Reset() {
  Status = GeoidStatusFixed;
  Id = 0;
  CalcOption = GeoidCalcManual;
  DataOption = GeoidFileManual;
  DataField = -1;
  DataUnit = -1;
  DataType = -1;
  DataDatum = GeoidDatumSurvey;
  FileOption = GeoidFileManual;
  FileUnit = -1;
  FileType = -1;
  FileDatum = GeoidDatumSurvey;
  GeoidName = "Datum Ellipsoid";
  DatumName = "Undefined or Horizontal Datum";
  ShortName = "Horizontal Datum";
  GeoidData.Empty();
  GeoidFile.Empty();
  CalcFunction.Empty();
  MinMaxFunction.Empty();
  Download.Empty();
  Property.Empty();
  Reference.Empty();
  Mask = -999.0;
  Factor = 1.0;
  Offset = 0.0;
  StDev = 0.0;
  Axis1Min = -90.0;
  Axis1Max = 90.0;
  Axis1Step = 0.0;
  Axis2Min = -180.0;
  Axis2Max = 180.0;
  Axis2Step = 0.0;
  FormatFlag1 = 0;
  FormatFlag2 = 0;
  FormatFlag3 = 0;
  SwappedByteOrder = 0;
  UpdateNodeCounts();
}

bool CGeoidInfo::IsBuiltInGeoidModelId(int id) {
  return id == 0 || id == 1 || id == 900 || id == 1000 || id == 1900;
}

CGeoidInfo CGeoidInfo::MakeBuiltIn(int id) {
  CGeoidInfo info;
  info.Id = id;
  switch (id) {
    case 0:
      break;
    case 1:
      info.DatumName = "Manual Height Offset";
      info.ShortName = "Manual Offset";
      info.StDev = 0.1;
      break;
    case 900:
    case 1900:
      info.GeoidName = id == 900 ? "Local Geoid Height Model - VKD Vertical Offset Model"
                                 : "Local Height Level Model - VKD Vertical Offset Model";
      info.DatumName = id == 900 ? "Geoid Height - VKD Vertical Offset Model" : "Height Level - VKD Vertical Offset Model";
      info.ShortName = "VKD Vertical Offset Model";
      info.CalcOption = GeoidCalcTin;
      info.FileOption = GeoidFileVkdVom;
      info.FileUnit = GeoidUnitMeters;
      info.FileType = GeoidValueBinary;
      info.FileDatum = GeoidDatumSurvey;
      info.StDev = 0.05;
      break;
    case 1000:
      info.GeoidName = "Vertical Datum";
      info.DatumName = "No Height Level Correction Applied";
      info.ShortName = "No Level Correction";
      break;
    default:
      break;
  }
  return info;
}

bool CGeoidInfo::IsUsable() {
  if (Id < 0 || Id == 999 || Id > 1998) return false;
  if (!GeoidFile.IsEmpty()) {
    const bool found = IsGeoidLibraryFileName(GeoidFile)
                           ? !Zav::platform::FindPluginLibrary(GeoidLibraryFileName(GeoidFile)).empty()
                           : FileExists(GeoidFile);
    if (!found) {
      Status = GeoidStatusInvalid;
      return false;
    }
  }
  return IsActiveGeoidStatus(Status);
}

void CGeoidInfo::UpdateNodeCounts() {
  Axis1Count = Axis2Count = NodeCount = -999;
  if (!(Axis1Step > 0.0) || !(Axis2Step > 0.0)) return;
  const double count1 = std::floor((Axis1Max - Axis1Min) / Axis1Step + 0.5) + 1.0;
  const double count2 = std::floor((Axis2Max - Axis2Min) / Axis2Step + 0.5) + 1.0;
  // Counts that no int can hold (absurd extents) are treated as no counts.
  if (!(std::fabs(count1) < INT_MAX) || !(std::fabs(count2) < INT_MAX)) return;
  const int a1 = RoundToInt((Axis1Max - Axis1Min) / Axis1Step) + 1;
  const int a2 = RoundToInt((Axis2Max - Axis2Min) / Axis2Step) + 1;
  const std::int64_t nodes = static_cast<std::int64_t>(a1) * a2;
  if (nodes > INT_MAX || nodes < INT_MIN) return;
  Axis1Count = a1;
  Axis2Count = a2;
  NodeCount = static_cast<int>(nodes);
}

// ---- Texts ---------------------------------------------------------------------------

int GeoidStatusFromText(LPCSTR text) {
  const EnumText* entry = FindText(kStatusTexts, CString(text != nullptr ? text : ""));
  return entry != nullptr ? entry->value : GeoidStatusInvalid;
}
CString GeoidStatusToText(int status) { return TextOf(kStatusTexts, status, GeoidStatusInvalid); }
CString GeoidStatusDisplayText(int status) { return DescriptionOf(kStatusTexts, status, GeoidStatusInvalid); }

int CalcOptionFromText(LPCSTR text) {
  if (text == nullptr || *text == '\0') return GeoidCalcManual;
  const EnumText* entry = FindText(kCalcOptionWords, WithProjectExtension(text));
  return entry != nullptr ? entry->value : GeoidCalcManual;
}
CString CalcOptionToText(int option) { return TextOf(kCalcOptionTexts, option, GeoidCalcManual); }
CString CalcOptionDescription(int option) { return DescriptionOf(kCalcOptionTexts, option, GeoidCalcManual); }

int FileOptionFromText(LPCSTR text) {
  if (text == nullptr || *text == '\0') return GeoidFileManual;
  const EnumText* entry = FindText(kFileOptionWords, WithProjectExtension(text));
  return entry != nullptr ? entry->value : GeoidFileManual;
}
CString FileOptionToText(int option) { return TextOf(kFileOptionTexts, option, GeoidFileManual); }
CString FileOptionDescription(int option) { return DescriptionOf(kFileOptionTexts, option, GeoidFileManual); }

int GeoidUnitFromText(LPCSTR text) {
  const EnumText* entry = FindText(kUnitTexts, CString(text != nullptr ? text : ""));
  return entry != nullptr ? entry->value : GeoidUnitDegrees;
}
CString GeoidUnitToText(int unit) { return TextOf(kUnitTexts, unit, GeoidUnitDegrees); }
CString GeoidUnitDescription(int unit) { return DescriptionOf(kUnitTexts, unit, GeoidUnitDegrees); }

int ValueTypeFromText(LPCSTR text) {
  return CString(text != nullptr ? text : "").CompareNoCase("binary") == 0 ? GeoidValueBinary : GeoidValueText;
}
CString ValueTypeToText(int type) { return TextOf(kValueTypeTexts, type == GeoidValueBinary ? type : GeoidValueText, GeoidValueText); }
CString ValueTypeDescription(int type) {
  return DescriptionOf(kValueTypeTexts, type == GeoidValueBinary ? type : GeoidValueText, GeoidValueText);
}

int GeoidDatumFromText(LPCSTR text) {
  const CString word(text != nullptr ? text : "");
  if (word.IsEmpty()) return GeoidDatumSurvey;
  if (word.CompareNoCase("WGS84") == 0 || word.CompareNoCase("ITRF") == 0) return GeoidDatumWgs84;
  for (const char* start : {"ITRF", "GRS80", "NAD83", "ETRS89"}) {
    if (StartsWithNoCase(word, start)) return GeoidDatumGrs80;
  }
  return GeoidDatumSurvey;
}
CString GeoidDatumToText(int datum) { return TextOf(kDatumTexts, datum, GeoidDatumSurvey); }
CString GeoidDatumDescription(int datum) { return DescriptionOf(kDatumTexts, datum, GeoidDatumSurvey); }

// ---- Predicates ------------------------------------------------------------------------

bool IsFixedGeoidStatus(int status) { return status == GeoidStatusFixed; }
bool IsActiveGeoidStatus(int status) { return static_cast<unsigned>(status) <= 1u; }
bool IsValidGeoidStatus(int status) { return static_cast<unsigned>(status) <= 2u; }
bool IsDllCalcOption(int option) { return option == GeoidCalcDll; }
bool IsLinearCalcOption(int option) {
  return option == GeoidCalcManual || option == GeoidCalcBilinear || option == GeoidCalcLine;
}
bool IsDllOrSplineCalcOption(int option) { return option == GeoidCalcDll || option == GeoidCalcSpline; }
bool IsLineCalcOption(int option) { return option == GeoidCalcLine || option == GeoidCalcPro; }
bool IsTinCalcOption(int option) { return option == GeoidCalcTin; }
bool IsProjectFileCalcOption(int option) { return option == GeoidCalcPro || option == GeoidCalcTin; }
bool IsDllFileOption(int option) { return option >= 1 && option <= 3; }
bool IsGeographicFileOption(int option) {
  return option == 0 || option == 1 || (option >= 10 && option <= 19) || option == 27 || option == 28;
}
bool IsGridFileOption(int option) { return option == 2 || (option >= 20 && option <= 26); }
bool IsLineFileOption(int option) { return option == 3 || (option >= 30 && option <= 35); }
bool IsTinFileOption(int option) { return option >= 40 && option <= 42; }
bool IsGeographicGeoidUnit(int unit) { return unit != GeoidUnitMeters && unit != GeoidUnitUnits; }
bool IsGridGeoidUnit(int unit) { return unit == GeoidUnitMeters || unit == GeoidUnitUnits; }
bool IsUnitsGeoidUnit(int unit) { return unit == GeoidUnitUnits; }
bool IsWgs84GeoidDatum(int datum, int strict) {
  return datum == GeoidDatumWgs84 || (strict == 0 && datum == GeoidDatumGrs80);
}
bool IsGrs80GeoidDatum(int datum, int strict) {
  return datum == GeoidDatumGrs80 || (strict == 0 && datum == GeoidDatumWgs84);
}

bool IsTinModelFileName(LPCSTR path) {
  if (path == nullptr || *path == '\0') return false;
  const CString extension = GetFileExtension(path, false);
  return extension.CompareNoCase("vkdvom") == 0 || extension.CompareNoCase("vkd") == 0 ||
         extension.CompareNoCase("pro") == 0;
}

bool IsTerraModelProjectFileName(LPCSTR path) {
  if (path == nullptr || *path == '\0') return false;
  return GetFileExtension(path, false).CompareNoCase("pro") == 0;
}

bool IsGeoidLibraryFileName(LPCSTR file) {
  const std::string_view name(file != nullptr ? file : "");
  return name.size() >= 3 && CString(std::string(name.substr(name.size() - 3)).c_str()).CompareNoCase("dll") == 0;
}

CString GeoidLibraryFileName(LPCSTR file) {
  const std::string_view name(file != nullptr ? file : "");
  const std::size_t slash = name.find_last_of("\\/");
  return CString(std::string(slash == std::string_view::npos ? name : name.substr(slash + 1)).c_str());
}
