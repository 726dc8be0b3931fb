// GIGS conversions and transformations through engines prepared from survey
// configurations: each file's forward and reverse rows in their direction
// within the file's tolerances, and its round-trip rows. Skipped with a
// message when the GIGS data are not found.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "legacy_geodesy/engine/datum_trafo.h"
#include "survey_config/header/hdr_list.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace zav_test {
namespace {

namespace gigs = Zav::geo2::test;

// The tests run the rows of GIGS data files through an engine that Prepare loads from a
// GeodeticConfigBuilder configuration with the matching datums, projection or shift. A row marked
// FORWARD is converted from source to target and any other row the opposite way, then compared
// within tolerances read from the file itself. Convert overwrites the array it is given, so the
// file's values are kept in const arrays and copied for each check. Angles are passed in degrees
// throughout.
constexpr double kGrs80InvF = 298.257222101;

// Ties a data file to the configuration meant to reproduce it. The column names are stored because
// the files do not agree on them, and config is held by value so that it outlives the builder
// inside Projected.
struct ProjectionCase {
    const char* stem;
    const char* east;
    const char* north;
    GeodeticConfigBuilder config;
};

// The type goes into the projection record and also picks the parameter setter: 17 uses Mercator,
// other types use TransverseMercator, with the same argument order.
ProjectionCase Projected(const char* stem, const char* east, const char* north, int type, double invF, double lat,
                         double lon, double fe, double fn, double k)
{
    GeodeticConfigBuilder b;
    // The exact comparison holds because callers pass the constant itself; another inverse
    // flattening gets the name WGS 84. Both ellipsoids share the semi-major axis 6378137.
    b.Datum(1, "GIGS geogCRS", invF == kGrs80InvF ? "GRS 1980" : "WGS 84", 6378137.0, invF);
    b.Projection(type, stem);
    if (type == 17) {
        b.Mercator(lat, lon, fe, fn, k);
    } else {
        b.TransverseMercator(lat, lon, fe, fn, k);
    }
    return {stem, east, north, b};
}

class GigsEngine : public LegacyModelFolderTest {
protected:
    // An engine prepared from the configuration's header records.
    void Prepare(CDatumTrafo& engine, const GeodeticConfigBuilder& config, int primary, int secondary)
    {
        CHdrList headers;
        config.AppendTo(headers);
        // The engine loads from the records while they exist, and they are deleted right after, so
        // it must not depend on them later. The datum indices count from 0, the builder's datum
        // numbers from 1.
        engine.LoadConfiguration(&headers, nullptr, primary, secondary, 0);
        headers.DeleteAll();
    }
    static std::optional<gigs::gigs_file> Read(const std::string& stem)
    {
        const auto path = gigs::find_gigs_file(stem);
        if (!path) {
            return std::nullopt;
        }
        return gigs::gigs_file::read(*path);
    }
    // The tolerance must be an angular one, because the optional from radians() is dereferenced.
    // The result is in degrees to match the coordinates the tests compare.
    static double Degrees(const gigs::gigs_tolerance& t) { return *t.radians() * 180.0 / std::numbers::pi; }
};

TEST_F(GigsEngine, MapProjectionFiles)
{
    const double kWgs84InvF = 298.257223563;
    const ProjectionCase cases[] = {
        Projected("GIGS_conv_5101_TM_output_part1_JHS", "Easting", "Northing", 3, kWgs84InvF, 49, -2, 400000,
                  -100000, 0.9996012717),
        Projected("GIGS_conv_5101_TM_output_part2_JHS", "Easting", "Northing", 1, kWgs84InvF, 0, 3, 500000, 0,
                  0.9996),
        Projected("GIGS_conv_5107_AmPolyC_output", "Easting", "Northing", 17, kGrs80InvF, 0, -54, 5000000,
                  10000000, 1.0),
        // The south-orientated grid's westing and southing are its easting
        // and northing.
        Projected("GIGS_conv_5113_TMSO_output", "Westing", "Southing", 23, kWgs84InvF, 0, 21, 0, 0, 1.0),
    };
    for (const ProjectionCase& c : cases) {
        const auto file = Read(c.stem);
        if (!file) {
            // GTEST_SKIP returns from the test body, so the first file not found also ends the
            // cases after it.
            GTEST_SKIP() << "GIGS data not found: " << c.stem;
        }
        CDatumTrafo engine;
        Prepare(engine, c.config, 0, 0);
        // Primary and secondary are the same datum here, which gives state 1; the tests with two
        // datums expect 2.
        ASSERT_EQ(engine.GetState(), 1) << c.stem;
        const auto lat = file->field("Latitude");
        const auto lon = file->field("Longitude");
        const auto east = file->field(c.east);
        const auto north = file->field(c.north);
        // The column lookups give optionals that the row loop dereferences, so they are checked
        // once before it.
        ASSERT_TRUE(lat && lon && east && north) << c.stem;
        const double cartesian = file->tolerance("Cartesian Tolerance")->value;
        const double geographic = Degrees(*file->tolerance("Geographic Tolerance"));
        const double tripCartesian = file->tolerance("Round Trip Cartesian Tolerance")->value;
        const double tripGeographic = Degrees(*file->tolerance("Round Trip Geographic Tolerance"));
        int rows = 0;
        for (const gigs::gigs_row& row : file->rows()) {
            const std::string id = std::string(c.stem) + " " + row.text(0);
            const double geo[3] = {row.number(*lat), row.number(*lon), 0.0};
            const double grid[3] = {row.number(*east), row.number(*north), 0.0};
            if (file->direction(row) == "FORWARD") {
                double p[3] = {geo[0], geo[1], geo[2]};
                engine.Convert(p, 0, 1, 0, 0, false);
                EXPECT_NEAR(p[0], grid[0], cartesian) << id;
                EXPECT_NEAR(p[1], grid[1], cartesian) << id;
            } else {
                double p[3] = {grid[0], grid[1], grid[2]};
                engine.Convert(p, 1, 0, 0, 0, false);
                EXPECT_NEAR(p[0], geo[0], geographic) << id;
                // Longitudes just either side of the antimeridian differ by nearly a full turn.
                // The remainder brings 179.9999 - (-179.9999) = 359.9998 down to -0.0002.
                EXPECT_NEAR(std::remainder(p[1] - geo[1], 360.0), 0.0, geographic) << id;
            }
            // The round trip starts from the file's geographic values whichever direction the row
            // has. It goes to the grid, back, and to the grid again, so both the geographic and
            // the grid coordinates are checked for closure.
            if (file->round_trip(row)) {
                double p[3] = {geo[0], geo[1], geo[2]};
                engine.Convert(p, 0, 1, 0, 0, false);
                // The next call overwrites p, and the second grid result is compared with this
                // first one, not with the file.
                const double there[2] = {p[0], p[1]};
                engine.Convert(p, 1, 0, 0, 0, false);
                EXPECT_NEAR(p[0], geo[0], tripGeographic) << id;
                EXPECT_NEAR(std::remainder(p[1] - geo[1], 360.0), 0.0, tripGeographic) << id;
                engine.Convert(p, 0, 1, 0, 0, false);
                EXPECT_NEAR(p[0], there[0], tripCartesian) << id;
                EXPECT_NEAR(p[1], there[1], tripCartesian) << id;
            }
            ++rows;
        }
        // A file without rows would otherwise pass with nothing compared.
        EXPECT_GT(rows, 0) << c.stem;
    }
}

TEST_F(GigsEngine, GeographicAndGeocentric)
{
    const auto file = Read("GIGS_tfm_5201_GeogGeocen_output");
    if (!file) {
        GTEST_SKIP() << "GIGS data not found: GIGS_tfm_5201_GeogGeocen_output";
    }
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Projection(1, "UTM").TransverseMercator(0, 3, 500000, 0, 0.9996);
    CDatumTrafo engine;
    Prepare(engine, b, 0, 0);
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double geographic = Degrees(*file->tolerance("Geographic Tolerance"));
    for (const gigs::gigs_row& row : file->rows()) {
        const std::string id = row.text(0);
        // Here columns are taken by position: 0 is the row's name, 1 to 3 are geocentric, 4 to 6
        // geographic with the height last.
        const double xyz[3] = {row.number(1), row.number(2), row.number(3)};
        const double geo[3] = {row.number(4), row.number(5), row.number(6)};
        if (file->direction(row) == "FORWARD") {
            double p[3] = {geo[0], geo[1], geo[2]};
            engine.Convert(p, 0, 2, 0, 0, false);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(p[i], xyz[i], cartesian) << id << " " << i;
            }
        } else {
            double p[3] = {xyz[0], xyz[1], xyz[2]};
            engine.Convert(p, 2, 0, 0, 0, false);
            EXPECT_NEAR(p[0], geo[0], geographic) << id;
            EXPECT_NEAR(std::remainder(p[1] - geo[1], 360.0), 0.0, geographic) << id;
            // The height is a length, so it takes the cartesian tolerance and not the angular one.
            EXPECT_NEAR(p[2], geo[2], cartesian) << id;
        }
    }
}

// A longitude difference (degrees) as the angle it spans on the ground at
// `latitude`: near the poles the files' longitudes differ by more than the
// tolerance for a centimetre on the ground.
double EastOnGround(double longitudeDifference, double latitude)
{
    // The difference is reduced by whole turns before scaling, since a full turn left in it would
    // be scaled as well. At latitude 60 a difference of 0.002 degree counts as 0.001.
    return std::remainder(longitudeDifference, 360.0) * std::cos(latitude * std::numbers::pi / 180.0);
}

// One file with its survey datum's ellipsoid and its shift to WGS 84. The parameters are three
// translations, three rotations and a scale change; the convention matters because the two
// conventions give the rotations opposite signs.
struct HelmertCase {
    const char* stem;
    const char* datumName;
    const char* ellipsoidName;
    double a;
    double invF;
    int convention;  // 0 position vector, 1 coordinate frame
    ShiftParameters parameters;
};

TEST_F(GigsEngine, SevenParameterTransformationsGivenFromTheSurveyDatum)
{
    // GIGS transformations 61314 (OSGB 36 to WGS 84, position vector) and
    // 15929 (Belge 1972 to WGS 84, coordinate frame) with the small-angle
    // method, as shift records from datum 1 that the fill reverses.
    const ShiftParameters osgb{446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489};
    // The rotations keep their coordinate frame signs, and the convention of 1 in the cases below
    // goes into the shift record with them.
    const ShiftParameters belge{-106.8686, 52.2978, -103.7239, -0.3366, 0.457, -1.8422, -1.2747};
    const HelmertCase cases[] = {
        {"GIGS_tfm_5203_PosVec_output_part1", "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646, 0, osgb},
        {"GIGS_tfm_5203_PosVec_output_part2", "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646, 0, osgb},
        {"GIGS_tfm_5204_CoordFrame_output_part1", "Belge 1972", "International 1924", 6378388.0, 297.0, 1, belge},
        {"GIGS_tfm_5204_CoordFrame_output_part2", "Belge 1972", "International 1924", 6378388.0, 297.0, 1, belge},
    };
    for (const HelmertCase& c : cases) {
        const auto file = Read(c.stem);
        if (!file) {
            GTEST_SKIP() << "GIGS data not found: " << c.stem;
        }
        GeodeticConfigBuilder b;
        // The survey datum is number 1 and thus engine index 0, WGS 84 is index 1. Convert with
        // datums 0, 1 therefore follows the direction of the shift record, and with 1, 0 it goes
        // against it.
        b.Datum(1, c.datumName, c.ellipsoidName, c.a, c.invF).Wgs84Datum(2);
        b.Projection(1, "UTM zone 31N").TransverseMercator(0, 3, 500000, 0, 0.9996);
        b.DatumShift(1, 2, c.convention, 0, 0, c.parameters, 2);
        CDatumTrafo engine;
        Prepare(engine, b, 0, 1);
        ASSERT_EQ(engine.GetState(), 2) << c.stem;
        const double geographic = Degrees(*file->tolerance("Geographic Tolerance"));
        const auto heightField = file->field("height");
        const bool heights = heightField.has_value();
        // Source (OSGB 36) columns come first, target (WGS 84) after.
        const std::size_t sLat = 1, sLon = 2, sH = heights ? 3 : 0;
        // With heights the rows hold name, latitude, longitude, height and the target's three, so
        // the target starts at column 4; without them it starts at 3. The height columns are then
        // 0 but are not read.
        const std::size_t tLat = heights ? 4 : 3, tLon = heights ? 5 : 4, tH = heights ? 6 : 0;
        const double cartesian = heights ? file->tolerance("Cartesian Tolerance")->value : 0.0;
        for (const gigs::gigs_row& row : file->rows()) {
            const std::string id = std::string(c.stem) + " " + row.text(0);
            // Within this loop osgb is the row's source point and hides the parameter set of the
            // same name; for the 5204 files it lies on Belge 1972.
            const double osgb[3] = {row.number(sLat), row.number(sLon), heights ? row.number(sH) : 0.0};
            const double wgs[3] = {row.number(tLat), row.number(tLon), heights ? row.number(tH) : 0.0};
            if (file->direction(row) == "FORWARD") {
                double p[3] = {osgb[0], osgb[1], osgb[2]};
                engine.Convert(p, 0, 0, 0, 1, false);
                EXPECT_NEAR(p[0], wgs[0], geographic) << id;
                // The ground scale uses the latitude of the expected point, so it does not depend
                // on the result under test.
                EXPECT_NEAR(EastOnGround(p[1] - wgs[1], wgs[0]), 0.0, geographic) << id;
                if (heights) {
                    EXPECT_NEAR(p[2], wgs[2], cartesian) << id;
                }
            } else {
                double p[3] = {wgs[0], wgs[1], wgs[2]};
                engine.Convert(p, 0, 0, 1, 0, false);
                EXPECT_NEAR(p[0], osgb[0], geographic) << id;
                EXPECT_NEAR(EastOnGround(p[1] - osgb[1], osgb[0]), 0.0, geographic) << id;
                if (heights) {
                    EXPECT_NEAR(p[2], osgb[2], cartesian) << id;
                }
            }
            if (file->round_trip(row)) {
                // The small-angle method reverses by a change of sign, which
                // is not the exact inverse: there and back closes within the
                // one-way tolerances (about 1e-7 degree, 7 mm in height),
                // not within the round-trip ones.
                double p[3] = {osgb[0], osgb[1], osgb[2]};
                // Scaling by 1 + s and then 1 - s leaves s squared. For s = -20.489 ppm that is
                // about 4.2e-10, or 2.7 mm over 6.4e6 m, and the 542 m translation times s adds up
                // to 11 mm.
                const double there = engine.Convert(p, 0, 0, 0, 1, false);
                const double back = engine.Convert(p, 0, 0, 1, 0, false);
                EXPECT_NEAR(p[0], osgb[0], geographic) << id;
                EXPECT_NEAR(EastOnGround(p[1] - osgb[1], osgb[0]), 0.0, geographic) << id;
                EXPECT_NEAR(there, -back, 0.03) << id;
            }
        }
    }
}

TEST_F(GigsEngine, LongitudeRotationThroughThePrimeMeridianOfADatum)
{
    const auto file = Read("GIGS_tfm_5208_LonRot_output");
    if (!file) {
        GTEST_SKIP() << "GIGS data not found: GIGS_tfm_5208_LonRot_output";
    }
    // NTF and NTF (Paris): the second datum carries the Paris meridian
    // (8903, datum-bound type 8900); the shift between them is zero.
    GeodeticConfigBuilder b;
    b.Datum(1, "NTF", "Clarke 1880 (IGN)", 6378249.2, 293.4660212936);
    b.Datum(2, "NTF (Paris)", "Clarke 1880 (IGN)", 6378249.2, 293.4660212936, 1.0, 8903, 8900);
    b.Projection(1, "UTM zone 31N").TransverseMercator(0, 3, 500000, 0, 0.9996);
    // With one ellipsoid and a zero shift, the datums differ only by the Paris meridian, 2.5969213
    // grads or 2.33722917 degrees east of Greenwich. Latitudes must therefore stay the same. The
    // record is still needed to link the two datums.
    b.DatumShift(2, 1, 0, 0, 0, {});
    CDatumTrafo engine;
    Prepare(engine, b, 0, 1);
    ASSERT_EQ(engine.GetState(), 2);
    // A full turn is 400 grads or 360 degrees.
    constexpr double kGrad = 0.9;  // degrees
    const double geographic = Degrees(*file->tolerance("Geographic Tolerance"));
    int rows = 0;
    for (const gigs::gigs_row& row : file->rows()) {
        const std::string id = row.text(0);
        const double ntf[3] = {row.number(1), row.number(2), 0.0};
        // Only the Paris columns are in grads, so 50 there becomes 45 degrees; the NTF columns are
        // used as they are.
        const double paris[3] = {row.number(3) * kGrad, row.number(4) * kGrad, 0.0};
        if (file->direction(row) == "FORWARD") {
            double p[3] = {ntf[0], ntf[1], 0.0};
            engine.Convert(p, 0, 0, 0, 1, false);
            EXPECT_NEAR(p[0], paris[0], geographic) << id;
            EXPECT_NEAR(std::remainder(p[1] - paris[1], 360.0), 0.0, geographic) << id;
        } else {
            double p[3] = {paris[0], paris[1], 0.0};
            engine.Convert(p, 0, 0, 1, 0, false);
            EXPECT_NEAR(p[0], ntf[0], geographic) << id;
            EXPECT_NEAR(std::remainder(p[1] - ntf[1], 360.0), 0.0, geographic) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace zav_test
