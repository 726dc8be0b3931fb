// The prime meridians: the fifteen catalogue entries with their degrees,
// codes and units, look-ups by code window and by contained name, equality
// at the angle threshold and the parameter texts.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "geo2/engine/datums/meridian_catalogue.h"

namespace {
using namespace Zav::geo2;

constexpr double kDegreesPerRadian = 57.29577951308232;

// A failed look-up returns a meridian at a full turn, a longitude no catalogue entry has, with
// code -1. The name tells the two look-ups apart: it is empty after a search by code and repeats
// the requested text after a search by name.
void expect_undefined(const datum_meridian& m, const std::string& name)
{
    EXPECT_EQ(m.longitude(), 2 * std::numbers::pi);
    EXPECT_EQ(m.name(), name);
    EXPECT_EQ(m.authority_code(), -1);
    EXPECT_EQ(m.unit().name(), unit_of_measure::degree().name());
}

TEST(MeridianCatalogue, FifteenEntries)
{
    struct row {
        const char* name;
        double degrees;
        const char* authority;
        int code;
        const char* unit;
    };
    // Rows stand in catalogue order, since the loop compares them by position and the checks after
    // it pick entries 1, 2 and 8 directly. Degrees are decimal even where the unit is sexagesimal:
    // Bern's 7 degrees 26 minutes 22.5 seconds is 7 + 26/60 + 22.5/3600 = 7.4395833333.
    const row rows[] = {
        {"Greenwich", 0, "EPSG", 8901, "degree"},
        {"Lisbon", -9.1319061111, "EPSG", 8902, "sexagesimal dms"},
        {"Paris", 2.33722917, "EPSG", 8903, "grad"},
        {"Bogota", -74.0809166667, "EPSG", 8904, "sexagesimal dms"},
        {"Madrid", -3.6879388889, "EPSG", 8905, "sexagesimal dms"},
        {"Rome", 12.4523333333, "EPSG", 8906, "sexagesimal dms"},
        {"Bern", 7.4395833333, "EPSG", 8907, "sexagesimal dms"},
        {"Jakarta", 106.8077194444, "EPSG", 8908, "sexagesimal dms"},
        {"Ferro", -17.6666666667, "EPSG", 8909, "sexagesimal dms"},
        {"Brussels", 4.367975, "EPSG", 8910, "sexagesimal dms"},
        {"Stockholm", 18.0582777778, "EPSG", 8911, "sexagesimal dms"},
        {"Athens", 23.7163375, "EPSG", 8912, "sexagesimal dms"},
        {"Oslo", 10.7229166667, "EPSG", 8913, "sexagesimal dms"},
        {"Paris RGS", 2.3372083333, "EPSG", 8914, "sexagesimal dms"},
        {"Amsterdam", 4.883875, "ZAV", 8920, "sexagesimal dms"},
    };
    const std::vector<datum_meridian> entries = predefined_meridians();
    // The sizes must agree before the loop, which indexes the rows by the catalogue's size.
    ASSERT_EQ(entries.size(), std::size(rows));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(entries[i].name(), r.name);
        // The expected degrees are rounded to ten decimals, an error of at most 5e-11, so a
        // tolerance of 1e-10 covers the rounding and little more.
        EXPECT_NEAR(entries[i].longitude() * kDegreesPerRadian, r.degrees, 1e-10);
        EXPECT_EQ(entries[i].authority_name(), r.authority);
        EXPECT_EQ(entries[i].authority_code(), r.code);
        EXPECT_EQ(entries[i].unit().name(), r.unit);
        EXPECT_EQ(entries[i].unit().type(), unit_of_measure::angle);
        EXPECT_EQ(entries[i].status(), 0);
        EXPECT_EQ(find_datum_meridian(r.code).name(), r.name);
    }
    // Entry 2 is Paris, compared bit for bit. Entry 8, Ferro at -17 degrees 40 minutes, is allowed
    // the few last-place units of EXPECT_DOUBLE_EQ.
    EXPECT_EQ(entries[2].longitude(), 0.04079234439015428);
    EXPECT_EQ(entries[2].unit().authority_code(), 9105);
    EXPECT_DOUBLE_EQ(entries[8].longitude(), -0.3083415011856649);
    const unit_of_measure dms = entries[1].unit();
    EXPECT_EQ(dms.alias(), "dms");
    EXPECT_EQ(dms.authority_code(), 9110);
    // The sexagesimal unit has the factor of the plain degree. Multiplying by it is right for
    // decimal degrees, but a packed value such as 17.4 must be unpacked first.
    EXPECT_EQ(dms.factor(), unit_of_measure::degree().factor());
}

TEST(MeridianCatalogue, DefaultIsGreenwich)
{
    const datum_meridian m;
    EXPECT_EQ(m.longitude(), 0.0);
    EXPECT_EQ(m.name(), "Greenwich");
    EXPECT_EQ(m.authority_name(), "EPSG");
    EXPECT_EQ(m.authority_code(), 8901);
    EXPECT_EQ(m.unit().authority_code(), 9102);
}

TEST(MeridianCatalogue, LookupByCodeOnlyInsideTheWindow)
{
    // The codes lie just outside the accepted ranges: 8900 and 8915 around 8901 to 8914, 8919 and
    // 8921 around 8920. An ellipsoid's code, 7030, is refused as well.
    for (const int code : {8900, 8915, 8919, 8921, 0, -8901, 7030})
        expect_undefined(find_datum_meridian(code), "");
    EXPECT_EQ(find_datum_meridian(8914).name(), "Paris RGS");
    EXPECT_EQ(find_datum_meridian(8920).authority_name(), "ZAV");
}

// The search asks whether an entry's name is contained in the given text, not the reverse, and
// takes the first hit in catalogue order. Paris RGS is therefore not reached by its own name, only
// by its code, 8914.
TEST(MeridianCatalogue, LookupByName)
{
    // "Paris" comes first and is contained in "Paris RGS".
    const datum_meridian paris = find_datum_meridian(std::string("Paris RGS"));
    EXPECT_EQ(paris.name(), "Paris");
    EXPECT_EQ(paris.authority_code(), 8903);
    EXPECT_EQ(paris.unit().name(), "grad");
    // Extra words and different letter case do not prevent a match.
    EXPECT_EQ(find_datum_meridian(std::string("greenwich meridian")).name(), "Greenwich");
    EXPECT_EQ(find_datum_meridian(std::string("Amsterdam")).authority_code(), 8920);
    expect_undefined(find_datum_meridian(std::string("Nowhere")), "Nowhere");
    expect_undefined(find_datum_meridian(std::string()), "");
}

TEST(MeridianCatalogue, EqualityAtTheAngleThreshold)
{
    // A difference of 1e-11 radians still counts as equal and 2e-11 does not, which fixes the
    // threshold between them.
    EXPECT_EQ(prime_meridian(0.0), prime_meridian(1e-11));
    EXPECT_NE(prime_meridian(0.0), prime_meridian(2e-11));
    // Names, codes and units do not count.
    EXPECT_EQ(datum_meridian("A", 0.1), datum_meridian("B", 0.1 + 1e-11));
    // The two Paris longitudes differ by about 0.0000208 degrees, or 3.6e-7 radians, far above the
    // threshold.
    EXPECT_NE(predefined_meridian_paris(), predefined_meridian_paris_rgs());
    prime_meridian m(1.0);
    m = m;
    EXPECT_EQ(m.longitude(), 1.0);
}

TEST(MeridianCatalogue, ParameterTexts)
{
    // Each id selects one property as text. The longitude, id 13, is written in radians with ten
    // decimals even though the unit's name, id 14, is sexagesimal. Id 15 is the unit's factor with
    // fifteen decimals.
    const datum_meridian ferro = predefined_meridian_ferro();
    EXPECT_EQ(ferro.get_parameter_text(2), "EPSG");
    EXPECT_EQ(ferro.get_parameter_text(3), "8909");
    EXPECT_EQ(ferro.get_parameter_text(12), "Ferro");
    EXPECT_EQ(ferro.get_parameter_text(13), "-0.3083415012");
    EXPECT_EQ(ferro.get_parameter_text(14), "sexagesimal dms");
    EXPECT_EQ(ferro.get_parameter_text(15), "0.017453292519943");
    // Ids 4, 6, 9 and 11 are answered by spheres but not by meridians, and an id without a meaning
    // gives a fixed text rather than an empty one.
    for (const int id : {4, 6, 9, 11, 16, -1})
        EXPECT_EQ(ferro.get_parameter_text(id), "unknown parameter") << id;
}

// Reaches the unit type, which no public setter clears.
struct typed_meridian : datum_meridian {
    using datum_meridian::datum_meridian;
    // Setting the type to 0 here is the only way these tests get a unit that has a name but no
    // type.
    void set_unit_type(std::int32_t type) { unit_.set_type(type); }
};

TEST(MeridianCatalogue, AssignmentTakesTheUnitTypeOnlyWhenSet)
{
    typed_meridian source("Local", 0.5);
    source.set_unit(unit_of_measure::grad());
    source.set_unit_type(0);

    // The target starts as Ferro, whose unit type is angle. Name, longitude and unit name are
    // replaced, while the source's type of 0 leaves angle in place.
    datum_meridian target = predefined_meridian_ferro();
    target = source;
    EXPECT_EQ(target.name(), "Local");
    EXPECT_EQ(target.longitude(), 0.5);
    EXPECT_EQ(target.unit().name(), "grad");
    EXPECT_EQ(target.unit().type(), unit_of_measure::angle);

    // A type other than 0 is taken over, even where it does not suit the unit's name, as with
    // scale and "grad" here.
    source.set_unit_type(unit_of_measure::scale);
    target = source;
    EXPECT_EQ(target.unit().type(), unit_of_measure::scale);

    // Copy construction carries name and type together, so the unusual pair survives unchanged.
    const datum_meridian copy(target);
    EXPECT_EQ(copy.unit().type(), unit_of_measure::scale);
    EXPECT_EQ(copy.unit().name(), "grad");
}

}  // namespace
