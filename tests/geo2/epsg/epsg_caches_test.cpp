// The caches the accessor fills when it opens: units, ellipsoids, prime
// meridians, datum and CRS names with their kinds, rotations, conversions,
// methods and parameters, on the real dataset and on small fixtures made of
// the real schema plus a few rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

using test::scratch_folder;

TEST(EpsgCaches, Units)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const auto& units = dataset->units_by_code();
    ASSERT_EQ(units.count(9003), 1u);
    EXPECT_EQ(units.at(9003).name(), "US survey foot");
    EXPECT_DOUBLE_EQ(units.at(9003).factor(), 0.3048006096012192);
    EXPECT_EQ(units.at(9003).authority_name(), "EPSG");
    EXPECT_EQ(units.at(9003).authority_code(), 9003);
    EXPECT_EQ(units.at(9003).type(), unit_of_measure::unset);
    EXPECT_EQ(units.at(9003).alias(), "");
    // Sexagesimal DMS has no factors in the dataset.
    EXPECT_DOUBLE_EQ(units.at(9110).factor(), 1.0);
    EXPECT_DOUBLE_EQ(units.at(9102).factor(), 3.14159265358979 / 180.0);  // as stored
    EXPECT_EQ(dataset->unit_codes_by_name().at("metre"), 9001);
    EXPECT_EQ(dataset->unit_codes_by_name().at("US survey foot"), 9003);
}

TEST(EpsgCaches, Ellipsoids)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const auto& ellipsoids = dataset->ellipsoids();
    // Clarke 1866 is stored by its semi-minor axis, without 1/f.
    ASSERT_EQ(ellipsoids.count(7008), 1u);
    EXPECT_EQ(ellipsoids.at(7008).name(), "Clarke 1866");
    EXPECT_DOUBLE_EQ(ellipsoids.at(7008).semi_major_axis(), 6378206.4);
    EXPECT_NEAR(ellipsoids.at(7008).semi_minor_axis(), 6356583.8, 1e-6);
    EXPECT_EQ(ellipsoids.at(7008).authority_code(), 7008);
    // Clarke 1866 Michigan is stored in US survey feet.
    ASSERT_EQ(ellipsoids.count(7009), 1u);
    EXPECT_NEAR(ellipsoids.at(7009).semi_major_axis(), 6378450.0475, 1e-4);
    EXPECT_NEAR(1.0 / ellipsoids.at(7030).flattening(), 298.257223563, 1e-9);
    EXPECT_EQ(dataset->ellipsoid_codes().at("wgs_84"), 7030);
}

TEST(EpsgCaches, PrimeMeridians)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const auto& meridians = dataset->prime_meridians();
    // Paris is stored in grads.
    EXPECT_DOUBLE_EQ(meridians.at(8903).longitude(), 0.04079234439015428);
    // Ferro is -17.4 in sexagesimal DMS: -17°40'.
    EXPECT_NEAR(meridians.at(8909).longitude() * 57.29577951308232, -17.6666666667, 1e-9);
    EXPECT_EQ(meridians.at(8903).name(), "Paris");
    EXPECT_EQ(meridians.at(8903).authority_code(), 8903);
    datum_meridian lisbon;
    ASSERT_TRUE(dataset->find_prime_meridian(0, "Lisbon", lisbon));
    EXPECT_EQ(lisbon.authority_code(), 8902);
    EXPECT_NEAR(lisbon.longitude() * 57.29577951308232, -9.131906111, 1e-9);
    datum_meridian untouched("kept", 1.0);
    EXPECT_FALSE(dataset->find_prime_meridian(0, "Nowhere", untouched));
    EXPECT_FALSE(dataset->find_prime_meridian(1, "", untouched));
    EXPECT_EQ(untouched.name(), "kept");
    datum_ellipsoid kept("kept", 1.0, 2.0);
    EXPECT_FALSE(dataset->find_ellipsoid(0, "no such ellipsoid", kept));
    EXPECT_EQ(kept.name(), "kept");
    ASSERT_TRUE(dataset->find_ellipsoid(0, "GRS 1980", kept));
    EXPECT_EQ(kept.authority_code(), 7019);
}

TEST(EpsgCaches, CrsNamesAndKinds)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->crs_names().at(0), "");
    EXPECT_EQ(dataset->crs_names().at(4326), "WGS 84");
    // "WGS 84 (geocentric)" (4328, deprecated) and "WGS 84" (4978) share a key;
    // the later row wins.
    EXPECT_EQ(dataset->geocentric_crs_codes().at("wgs_84"), 4978);
    EXPECT_EQ(dataset->geocentric_crs_set().count(4328), 1u);
    EXPECT_EQ(dataset->geographic_crs_set().count(4979), 1u);
    EXPECT_TRUE(dataset->is_geographic_crs(4979));
    for (const auto& [name, code] : dataset->geographic_crs_codes())
        EXPECT_NE(code, 4979) << name;
    EXPECT_EQ(dataset->geographic_crs_codes().at("wgs_84"), 4326);
    EXPECT_TRUE(dataset->is_projected_crs(32631));
    EXPECT_FALSE(dataset->is_projected_crs(4326));
    EXPECT_EQ(dataset->compound_crs_set().count(7405), 1u);
    EXPECT_EQ(dataset->vertical_crs_set().count(5701), 1u);
    EXPECT_EQ(dataset->geodetic_datum_codes().at("world_geodetic_system_1984"), 6326);
    EXPECT_EQ(dataset->vertical_datum_codes().at("ordnance_datum_newlyn"), 5101);
}

TEST(EpsgCaches, RotationsConversionsMethodsParameters)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->rotation_targets().at(4807), 4275);
    EXPECT_EQ(dataset->rotation_sources().at(4275), 4807);
    EXPECT_EQ(dataset->conversion_methods().at(16031), 9807);
    EXPECT_EQ(dataset->method_names().at(9807), "Transverse Mercator");
    EXPECT_EQ(dataset->codes_by_method_name().at("transverse_mercator"), 9807);
    EXPECT_EQ(dataset->parameter_names().at(8605), "X_Axis_Translation");
    EXPECT_EQ(dataset->raw_parameter_names().at(8605), "X-axis translation");
    EXPECT_EQ(dataset->raw_parameter_name(8605), "X-axis translation");
    EXPECT_EQ(dataset->parameter_name(8605), "X_Axis_Translation");
    EXPECT_EQ(dataset->parameter_name(1), "");
}

// Rows written by the test into the real schema: the fills' rules on cases the
// dataset itself does not hold.
TEST(EpsgCachesFixture, RulesOnSmallRows)
{
    if (test::tables_script().empty())
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    scratch_folder folder;
    const std::string file = test::small_database(
        folder,
        "INSERT INTO epsg_unitofmeasure VALUES (9001, 'metre', 'length', 9001, 1, 1, '', '', '', '2000-01-01', '', 0);\n"
        "INSERT INTO epsg_unitofmeasure VALUES (9999, 'tiny', 'length', 9001, 5, 1e-12, '', '', '', '2000-01-01', '', 0);\n"
        "INSERT INTO epsg_unitofmeasure VALUES (0, 'zero', 'length', 9001, 1, 1, '', '', '', '2000-01-01', '', 0);\n"
        "INSERT INTO epsg_ellipsoid VALUES (7001, 'Orphan', 6377563.396, 9998, 299.3249646, NULL, 1, '', '', '', '2000-01-01', '', 0);\n"
        "INSERT INTO epsg_ellipsoid VALUES (7002, 'Sphere', 6371000, 9001, NULL, 6371000, 2, '', '', '', '2000-01-01', '', 0);\n"
        "INSERT INTO epsg_primemeridian VALUES (8901, 'Green wich', 0, 9102, '', '', '', '2000-01-01', '', 0);\n"
        "INSERT INTO epsg_primemeridian VALUES (8950, 'GREEN-WICH', 1, 9102, '', '', '', '2000-01-01', '', 0);\n"
        "INSERT INTO epsg_coordinatereferencesystem VALUES (5001, '', 1262, 'geographic 2D', 6422, 6326, NULL, NULL, NULL, NULL, '', '', '', '', '2000-01-01', '', 1, 0);\n"
        "INSERT INTO epsg_coordinatereferencesystem VALUES (5002, '()', 1262, 'geographic 2D', 6422, 6326, NULL, NULL, NULL, NULL, '', '', '', '', '2000-01-01', '', 1, 0);\n"
        "INSERT INTO epsg_coordinatereferencesystem VALUES (5003, 'A (geocentric) geocentric', 1262, 'geocentric', 6500, 6326, NULL, NULL, NULL, NULL, '', '', '', '', '2000-01-01', '', 1, 0);\n"
        "INSERT INTO epsg_coordinatereferencesystem VALUES (5004, 'Odd', 1262, 'engineering', 4400, 9300, NULL, NULL, NULL, NULL, '', '', '', '', '2000-01-01', '', 1, 0);\n"
        "INSERT INTO epsg_coordoperation VALUES (1, 'rot', 'transformation', 4807, 0, '', 1, 1262, '', 0, 9601, NULL, NULL, '', '', '', '2000-01-01', '', 1, 0);\n");
    ASSERT_FALSE(file.empty());
    epsg_dataset dataset(file);
    EXPECT_TRUE(dataset.opened());
    EXPECT_DOUBLE_EQ(dataset.units_by_code().at(9999).factor(), 1.0);
    EXPECT_EQ(dataset.units_by_code().count(0), 0u);
    // An ellipsoid in an unknown unit is skipped; one without 1/f comes from a and b.
    EXPECT_EQ(dataset.ellipsoids().count(7001), 0u);
    ASSERT_EQ(dataset.ellipsoids().count(7002), 1u);
    EXPECT_DOUBLE_EQ(dataset.ellipsoids().at(7002).semi_minor_axis(), 6371000.0);
    // Names normalising alike: the later row wins.
    EXPECT_EQ(dataset.meridian_codes().at("green_wich"), 8950);
    EXPECT_EQ(dataset.prime_meridians().at(8901).name(), "Green_wich");
    // An empty stored name enters only the name list; every "_geocentric" goes.
    EXPECT_EQ(dataset.crs_names().at(5001), "");
    EXPECT_EQ(dataset.geographic_crs_set().count(5001), 0u);
    EXPECT_EQ(dataset.geographic_crs_codes().at(""), 5002);
    EXPECT_EQ(dataset.geocentric_crs_codes().at("a"), 5003);
    EXPECT_EQ(dataset.crs_names().at(5004), "Odd");
    // A rotation without target is skipped.
    EXPECT_TRUE(dataset.rotation_targets().empty());
}

}  // namespace
}  // namespace Zav::geo2
