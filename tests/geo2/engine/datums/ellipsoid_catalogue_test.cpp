// The named ellipsoid and its catalogue: look-ups by code and by the name
// rules, parameter texts, copies and assignment, and the matching modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geo2/engine/datums/ellipsoid_catalogue.h"

namespace {
using namespace Zav::geo2;

// The undefined ellipsoid is a marked value, not an error: both axes and the code are -1, while
// the unit is still the metre. It keeps the name that was asked for; a look-up by code has none to
// give, so those callers pass an empty name.
void expect_undefined(const datum_ellipsoid& e, const std::string& name)
{
    EXPECT_EQ(e.semi_major_axis(), -1.0);
    EXPECT_EQ(e.semi_minor_axis(), -1.0);
    EXPECT_EQ(e.flattening(), 0.0);
    EXPECT_EQ(e.eccentricity_squared(), 0.0);
    EXPECT_EQ(e.name(), name);
    EXPECT_EQ(e.authority_code(), -1);
    EXPECT_EQ(e.authority_name(), "");
    EXPECT_EQ(e.unit().authority_code(), 9001);
}

TEST(EllipsoidCatalogue, TwelveEntriesInOrderWithTheirDefiningValues)
{
    const std::vector<datum_ellipsoid> entries = predefined_ellipsoids();
    // This check has to be fatal, since the loop below indexes codes by the size of entries.
    ASSERT_EQ(entries.size(), 12u);
    // The order is part of what is tested, and the checks after the loop pick entries by position:
    // 4 is 7004, 5 is 7008, 6 is 7011 and 10 is 7022.
    const std::vector<int> codes = {7030, 7019, 7001, 7002, 7004, 7008, 7011, 7012, 7013, 7016, 7022, 7024};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name());
        EXPECT_EQ(entries[i].authority_code(), codes[i]);
        EXPECT_EQ(entries[i].authority_name(), "EPSG");
        EXPECT_EQ(entries[i].status(), 0);
        EXPECT_EQ(entries[i].unit().authority_code(), 9001);
        EXPECT_EQ(entries[i].area().name(), "");
        EXPECT_EQ(find_datum_ellipsoid(codes[i]).name(), entries[i].name());
    }
    EXPECT_EQ(entries[0].name(), "WGS 84");
    EXPECT_EQ(entries[10].name(), "International 1924");
    EXPECT_NEAR(entries[5].semi_minor_axis(), 6356583.8, 1e-6);  // Clarke 1866 by b
    EXPECT_NEAR(entries[6].semi_minor_axis(), 6356515.0, 1e-6);  // Clarke 1880 (IGN) by b
    EXPECT_DOUBLE_EQ(1 / entries[4].flattening(), 299.1528128);
}

TEST(EllipsoidCatalogue, DefaultIsTheWgs84Entry)
{
    const datum_ellipsoid e;
    EXPECT_EQ(e.name(), "WGS 84");
    EXPECT_EQ(e.authority_code(), 7030);
    EXPECT_EQ(e.authority_name(), "EPSG");
    EXPECT_EQ(e.unit().name(), unit_of_measure::metre().name());
    EXPECT_EQ(e, datum_ellipsoid::wgs84());
}

TEST(EllipsoidCatalogue, LookupByCode)
{
    expect_undefined(find_datum_ellipsoid(0), "");
    // An undefined ellipsoid itself reports -1, so looking up its own code leads back to an
    // undefined one.
    expect_undefined(find_datum_ellipsoid(-1), "");
    expect_undefined(find_datum_ellipsoid(7015), "");
    expect_undefined(find_datum_ellipsoid(9999), "");
    EXPECT_EQ(find_datum_ellipsoid(7011).name(), "Clarke 1880 (IGN)");
}

// By these rows case does not matter, a given name may carry more text than the entry's, and frame
// names such as ETRS89 lead to an ellipsoid. Containment works one way only: "Clarke 1880" is
// shorter than "Clarke 1880 (IGN)" and finds nothing.
TEST(EllipsoidCatalogue, LookupByName)
{
    struct row {
        const char* given;
        const char* found;
    };
    const row rows[] = {
        {"wgs84", "WGS 84"},
        {"WGS 1984", "WGS 84"},
        {"GRS80", "GRS 1980"},
        {"ETRS89", "GRS 1980"},
        {"etrf2000", "GRS 1980"},
        {"ITRF2014", "GRS 1980"},
        {"NAD83", "GRS 1980"},
        {"Bessel 1841 (Namibia)", "Bessel 1841"},
        {"International 1924 (Hayford)", "International 1924"},
        {"krassowsky 1940", "Krassowsky 1940"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.given);
        EXPECT_EQ(find_datum_ellipsoid(std::string(r.given)).name(), r.found);
    }
    // Names that contain no entry's name: the undefined ellipsoid named so.
    expect_undefined(find_datum_ellipsoid(std::string("Clarke 1880")), "Clarke 1880");
    expect_undefined(find_datum_ellipsoid(std::string("NAD27")), "NAD27");
    expect_undefined(find_datum_ellipsoid(std::string()), "");
    // The length 6 is given because the text has a zero byte inside; without it the string would
    // end after the first byte.
    expect_undefined(find_datum_ellipsoid(std::string("\xff\x00 odd", 6)), std::string("\xff\x00 odd", 6));
}

// Axes are printed with 4 decimals, the flattening, its inverse and the eccentricities with 10,
// and the unit factor with 15. So b = 6356752.314245 gives 6356752.3142.
TEST(EllipsoidCatalogue, ParameterTexts)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
    EXPECT_EQ(wgs84.get_parameter_text(2), "EPSG");
    EXPECT_EQ(wgs84.get_parameter_text(3), "7030");
    EXPECT_EQ(wgs84.get_parameter_text(4), "WGS 84");
    EXPECT_EQ(wgs84.get_parameter_text(6), "6378137.0000");
    EXPECT_EQ(wgs84.get_parameter_text(7), "6356752.3142");
    EXPECT_EQ(wgs84.get_parameter_text(8), "0.0033528107");
    EXPECT_EQ(wgs84.get_parameter_text(9), "298.2572235630");
    EXPECT_EQ(wgs84.get_parameter_text(10), "0.0818191908");
    EXPECT_EQ(wgs84.get_parameter_text(11), "0.0820944379");
    EXPECT_EQ(wgs84.get_parameter_text(14), unit_of_measure::metre().name());
    EXPECT_EQ(wgs84.get_parameter_text(15), "1.000000000000000");
    for (const int id : {-1, 0, 1, 5, 12, 13, 16, 1000})
        EXPECT_EQ(wgs84.get_parameter_text(id), "unknown parameter") << id;
    // The inverse flattening of a sphere would be 1/0. The text gives zero instead, the same
    // figure the constructor takes for a sphere.
    const datum_ellipsoid sphere("sphere", 6371000.0, 0.0);
    EXPECT_EQ(sphere.get_parameter_text(9), "0.0000000000");
}

// The source differs from a default ellipsoid in name, axes, authority and unit, so a field left
// out of the assignment would still show its WGS 84 value in the target.
TEST(EllipsoidCatalogue, CopyAndAssignmentTakeEveryItemField)
{
    datum_ellipsoid source("Custom", 6378000.0, 300.0);
    source.set_authority(authority("ZAV", 42));
    source.set_status(3);
    source.set_unit(unit_of_measure::foot());
    const datum_ellipsoid copy(source);
    EXPECT_EQ(copy.name(), "Custom");
    EXPECT_EQ(copy.authority_code(), 42);
    EXPECT_EQ(copy.status(), 3);
    EXPECT_EQ(copy.unit().authority_code(), unit_of_measure::foot().authority_code());
    EXPECT_EQ(copy.semi_minor_axis(), source.semi_minor_axis());

    datum_ellipsoid target;
    target = source;
    EXPECT_EQ(target.name(), "Custom");
    EXPECT_EQ(target.authority_name(), "ZAV");
    EXPECT_EQ(target.status(), 3);
    EXPECT_EQ(target.unit().name(), unit_of_measure::foot().name());
    EXPECT_EQ(target.unit().type(), unit_of_measure::length);
    EXPECT_EQ(target.eccentricity(), source.eccentricity());

    target = target;  // self-assignment changes nothing
    EXPECT_EQ(target.name(), "Custom");
}

// The words are sought in the name of the object itself, not in that of the ellipsoid it is
// compared with: "wgs" passes for WGS 84 against GRS 1980, and "GRS" fails for WGS 84 even against
// itself. The last argument is the tolerance on the axes.
TEST(EllipsoidCatalogue, MatchingModes)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
    const datum_ellipsoid grs80 = predefined_ellipsoid_grs1980();
    const std::vector<std::string> none;
    // Mode 0 is equality, whatever the words.
    EXPECT_TRUE(wgs84.matches(std::string("nothing"), datum_ellipsoid::wgs84(), 0, 0.0));
    // A tolerance of 1.0 would take in the axes of GRS 1980, so the false shows that mode 0 does
    // not use it.
    EXPECT_FALSE(wgs84.matches(none, grs80, 0, 1.0));
    // Mode 1 answers the name test alone; an empty list passes.
    EXPECT_TRUE(wgs84.matches(none, grs80, 1, 0.0));
    EXPECT_TRUE(find_datum_ellipsoid(std::string("anything")).matches(none, grs80, 1, 0.0));
    EXPECT_TRUE(wgs84.matches(std::string("wgs"), grs80, 1, 0.0));
    EXPECT_FALSE(wgs84.matches(std::string("GRS"), wgs84, 1, 1.0));
    // Mode 2 looks only at the axes.
    EXPECT_TRUE(wgs84.matches(std::string("GRS"), grs80, 2, 0.001));
    EXPECT_FALSE(wgs84.matches(std::string("WGS"), grs80, 2, 0.0001));
    // Mode 3 and any other: name, then axes.
    for (const int mode : {3, 4, -5}) {
        EXPECT_TRUE(wgs84.matches(std::string("84"), grs80, mode, 0.001)) << mode;
        EXPECT_FALSE(wgs84.matches(std::string("84"), grs80, mode, 0.0001)) << mode;
        EXPECT_FALSE(wgs84.matches(std::string("80"), grs80, mode, 0.001)) << mode;
    }
    EXPECT_TRUE(wgs84.axes_within(grs80, 0.00011));
    EXPECT_FALSE(wgs84.axes_within(grs80, 0.0001));
}

TEST(EllipsoidCatalogue, FixedTestsAcrossModes)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
    const datum_ellipsoid grs80 = predefined_ellipsoid_grs1980();
    datum_ellipsoid itrf = grs80;
    itrf.set_name("ITRF GRS 1980");
    // mode:                 0      1      2      3
    const bool wgs_is_wgs[] = {true, true, true, true};
    // Between WGS 84 and GRS 1980 the name fails, and so do the axes at 0.0001, hence false in all
    // four modes.
    const bool grs_is_wgs[] = {false, false, false, false};
    const bool wgs_is_grs[] = {false, false, false, false};
    // GRS 1980 has the right axes but no ITRF in its name. Modes 0 and 2 do not look at the name
    // and pass; mode 1 needs the name and mode 3 needs both, so they fail.
    const bool grs_is_itrf[] = {true, false, true, false};
    const bool itrf_is_itrf[] = {true, true, true, true};
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(wgs84.is_wgs84(mode, 0.0001), wgs_is_wgs[mode]);
        EXPECT_EQ(grs80.is_wgs84(mode, 0.0001), grs_is_wgs[mode]);
        EXPECT_EQ(wgs84.is_grs80(mode, 0.0001), wgs_is_grs[mode]);
        EXPECT_TRUE(grs80.is_grs80(mode, 0.0001));
        EXPECT_EQ(grs80.is_itrf(mode, 0.0001), grs_is_itrf[mode]);
        EXPECT_EQ(itrf.is_itrf(mode, 0.0001), itrf_is_itrf[mode]);
    }
    // With a looser tolerance the axes of WGS 84 pass for GRS 1980.
    EXPECT_TRUE(wgs84.is_grs80(2, 0.001));
    // The axes pass at this tolerance, so it is the name that fails mode 3.
    EXPECT_FALSE(wgs84.is_grs80(3, 0.001));
}

}  // namespace
