// Degree-minute and degree-minute-second text of latitudes and longitudes.
// The formatters carry a last field that would round up to 60 into the field
// before it; the readers accept the loose forms users type.
#include "foundation/text/lat_lon_text.h"

#include "foundation/text/angle_text_fields.h"
#include "foundation/text/string_format.h"

#include <cmath>
#include <cstdlib>

namespace {

// A field printed with `decimals` decimals shows 60 from 60 - half a unit of
// its last decimal on. The power of ten is taken in single precision, as the
// stored texts were made with it.
double CarryLimit(int decimals) {
  return 60.0 - 0.5 * static_cast<double>(std::pow(10.0f, static_cast<float>(-decimals)));
}

int FieldWidth(int decimals) { return decimals > 0 ? decimals + 3 : 2; }

// Shared by latitudes and longitudes: `degreeFormat` is "%02d" or "%03d".
CString FormatDm(double value, int decimals, const char* degreeFormat, char positive, char negative) {
  const char letter = value < 0.0 ? negative : positive;
  const double a = std::fabs(value);
  int degrees = static_cast<int>(a);
  double minutes = std::fmod(a, 1.0) * 60.0;
  if (minutes >= CarryLimit(decimals)) {
    minutes -= 60.0;
    ++degrees;
  }
  CString format;
  format.Format("%s %%0%d.%dlf %%c", degreeFormat, FieldWidth(decimals), decimals);
  CString text;
  text.Format(format, degrees, std::fabs(minutes), letter);
  return text;
}

struct DmsFields {
  int degrees;
  int minutes;
  double seconds;
  char letter;
};

DmsFields SplitDms(double value, int decimals, bool isLatitude) {
  DmsFields f{};
  if (value >= 0.0) {
    f.letter = isLatitude ? 'N' : 'E';
  } else {
    f.letter = isLatitude ? 'S' : 'W';
  }
  const double a = std::fabs(value);
  const double degrees = std::floor(a);
  const double m = (a - degrees) * 60.0;
  f.degrees = static_cast<int>(degrees);
  f.minutes = static_cast<int>(m);
  f.seconds = (m - f.minutes) * 60.0;
  if (f.seconds >= CarryLimit(decimals)) {
    f.seconds -= 60.0;
    ++f.minutes;
  }
  if (f.minutes >= 60) {
    f.minutes -= 60;
    ++f.degrees;
  }
  f.seconds = std::fabs(f.seconds);
  return f;
}

// Reads the text left after the hemisphere letters and signs are gone.
// Returns false when no number starts it or the minutes reach 60.
bool ReadDegreesOrDegreesMinutes(const CString& text, double& value) {
  const char* start = text.GetString();
  char* end = nullptr;
  const double degrees = std::strtod(start, &end);
  if (end == start) {
    return false;
  }
  if (text.Find(' ') < 0) {
    value = degrees;
    return true;
  }
  CString rest(end);
  rest.Trim();
  const double minutes = std::strtod(rest.GetString(), nullptr);
  if (minutes >= 60.0) {
    return false;
  }
  value = degrees + minutes / 60.0;
  return true;
}

// The common reader of latitudes and longitudes; see ParseLatitude.
bool ParseHemisphereValue(CString text, char negativeLetter, char positiveLetter, double low, double high,
                          double& result) {
  text.MakeUpper();
  text.Trim();
  double sign = 1.0;
  if (text.Find(negativeLetter, 1) >= 0) {
    text.Remove(negativeLetter);
    sign = -1.0;
  } else if (text.Find('-') >= 0) {
    text.Remove('-');
    sign = -1.0;
  } else if (text.Find(positiveLetter, 1) >= 0) {
    text.Remove(positiveLetter);
  }
  text.Replace(',', '.');
  double value = 0.0;
  if (!ReadDegreesOrDegreesMinutes(text, value)) {
    return false;
  }
  const double signedValue = sign * value;
  if (!(signedValue >= low && signedValue <= high)) {
    return false;
  }
  result = signedValue;
  return true;
}

}  // namespace

CString FormatLatitudeDm(double latitude, int decimals) {
  return FormatDm(latitude, decimals, "%02d", 'N', 'S');
}

CString FormatLongitudeDm(double longitude, int decimals) {
  return FormatDm(longitude, decimals, "%03d", 'E', 'W');
}

CString FormatLatLonDm(const double& latitude, const double& longitude, int decimals) {
  return FormatLatitudeDm(latitude, decimals) + "  " + FormatLongitudeDm(longitude, decimals);
}

CString FormatDms(double value, int decimals, BOOL isLatitude) {
  const DmsFields f = SplitDms(value, decimals, isLatitude != FALSE);
  CString format;
  format.Format("%%2d;%%02d;%%0%d.%dlf%%c", FieldWidth(decimals), decimals);
  CString text;
  text.Format(format, f.degrees, f.minutes, f.seconds, f.letter);
  return text;
}

std::string FormatDmsString(double value, int decimals, bool isLatitude) {
  const DmsFields f = SplitDms(value, decimals, isLatitude);
  return str_format("%2d;%02d;%0*.*lf%c", f.degrees, f.minutes, FieldWidth(decimals), decimals, f.seconds,
                    f.letter);
}

bool ParseLatitude(CString text, double& latitude) {
  return ParseHemisphereValue(std::move(text), 'S', 'N', -90.0, 90.0, latitude);
}

bool ParseLongitude(CString text, double& longitude) {
  return ParseHemisphereValue(std::move(text), 'W', 'E', -180.0, 360.0, longitude);
}

double ParseAngleText(const char* text) {
  const int sign = Zav::angle_text::SignOfFirstHemisphereMark(text);
  double fields[3];
  Zav::angle_text::ReadNumberFields(text, fields);
  return (fields[0] + fields[1] / 60.0 + fields[2] / 3600.0) * sign;
}

double ParseAngleString(const std::string& text) { return ParseAngleText(text.c_str()); }
