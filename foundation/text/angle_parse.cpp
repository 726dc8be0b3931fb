// Readers of legacy angle text. The strict reader takes each ';' field as a
// whole number of the right kind (boost's lexical conversion: "12.0" is no
// integer, "12x" no number); the loose ones never fail.
#include "foundation/text/angle_parse.h"

#include "foundation/text/angle_text_fields.h"
#include "foundation/text/mbcs_conversion.h"
#include "foundation/text/text_tokens.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/lexical_cast/try_lexical_convert.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A field read as a whole by the lexical conversion, finite and not negative.
template <typename T>
bool ReadField(const std::string& field, T& value) {
  if (!boost::conversion::try_lexical_convert(field, value)) {
    return false;
  }
  if constexpr (std::is_floating_point_v<T>) {
    // The lexical conversion accepts texts such as "inf" and "nan". NaN would also slip through
    // the sign test below, since it compares false with everything.
    if (!std::isfinite(value)) {
      return false;
    }
  }
  // The caller has already removed one leading '-', so a second one, as in "--5", or one inside a
  // later field is refused here.
  return !(value < 0);
}

// degrees (+ minutes / 60 (+ seconds / 3600)) of one, two or three fields.
bool ReadDmsFields(const std::vector<std::string>& fields, double& value) {
  switch (fields.size()) {
    case 1: {
      double degrees = 0.0;
      if (!ReadField(fields[0], degrees)) {
        return false;
      }
      value = degrees;
      return true;
    }
    case 2: {
      int degrees = 0;
      double minutes = 0.0;
      if (!ReadField(fields[0], degrees) || !ReadField(fields[1], minutes)) {
        return false;
      }
      value = degrees + minutes / 60.0;
      return true;
    }
    case 3: {
      int degrees = 0;
      int minutes = 0;
      double seconds = 0.0;
      if (!ReadField(fields[0], degrees) || !ReadField(fields[1], minutes) || !ReadField(fields[2], seconds)) {
        return false;
      }
      // The divisor must be 60.0, as minutes is an int and 45 / 60 would be 0. "4;45;30.25" gives
      // 4 + 0.75 + 0.008403 = 4.758403.
      value = degrees + minutes / 60.0 + seconds / 3600.0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool ParseAngleDegrees(CString& text, double& degrees) {
  text.Trim();
  text.MakeUpper();
  if (text.IsEmpty()) {
    return false;
  }
  std::string work = MbcsToUtf8(text);
  bool negative = false;
  if (work.front() == '-') {
    negative = true;
    work.erase(0, 1);
  }
  // A lone "-" is empty by now, and back() on an empty string is undefined. Such a text fails
  // later in ReadDmsFields.
  if (!work.empty()) {
    const char last = work.back();
    if (last == 'N' || last == 'S' || last == 'E' || last == 'W') {
      work.pop_back();
      if (last == 'S' || last == 'W') {
        negative = !negative;
      }
    }
  }
  std::vector<std::string> fields = SplitString(work, ';');
  for (std::string& field : fields) {
    // The lexical conversion refuses blanks around a number, and removing the letter from "52; 30
    // N" leaves one on each side of the 30.
    boost::algorithm::trim(field);
  }
  double value = 0.0;
  if (!ReadDmsFields(fields, value)) {
    return false;
  }
  degrees = negative ? -value : value;
  return true;
}

bool ParseDmsAngle(CString& text, sDmsAngle& angle, BOOL latitude) {
  std::memset(&angle, 0, sizeof angle);
  // The letter is set before parsing so that a failed read still leaves a zero angle with a valid
  // hemisphere.
  angle.hemisphere = latitude ? 'N' : 'E';
  double degrees = 0.0;
  if (!ParseAngleDegrees(text, degrees)) {
    return false;
  }
  DegreesToDms(degrees, latitude, angle, kDmsSecondsCarryLimit);
  return true;
}

double ParseDegrees(const char* text) {
  // The sign is searched for separately because the number reader starts at digits and never sees
  // one. A dash used as a separator counts too: "12-30" gives -12.5.
  const int sign = Zav::angle_text::SignOfFirstHemisphereMark(text);
  double fields[3];
  Zav::angle_text::ReadNumberFields(text, fields);
  // Worked from the seconds inwards: 52, 30 and 15.5 give 30.258333 minutes, then 52.504306
  // degrees. Missing fields are 0 and add nothing.
  const double value = (fields[2] / 60.0 + fields[1]) / 60.0 + fields[0];
  return sign < 0 ? -value : value;
}

double ParseRadians(const char* text) { return ParseDegrees(text) * kDmsDegreesToRadians; }
