// Number texts of written WKT under the precision policies.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "geo2/base/items/unit_of_measure.h"
#include "geo2/base/wkt/precision.h"

namespace {
using namespace Zav::geo2::wkt;
using Zav::geo2::unit_of_measure;

// Checks how many decimals a number gets in written WKT and when it turns to exponent form. A
// precision policy supplies the digit count, from the value's size, a fixed number or a unit of
// measure, and number_text() turns value and policy into text. Extra decimals are added on top of
// the policy's own count.
struct number_case {
    double x;
    std::string expected;
};

TEST(WktNumberText, BalancedWithoutExtra)
{
    // 0.0174532925199433 is rounded to 12 decimals, 0.017453292520, and loses its trailing zero.
    // 100000000 is still written plainly while 100000001 needs an exponent; at the small end 1e-5
    // is plain, 9.99e-6 is not, and 1e-16 becomes 0.
    const std::vector<number_case> cases = {
        {6378137, "6378137"},
        {298.257223563, "298.257223563"},
        {0.0174532925199433, "0.01745329252"},
        {1000.5, "1000.5"},
        {100000000, "100000000"},
        {123456789, "1.23456789e+08"},
        {100000001, "1.00000001e+08"},
        {0.000001, "1.00000000e-06"},
        {1e-16, "0"},
        {1e-17, "0"},
        {1.1e-16, "1.10000000e-16"},
        {1e-5, "0.00001"},
        {9.99e-6, "9.99000000e-06"},
        {1.5e-10, "1.50000000e-10"},
        {100, "100"},
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {1000, "1000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(number_text(c.x, balanced_precision()), c.expected) << c.x;
}

TEST(WktNumberText, BalancedDigitsUseStrictComparisons)
{
    // A limit belongs to the range below it: exactly 1000 gets 10 decimals, 1000.1 gets 6.
    const balanced_precision p;
    EXPECT_EQ(p.digits(1000), 10);
    EXPECT_EQ(p.digits(1000.1), 6);
    EXPECT_EQ(p.digits(100000), 6);
    EXPECT_EQ(p.digits(100000.1), 4);
    EXPECT_EQ(p.digits(1), 12);
    EXPECT_EQ(p.digits(1.5), 10);
    EXPECT_EQ(balanced_precision(-3).extra(), 0);
}

TEST(WktNumberText, FixedAndExtraDecimals)
{
    EXPECT_EQ(number_text(0.1234567, fixed_precision(3)), "0.123");
    EXPECT_EQ(number_text(1e9, fixed_precision(3)), "1.000e+09");
    // A value above 100000 has 4 decimals of its own, and the 2 extra make 6.
    EXPECT_EQ(number_text(6378137.123456, balanced_precision(2)), "6378137.123456");
    EXPECT_EQ(format_number(0.1234567, 3, 0), "0.123");
    // A decimal count of -1 selects the balanced rule; the negative extra in the next check counts
    // as 0, leaving 4 decimals.
    EXPECT_EQ(format_number(6378137.123456, -1, 2), "6378137.123456");
    EXPECT_EQ(format_number(6378137.123456, -1, -5), "6378137.1235");
    EXPECT_EQ(format_number(2.0, 0, 0), "2");
}

TEST(WktNumberText, TextsIgnoreTheGlobalLocale)
{
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(number_text(1234.5678, balanced_precision()), "1234.5678");
}

struct unit_digits_case {
    const char* name;
    unit_of_measure unit;
    int expected;
};

TEST(WktNumberText, UnitBasedDigits)
{
    // Larger units need more decimals for the same resolution: a kilometre gets 7 where a metre
    // gets 4, and a foot gets 3.
    unit_of_measure kilometre(1000.0, unit_of_measure::length);
    const std::vector<unit_digits_case> cases = {
        {"metre", unit_of_measure::metre(), 4},
        {"foot", unit_of_measure::foot(), 3},
        {"kilometre", kilometre, 7},
        {"second", unit_of_measure::second(), 6},
        {"degree", unit_of_measure::degree(), 9},
        {"arc-second", unit_of_measure::arcsecond(), 5},
        {"radian", unit_of_measure::radian(), 10},
        {"unity", unit_of_measure::unity(), 10},
        {"ppm", unit_of_measure::part_per_million(), 4},
        {"type 0 is balanced", unit_of_measure(2.0, 0), 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unit_based_precision(&c.unit).digits(2.0), c.expected) << c.name;
    const unit_of_measure metre = unit_of_measure::metre();
    // The metre's 4 decimals plus 2 extra.
    EXPECT_EQ(unit_based_precision(&metre, 2).digits(2.0), 6);
    EXPECT_EQ(number_text(12.3456789, unit_based_precision(&metre)), "12.3457");
}

TEST(WktNumberText, UnitWithoutUsableFactorFallsBackToBalanced)
{
    const unit_of_measure negative(-0.3048, unit_of_measure::length);  // as read from a WKT UNIT
    ASSERT_EQ(negative.factor(), -0.3048);
    // With a negative factor the unit is set aside and the value's size decides, so 2.0 gets 10
    // decimals.
    EXPECT_EQ(unit_based_precision(&negative).digits(2.0), balanced_precision().digits(2.0));
    EXPECT_EQ(unit_based_precision(&negative, 1).digits(2000.0), balanced_precision(1).digits(2000.0));
    const unit_of_measure micrometre(1e-6, unit_of_measure::length);
    EXPECT_EQ(unit_based_precision(&micrometre).digits(2.0), 0);  // lround gives -3: counts as 0
    // The extra is added after the negative count was raised to 0, giving 2; adding it to -3 first
    // would leave none.
    EXPECT_EQ(unit_based_precision(&micrometre, 2).digits(2.0), 2);
}

}  // namespace
