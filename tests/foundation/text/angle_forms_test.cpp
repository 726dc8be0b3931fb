// The fifteen legacy angle forms: the table texts of each variant, printing a
// record in every form (sign replacement, packed and padded degrees), and the
// per-form carry of FormatAngle.
#include "foundation/text/angle_forms.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the text side of the angle forms at three levels: the label, mask and pattern tables, the
// printing of a ready degree-minute-second record, and the printing of plain degrees. Record
// builds the input for the middle level, with positive degrees and the direction held in the
// letter alone. Each test walks a table of cases and puts the form number in the failure message.
// A form number past the last one must give an empty text at all three levels.
sDmsAngle Record(int degrees, int minutes, float seconds, char letter) {
  sDmsAngle angle;
  // Clears the whole record first, so that anything not set below is zero and not leftover stack
  // content.
  std::memset(&angle, 0, sizeof angle);
  angle.degrees = degrees;
  angle.minutes = minutes;
  angle.seconds = seconds;
  angle.hemisphere = letter;
  return angle;
}

// One row holds the three texts expected for one form in one variant; latitude and high together
// choose among four variants.
struct TableCase {
  unsigned form;
  BOOL latitude;
  BOOL high;
  const char* label;
  const char* mask;
  const char* pattern;
};

TEST(AngleForms, TablesPickTheVariantColumn) {
  // Form 0 appears in all four variants: latitude gives two degree digits and longitude three,
  // while high raises the seconds from three decimals to five.
  const TableCase cases[] = {
      {0, TRUE, FALSE, "dd;mm;ss.sss H", "##;##;##.### N", "%2d;%02.2d;%06.3lf %1c"},
      {0, TRUE, TRUE, "dd;mm;ss.sssss H", "##;##;##.##### N", "%2d;%02.2d;%08.5lf %1c"},
      {0, FALSE, FALSE, "ddd;mm;ss.sss H", "###;##;##.### E", "%3d;%02.2d;%06.3lf %1c"},
      {0, FALSE, TRUE, "ddd;mm;ss.sssss H", "###;##;##.##### E", "%3d;%02.2d;%08.5lf %1c"},
      {2, FALSE, TRUE, "+ddd.ddddddddd", "####.#########", "%14.9lf"},
      {7, TRUE, TRUE, "+dd.ddddddddddd", "###.###########", "%15.11lf"},
      {9, FALSE, FALSE, "+ddd;mm.mmmmm", "####;##.#####", "%+4d;%08.5lf"},
      {12, FALSE, TRUE, "dddmm.mmmmmm,H", "#####.######,E", "%3d%09.6lf,%1c"},
      {13, TRUE, FALSE, "dd mm.mmmmH", "## ##.####N", "%2d %07.4lf%1c"},
      {14, FALSE, TRUE, "+r.rrrrrrrrrrrr", "##.############", "%15.12lf"},
  };
  for (const TableCase& c : cases) {
    EXPECT_STREQ(c.label, GetAngleFormatLabel(c.form, c.latitude, c.high)) << c.form;
    EXPECT_STREQ(c.mask, GetAngleFormatMask(c.form, c.latitude, c.high)) << c.form;
    EXPECT_STREQ(c.pattern, GetAngleFormatPattern(c.form, c.latitude, c.high)) << c.form;
  }
}

TEST(AngleForms, FormsAbove14GiveEmptyTexts) {
  // 15 is the first number past the last form, so it catches a bound that is off by one; 1000 lies
  // far outside.
  for (unsigned form : {15u, 16u, 1000u}) {
    EXPECT_STREQ("", GetAngleFormatLabel(form, TRUE, FALSE));
    EXPECT_STREQ("", GetAngleFormatMask(form, FALSE, TRUE));
    EXPECT_STREQ("", GetAngleFormatPattern(form, TRUE, TRUE));
    EXPECT_STREQ("", FormatDmsAngle(form, Record(52, 30, 15.5f, 'N'), FALSE));
    EXPECT_STREQ("", FormatAngle(form, 52.5, TRUE, FALSE));
  }
}

TEST(AngleForms, EveryFormHasAllFourTexts) {
  // The bound is inclusive, because kLastAngleForm is itself a valid form. An empty text is also
  // the answer for an unknown form, so a gap in a table would otherwise look like a form that does
  // not exist.
  for (unsigned form = 0; form <= kLastAngleForm; ++form) {
    for (BOOL latitude : {FALSE, TRUE}) {
      for (BOOL high : {FALSE, TRUE}) {
        EXPECT_FALSE(GetAngleFormatLabel(form, latitude, high).IsEmpty()) << form;
        EXPECT_FALSE(GetAngleFormatMask(form, latitude, high).IsEmpty()) << form;
        EXPECT_FALSE(GetAngleFormatPattern(form, latitude, high).IsEmpty()) << form;
      }
    }
  }
}

struct RecordCase {
  unsigned form;
  const char* expected;
};

// The same angle is worked out anew for each form: 15.5 seconds are 0.25833 minutes, so form 1
// shows 30.25833, and form 2 shows 52 + 30/60 + 15.5/3600 = 52.5043056. Form 14 is that value in
// radians, 0.9163730034.
TEST(AngleForms, NorthernRecordInEachForm) {
  const sDmsAngle angle = Record(52, 30, 15.5f, 'N');
  const RecordCase cases[] = {
      {0, "52;30;15.500 N"}, {1, "52;30.25833 N"},  {2, " 52.5043056"},    {3, "0523015.500N"},
      {4, "52;30;15.5 N"},   {8, "+52;30;15.500"},  {12, "5230.258333,N"}, {13, "52 30.2583N"},
      {14, " 0.9163730034"}, {10, "52;30;15.500N"}, {5, "52;30;15.50000 N"},
  };
  for (const RecordCase& c : cases) {
    EXPECT_STREQ(c.expected, FormatDmsAngle(c.form, angle, FALSE)) << c.form;
  }
  // With high precision form 0 prints the same text as form 5 does without it in the table above.
  EXPECT_STREQ("52;30;15.50000 N", FormatDmsAngle(0, angle, TRUE));
}

// The record holds 4 degrees without a sign, so forms that print no letter must take the minus
// from the W. In form 9 the pattern %+4d gives two blanks and +4, and changing the plus to a minus
// keeps the column width. Its minutes are 45 + 30.25/60 = 45.50417.
TEST(AngleForms, WesternRecordReplacesPlusSigns) {
  const sDmsAngle angle = Record(4, 45, 30.25f, 'W');
  const RecordCase cases[] = {
      {0, "  4;45;30.250 W"},
      {9, "  -4;45.50417"},
      {12, "  445.504167,W"},
      {8, "  -4;45;30.250"},
      {11, "  -4;45;30.25000"},
      {10, "004;45;30.250W"},  // zero-padded degrees
      {2, "  -4.7584028"},
  };
  for (const RecordCase& c : cases) {
    EXPECT_STREQ(c.expected, FormatDmsAngle(c.form, angle, FALSE)) << c.form;
  }
  // A lower-case letter counts as well.
  EXPECT_STREQ("  -4;45;30.250", FormatDmsAngleAs(8, Record(4, 45, 30.25f, 'w'), FALSE, FALSE));
  // The variant comes from the caller, not from the letter.
  EXPECT_STREQ(" 4;45;30.250 W", FormatDmsAngleAs(0, angle, TRUE, FALSE));
}

struct AngleCase {
  unsigned form;
  double degrees;
  BOOL latitude;
  BOOL high;
  const char* expected;
};

TEST(AngleForms, FormatAngleCarriesPerForm) {
  const AngleCase cases[] = {
      {0, 52.99999999, TRUE, FALSE, "53;00;00.000 N"},
      {4, 10.99, TRUE, FALSE, "10;59;24.0 N"},
      {4, 10.0 + 59.0 / 60.0 + 59.96 / 3600.0, TRUE, FALSE, "11;00;00.0 N"},  // 59.96 s reach 59.95
      {8, -0.5, TRUE, FALSE, " -0;30;00.000"},  // the sign survives a zero degree value
      {14, 10.3425, TRUE, FALSE, " 0.1805106779"},
      {1, -4.75, FALSE, FALSE, "  4;45.00000 W"},
      {2, 52.5, TRUE, FALSE, " 52.5000000"},
      {13, 52.0 + 59.99995 / 60.0, TRUE, FALSE, "53 00.0000N"},
      {0, 1.0 + 59.9999999 / 3600.0, TRUE, TRUE, " 1;01;00.00000 N"},
      // The high limit of form 5 is 60 as a float: the float just below 60
      // is not carried and prints as it is.
      {5, 1.0 + 59.999997 / 3600.0, TRUE, TRUE, " 1;00;59.9999962 N"},
  };
  for (const AngleCase& c : cases) {
    // The degrees join the message because forms 0 and 4 occur in more than one row.
    EXPECT_STREQ(c.expected, FormatAngle(c.form, c.degrees, c.latitude, c.high)) << c.form << " " << c.degrees;
  }
}

}  // namespace
