// The catalogue of the legacy angle forms and the printing of angles in them.
// The texts of the tables are stored data of the suite: labels and masks are
// shown in its dialogs and the patterns make the texts its files carry.
#include "foundation/text/angle_forms.h"

#include <array>
#include <limits>

namespace {

// One row per form; columns: latitude standard, latitude high, longitude
// standard, longitude high.
using FormRow = std::array<const char*, 4>;
// Each form id from 0 to 14 is itself the row index into the three text tables, so the order of
// their rows is fixed. A row missing at the end would still compile and leave null pointers in
// place of the texts.
constexpr std::size_t kFormCount = kLastAngleForm + 1;

// Forms 3, 4, 12 and 13 repeat their standard text in the high columns, here and in the masks and
// patterns, so the precision flag changes nothing for them.
constexpr FormRow kLabels[kFormCount] = {
    {{"dd;mm;ss.sss H", "dd;mm;ss.sssss H", "ddd;mm;ss.sss H", "ddd;mm;ss.sssss H"}},  // 0
    {{"dd;mm.mmmmm H", "dd;mm.mmmmmmm H", "ddd;mm.mmmmm H", "ddd;mm.mmmmmmm H"}},  // 1
    {{"+dd.ddddddd", "+dd.ddddddddd", "+ddd.ddddddd", "+ddd.ddddddddd"}},  // 2
    {{"dddmmss.sssH", "dddmmss.sssH", "dddmmss.sssH", "dddmmss.sssH"}},  // 3
    {{"dd;mm;ss.s H", "dd;mm;ss.s H", "ddd;mm;ss.s H", "ddd;mm;ss.s H"}},  // 4
    {{"dd;mm;ss.sssss H", "dd;mm;ss.sssssss H", "ddd;mm;ss.sssss H", "ddd;mm;ss.sssssss H"}},  // 5
    {{"dd;mm.mmmmmmm H", "dd;mm.mmmmmmmmm H", "ddd;mm.mmmmmmm H", "ddd;mm.mmmmmmmmm H"}},  // 6
    {{"+dd.ddddddddd", "+dd.ddddddddddd", "+ddd.ddddddddd", "+ddd.ddddddddddd"}},  // 7
    {{"+dd;mm;ss.sss", "+dd;mm;ss.sssss", "+ddd;mm;ss.sss", "+ddd;mm;ss.sssss"}},  // 8
    {{"+dd;mm.mmmmm", "+dd;mm.mmmmmmm", "+ddd;mm.mmmmm", "+ddd;mm.mmmmmmm"}},  // 9
    {{"dd;mm;ss.sssH", "dd;mm;ss.sssssH", "ddd;mm;ss.sssH", "ddd;mm;ss.sssssH"}},  // 10
    {{"+dd;mm;ss.sssss", "+dd;mm;ss.sssssss", "+ddd;mm;ss.sssss", "+ddd;mm;ss.sssssss"}},  // 11
    {{"ddmm.mmmmmm,H", "ddmm.mmmmmm,H", "dddmm.mmmmmm,H", "dddmm.mmmmmm,H"}},  // 12
    {{"dd mm.mmmmH", "dd mm.mmmmH", "ddd mm.mmmmH", "ddd mm.mmmmH"}},  // 13
    {{"+r.rrrrrrrrrr", "+r.rrrrrrrrrrrr", "+r.rrrrrrrrrr", "+r.rrrrrrrrrrrr"}},  // 14
};

// The signed forms have one '#' more in front than their label has leading digits, which leaves a
// place for the sign: form 2 has three for its two latitude digits. The lettered forms end in N in
// the latitude columns and in E in the longitude ones.
constexpr FormRow kMasks[kFormCount] = {
    {{"##;##;##.### N", "##;##;##.##### N", "###;##;##.### E", "###;##;##.##### E"}},  // 0
    {{"##;##.##### N", "##;##.####### N", "###;##.##### E", "###;##.####### E"}},  // 1
    {{"###.#######", "###.#########", "####.#######", "####.#########"}},  // 2
    {{"#######.###N", "#######.###N", "#######.###E", "#######.###E"}},  // 3
    {{"##;##;##.# N", "##;##;##.# N", "###;##;##.# E", "###;##;##.# E"}},  // 4
    {{"##;##;##.##### N", "##;##;##.####### N", "###;##;##.##### E", "###;##;##.####### E"}},  // 5
    {{"##;##.####### N", "##;##.######### N", "###;##.####### E", "###;##.######### E"}},  // 6
    {{"###.#########", "###.###########", "####.#########", "####.###########"}},  // 7
    {{"###;##;##.###", "###;##;##.#####", "####;##;##.###", "####;##;##.#####"}},  // 8
    {{"###;##.#####", "###;##.#######", "####;##.#####", "####;##.#######"}},  // 9
    {{"##;##;##.###N", "##;##;##.#####N", "###;##;##.###E", "###;##;##.#####E"}},  // 10
    {{"###;##;##.#####", "###;##;##.#######", "####;##;##.#####", "####;##;##.#######"}},  // 11
    {{"####.######,N", "####.######,N", "#####.######,E", "#####.######,E"}},  // 12
    {{"## ##.####N", "## ##.####N", "### ##.####E", "### ##.####E"}},  // 13
    {{"##.##########", "##.############", "##.##########", "##.############"}},  // 14
};

// Each pattern must fit the arguments that FormatDmsAngleAs passes for its form, in number, order
// and type, since they travel as untyped varargs. A width counts the point too: %08.5lf is two
// digits, the point and five decimals, so 5.25 prints as 05.25000.
constexpr FormRow kPatterns[kFormCount] = {
    {{"%2d;%02.2d;%06.3lf %1c", "%2d;%02.2d;%08.5lf %1c", "%3d;%02.2d;%06.3lf %1c", "%3d;%02.2d;%08.5lf %1c"}},  // 0
    {{"%2d;%08.5lf %1c", "%2d;%010.7lf %1c", "%3d;%08.5lf %1c", "%3d;%010.7lf %1c"}},  // 1
    {{"%11.7lf", "%13.9lf", "%12.7lf", "%14.9lf"}},  // 2
    {{"%3.3d%2.2d%06.3lf%1c", "%3.3d%2.2d%06.3lf%1c", "%3.3d%2.2d%06.3lf%1c", "%3.3d%2.2d%06.3lf%1c"}},  // 3
    {{"%2d;%2.2d;%04.1lf %1c", "%2d;%2.2d;%04.1lf %1c", "%3d;%2.2d;%04.1lf %1c", "%3d;%2.2d;%04.1lf %1c"}},  // 4
    {{"%2d;%02.2d;%08.5lf %1c", "%2d;%02.2d;%010.7lf %1c", "%3d;%02.2d;%08.5lf %1c", "%3d;%02.2d;%010.7lf %1c"}},  // 5
    {{"%2d;%010.7lf %1c", "%2d;%012.9lf %1c", "%3d;%010.7lf %1c", "%3d;%012.9lf %1c"}},  // 6
    {{"%13.9lf", "%15.11lf", "%14.9lf", "%16.11lf"}},  // 7
    {{"%+3d;%02.2d;%06.3lf", "%+3d;%02.2d;%08.5lf", "%+4d;%02.2d;%06.3lf", "%+4d;%02.2d;%08.5lf"}},  // 8
    {{"%+3d;%08.5lf", "%+3d;%010.7lf", "%+4d;%08.5lf", "%+4d;%010.7lf"}},  // 9
    {{"%02d;%02.2d;%06.3lf%1c", "%02d;%02.2d;%08.5lf%1c", "%03d;%02.2d;%06.3lf%1c", "%03d;%02.2d;%08.5lf%1c"}},  // 10
    {{"%+3d;%02.2d;%08.5lf", "%+3d;%02.2d;%010.7lf", "%+4d;%02.2d;%08.5lf", "%+4d;%02.2d;%010.7lf"}},  // 11
    {{"%2d%09.6lf,%1c", "%2d%09.6lf,%1c", "%3d%09.6lf,%1c", "%3d%09.6lf,%1c"}},  // 12
    {{"%2d %07.4lf%1c", "%2d %07.4lf%1c", "%3d %07.4lf%1c", "%3d %07.4lf%1c"}},  // 13
    {{"%13.10lf", "%15.12lf", "%13.10lf", "%15.12lf"}},  // 14
};

// Seconds carry limits (standard, high): 60 less half a unit of the last
// printed decimal, in seconds; 3600 less that for the decimal-degree forms.
// They are given as doubles and used as floats, so the high limits of forms 5,
// 6 and 11 become exactly 60.
constexpr double kCarryLimits[kLastAngleForm][2] = {
    {59.9995, 59.999995},            // 0
    {59.9997, 59.999997},            // 1
    {3599.99982, 3599.9999982},      // 2
    {59.9995, 59.9995},              // 3
    {59.95, 59.95},                  // 4
    {59.999995, 59.99999995},        // 5
    {59.999997, 59.99999997},        // 6
    {3599.9999982, 3599.999999982},  // 7
    {59.9995, 59.999995},            // 8
    {59.9997, 59.999997},            // 9
    {59.9995, 59.999995},            // 10
    {59.999995, 59.99999995},        // 11
    {59.99997, 59.99997},            // 12
    {59.997, 59.997},                // 13
};

// Because form is unsigned, this one comparison also refuses a negative id that a caller
// converted. FormatDmsAngleAs relies on the empty result to recognise an unknown form.
CString TableText(const FormRow* table, unsigned form, BOOL latitude, BOOL high) {
  if (form > kLastAngleForm) {
    return CString();
  }
  // A high-precision longitude gives 2 + 1 = 3, the last column. Any nonzero BOOL counts as true,
  // not just TRUE.
  const std::size_t column = (latitude ? 0 : 2) + (high ? 1 : 0);
  return CString(table[form][column]);
}

bool IsSouthOrWest(char letter) {
  return letter == 'S' || letter == 'W' || letter == 's' || letter == 'w';
}

// The limit FormatAngle passes to DegreesToDms; +infinity (never carry) for
// form 14.
float AngleFormCarryLimit(unsigned form, BOOL high) {
  // The test is >= where the other range checks use >, because kCarryLimits has no row for form 14
  // and indexing it would read past the end.
  if (form >= kLastAngleForm) {
    return std::numeric_limits<float>::infinity();
  }
  // The limit is in seconds even where decimal minutes are printed. Form 1 rounds at 0.000005
  // minutes, which is 0.0003 seconds, hence its 59.9997.
  return static_cast<float>(kCarryLimits[form][high ? 1 : 0]);
}

}  // namespace

CString GetAngleFormatLabel(unsigned form, BOOL latitude, BOOL high) {
  return TableText(kLabels, form, latitude, high);
}

CString GetAngleFormatMask(unsigned form, BOOL latitude, BOOL high) {
  return TableText(kMasks, form, latitude, high);
}

CString GetAngleFormatPattern(unsigned form, BOOL latitude, BOOL high) {
  return TableText(kPatterns, form, latitude, high);
}

// The letter picks only the column here. 52 30' 15.5" in form 0 prints as "52;30;15.500 N" with
// 'N', but with a leading blank as " 52;30;15.500 E" with 'E', since the longitude pattern is one
// place wider.
CString FormatDmsAngle(unsigned form, const sDmsAngle& angle, BOOL high) {
  const char h = angle.hemisphere;
  const BOOL latitude = (h == 'N' || h == 'S' || h == 'n' || h == 's') ? TRUE : FALSE;
  return FormatDmsAngleAs(form, angle, latitude, high);
}

// The latitude flag selects the pattern only; the letter or sign printed still comes from the
// record, and nothing checks that the two agree.
CString FormatDmsAngleAs(unsigned form, const sDmsAngle& angle, BOOL latitude, BOOL high) {
  const CString pattern = GetAngleFormatPattern(form, latitude, high);
  if (pattern.IsEmpty()) {
    return CString();
  }
  // These locals give the varargs call exactly the int and double that %d and %lf read,
  // independent of the field types of the record.
  const int degrees = angle.degrees;
  const int minutes = angle.minutes;
  const double seconds = angle.seconds;
  // No carry happens here: 59 minutes and 59.9999 seconds become 59.9999983, which five decimals
  // print as 60.00000. FormatAngle avoids this by carrying before it calls.
  const double decimalMinutes = minutes + seconds / 60.0;
  const char letter = angle.hemisphere;
  CString text;
  // The cases are grouped by the argument list their patterns need. A new form has to join the
  // group that matches its conversions, as a mismatch is undefined behaviour.
  switch (form) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 10:
      text.Format(pattern, degrees, minutes, seconds, letter);
      break;
    case 1:
    case 6:
    case 12:
    case 13:
      text.Format(pattern, degrees, decimalMinutes, letter);
      break;
    case 2:
    case 7:
      // The sign comes from the converted value, so the letter is not passed. The pattern has no
      // plus flag, and 52.5 north in form 2 is padded to " 52.5000000".
      text.Format(pattern, DmsToDegrees(angle));
      break;
    case 8:
    case 11:
      text.Format(pattern, degrees, minutes, seconds);
      // The sign is swapped in the finished text because an integer 0 cannot carry a minus: half a
      // degree south prints first as " +0;30;00.000". Only the degrees conversion has the plus
      // flag, so there is at most one '+' to replace.
      if (IsSouthOrWest(letter)) {
        text.Replace('+', '-');
      }
      break;
    case 9:
      text.Format(pattern, degrees, decimalMinutes);
      if (IsSouthOrWest(letter)) {
        text.Replace('+', '-');
      }
      break;
    default:  // 14
      // The range check above leaves only form 14 for this branch. 52.5 degrees north gives "
      // 0.9162978573" at standard precision.
      text.Format(pattern, DmsToDegrees(angle) * kDmsDegreesToRadians);
      break;
  }
  return text;
}

CString FormatAngle(unsigned form, double degrees, BOOL latitude, BOOL high) {
  if (form > kLastAngleForm) {
    return CString();
  }
  sDmsAngle angle;
  // The limit must belong to the same form and precision as the printing below, which does not
  // carry. 52.99999999 splits into 52, 59 and about 59.99996 seconds: above form 0's standard
  // limit of 59.9995, so it becomes 53;00;00, but below the high limit of 59.999995, so there it
  // stays at 52;59.
  DegreesToDms(degrees, latitude, angle, AngleFormCarryLimit(form, high));
  return FormatDmsAngleAs(form, angle, latitude, high);
}
