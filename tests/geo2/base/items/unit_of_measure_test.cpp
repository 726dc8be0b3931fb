// Units of measure: construction, equality, the catalogue, its lookup and
// the completion of partly known units.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geo2/base/items/unit_of_measure.h"

namespace {
using Zav::geo2::authority;
using Zav::geo2::unit_of_measure;

// Checks a value type for units of measure: how it is built, changed, moved and compared, and how
// a unit known only by its factor is matched to a built-in one. The built-in units are first held
// against literal values written here, so later tests can rely on their names. Those tests build
// small units from a factor and a type and mostly look at the name that comes back, because the
// name shows which entry was chosen. They share no mutable state, so their order does not matter.
struct catalogue_row {
    unit_of_measure unit;
    std::string name;
    // May be empty, as for the survey unit, or a blank, as for unity; both are compared as they
    // stand.
    std::string alias;
    // By the rows below, 1 is length, 2 angle, 3 scale and 4 time.
    int type;
    double factor;
    std::string authority;
    // Belongs to the authority beside it: the survey unit's 9000 is a ZAV code, not an EPSG one.
    int code;
};

const std::vector<catalogue_row>& catalogue()
{
    using u = unit_of_measure;
    // Filled on the first call and constant afterwards, so the returned reference stays valid for
    // the rest of the run.
    static const std::vector<catalogue_row> rows = {
        {u::metre(), "meter", "m", 1, 1.0, "EPSG", 9001},
        {u::foot(), "foot", "ft", 1, 0.3048, "EPSG", 9002},
        {u::us_survey_foot(), "US survey foot", "ftUS", 1, 0.304800609601219, "EPSG", 9003},
        {u::millimeter(), "millimeter", "mm", 1, 0.001, "EPSG", 1025},
        {u::nautical_mile(), "nautical mile", "NM", 1, 1852.0, "EPSG", 9030},
        {u::unknown(), "unknown", "??", 1, 0.01, "EPSG", 1033},
        {u::fathom(), "fathom", "fm", 1, 1.8288, "EPSG", 9014},
        {u::yard(), "yard", "yd", 1, 0.9144, "EPSG", 9096},
        {u::link(), "link", "lk", 1, 0.201168, "EPSG", 9098},
        {u::survey_unit(), "survey unit", "", 1, 1.0, "ZAV", 9000},
        {u::radian(), "radian", "rad", 2, 1.0, "EPSG", 9101},
        {u::microradian(), "microradian", "\xC2\xB5rad", 2, 1e-06, "EPSG", 9109},
        {u::degree(), "degree", "\xC2\xB0", 2, 0.017453292519943295, "EPSG", 9102},
        {u::arcminute(), "arcminute", "'", 2, 0.0002908882086657216, "EPSG", 9103},
        {u::arcsecond(), "arcsecond", "\"", 2, 4.84813681109536e-06, "EPSG", 9104},
        {u::milliarcsecond(), "milliarcsecond", "mas", 2, 4.8481368110953594e-09, "EPSG", 1031},
        {u::grad(), "grad", "gon", 2, 0.015707963267948967, "EPSG", 9105},
        {u::unity(), "unity", " ", 3, 1.0, "EPSG", 9201},
        {u::part_per_million(), "part per million", "ppm", 3, 1e-06, "EPSG", 9202},
        {u::part_per_billion(), "part per billion", "ppb", 3, 1e-09, "EPSG", 1028},
        {u::second(), "second", "s", 4, 1.0, "EPSG", 1040},
        {u::year(), "year", "yr", 4, 31556925.445, "EPSG", 1029},
    };
    return rows;
}

TEST(UnitOfMeasure, CatalogueTable)
{
    for (const auto& row : catalogue()) {
        EXPECT_EQ(row.unit.name(), row.name);
        EXPECT_EQ(row.unit.alias(), row.alias) << row.name;
        EXPECT_EQ(row.unit.type(), row.type) << row.name;
        // An exact comparison of doubles, so a factor changed in its last digit fails here.
        EXPECT_EQ(row.unit.factor(), row.factor) << row.name;
        EXPECT_EQ(row.unit.authority_name(), row.authority) << row.name;
        EXPECT_EQ(row.unit.authority_code(), row.code) << row.name;
    }
    // The catalogue holds rounded literals, so the computed quotient may differ in the last bits;
    // this comparison allows for that.
    EXPECT_DOUBLE_EQ(unit_of_measure::degree().factor(), std::numbers::pi / 180);
    EXPECT_DOUBLE_EQ(unit_of_measure::arcsecond().factor(), std::numbers::pi / 648000);
}

TEST(UnitOfMeasure, BuildersReturnIndependentValues)
{
    unit_of_measure a = unit_of_measure::metre();
    // If the builder handed out a shared object, this name would show up in the next call to
    // metre().
    a.set_name("changed");
    EXPECT_EQ(unit_of_measure::metre().name(), "meter");
}

TEST(UnitOfMeasure, ConstructionKeepsOnlyUsableFactors)
{
    // A factor of zero or as tiny as 1e-12 is replaced by 1.0, which keeps later divisions by the
    // factor meaningful.
    EXPECT_EQ(unit_of_measure(0.0, 0).factor(), 1.0);
    EXPECT_EQ(unit_of_measure(1e-12, 1).factor(), 1.0);
    EXPECT_EQ(unit_of_measure(-0.3048, 1).factor(), -0.3048);  // magnitude counts
    EXPECT_EQ(unit_of_measure(-0.3048, 1).type(), 1);
    const unit_of_measure plain;
    // -1 stands for "no code"; resolve gives the same value to a user defined unit.
    EXPECT_EQ(plain.authority_code(), -1);
    EXPECT_EQ(plain.type(), 0);
    unit_of_measure u(2.0, 1);
    // Unlike the constructor, the setter does not fall back to 1.0: an unusable factor leaves the
    // old 2.0 in place.
    u.set_factor(0.0);
    EXPECT_EQ(u.factor(), 2.0);
    u.set_factor(-5.0);
    EXPECT_EQ(u.factor(), -5.0);
    EXPECT_FALSE(u.is_defined());  // no name
    u.set_name("x");
    EXPECT_FALSE(u.is_defined());  // negative factor
    u.set_factor(5.0);
    EXPECT_TRUE(u.is_defined());
}

TEST(UnitOfMeasure, MoveLeavesTheSourceEmpty)
{
    unit_of_measure source = unit_of_measure::foot();
    const unit_of_measure moved(std::move(source));
    EXPECT_EQ(moved.name(), "foot");
    EXPECT_EQ(moved.authority_code(), 9002);
    // The standard only promises a valid but unspecified string after a move; this type is held to
    // the stricter rule that the texts are empty.
    EXPECT_EQ(source.name(), "");
    EXPECT_EQ(source.alias(), "");
    EXPECT_EQ(source.authority_name(), "");
}

TEST(UnitOfMeasure, Equality)
{
    const unit_of_measure degree = unit_of_measure::degree();
    // The right side has type 0 and no name or code, yet it is equal: type 0 matches an angle, and
    // names and codes do not count.
    EXPECT_EQ(degree, unit_of_measure(std::numbers::pi / 180, 0));
    EXPECT_NE(degree, unit_of_measure::metre());
    EXPECT_NE(unit_of_measure::radian(), unit_of_measure::metre());  // same factor, other types
    // Type 10 matches length here and type 3 below, so equality is not transitive across types: a
    // foot and a scale of 0.3048 both equal this unit.
    EXPECT_EQ(unit_of_measure(0.3048, 10), unit_of_measure::foot());
    EXPECT_EQ(unit_of_measure(0.3048, 10), unit_of_measure(0.3048, 3));
    EXPECT_NE(unit_of_measure(0.3048, 10), unit_of_measure(0.3049, 1));
    // Factors are compared with a tolerance; a difference of 1e-12 passes, while the 0.0001 above
    // does not.
    EXPECT_EQ(unit_of_measure(1.0 + 1e-12, 1), unit_of_measure::metre());
}

TEST(UnitOfMeasure, DefinedOr)
{
    // The first unit has a usable factor but no name, so it is not defined and the fallback is
    // returned.
    EXPECT_EQ(unit_of_measure::defined_or(unit_of_measure(0.5, 1), unit_of_measure::metre()).name(), "meter");
    EXPECT_EQ(unit_of_measure::defined_or(unit_of_measure::foot(), unit_of_measure::metre()).name(), "foot");
}

struct lookup_case {
    const char* name;
    double factor;
    // Passed to the lookup as its own argument; the given unit itself has type 0.
    int type;
    std::string expected_name;  // empty: a copy of the given unit
};

TEST(UnitOfMeasure, FindCatalogueUnit)
{
    // Factor 1.0 fits several units, so the type decides first and catalogue order second: type 1
    // gives the metre, 2 the radian, 13 unity. The quotient 1200/3937 differs from the stored
    // survey foot factor in the last digits and still matches, whereas 0.30480000001 is only 1e-11
    // from the foot and finds nothing.
    const std::vector<lookup_case> cases = {
        {"US survey foot from 1200/3937", 1200.0 / 3937.0, 1, "US survey foot"},
        {"US survey foot as written", 0.304800609601219, 1, "US survey foot"},
        {"only the survey foot has a tolerance", 0.30480000001, 1, ""},
        {"foot exactly", 0.3048, 1, "foot"},
        {"type 11 acts as 1", 0.9144, 11, "yard"},
        {"type 0 has no candidates", 0.9144, 0, ""},
        {"type 10 has no candidates", 0.9144, 10, ""},
        {"metre before the survey unit", 1.0, 1, "meter"},
        {"unknown for exactly 0.01", 0.01, 1, "unknown"},
        {"degree", 0.017453292519943295, 2, "degree"},
        {"degree type 12", 0.017453292519943295, 12, "degree"},
        {"radian before anything else of factor 1", 1.0, 2, "radian"},
        {"unity", 1.0, 13, "unity"},
        {"ppb", 1e-9, 3, "part per billion"},
        {"year", 31556925.445, 14, "year"},
        {"no match", 0.5, 2, ""},
        {"type 5 has no candidates", 1.0, 5, ""},
    };
    for (const auto& c : cases) {
        unit_of_measure given(c.factor, 0);
        // The marker name survives only in a returned copy; a catalogue match replaces it.
        given.set_name("given");
        const unit_of_measure found = unit_of_measure::find_catalogue_unit(given, c.type);
        EXPECT_EQ(found.name(), c.expected_name.empty() ? "given" : c.expected_name) << c.name;
    }
    // The lookup respects the sign: -0.3048 does not become a foot but comes back unnamed and
    // unchanged.
    const unit_of_measure negative(-0.3048, 1);
    EXPECT_EQ(unit_of_measure::find_catalogue_unit(negative, 1).factor(), -0.3048);
    EXPECT_EQ(unit_of_measure::find_catalogue_unit(negative, 1).name(), "");
}

TEST(UnitOfMeasure, Resolve)
{
    const unit_of_measure yard_factor(0.9144, 0);
    EXPECT_EQ(unit_of_measure::resolve(yard_factor, 1).name(), "yard");
    EXPECT_EQ(unit_of_measure::resolve(yard_factor, 11).name(), "yard");
    // Type 0 has no candidates, so the yard is not found; the unit gets the user defined texts and
    // becomes a length.
    const unit_of_measure user = unit_of_measure::resolve(yard_factor, 0);
    EXPECT_EQ(user.name(), "user defined");
    EXPECT_EQ(user.alias(), "user");
    EXPECT_EQ(user.factor(), 0.9144);
    EXPECT_EQ(user.type(), 1);
    EXPECT_EQ(user.authority_code(), -1);
    EXPECT_EQ(user.authority_name(), "");
    EXPECT_EQ(unit_of_measure::resolve(unit_of_measure(0.5, 0), 2).type(), 2);

    // No length has the factor 0.5, and the name already present is kept instead of "user
    // defined".
    unit_of_measure named(0.5, 1);
    named.set_name("half metre");
    EXPECT_EQ(unit_of_measure::resolve(named, 1).name(), "half metre");

    unit_of_measure complete("mine", "mn", 1, 0.3048, authority("ZAV", 7));
    EXPECT_EQ(unit_of_measure::resolve(complete, 1).name(), "mine");  // code, authority and alias: kept
    // One missing part is enough to start the lookup, and the match on 0.3048 then replaces even
    // the name "mine".
    complete.set_alias("");
    EXPECT_EQ(unit_of_measure::resolve(complete, 1).name(), "foot");  // the catalogue completes it
}

}  // namespace
