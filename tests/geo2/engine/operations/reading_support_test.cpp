// Grid-name tests, authority nodes, the parameter list and the standard
// items.
#include <gtest/gtest.h>

#include <clocale>
#include <numbers>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/base/items/method_item.h"
#include "geo2/engine/operations/reading_support.h"

namespace Zav::geo2 {
namespace {

// Both checks ignore letter case. The OSTN15 name shares its first four letters with the OSTN02
// names, so the year digits have to decide which of the two tests accepts it.
TEST(ReadingSupport, GridNames)
{
    EXPECT_TRUE(is_hpgn_grid("FLHPGN.las"));
    EXPECT_TRUE(is_hpgn_grid("flhpgn.las"));
    EXPECT_FALSE(is_ostn02_grid("OSTN15_NTv2_OSGBtoETRS.gsb"));
    EXPECT_TRUE(is_ostn15_grid("OSTN15_NTv2_OSGBtoETRS.gsb"));
    EXPECT_TRUE(is_ostn02_grid("ostn02_ntv2.gsb"));
}

TEST(ReadingSupport, AuthorityNodes)
{
    // The DATUM node carries two AUTHORITY children. The first one, EPSG 6326, must win over "X" 1
    // and must also replace the value already in found.
    const wkt::const_wkt_object doc(
        R"(DATUM["D",SPHEROID["S",1,2],AUTHORITY["EPSG","6326"],AUTHORITY["X","1"]])");
    const auto* datum = doc.first_child();
    ASSERT_NE(datum, nullptr);
    authority found("old", 5);
    EXPECT_TRUE(find_authority(static_cast<const wkt::const_wkt_object_node&>(*datum), found));
    EXPECT_EQ(found, authority("EPSG", 6326));

    // An AUTHORITY node with three values is rejected, and a failed read leaves the output alone:
    // kept stays ("old", 5).
    const wkt::const_wkt_object three(R"(AUTHORITY["EPSG","6326","x"])");
    authority kept("old", 5);
    EXPECT_FALSE(read_authority(*three.first_child(), kept));
    EXPECT_EQ(kept, authority("old", 5));
    const wkt::const_wkt_object none(R"(DATUM["D"])");
    EXPECT_FALSE(find_authority(static_cast<const wkt::const_wkt_object_node&>(*none.first_child()), kept));

    // The message is added without any separator, so "a;" and "b" give "a;b". The result is false
    // although the text was appended.
    std::string errors = "a;";
    EXPECT_FALSE(append_error(errors, "b"));
    EXPECT_EQ(errors, "a;b");
}

TEST(ReadingSupport, ParameterList)
{
    // One gon is pi/200 radians or 0.9 degrees, which is why the azimuth of 10 is read as 9
    // degrees below.
    const unit_of_measure grad("grad", "gon", unit_of_measure::angle, std::numbers::pi / 200,
                               authority("EPSG", 9105));
    const parameter_list list{{"false_easting", "1", unit_of_measure::metre()},
                              {"FALSE_EASTING", "2", unit_of_measure::metre()},
                              {"AZIMUTH", "10", grad},
                              {"SCALE", "10", unit_of_measure(std::numbers::pi / 200, unit_of_measure::angle)}};
    // Two entries differ only in the case of their name. The lookup ignores case and yields the
    // later one, whose value is "2".
    const auto it = find_parameter(list, "false_easting");
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->value, "2");
    // Upper-casing does not follow the locale: a dotless i stays what it is.
    EXPECT_EQ(find_parameter(list, "azımuth"), list.end());
    EXPECT_NE(find_parameter(list, "Azimuth"), list.end());

    EXPECT_NEAR(value_in(parameter(list, "azimuth"), unit_of_measure::degree()), 9, 1e-12);
    // This unit has the same factor and type as grad but was built without a name, and here the
    // value comes back as the plain 10.
    EXPECT_EQ(value_in(parameter(list, "scale"), unit_of_measure::degree()), 10);
    // A target factor of 0 gives the same radians as a factor of 1, so nothing is divided by zero.
    EXPECT_EQ(value_in(parameter(list, "azimuth"), unit_of_measure(0.0, 2)), 10 * std::numbers::pi / 200);
    EXPECT_EQ(value_in(parameter(list, "azimuth"), unit_of_measure(1.0, 2)), 10 * std::numbers::pi / 200);

    parameter_record out;
    EXPECT_TRUE(take_parameter(list, "azimuth", out));
    EXPECT_EQ(out.unit.name(), "grad");
    EXPECT_FALSE(take_parameter(list, "missing", out));
    // An absent name yields a usable blank record: factor 1 leaves a value unchanged when
    // multiplied, and type 0 names no kind of unit.
    const parameter_record empty = parameter(list, "missing");
    EXPECT_TRUE(empty.name.empty());
    EXPECT_EQ(empty.unit.factor(), 1.0);
    EXPECT_EQ(empty.unit.type(), 0);
}

TEST(ReadingSupport, StandardItems)
{
    // The ellipsoid starts with other values so that the checks show wgs84() overwriting them.
    datum_ellipsoid e("X", 1, 2);
    datum_ellipsoid::wgs84(e);
    EXPECT_EQ(e.name(), "WGS 84");
    EXPECT_EQ(e.authority_code(), 7030);
    EXPECT_EQ(e.unit().factor(), 1.0);
    EXPECT_EQ(e.unit().type(), unit_of_measure::length);
    unit_of_measure ppm;
    unit_of_measure::part_per_million(ppm);
    EXPECT_EQ(ppm.alias(), "ppm");
    EXPECT_EQ(ppm.factor(), 1e-6);
    EXPECT_TRUE(ppm.is_defined());
    EXPECT_FALSE(unit_of_measure(1.0, 3).is_defined());
    unit_of_measure target(2.0, 3);
    // The source unit has type 0, so only its factor is taken: 2.0 becomes 0.5 while the target
    // keeps type 3.
    assign_unit(target, unit_of_measure(0.5, 0));
    EXPECT_EQ(target.factor(), 0.5);
    EXPECT_EQ(target.type(), 3);
    method_item method;
    method.set_method_authority(authority("EPSG", 9606));
    EXPECT_EQ(method.get_method_authority(), authority("EPSG", 9606));
}

}  // namespace
}  // namespace Zav::geo2
