// Angle splitting, rounding with carries, display truncation, the
// latitude/longitude texts and the packed sexagesimal conversions, including
// values that cannot be split (NaN, infinities, |angle| ≥ 2³²).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "geo2/base/items/dms_value.h"
#include "geo2/base/items/lat_lon_text.h"
#include "geo2/base/items/sexagesimal.h"

namespace {
using namespace Zav::geo2;

// Follows angles in decimal degrees through splitting, adjusting and printing, and through the
// packed conversions. A dms_value holds the split, round_dms and truncate_dms return adjusted
// values, and the format functions turn a dms_pair into text. NaN marks an angle that has no split
// and is expected to survive each of those steps. The packed conversions are plain functions from
// double to double, checked in both directions. Comparisons are exact where the result is exact in
// binary or set by rounding, and use a tolerance where decimal fractions leave an error.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(DmsValue, Split)
{
    // 0.75 × 60 is exactly 45 minutes with no seconds left, and 12.75 is exact in binary, so the
    // fields can be compared for equality.
    const dms_value a(12.75);
    EXPECT_EQ(a.degrees, 12u);
    EXPECT_EQ(a.value, 12.75);
    EXPECT_EQ(a.minutes, 45u);
    EXPECT_EQ(a.minutes_decimal, 45.0);
    EXPECT_EQ(a.seconds, 0u);
    EXPECT_EQ(a.seconds_decimal, 0.0);
    EXPECT_FALSE(a.negative);

    // The whole degrees are unsigned and zero here, so only the flag can carry the sign of -0°
    // 30′.
    const dms_value b(-0.5);
    EXPECT_EQ(b.degrees, 0u);
    EXPECT_EQ(b.minutes, 30u);
    EXPECT_TRUE(b.negative);

    // The flag has a small threshold: -1e-11 degrees counts as zero, while -2e-10 is already
    // negative.
    EXPECT_FALSE(dms_value(-1e-11).negative);
    EXPECT_TRUE(dms_value(-2e-10).negative);

    // Micro-arcseconds are truncated: one low when the fraction is inexact.
    const dms_value c(12.5125);
    // 0.5125 × 60 is 30.75 minutes and 0.75 × 60 is 45 seconds, but the computed value lands just
    // under 45, so the whole seconds read 44.
    EXPECT_EQ(c.minutes, 30u);
    EXPECT_EQ(c.seconds, 44u);
    EXPECT_NEAR(c.seconds_decimal, 44.999999, 1e-9);

    // 4294967295 is the largest 32-bit unsigned number, hence the last whole degree that fits the
    // field; the next one, 2³², is among the values below that cannot be split.
    const dms_value big(4294967295.5);
    EXPECT_EQ(big.degrees, 4294967295u);
    EXPECT_EQ(big.minutes, 30u);
}

TEST(DmsValue, ValuesThatCannotBeSplit)
{
    // The finite values in this list end as NaN as well, so the input angle cannot be recovered
    // from the split value.
    for (const double angle : {kNaN, kInf, -kInf, 4294967296.0, 1e12, -1e12, 1e300}) {
        SCOPED_TRACE(angle);
        const dms_value v(angle);
        EXPECT_EQ(v.degrees, 0u);
        EXPECT_EQ(v.minutes, 0u);
        EXPECT_EQ(v.seconds, 0u);
        EXPECT_TRUE(std::isnan(v.value));
        EXPECT_TRUE(std::isnan(v.minutes_decimal));
        EXPECT_TRUE(std::isnan(v.seconds_decimal));
        // Rounding and truncating an unsplit value must hand the NaN on. Converting a NaN to an
        // integer is undefined in C++, so the whole fields have to stay at zero by another route.
        const dms_value rounded = round_dms(v, 2, 3);
        EXPECT_EQ(rounded.degrees, 0u);
        EXPECT_TRUE(std::isnan(rounded.seconds_decimal));
        EXPECT_TRUE(std::isnan(truncate_dms(v, 3).value));
        const std::string text = format_lat_lon(dms_pair(angle, angle));
        EXPECT_NE(text.find("nan"), std::string::npos) << text;
    }
    // The sign of an infinity is still recorded, whereas a NaN compares false with everything and
    // so is not negative.
    EXPECT_TRUE(dms_value(-kInf).negative);
    EXPECT_FALSE(dms_value(kNaN).negative);
}

TEST(DmsValue, RoundingCarriesIntoTheShownFields)
{
    // 10.999999° is 10° 59′ 59.9964″. With two decimals the seconds become 60.00, which carries
    // through the minutes into the degrees and gives 11° 0′ 0″.
    const dms_value carried = round_dms(dms_value(10.999999), 2, 3);
    EXPECT_EQ(carried.degrees, 11u);
    EXPECT_EQ(carried.minutes, 0u);
    EXPECT_EQ(carried.seconds, 0u);
    EXPECT_EQ(carried.seconds_decimal, 0.0);

    // This angle is 0.00036″ short of a full circle, so the carry reaches 360 degrees, which wraps
    // to 0.
    const dms_value wrapped = round_dms(dms_value(359.9999999), 2, 3);
    EXPECT_EQ(wrapped.degrees, 0u);
    EXPECT_EQ(wrapped.minutes, 0u);
    EXPECT_EQ(wrapped.seconds, 0u);

    // Mode 1: whole degrees of 359.5 and above show as 0.
    EXPECT_EQ(round_dms(dms_value(359.6), 2, 1).degrees, 0u);
    // The number of decimals does not affect the whole degrees of mode 1: 359.6 becomes 360 and
    // wraps to 0 with two decimals and with none. The value field wraps along with them.
    EXPECT_EQ(round_dms(dms_value(359.6), 0, 1).degrees, 0u);
    EXPECT_EQ(round_dms(dms_value(359.6), 0, 1).value, 0.0);
    EXPECT_EQ(round_dms(dms_value(12.6), 0, 1).degrees, 13u);

    // Mode 2: a minutes carry reaches the degrees, not in mode 3's fields.
    const dms_value minutes = round_dms(dms_value(12.9999999), 2, 2);
    // 0.9999999 × 60 is 59.999994 minutes, which two decimals turn into 60.00, so the degrees go
    // from 12 to 13 and the minutes restart at 0.
    EXPECT_EQ(minutes.degrees, 13u);
    EXPECT_EQ(minutes.minutes, 0u);
    EXPECT_EQ(minutes.minutes_decimal, 0.0);

    // Mode 3: a seconds carry changes the whole minutes but not
    // minutes_decimal.
    const dms_value seconds = round_dms(dms_value(12.5 + 59.999 / 3600), 2, 3);
    // The input is 12° 30′ 59.999″; its seconds round to 60.00, so the minutes go from 30 to 31
    // and the seconds to 0.
    EXPECT_EQ(seconds.minutes, 31u);
    EXPECT_EQ(seconds.seconds, 0u);
    EXPECT_NEAR(seconds.minutes_decimal, 31.0, 1e-9);

    // 44.999999″ rounds to 45.00.
    const dms_value half = round_dms(dms_value(12.5125), 2, 3);
    EXPECT_EQ(half.seconds, 45u);
    EXPECT_EQ(half.seconds_decimal, 45.0);

    // An absurd number of decimals neither traps nor invents digits.
    const dms_value absurd = round_dms(dms_value(12.5), 400, 3);
    // 10 to the power 400 exceeds the range of a double, so a scale of that size would be
    // infinite; the whole degrees must come out as 12 all the same.
    EXPECT_EQ(absurd.degrees, 12u);
}

TEST(DmsValue, TruncationCutsInsteadOfRounding)
{
    const dms_value v = truncate_dms(dms_value(12.99999), 3);
    // The cut subtracts half a unit of the last decimal, here 0.0005. The result 12.99949 then
    // rounds to 12.999 at three decimals, where the input would have rounded to 13.000.
    EXPECT_NEAR(v.value, 12.99999 - 0.0005, 1e-12);
    const dms_pair pair = truncate_dms_pair(dms_pair(0.0, 1.5), 2);
    EXPECT_EQ(pair.x.value, 0.0);  // not above half a unit: unchanged
    EXPECT_NEAR(pair.y.value, 1.495, 1e-12);
    // Each field loses the same half unit of 0.005 on its own: 30 minutes become 29.995. They are
    // not derived again from the reduced degrees, since 0.495 × 60 would be 29.7.
    EXPECT_NEAR(pair.y.minutes_decimal, 29.995, 1e-12);
}

TEST(LatLonText, Formats)
{
    // The pair takes longitude as x and latitude as y, so this text prints its second argument
    // first. The literals are split after the degree sign because a hex escape takes in all hex
    // digits that follow, and the minutes would become part of it.
    EXPECT_EQ(format_lat_lon(dms_pair(-4.25, 52.5)), " 52\xC2\xB0" "30'00.000\"N   4\xC2\xB0" "15'00.000\"W");
    EXPECT_EQ(format_lat_lon(dms_pair(4.25, -52.75)), " 52\xC2\xB0" "45'00.000\"S   4\xC2\xB0" "15'00.000\"E");
    EXPECT_EQ(format_lon_lat(dms_pair(-4.25, 52.5)), "  4\xC2\xB0" "15'00.000\"W  52\xC2\xB0" "30'00.000\"N");
    EXPECT_EQ(format_lat_lon_wide(dms_pair(-4.25, 52.5)), L" 52\u00B030'00.000\"N   4\u00B015'00.000\"W");
    EXPECT_EQ(format_lon_lat_wide(dms_pair(4.25, -52.75)), L"  4\u00B015'00.000\"E  52\u00B045'00.000\"S");
    // Tiny negatives print with N and E.
    EXPECT_EQ(format_lat_lon(dms_pair(-1e-11, -1e-11)), "  0\xC2\xB0" "00'00.000\"N   0\xC2\xB0" "00'00.000\"E");
    // The texts do not carry: a caller rounds the pair first.
    const std::string text = format_lat_lon(round_dms_pair(dms_pair(10.999999, 0.0), 2, 3));
    EXPECT_EQ(text, "  0\xC2\xB0" "00'00.000\"N  11\xC2\xB0" "00'00.000\"E");
}

TEST(LatLonText, FromAPoint)
{
    struct point {
        double x;
        double y;
    };
    // The constructor accepts a type that merely has x and y members, as this local struct shows.
    const dms_pair pair(point{-4.25, 52.5});
    EXPECT_TRUE(pair.x.negative);
    EXPECT_EQ(pair.y.minutes, 30u);
}

TEST(Sexagesimal, PackedToDecimal)
{
    // The packed form is degrees, a point, two digits of minutes and two of seconds: 12.3045 is
    // 12° 30′ 45″, or 12 + 30/60 + 45/3600 = 12.5125.
    EXPECT_NEAR(sexagesimal_dms_to_degrees(12.3045), 12.5125, 1e-12);
    EXPECT_NEAR(sexagesimal_dms_to_degrees(-12.3045), -12.5125, 1e-12);
    // -17.4 × 100 falls short of -1740 in binary; the digits do not.
    EXPECT_NEAR(sexagesimal_dms_to_degrees(-17.4), -17.0 - 40.0 / 60, 1e-13);
    // The first decimal is the tens digit of the minutes, so 0.3 means 30 minutes, not 3. The sign
    // holds although the degrees are zero.
    EXPECT_NEAR(sexagesimal_dms_to_degrees(-0.3), -0.5, 1e-15);
    // Digits past the fourth are decimals of the seconds: 48 minutes and 27.79 seconds.
    EXPECT_NEAR(sexagesimal_dms_to_degrees(106.482779), 106.8077194444, 1e-10);
    EXPECT_EQ(sexagesimal_dms_to_degrees(0.0), 0.0);
    EXPECT_EQ(sexagesimal_dms_to_degrees(45.0), 45.0);
    // The dmss form has no point between its parts: 123045 is 12, 30 and 45.
    EXPECT_NEAR(sexagesimal_dmss_to_degrees(123045), 12.5125, 1e-12);
    EXPECT_NEAR(sexagesimal_dmss_to_degrees(-123045), -12.5125, 1e-12);
    EXPECT_NEAR(sexagesimal_dm_to_degrees(12.45), 12.75, 1e-12);
    EXPECT_NEAR(sexagesimal_ddmm_to_degrees(1245), 12.75, 1e-12);
    // In the ddmm form the fraction belongs to the minutes, so 1245.5 is 12° 45.5′.
    EXPECT_NEAR(sexagesimal_ddmm_to_degrees(-1245.5), -(12 + 45.5 / 60), 1e-12);
}

TEST(Sexagesimal, DecimalToPacked)
{
    EXPECT_NEAR(degrees_to_sexagesimal_dms(12.5125, 2), 12.3045, 1e-12);
    EXPECT_NEAR(degrees_to_sexagesimal_dms(-12.5125, 2), -12.3045, 1e-12);
    EXPECT_NEAR(degrees_to_sexagesimal_dmss(12.5125, 2), 123045, 1e-8);
    EXPECT_NEAR(degrees_to_sexagesimal_dm(12.75, 2), 12.45, 1e-12);
    EXPECT_NEAR(degrees_to_sexagesimal_ddmm(12.75, 2), 1245, 1e-10);
    EXPECT_NEAR(degrees_to_sexagesimal_ddmm(-12.75, 2), -1245, 1e-10);
    // Round trip through the digit-exact reading.
    EXPECT_NEAR(sexagesimal_dms_to_degrees(degrees_to_sexagesimal_dms(-17.6666666667, 4)), -17.6666666667, 1e-9);
}

TEST(Sexagesimal, ValuesOutsideTheSplitNeverTrap)
{
    using conversion = double (*)(double) noexcept;
    using rounding = double (*)(double, int) noexcept;
    // The pointer types include noexcept, so these tables compile only while the listed
    // conversions keep that promise.
    const conversion to_degrees[] = {sexagesimal_dms_to_degrees, sexagesimal_dmss_to_degrees,
                                     sexagesimal_dm_to_degrees, sexagesimal_ddmm_to_degrees};
    const rounding to_packed[] = {degrees_to_sexagesimal_dms, degrees_to_sexagesimal_dmss,
                                  degrees_to_sexagesimal_dm, degrees_to_sexagesimal_ddmm};
    for (const double bad : {kNaN, kInf, -kInf}) {
        for (const conversion f : to_degrees) {
            const double r = f(bad);
            // A NaN never equals itself and needs its own check; for the infinities, equality also
            // proves that the sign is kept.
            EXPECT_TRUE(std::isnan(bad) ? std::isnan(r) : r == bad);
        }
        for (const rounding f : to_packed) {
            const double r = f(bad, 2);
            EXPECT_TRUE(std::isnan(bad) ? std::isnan(r) : r == bad);
        }
    }
    // Unpacking these sizes stays finite, but packing has to split the degrees first, and they lie
    // beyond the range of the split, so it yields NaN.
    for (const double large : {1e12, -1e12, 1e300}) {
        for (const conversion f : to_degrees)
            EXPECT_TRUE(std::isfinite(f(large))) << large;
        for (const rounding f : to_packed)
            EXPECT_TRUE(std::isnan(f(large, 2))) << large;
    }
    // A whole number has no minute or second digits, so it comes back unchanged.
    EXPECT_EQ(sexagesimal_dms_to_degrees(1e12), 1e12);
    // The 300th decimal is the 296th of the seconds.
    EXPECT_DOUBLE_EQ(sexagesimal_dms_to_degrees(1e-300), 1e-296 / 3600);
    // This is the negative double closest to zero, the extreme case for reading decimal digits.
    EXPECT_NEAR(sexagesimal_dms_to_degrees(-5e-324), 0.0, 1e-300);
}

}  // namespace
