// The named spheres: catalogue, look-ups (fewer name rules than the
// ellipsoids'), parameter texts and equality by radius alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geo2/engine/datums/sphere_catalogue.h"

namespace {
using namespace Zav::geo2;

// A radius of -1 marks a failed look-up. The unit is still metres, code 9001, and the name is the
// requested text, or empty after a search by code.
void expect_undefined(const datum_sphere& s, const std::string& name)
{
    EXPECT_EQ(s.radius(), -1.0);
    EXPECT_EQ(s.name(), name);
    EXPECT_EQ(s.authority_code(), -1);
    EXPECT_EQ(s.unit().authority_code(), 9001);
}

TEST(SphereCatalogue, FourEntries)
{
    const std::vector<datum_sphere> entries = predefined_spheres();
    ASSERT_EQ(entries.size(), 4u);
    // The three arrays run parallel in catalogue order, and the index picks the matching value
    // from each.
    const char* names[] = {"Earth", "GRS 1980", "WGS 1984", "Nautical"};
    const double radii[] = {6371000.0, 6371007.0, 6378137.0, 6366707.0};
    const int codes[] = {7035, 7048, 7059, 9999};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(entries[i].name(), names[i]);
        EXPECT_EQ(entries[i].radius(), radii[i]);
        EXPECT_EQ(entries[i].authority_code(), codes[i]);
        // Only the last sphere, index 3, is not under EPSG.
        EXPECT_EQ(entries[i].authority_name(), i == 3 ? "ZAV" : "EPSG");
        EXPECT_EQ(find_datum_sphere(codes[i]).name(), names[i]);
    }
    // The nautical sphere is labelled in nautical miles but keeps metres.
    EXPECT_EQ(entries[3].unit().name(), "nautical mile");
    // Reading the radius through this factor would be wrong, as 6366707 is already in metres. The
    // two numbers do fit together: one minute of arc on this sphere is 6366707 * pi / 10800, about
    // 1852 m.
    EXPECT_EQ(entries[3].unit().factor(), 1852.0);
    EXPECT_EQ(entries[3].unit().authority_code(), 9030);
    EXPECT_EQ(entries[0].unit().authority_code(), 9001);
}

TEST(SphereCatalogue, Lookups)
{
    // "WGS 1984" is not contained in the given text, so a rule for the short form finds it. The
    // grs80 and ITRF texts reach GRS 1980 in the same way, whereas "Earth (mean)" simply contains
    // the entry's name.
    EXPECT_EQ(find_datum_sphere(std::string("WGS84 sphere")).name(), "WGS 1984");
    EXPECT_EQ(find_datum_sphere(std::string("grs80")).name(), "GRS 1980");
    EXPECT_EQ(find_datum_sphere(std::string("ITRF2008")).name(), "GRS 1980");
    EXPECT_EQ(find_datum_sphere(std::string("Earth (mean)")).name(), "Earth");
    EXPECT_EQ(find_datum_sphere(std::string("nautical")).name(), "Nautical");
    // No ETRS or NAD83 rule for spheres.
    expect_undefined(find_datum_sphere(std::string("ETRS89")), "ETRS89");
    expect_undefined(find_datum_sphere(std::string("NAD83")), "NAD83");
    expect_undefined(find_datum_sphere(std::string()), "");
    EXPECT_EQ(find_datum_sphere(9999).name(), "Nautical");
    // Code 7036 is the direct neighbour of Earth's 7035, so the nearest code is not taken in place
    // of an exact one.
    for (const int code : {7030, 0, -1, 7036})
        expect_undefined(find_datum_sphere(code), "");
}

TEST(SphereCatalogue, ParameterTexts)
{
    const datum_sphere earth = predefined_sphere_earth();
    EXPECT_EQ(earth.get_parameter_text(2), "EPSG");
    EXPECT_EQ(earth.get_parameter_text(3), "7035");
    EXPECT_EQ(earth.get_parameter_text(4), "Earth");
    // A sphere answers the ids of an ellipsoid: 6 and 7 both give the radius with four decimals,
    // and 8 to 11 give the fixed text "0.0".
    EXPECT_EQ(earth.get_parameter_text(6), "6371000.0000");
    EXPECT_EQ(earth.get_parameter_text(7), "6371000.0000");
    for (const int id : {8, 9, 10, 11})
        EXPECT_EQ(earth.get_parameter_text(id), "0.0") << id;
    EXPECT_EQ(earth.get_parameter_text(15), "1.000000000000000");
    EXPECT_EQ(predefined_sphere_nautical().get_parameter_text(14), "nautical mile");
    for (const int id : {5, 12, 13, 16})
        EXPECT_EQ(earth.get_parameter_text(id), "unknown parameter") << id;
}

TEST(SphereCatalogue, EqualityAndAssignment)
{
    // Radii 0.00005 m apart are equal and radii 0.0002 m apart are not, so the threshold lies
    // between the two. Equal names do not help the second pair, and different names do not harm
    // the first.
    EXPECT_EQ(datum_sphere("a", 6371000.0), datum_sphere("b", 6371000.00005));
    EXPECT_NE(datum_sphere("a", 6371000.0), datum_sphere("a", 6371000.0002));
    EXPECT_EQ(datum_sphere("from value", sphere(10.0)).radius(), 10.0);
    datum_sphere target = predefined_sphere_earth();
    target = predefined_sphere_nautical();
    EXPECT_EQ(target.name(), "Nautical");
    EXPECT_EQ(target.radius(), 6366707.0);
    EXPECT_EQ(target.unit().name(), "nautical mile");
    EXPECT_EQ(target.authority_name(), "ZAV");
    // Assigning a sphere to itself must leave its name in place.
    datum_sphere& self = target;
    target = self;
    EXPECT_EQ(target.name(), "Nautical");
}

}  // namespace
