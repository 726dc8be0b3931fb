// Filling a geoid model definition: by id from the built-ins, the geodesy
// library or the model file; from a library model's parameters; the grid
// extent from the model file's header (every value checked before it is
// used); the extent function of a library-computed model; and the model file
// in the standard or project folders.
#include "legacy_geodesy/geoid/geoid_loading.h"

#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/catalogues/model_id.h"
#include "legacy_geodesy/engine/geo2_guards.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "legacy_geodesy/geoid/geoid_list.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_exception.h"
#include "platform/win32/code_page.h"
#include "platform/win32/dynamic_library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace {

using Zav::geo2::grid_model_parameter_id_t;

constexpr double kArcSecond = 0.0002777777777777778;  // 1/3600

// Library strings come as UTF-8 while the CString members hold ANSI text, so the model, file and
// area names in SetFromGridModel are converted here before they are stored or used in a file
// search.
CString FromUtf8(const std::string& text) { return CString(Zav::platform::Utf8ToAnsi(text).c_str()); }

// The first `count` bytes of the model file, or nothing when it cannot be
// opened or read. A shorter file gives what it has.
std::optional<std::string> ReadHeaderBytes(const CString& path, int count) {
  // A name without a folder is a search that found nothing (see IsUsable).
  if (path.FindOneOf("\\/") < 0) return std::nullopt;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return std::nullopt;
  // The buffer has its full size before the read, because Read writes straight into it. The resize
  // afterwards cuts it to the bytes really read, and this is what lets callers detect a short file
  // by comparing size() with the length of the layout.
  std::string bytes(static_cast<std::size_t>(count), '\0');
  try {
    const UINT read = file.Read(bytes.data(), static_cast<UINT>(count));
    bytes.resize(read);
    file.Close();
  } catch (CFileException* error) {
    // MFC throws file exceptions by pointer, so the handler must free the object with Delete.
    // Abort then closes the handle without throwing again, which a second Close could do.
    error->Delete();
    file.Abort();
    return std::nullopt;
  }
  return bytes;
}

// Little-endian fields at byte offsets, read with memcpy.
template <typename T>
T Field(const std::string& bytes, std::size_t offset) {
  // The offset is not checked here: offset plus the size of T must lie within the bytes. Callers
  // make sure of this by comparing the size with the header length of their layout first. Copying
  // also avoids reading through a misaligned pointer.
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Reverses the byte order of a number by way of a byte array, for header fields written on a
// big-endian machine. It works for the doubles as well as the integers of a header.
template <typename T>
T Swapped(T value) {
  std::array<unsigned char, sizeof(T)> raw;
  std::memcpy(raw.data(), &value, sizeof value);
  std::reverse(raw.begin(), raw.end());
  std::memcpy(&value, raw.data(), sizeof value);
  return value;
}

// False for NaN as well as infinity. Headers with floating-point fields go through this before
// their extent is stored, since a NaN would otherwise spread silently through the steps and maxima
// computed from it.
bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The extent function of a library-computed model.
using MinMaxFunction = void (*)(double*, double*, double*, double*, double*, double*);

// Lets a unique_ptr own a loaded library, so that it is freed on every way out of ReadDllExtent. A
// unique_ptr does not call its deleter for a null pointer, so a failed load needs no special
// handling.
struct LibraryCloser {
  void operator()(void* module) const { FreeLibrary(module); }
};

}  // namespace

// ---- Converters ------------------------------------------------------------------------

int CalcOptionFromInterpolation(Zav::geo2::grid_model_parameters parameters) {
  switch (parameters.interpolation()) {
    case 1: return GeoidCalcSpline;
    case 2: return GeoidCalcTin;
    default: return GeoidCalcBilinear;
  }
}

int FileOptionFromGridFormat(Zav::geo2::grid_model_parameters parameters) {
  // The codes have gaps: 6 and 8, for example, have no case and become lldlld just like 0.
  // ReadFileHeader then reads the file of such a model as six floats in arc seconds.
  switch (parameters.file_format()) {
    case 0: return GeoidFileLldlld;
    case 1: return GeoidFileLllldd;
    case 2: return GeoidFileIfe;
    case 3: return GeoidFileNgs;
    case 4: return GeoidFileNga;
    case 5: return GeoidFileNrcan;
    case 7: return GeoidFileDsbb;
    case 9: return GeoidFileGtx;
    case 10: return GeoidFileEednnd;
    case 11: return GeoidFileEenndd;
    case 20: return GeoidFileVkdVom;
    default: return GeoidFileLldlld;
  }
}

int GeoidUnitFromGridUnits(Zav::geo2::grid_model_parameters parameters) {
  switch (parameters.grid_units()) {
    case 2: return GeoidUnitSeconds;
    case 3: return GeoidUnitMeters;
    case 4: return GeoidUnitUnits;
    default: return GeoidUnitDegrees;
  }
}

int ValueTypeFromShiftKind(Zav::geo2::grid_model_parameters) { return GeoidValueBinary; }

int GeoidDatumFromEllipsoid(Zav::geo2::grid_model_parameters parameters) {
  // The order matters because the two ellipsoids are almost the same: equal semi-major axes, and
  // semi-minor axes about 0.1 mm apart. An ellipsoid that passes both tests counts as WGS 84.
  if (parameters.model_ellipsoid().is_wgs84(3, 0.0001)) return GeoidDatumWgs84;
  if (parameters.model_ellipsoid().is_grs80(3, 0.0001)) return GeoidDatumGrs80;
  return GeoidDatumSurvey;
}

// ---- Loading ---------------------------------------------------------------------------

CGeoidInfo::CGeoidInfo(const Zav::geo2::wkt::geoid_model_info& info) {
  // The reset has to come first: SetFromGridModel leaves a member alone when the library model has
  // no value for it, so the defaults must already be in place. The grid file's header is not read
  // on this path.
  Reset();
  SetFromGridModel(info.to_grid_model_parameters());
}

// Without a markup object the definition comes from the library or from the model file that
// ReadFromModelFile reads, depending on the configured source.
CGeoidInfo& CGeoidInfo::LoadById(int id) { return LoadFrom(id, nullptr); }

CGeoidInfo& CGeoidInfo::LoadById(int id, CMarkup& modelFile) { return LoadFrom(id, &modelFile); }

// Common path of both LoadById forms: reset, try the built-ins, then ask the configured source,
// and finally complete a found definition from its grid file's header. A null modelFile means that
// the caller has no parsed model file to offer. A negative id gives the reset definition.
CGeoidInfo& CGeoidInfo::LoadFrom(int id, CMarkup* modelFile) {
  Reset();
  if (id < 0) return *this;
  // Must be set before the lookup, because LoadFromLibrary takes no argument and searches for the
  // model by this member.
  Id = id;
  // Built-in models win over both sources, and they return before any header is read.
  if (IsBuiltInGeoidModelId(id)) {
    *this = MakeBuiltIn(id);
    return *this;
  }
  bool found = false;
  switch (GetGeoidModelSource()) {
    case 1:
      found = LoadFromLibrary();
      break;
    case 0:
      found = modelFile != nullptr ? ReadFromModelMarkup(*modelFile) : ReadFromModelFile();
      break;
    default:
      Reset();
      return *this;
  }
  if (found) {
    // The result is deliberately not tested here: a model whose grid file is missing or unreadable
    // still counts as found and keeps its id and names. This lets the height-model checks tell an
    // unknown code from a missing file.
    ReadFileHeader();
    UpdateNodeCounts();
  } else {
    // A failed lookup may have left the id and some fields behind, so the definition is reset
    // again instead of being returned half filled.
    Reset();
  }
  return *this;
}

// Looks up the current Id in the library's model list and copies the parameters over. Only the
// definition is filled; the grid header is left to LoadFrom. False means that the list could not
// be read or does not hold the id.
bool CGeoidInfo::LoadFromLibrary() {
  EnsureGeo2Library();
  std::shared_ptr<Zav::geo2::wkt::geoid_model_info> info;
  try {
    info = Zav::geo2::wkt::geoid_model_finder::instance()->find_by_id(Zav::geo2::int_to_id(Id));
  } catch (const std::exception&) {
    return false;  // a model list that cannot be read knows no model
  }
  if (!info) return false;
  SetFromGridModel(info->to_grid_model_parameters());
  return true;
}

// Fills the definition from the configured source without a reset, a built-in lookup or a header
// read. The library source searches by the current Id, so the caller must have set that first.
bool CGeoidInfo::LoadDefinition() {
  switch (GetGeoidModelSource()) {
    case 1: return LoadFromLibrary();
    case 0: return ReadFromModelFile();
    default: return false;
  }
}

// Copies a library model into the legacy members. A built-in id replaces the whole object and
// ignores the other parameters. Otherwise empty names and unset values leave the members as they
// were, so callers start from a reset object or from values they want to keep.
void CGeoidInfo::SetFromGridModel(Zav::geo2::grid_model_parameters parameters) {
  const int id = parameters.model_id();
  if (IsBuiltInGeoidModelId(id)) {
    *this = MakeBuiltIn(id);
    return;
  }
  Status = GeoidStatusEnabled;
  Id = id;
  CalcOption = CalcOptionFromInterpolation(parameters);
  FileOption = FileOptionFromGridFormat(parameters);
  FileUnit = GeoidUnitFromGridUnits(parameters);
  FileType = ValueTypeFromShiftKind(parameters);
  FileDatum = GeoidDatumFromEllipsoid(parameters);
  const CString name = FromUtf8(parameters.name());
  if (!name.IsEmpty()) {
    GeoidName = name;
    DatumName = name;
  }
  const CString file = FromUtf8(parameters.file_name());
  if (!file.IsEmpty()) {
    // With a file, the short name is made from the file name, followed by the area in parentheses
    // if there is one. Only a model without a file uses its own name here.
    ShortName = legacy_geodesy::GetFileNameFromPath(file, true);
    const CString area = FromUtf8(parameters.area().name());
    if (!area.IsEmpty()) ShortName += " (" + area + ")";
    GeoidFile = FindGeoidFile(file, "");
  } else if (!name.IsEmpty()) {
    ShortName = name;
  }
  // Mask and standard deviation are taken only when the model really sets them; otherwise the
  // present values stay. For NRCan and GTX files ReadFileHeader later replaces the mask with its
  // own.
  if (parameters.is_parameter_set(grid_model_parameter_id_t::mask_value)) Mask = parameters.mask_value();
  if (parameters.is_parameter_set(grid_model_parameter_id_t::accuracy)) StDev = parameters.accuracy();
}

// ---- Grid file headers -----------------------------------------------------------------

bool CGeoidInfo::ReadDllExtent() {
  // Both the library file and the name of its extent function must be known before anything is
  // loaded.
  if (GeoidFile.IsEmpty() || MinMaxFunction.IsEmpty()) return false;
  // Only the plug-in folder's library of that name: a folder in the data
  // could otherwise make the program run any library.
  const std::unique_ptr<void, LibraryCloser> library(LoadLibraryA(GeoidLibraryFileName(GeoidFile)));
  if (!library) return false;
  if (const FARPROC function = GetProcAddress(library.get(), MinMaxFunction)) {
    // The leading :: is needed because the member MinMaxFunction, which holds the function's name,
    // hides the type of the same name. The function must take exactly these six pointers, in the
    // order minimum, maximum, step for axis 1 and then axis 2. It writes straight into the
    // members, and it is called while the library is still loaded.
    reinterpret_cast<::MinMaxFunction>(function)(&Axis1Min, &Axis1Max, &Axis1Step, &Axis2Min, &Axis2Max, &Axis2Step);
  }
  FormatFlag1 = 0;
  FormatFlag2 = -1;
  FormatFlag3 = -1;
  return true;
}

// Reads extent, steps and format flags according to FileOption, which must be set beforehand. Axis
// 1 is the south-north axis and axis 2 the west-east axis in the layouts that name them. False
// means that no usable header was found; some members, such as SwappedByteOrder, may have been
// changed even then.
bool CGeoidInfo::ReadFileHeader() {
  auto set_flags = [this](int a, int b, int c) {
    FormatFlag1 = a;
    FormatFlag2 = b;
    FormatFlag3 = c;
  };
  switch (FileOption) {
    case GeoidFileManual:
      return true;
    case GeoidFileGeoDll:
    case GeoidFileGridDll:
    case GeoidFileLineDll:
      return ReadDllExtent();

    case GeoidFileLldlld:
    case GeoidFileLllldd:
    case GeoidFileEednnd:
    case GeoidFileEenndd:
    case GeoidFileXxdyyd:
    case GeoidFileXxyydd: {
      const auto bytes = ReadHeaderBytes(GeoidFile, kFloatHeaderBytes);
      if (!bytes) return false;
      // The two geographic layouts store arc seconds, which are converted to degrees below: 162000
      // becomes 45. The other four keep their numbers as they stand and are marked by a first flag
      // of 1.
      const bool seconds = FileOption == GeoidFileLldlld || FileOption == GeoidFileLllldd;
      // Two orders of the same six floats exist: min, max, step for each axis in turn, or both
      // extents first and then both steps.
      const bool steps_last = FileOption == GeoidFileLllldd || FileOption == GeoidFileEenndd || FileOption == GeoidFileXxyydd;
      const int flag1 = seconds ? 0 : 1;
      if (bytes->size() < static_cast<std::size_t>(kFloatHeaderBytes)) {  // a short file keeps the extent
        set_flags(flag1, 0, 0);
        return true;
      }
      std::array<double, 6> v;
      // The floats are widened to double before the conversion to degrees, so the multiplication
      // is not rounded to float precision.
      for (std::size_t i = 0; i < v.size(); ++i) v[i] = Field<float>(*bytes, 4 * i);
      if (!AllFinite({v[0], v[1], v[2], v[3], v[4], v[5]})) return false;
      set_flags(flag1, 0, 0);
      if (seconds) {
        for (double& value : v) value *= kArcSecond;
      }
      Axis1Min = v[0];
      Axis1Max = v[1];
      if (steps_last) {
        Axis2Min = v[2];
        Axis2Max = v[3];
        Axis1Step = v[4];
        Axis2Step = v[5];
      } else {
        Axis1Step = v[2];
        Axis2Min = v[3];
        Axis2Max = v[4];
        Axis2Step = v[5];
      }
      return true;
    }

    case GeoidFileIfe: {
      const auto bytes = ReadHeaderBytes(GeoidFile, kIfeHeaderBytes);
      if (!bytes || bytes->size() < static_cast<std::size_t>(kIfeHeaderBytes)) return false;
      std::array<double, 6> v;
      for (std::size_t i = 0; i < v.size(); ++i) {
        const double degrees = Field<std::int32_t>(*bytes, 12 * i);
        const double minutes = Field<std::int32_t>(*bytes, 12 * i + 4);
        const double seconds = Field<std::int32_t>(*bytes, 12 * i + 8);
        // Each value is three integers: degrees, minutes and ten-thousandths of a second. For
        // example 47, 30 and 180000 give 47 + 0.5 + 18/3600 = 47.505. The magnitudes are added
        // first and the sign of the degrees is applied to the sum, so -3, 30, 0 gives -3.5 and not
        // -2.5.
        const double value = std::fabs(degrees) + std::fabs(minutes) / 60.0 + std::fabs(seconds) / 3600.0 / 10000.0;
        v[i] = degrees < 0 ? -value : value;
      }
      Axis1Min = v[0];
      Axis1Max = v[1];
      Axis2Min = v[2];
      Axis2Max = v[3];
      Axis1Step = v[4];
      Axis2Step = v[5];
      set_flags(0, 0, 2);
      return true;
    }

    case GeoidFileNgs: {
      const auto bytes = ReadHeaderBytes(GeoidFile, kNgsHeaderBytes);
      if (!bytes || bytes->size() < static_cast<std::size_t>(kNgsHeaderBytes)) return false;
      const double south = Field<double>(*bytes, 0);
      const double west = Field<double>(*bytes, 8);
      const double step1 = Field<double>(*bytes, 16);
      const double step2 = Field<double>(*bytes, 24);
      const std::int32_t rows = Field<std::int32_t>(*bytes, 32);
      const std::int32_t columns = Field<std::int32_t>(*bytes, 36);
      const std::int32_t kind = Field<std::int32_t>(*bytes, 40);
      if (!AllFinite({south, west, step1, step2})) return false;
      Axis1Min = south;
      Axis2Min = west;
      Axis1Step = step1;
      Axis2Step = step2;
      if (kind != 1) {  // written in the other byte order
        SwappedByteOrder = -1;
        return false;
      }
      // The header has no maxima, so they follow from the node counts: n nodes span n - 1 steps.
      // With 181 rows, a step of 0.5 and a south edge of -45 the maximum is 180 * 0.5 - 45 = 45.
      // Converting to double before subtracting keeps an extreme count from overflowing.
      Axis1Max = (static_cast<double>(rows) - 1.0) * Axis1Step + Axis1Min;
      Axis2Max = (static_cast<double>(columns) - 1.0) * Axis2Step + Axis2Min;
      set_flags(0, 1, 0);
      return true;
    }

    case GeoidFileNga: {
      const auto bytes = ReadHeaderBytes(GeoidFile, kNgaHeaderBytes);
      if (!bytes || bytes->size() < static_cast<std::size_t>(kNgaHeaderBytes)) return false;
      const std::int32_t values_per_row = Field<std::int32_t>(*bytes, 0) / 4;
      // Integer division makes this zero for any length from -3 to 3, and the step below divides
      // by it.
      if (values_per_row == 0) return false;
      Axis1Min = -90.0;
      Axis1Max = 90.0;
      Axis2Min = 0.0;
      Axis2Max = 360.0;
      // The extent is fixed to the whole globe, so the row length alone gives the step, which is
      // the same on both axes: 8640 values give 360 / 8640 degrees, or 2.5 arc minutes, and 21600
      // values give 1 arc minute.
      Axis1Step = Axis2Step = 360.0 / values_per_row;
      // These two row lengths are the only ones accepted. Anything else is taken as a file in the
      // other byte order and reported as not readable.
      if (values_per_row != 8640 && values_per_row != 21600) {
        SwappedByteOrder = -1;
        return false;
      }
      set_flags(0, 0, 0);
      return true;
    }

    case GeoidFileNrcan: {
      const auto bytes = ReadHeaderBytes(GeoidFile, kNrcanHeaderBytes);
      if (!bytes || bytes->size() < static_cast<std::size_t>(kNrcanHeaderBytes)) return false;
      const double divisor = Field<double>(*bytes, 24);
      if (Field<std::uint16_t>(*bytes, 32) != 4 || !std::isfinite(divisor)) return false;
      // Extents are signed 32-bit and steps unsigned 16-bit whole arc seconds, so a step of 120
      // becomes 1/30 degree. Being integers, they need no test for finite values; only the divisor
      // does.
      Axis1Min = Field<std::int32_t>(*bytes, 0) * kArcSecond;
      Axis1Max = Field<std::int32_t>(*bytes, 4) * kArcSecond;
      Axis2Min = Field<std::int32_t>(*bytes, 8) * kArcSecond;
      Axis2Max = Field<std::int32_t>(*bytes, 12) * kArcSecond;
      Axis1Step = Field<std::uint16_t>(*bytes, 16) * kArcSecond;
      Axis2Step = Field<std::uint16_t>(*bytes, 18) * kArcSecond;
      // The file stores a divisor while Factor multiplies, hence the reciprocal, with 0 read as no
      // scaling. The mask is scaled in the same way: a divisor of 1000 gives a factor of 0.001 and
      // a mask of 9.999.
      Factor = divisor == 0.0 ? 1.0 : 1.0 / divisor;
      Mask = Factor * 9999.0;
      set_flags(0, 0, 2);
      return true;
    }

    case GeoidFileDsbb: {
      const auto bytes = ReadHeaderBytes(GeoidFile, kSurferHeaderBytes);
      if (!bytes || bytes->size() < static_cast<std::size_t>(kSurferHeaderBytes)) return false;
      const std::int16_t nx = Field<std::int16_t>(*bytes, 4);
      const std::int16_t ny = Field<std::int16_t>(*bytes, 6);
      const double xlo = Field<double>(*bytes, 8);
      const double xhi = Field<double>(*bytes, 16);
      const double ylo = Field<double>(*bytes, 24);
      const double yhi = Field<double>(*bytes, 32);
      // At least two nodes per axis are needed, because the steps below divide by the count minus
      // one.
      if (nx < 2 || ny < 2 || !AllFinite({xlo, xhi, ylo, yhi})) return false;
      // X runs along axis 2 and y along axis 1, so the pairs cross over here. This layout stores
      // extents and counts instead of steps: x from 5 to 15 with 101 nodes gives a step of 10 /
      // 100 = 0.1.
      Axis2Min = xlo;
      Axis2Max = xhi;
      Axis2Step = (xhi - xlo) / (nx - 1);
      Axis1Min = ylo;
      Axis1Max = yhi;
      Axis1Step = (yhi - ylo) / (ny - 1);
      set_flags(0, 1, 0);
      return true;
    }

    case GeoidFileGtx: {
      const auto bytes = ReadHeaderBytes(GeoidFile, kGtxHeaderBytes);
      if (!bytes || bytes->size() < static_cast<std::size_t>(kGtxHeaderBytes)) return false;
      double south = Field<double>(*bytes, 0);
      double west = Field<double>(*bytes, 8);
      double step1 = Field<double>(*bytes, 16);
      double step2 = Field<double>(*bytes, 24);
      std::int32_t rows = Field<std::int32_t>(*bytes, 32);
      std::int32_t columns = Field<std::int32_t>(*bytes, 36);
      // No real grid has 65536 rows or columns: set upper bits mean the
      // header was written big-endian.
      if ((static_cast<std::uint32_t>(rows) >> 16) != 0 || (static_cast<std::uint32_t>(columns) >> 16) != 0) {
        // For example, 1081 rows written big-endian are the bytes 00 00 04 39, which read here as
        // 0x39040000. The upper half is not zero, so all six fields are swapped and the count
        // becomes 1081 again. Negative counts also have upper bits set and take this path.
        SwappedByteOrder = -1;
        south = Swapped(south);
        west = Swapped(west);
        step1 = Swapped(step1);
        step2 = Swapped(step2);
        rows = Swapped(rows);
        columns = Swapped(columns);
      }
      // Tested after the swap, so that the limits apply to the numbers as the file means them. The
      // extent members are written only once everything has passed.
      if (rows < 1 || rows > kMaxGtxNodesPerAxis || columns < 1 || columns > kMaxGtxNodesPerAxis ||
          !AllFinite({south, west, step1, step2})) {
        return false;
      }
      Axis1Min = south;
      Axis2Min = west;
      Axis1Step = step1;
      Axis2Step = step2;
      Axis1Max = (rows - 1) * Axis1Step + Axis1Min;
      Axis2Max = (columns - 1) * Axis2Step + Axis2Min;
      CString lower = GeoidFile;
      lower.MakeLower();
      // The name is searched in the whole stored path, in lower case. The comparison with
      // kVertconFactor keeps a second header read from applying the factor twice: 1 becomes -0.001
      // and then stays, so a stored 1250 stands for -1.25.
      if ((lower.Find("vertcon") >= 0 || lower.Find("vcn") >= 0) && Factor != kVertconFactor) Factor *= kVertconFactor;
      Mask = kGtxMask;
      set_flags(0, 1, 0);
      return true;
    }

    default:
      // Options without a header reader, GeoidFileVkdVom among them, end here with the extent
      // unchanged.
      return false;
  }
}

// ---- Model files -----------------------------------------------------------------------

bool CGeoidInfo::FindModelFile(CString& file, CProjectSettings* settings) const {
  // The name is both input and output. An empty one is a failure here, so the height-model checks
  // call this only when they have a name.
  if (file.IsEmpty()) return false;
  // A model that does not use a project file is searched by its own GeoidFile, and the caller's
  // name only receives the result. If the search fails it still receives GeoidFile, so that a
  // message can name the file that is missing.
  if (!IsProjectFileCalcOption(CalcOption)) {
    const CString found = FindGeoidFile(GeoidFile, "");
    if (!found.IsEmpty()) {
      file = found;
      return true;
    }
    file = GeoidFile;
    return false;
  }
  // Without settings the search reads the last project's for the call.
  const CString found = FindGeoidFileInProject(file, settings);
  // Unlike the branch above, a failed project search leaves the caller's name as it was.
  if (found.IsEmpty()) return false;
  file = found;
  return true;
}
