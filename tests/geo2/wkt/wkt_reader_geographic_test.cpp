// GEOGCS nodes with their SPHEROID, PRIMEM, UNIT and TOWGS84 children read
// into the datums and definitions of a coordinate manager: axes and units,
// the refusal of degenerate ellipsoids and unreadable units, the link to
// WGS 84, and the GIGS user-defined ellipsoids and geographic systems.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kDeg;

using test::checked_node_of;

// ---- SPHEROID ----------------------------------------------------------------

struct spheroid_case {
    // The test puts the name in front and the closing bracket behind, so a UNIT given here must be
    // complete in itself.
    const char* values;  // everything after the name
    // In metres, that is after the unit of the node has been applied.
    double a;
    double rf;  // expected inverse flattening (0 a sphere), unless b is given
    // A value other than 0 takes precedence: the test then compares the semi-minor axis and does
    // not look at rf.
    double b;   // expected semi-minor axis, 0 when rf is checked
};

class SpheroidAccepted : public ::testing::TestWithParam<spheroid_case> {};

TEST_P(SpheroidAccepted, AxesAndFlatteningAsWrittenAndScaled)
{
    const spheroid_case& c = GetParam();
    wkt_reader reader;
    datum_ellipsoid e;
    // The text is put together as SPHEROID["E", then the values, then the bracket. ASSERT stops
    // the test here, because the checks below would otherwise run on an ellipsoid that was never
    // filled.
    ASSERT_TRUE(reader.read_ellipsoid(checked_node_of(std::string("SPHEROID[\"E\",") + c.values + "]"), e))
        << c.values << ": " << reader.message();
    EXPECT_EQ(reader.message(), "");
    EXPECT_EQ(e.name(), "E");
    EXPECT_NEAR(e.semi_major_axis(), c.a, 1e-6) << c.values;
    // The branches follow from the case: a given b is checked directly, rf 0 means a sphere, and
    // anything else is compared as inverse flattening.
    if (c.b != 0) {
        EXPECT_NEAR(e.semi_minor_axis(), c.b, 1e-6) << c.values;
    } else if (c.rf == 0) {
        // A sphere has flattening 0, so the inverse cannot be formed and the flattening and the
        // axes are compared instead. Both checks are exact, as nothing may be rounded in here.
        EXPECT_EQ(e.flattening(), 0.0) << c.values;
        EXPECT_EQ(e.semi_minor_axis(), e.semi_major_axis()) << c.values;
    } else {
        EXPECT_NEAR(1.0 / e.flattening(), c.rf, 1e-8) << c.values;
    }
}

// The size of the second number decides its meaning: 0 is a sphere, a number up to 1000 is an
// inverse flattening, and a larger one is the semi-minor axis. In kilometres 6356.752 is still
// above 1000 and becomes 6356752 m, while exactly 1000 counts as an inverse flattening. Two equal
// axes are accepted.
INSTANTIATE_TEST_SUITE_P(
    Values, SpheroidAccepted,
    ::testing::Values(spheroid_case{"6378137,298.257222101", 6378137, 298.257222101, 0},
                      spheroid_case{"6378137,6356752.314", 6378137, 0, 6356752.314},
                      spheroid_case{"6378137,0", 6378137, 0, 0},
                      // The unit scales a and b; the inverse flattening stays as written.
                      spheroid_case{R"(6378.137,298.257223563,UNIT["kilometre",1000])", 6378137, 298.257223563, 0},
                      spheroid_case{R"(6378.137,6356.752,UNIT["kilometre",1000])", 6378137, 0, 6356752},
                      // The 1000 threshold applies to the number as written.
                      spheroid_case{"6378137,1000", 6378137, 1000, 0},
                      spheroid_case{"6378137,6378137", 6378137, 0, 6378137}));

TEST(WktReaderSpheroid, UnitAndAuthorityOfTheEllipsoid)
{
    wkt_reader reader;
    datum_ellipsoid e;
    // UNIT stands last, after AUTHORITY, and must still scale the axis that was written before it.
    ASSERT_TRUE(reader.read_ellipsoid(
        checked_node_of(R"(SPHEROID["GRS 1980",6378.137,298.257222101,AUTHORITY["EPSG","7019"],UNIT["kilometre",1000]])"), e));
    // The ellipsoid remembers the unit it was written in, although its axes are returned in
    // metres.
    EXPECT_EQ(e.unit().factor(), 1000.0);
    EXPECT_EQ(e.authority_name(), "EPSG");
    EXPECT_EQ(e.authority_code(), 7019);

    // Without an AUTHORITY child the new ellipsoid has none (the old one's
    // is not kept), and without a UNIT it is in metres.
    ASSERT_TRUE(reader.read_ellipsoid(checked_node_of(R"(SPHEROID["Plain",6378137,298.25])"), e));
    EXPECT_EQ(e.name(), "Plain");
    // The same object was filled with EPSG 7019 just before, so -1, the code of an unset
    // authority, shows that the whole ellipsoid is replaced and not merely updated.
    EXPECT_EQ(e.authority_code(), -1);
    EXPECT_EQ(e.unit().authority_code(), 9001);
}

struct refused_case {
    // Used like the values of the accepted cases: everything between the name and the closing
    // bracket.
    const char* values;
    // The complete message of the reader, compared exactly, including its trailing blank.
    const char* message;
};

class SpheroidRefused : public ::testing::TestWithParam<refused_case> {};

// Degenerate figures would poison every conversion on the datum: they are
// refused and the target keeps its ellipsoid.
TEST_P(SpheroidRefused, WithItsMessageAndTheTargetUnchanged)
{
    const refused_case& c = GetParam();
    wkt_reader reader;
    // The target starts as a valid ellipsoid so that a partial write can be seen. Several refused
    // cases have the same semi-major axis as WGS 84, and for those it is the name that tells
    // whether the target was touched.
    datum_ellipsoid e = datum_ellipsoid::wgs84();
    EXPECT_FALSE(reader.read_ellipsoid(checked_node_of(std::string("SPHEROID[\"E\",") + c.values + "]"), e)) << c.values;
    EXPECT_EQ(reader.message(), c.message) << c.values;
    EXPECT_EQ(e.name(), "WGS 84");
    EXPECT_EQ(e.semi_major_axis(), 6378137.0);
}

// The trailing blank is part of the message: a reader strings its messages together without adding
// a separator.
constexpr const char* kInvalid = "Invalid ellipsoid parameters. ";

// "nan" and "1e999" read as 0 and fail like a zero axis. An inverse flattening of 0.5 means a
// flattening of 2 and a negative semi-minor axis, and 1 gives an axis of 0. 6400000 is larger than
// the semi-major axis. A negative factor turns the axis negative, and 1e200 times 1e200 overflows
// to infinity although each number is finite.
INSTANTIATE_TEST_SUITE_P(Values, SpheroidRefused,
                         ::testing::Values(refused_case{"6378137", "Not enough parameters in ellipsoid. "},
                                           refused_case{"0,298.257223563", kInvalid},
                                           refused_case{"-6378137,298.257223563", kInvalid},
                                           refused_case{"nan,298.257223563", kInvalid},
                                           refused_case{"1e999,298.257223563", kInvalid},
                                           refused_case{"6378137,0.5", kInvalid},
                                           refused_case{"6378137,1", kInvalid},
                                           refused_case{"6378137,-298", kInvalid},
                                           refused_case{"6378137,6400000", kInvalid},
                                           refused_case{R"(6378.137,298.257,UNIT["km",-1000])", kInvalid},
                                           refused_case{R"(6378.137,298.257,UNIT["zz"])", kInvalid},
                                           refused_case{R"(1e200,298.257,UNIT["big",1e200])", kInvalid}));

TEST(WktReaderSpheroid, OtherKeywordIsNotASpheroid)
{
    wkt_reader reader;
    datum_ellipsoid e;
    // The values would make a valid ellipsoid, so only the keyword can be the reason for the
    // refusal.
    EXPECT_FALSE(reader.read_ellipsoid(checked_node_of(R"(PRIMEM["E",6378137,298.25])"), e));
    EXPECT_EQ(reader.message(), "Not of type spheroid. ");
}

// The GIGS user-defined ellipsoids (test procedure 3202), written as
// SPHEROID nodes in their own units.
class GigsEllipsoids : public ::testing::Test {
protected:
    // A skip or a fatal failure in here keeps the test body from running, so the tests can use
    // file_ without checking it again.
    void SetUp() override
    {
        const auto path = test::find_gigs_file("GIGS_user_3202_Ellipsoid");
        if (!path)
            GTEST_SKIP() << "GIGS test data not available (../shared/data/gigs/)";
        file_ = test::gigs_file::read(*path);
        ASSERT_TRUE(file_.has_value());
    }

    // SPHEROID text of the GIGS ellipsoid with that name.
    std::optional<std::string> spheroid(const std::string& name) const
    {
        // The name is in column 1, and the first row that has it is used.
        for (const test::gigs_row& row : file_->rows()) {
            if (row.text(1) != name)
                continue;
            // A factor that reads as 0 is replaced by 1, since a unit of factor 0 would scale the
            // axis down to nothing.
            const std::string factor = row.number(7) == 0 ? "1" : row.text(7);
            // A sphere is marked by the text TRUE and is written with 0 as second value, which the
            // reader takes as flattening 0.
            const bool sphere = row.text(6) == "TRUE";
            // Column 4 is used unless it is 0, otherwise column 5. The text need not say which of
            // the two kinds of value it is, because the reader decides that by the 1000 threshold.
            const std::string second = sphere ? "0" : (row.number(4) != 0 ? row.text(4) : row.text(5));
            // The numbers are copied as text, so the reader gets the digits of the file and not a
            // double that was formatted again.
            return "SPHEROID[\"" + name + "\"," + row.text(2) + "," + second + ",UNIT[\"" + row.text(3) + "\"," +
                   factor + "]]";
        }
        return std::nullopt;
    }

    // Builds the node text for the name and reads it. The checks are EXPECT because the ASSERT
    // macros need a function that returns void; after a failure the caller goes on with an
    // ellipsoid that was not properly read.
    datum_ellipsoid read(const std::string& name)
    {
        const auto text = spheroid(name);
        EXPECT_TRUE(text.has_value()) << name;
        datum_ellipsoid e;
        wkt_reader reader;
        // The test of text comes first, so a name that is not in the file fails here without the
        // empty optional being dereferenced.
        EXPECT_TRUE(text && reader.read_ellipsoid(checked_node_of(*text), e)) << name << ": " << reader.message();
        return e;
    }

    // Empty until SetUp has read the file, and still empty when the test is skipped.
    std::optional<test::gigs_file> file_;
};

TEST_F(GigsEllipsoids, KilometreEllipsoidF)
{
    const datum_ellipsoid e = read("GIGS ellipsoid F");
    // The expected value is in metres while the file gives the axis in kilometres, so a reader
    // that ignored the UNIT would be wrong by a factor of 1000.
    EXPECT_NEAR(e.semi_major_axis(), 6378137.0, 1e-6);
    EXPECT_NEAR(1.0 / e.flattening(), 298.257222101, 1e-8);
}

TEST_F(GigsEllipsoids, EllipsoidHFromBothAxes)
{
    const datum_ellipsoid e = read("GIGS ellipsoid H");
    EXPECT_NEAR(e.semi_major_axis(), 6378249.2, 1e-6);
    // With both axes given, the inverse flattening is a / (a - b), here 6378249.2 over a
    // difference of about 21734.2 m. The tolerance is wider than for the other ellipsoids, as the
    // expected value has seven decimals only.
    EXPECT_NEAR(1.0 / e.flattening(), 293.4660213, 1e-7);
}

TEST_F(GigsEllipsoids, SphereI)
{
    const datum_ellipsoid e = read("GIGS ellipsoid I");
    // Exact comparisons are possible because the radius is a whole number of metres and the
    // flattening is set to 0, not computed from rounded axes.
    EXPECT_EQ(e.semi_major_axis(), 6370997.0);
    EXPECT_EQ(e.flattening(), 0.0);
}

TEST_F(GigsEllipsoids, UsSurveyFootEllipsoidJ)
{
    const datum_ellipsoid e = read("GIGS ellipsoid J");
    // A micrometre in 6378 km is a relative error of about 1.6e-13, so the foot factor has to
    // arrive with nearly all the digits a double can hold. A foot factor shortened on the way
    // would fail here.
    EXPECT_NEAR(e.semi_major_axis(), 6378206.4, 1e-6);
    EXPECT_NEAR(1.0 / e.flattening(), 294.978698214, 1e-8);
}

// ---- GEOGCS ------------------------------------------------------------------

// Reads a one-node document into the manager; the reader's messages.
std::string read_document(const std::string& text, coordinate_manager& manager, bool* result = nullptr)
{
    // The reader lives for one call only, so the returned text holds the messages of this document
    // and none from an earlier one, even when the manager is used again.
    wkt_reader reader;
    const bool ok = reader.create_survey_crs(wkt_object(text), manager, false);
    // The result is optional, but a caller that leaves it out has only the message to judge
    // success by.
    if (result != nullptr)
        *result = ok;
    return reader.message();
}

TEST(WktReaderGeographic, GradSystemKeepsTheMeridianInDegrees)
{
    // The raw strings below use the delimiter w because names such as "NTF (Paris)" contain a
    // closing parenthesis followed by a quote, which would end a plain raw string too early.
    coordinate_manager manager;
    bool ok = false;
    const std::string message = read_document(
        R"w(GEOGCS["NTF (Paris)",DATUM["Nouvelle Triangulation Francaise (Paris)",)w"
        R"w(SPHEROID["Clarke 1880 (IGN)",6378249.2,293.4660212936269,AUTHORITY["EPSG","7011"]],AUTHORITY["EPSG","6807"]],)w"
        R"w(PRIMEM["Paris",2.33722917,AUTHORITY["EPSG","8903"]],UNIT["grad",0.01570796326794897],AUTHORITY["EPSG","4807"]])w",
        manager, &ok);
    ASSERT_TRUE(ok) << message;
    // Without a TOWGS84 there is nothing to link, so the manager holds this datum alone and no WGS
    // 84 datum beside it.
    ASSERT_EQ(manager.datum_count(), 1u);
    const geodetic_datum& d = *manager.geodetic_datum(0);
    EXPECT_EQ(d.name(), "NTF (Paris)");
    // The system and its datum have separate authority records: 4807 comes from the GEOGCS and
    // 6807 from the DATUM inside it.
    EXPECT_EQ(d.authority_code(), 4807);
    EXPECT_EQ(d.datum_name(), "Nouvelle Triangulation Francaise (Paris)");
    EXPECT_EQ(d.datum_authority_code(), 6807);
    EXPECT_EQ(d.get_ellipsoid().name(), "Clarke 1880 (IGN)");
    EXPECT_EQ(d.get_ellipsoid().authority_code(), 7011);
    // The longitude is read as degrees although the system is in grads: 2.33722917 degrees are
    // about 0.0408 radians, whereas the same number in grads would be about 0.0367.
    EXPECT_NEAR(d.get_meridian().longitude(), 2.33722917 * kDeg, 1e-15);
    EXPECT_EQ(d.get_meridian().name(), "Paris");
    EXPECT_EQ(d.get_meridian().authority_code(), 8903);
    // The meridian still takes the grad as its unit. Its unit therefore does not say how the
    // number in the PRIMEM was read.
    EXPECT_NEAR(d.get_meridian().unit().factor(), 0.01570796326794897, 1e-17);
    EXPECT_NEAR(d.unit().factor(), 0.01570796326794897, 1e-17);
    // The angle unit of the system also becomes that of the manager, along with its name.
    EXPECT_NEAR(manager.angle_unit().factor(), 0.01570796326794897, 1e-17);
    EXPECT_EQ(manager.angle_unit().name(), "grad");
}

TEST(WktReaderGeographic, DefaultsWithoutUnitAndPrimeMeridian)
{
    coordinate_manager manager;
    bool ok = false;
    read_document(R"(GEOGCS["G",DATUM["D",SPHEROID["S",6378137,298.257223563]]])", manager, &ok);
    ASSERT_TRUE(ok);
    const geodetic_datum& d = *manager.geodetic_datum(0);
    // With no UNIT the datum is in degrees (9102), and with no PRIMEM it gets Greenwich with its
    // own EPSG code, 8901, not an unnamed meridian of longitude 0.
    EXPECT_EQ(d.unit().authority_code(), 9102);
    EXPECT_EQ(d.get_meridian().name(), "Greenwich");
    EXPECT_EQ(d.get_meridian().authority_code(), 8901);
    EXPECT_EQ(d.get_meridian().longitude(), 0.0);
    // The default reaches the manager too, just as a written unit does.
    EXPECT_EQ(manager.angle_unit().authority_code(), 9102);
}

struct failing_geogcs_case {
    // A whole document, in contrast to the spheroid cases, where only the values are given.
    const char* text;
    const char* message;
};

class FailingGeographicCrs : public ::testing::TestWithParam<failing_geogcs_case> {};

// Each failure explains itself, then the system and the document node add
// their own messages; nothing reaches the manager.
TEST_P(FailingGeographicCrs, AddsNothingAndExplains)
{
    const failing_geogcs_case& c = GetParam();
    coordinate_manager manager;
    // Starts as true so that the check for false proves that the call has really set it.
    bool ok = true;
    // The whole text is compared, so the order of the messages counts as well: innermost cause
    // first, then the system, then the document.
    EXPECT_EQ(read_document(c.text, manager, &ok), c.message);
    EXPECT_FALSE(ok);
    // The datum may have been read in full before a later child failed, so both counts show that
    // nothing is added until the whole system has been read.
    EXPECT_EQ(manager.datum_count(), 0u);
    EXPECT_EQ(manager.definition_count(), 0u);
}

// An unreadable UNIT adds no message of its own; only those of the system and the document appear.
// The system message has no trailing blank, which is why "CRS" and "Creation" run together.
// TOWGS84 takes exactly seven values, so both six and eight are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingGeographicCrs,
    ::testing::Values(
        failing_geogcs_case{R"(GEOGCS["G",DATUM["D",SPHEROID["S",6378137,298.25]],PRIMEM["P"]])",
                            "Not enough parameters in meridian. Could not construct Geographic CRS"
                            "Creation of Geographic Survey CRS failed. "},
        // The DATUM failure ends the loop: the broken PRIMEM after it is not read.
        failing_geogcs_case{R"(GEOGCS["G",DATUM["D",SPHEROID["S",0,298.25]],PRIMEM["P"]])",
                            "Invalid ellipsoid parameters. Could not construct Geographic CRS"
                            "Creation of Geographic Survey CRS failed. "},
        failing_geogcs_case{R"(GEOGCS["G",DATUM["D",SPHEROID["S",6378137,298.25]],UNIT["zz"]])",
                            "Could not construct Geographic CRSCreation of Geographic Survey CRS failed. "},
        failing_geogcs_case{R"(GEOGCS["G",DATUM["D",SPHEROID["S",6378137,298.25]],UNIT["zz","abc"]])",
                            "Could not construct Geographic CRSCreation of Geographic Survey CRS failed. "},
        failing_geogcs_case{R"(GEOGCS["G",DATUM["D",SPHEROID["S",6378137,298.25],TOWGS84[1,2,3,4,5,6]]])",
                            "Construction of matrix transformation from towgs84 failed. Could not construct "
                            "Geographic CRSCreation of Geographic Survey CRS failed. "},
        failing_geogcs_case{R"(GEOGCS["G",DATUM["D",SPHEROID["S",6378137,298.25],TOWGS84[1,2,3,4,5,6,7,8]]])",
                            "Construction of matrix transformation from towgs84 failed. Could not construct "
                            "Geographic CRSCreation of Geographic Survey CRS failed. "}));

TEST(WktReaderGeographic, NodeReadersRefuseOtherKeywords)
{
    // One reader serves all four calls, so its message is the four refusals in call order. Moving
    // a call changes the expected text.
    wkt_reader reader;
    geodetic_datum datum;
    unit_of_measure unit;
    std::unique_ptr<transformation> t;
    datum_meridian meridian;
    EXPECT_FALSE(reader.read_geographic_crs(checked_node_of(R"(PROJCS["G"])"), datum, unit, t));
    EXPECT_FALSE(reader.read_datum(checked_node_of(R"(SPHEROID["D",1,2])"), datum, t));
    EXPECT_FALSE(reader.read_prime_meridian(checked_node_of(R"(DATUM["P",1])"), meridian, unit));
    // The node has the seven values a TOWGS84 needs, so it can only be refused for its keyword.
    EXPECT_FALSE(reader.read_towgs84(checked_node_of(R"(DATUM[1,2,3,4,5,6,7])"), t));
    EXPECT_EQ(reader.message(),
              "Not of type geog_cs. Not of type datumNot of type meridian. Not of type towgs84. ");
}

TEST(WktReaderGeographic, TowgsValuesBecomeAPositionVectorMatrix)
{
    wkt_reader reader;
    std::unique_ptr<transformation> t;
    // The seven values are three translations, three rotations and the scale difference, in this
    // order. All differ, so a mix-up between them would be noticed.
    ASSERT_TRUE(reader.read_towgs84(checked_node_of("TOWGS84[446.448,-125.157,542.06,0.15,0.247,0.842,-20.489]"), t));
    // The reader hands back the base type; the cast proves which kind of transformation was built
    // and gives access to its parameters.
    const auto* m = dynamic_cast<const transformation_matrix*>(t.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->translation().x, 446.448);
    EXPECT_EQ(m->translation().y, -125.157);
    EXPECT_EQ(m->translation().z, 542.06);
    // The rotations are kept as written and not turned into radians. The units checked below give
    // them their meaning: metre (9001), arc-second (9104) and parts per million (9202).
    EXPECT_EQ(m->rotation().x, 0.15);
    EXPECT_EQ(m->rotation().y, 0.247);
    EXPECT_EQ(m->rotation().z, 0.842);
    EXPECT_EQ(m->scale_difference(), -20.489);
    EXPECT_EQ(m->convention(), 1);
    EXPECT_EQ(m->form(), 0);
    EXPECT_EQ(m->length_unit().authority_code(), 9001);
    EXPECT_EQ(m->angle_unit().authority_code(), 9104);
    EXPECT_EQ(m->scale_unit().authority_code(), 9202);
}

TEST(WktReaderGeographic, ALaterTowgsInTheDatumWins)
{
    wkt_reader reader;
    geodetic_datum datum;
    std::unique_ptr<transformation> t;
    // The ellipsoid stands between the two TOWGS84 nodes, so the second one must be reached after
    // other children have been read, and it replaces the first: x is 2, not 1.
    ASSERT_TRUE(reader.read_datum(
        checked_node_of(R"(DATUM["D",TOWGS84[1,0,0,0,0,0,0],SPHEROID["S",6378137,298.25],TOWGS84[2,0,0,0,0,0,0]])"), datum, t));
    // The cast to a reference throws std::bad_cast for any other kind of transformation, which
    // fails the test without a separate check.
    EXPECT_EQ(dynamic_cast<const transformation_matrix&>(*t).translation().x, 2.0);
}

TEST(WktReaderGeographic, DatumNamedWgs84NeedsNoLink)
{
    coordinate_manager manager;
    bool ok = false;
    read_document(R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563],)"
                  R"(TOWGS84[0,0,0,0,0,0,0]]])",
                  manager, &ok);
    ASSERT_TRUE(ok);
    // The TOWGS84 has its seven values and would otherwise bring a second datum and a definition,
    // as it does for the GIGS systems below.
    EXPECT_EQ(manager.datum_count(), 1u);
    EXPECT_EQ(manager.definition_count(), 0u);
}

// The GIGS user-defined geographic systems B and C (test procedure 3205),
// each written as GEOGCS with its ellipsoid (3202) and the geocentric
// translations of its early-binding transformation (3208) as TOWGS84.
class GigsGeographicCrs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text of a system is joined from all four tables, so the tests are skipped as soon as
        // one of them cannot be found.
        for (const char* stem : {"GIGS_user_3202_Ellipsoid", "GIGS_user_3204_GeodeticDatum",
                                 "GIGS_user_3205_GeodeticCRS", "GIGS_user_3208_CoordTfm"}) {
            const auto path = test::find_gigs_file(stem);
            if (!path)
                GTEST_SKIP() << "GIGS test data not available (../shared/data/gigs/)";
            auto file = test::gigs_file::read(*path);
            ASSERT_TRUE(file.has_value()) << stem;
            // The table is stored under its stem, the same string that row() is later called with.
            files_.emplace(stem, std::move(*file));
        }
    }

    // Finds the first row of a table whose column holds exactly the key as text, or gives a null
    // pointer when there is none.
    const test::gigs_row* row(const char* stem, std::size_t column, const std::string& key) const
    {
        // at() throws for a stem that was not loaded, so a misspelt table name cannot pass for a
        // missing row.
        for (const test::gigs_row& r : files_.at(stem).rows())
            if (r.text(column) == key)
                return &r;
        return nullptr;
    }

    // GEOGCS text of a GIGS geographic CRS code.
    std::string geogcs(const std::string& code) const
    {
        // The tables are joined step by step: the CRS row names its datum in column 4 and its
        // transformation in column 8, and the datum row names its ellipsoid in column 3. The
        // ellipsoid is looked up by name, the others by their code in column 0.
        const test::gigs_row* crs = row("GIGS_user_3205_GeodeticCRS", 0, code);
        EXPECT_NE(crs, nullptr) << code;
        const test::gigs_row* datum = row("GIGS_user_3204_GeodeticDatum", 0, crs->text(4));
        EXPECT_NE(datum, nullptr) << code;
        const test::gigs_row* ellipsoid = row("GIGS_user_3202_Ellipsoid", 1, datum->text(3));
        EXPECT_NE(ellipsoid, nullptr) << code;
        const test::gigs_row* tfm = row("GIGS_user_3208_CoordTfm", 0, crs->text(8));
        EXPECT_NE(tfm, nullptr) << code;
        // The ellipsoid is written without a UNIT and with column 4 as second value, so this suits
        // only ellipsoids in metres that have that column filled. Its name is taken from column
        // 10, not from the GIGS name used for the lookup. The rotations and the scale are written
        // as 0.
        return "GEOGCS[\"" + crs->text(2) + "\",DATUM[\"" + datum->text(2) + "\",SPHEROID[\"" + ellipsoid->text(10) +
               "\"," + ellipsoid->text(2) + "," + ellipsoid->text(4) + "],TOWGS84[" + tfm->text(9) + "," +
               tfm->text(13) + "," + tfm->text(16) + ",0,0,0,0]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\"," +
               "0.0174532925199433]]";
    }

    // The tables by stem, filled again in SetUp for each test.
    std::map<std::string, test::gigs_file> files_;
};

TEST_F(GigsGeographicCrs, TowgsLinksEachSystemToOneWgs84Datum)
{
    coordinate_manager manager;
    bool ok = false;
    std::string message = read_document(geogcs("64005"), manager, &ok);
    ASSERT_TRUE(ok) << message;
    // One document gives two datums: the system itself at index 0 and the WGS 84 datum that its
    // TOWGS84 refers to at index 1.
    ASSERT_EQ(manager.datum_count(), 2u);
    EXPECT_EQ(manager.geodetic_datum(0)->name(), "GIGS geogCRS B");
    EXPECT_EQ(manager.geodetic_datum(0)->get_ellipsoid().name(), "Airy 1830");
    EXPECT_EQ(manager.geodetic_datum(1)->name(), "WGS 84");
    ASSERT_EQ(manager.definition_count(), 1u);
    const transformation_definition* d = manager.transformation_definition(0);
    // The definition runs from the system that was read to WGS 84, the direction in which TOWGS84
    // values apply.
    EXPECT_EQ(d->source_datum().name(), "GIGS geogCRS B");
    EXPECT_EQ(d->target_datum().name(), "WGS 84");
    const auto* m = dynamic_cast<const transformation_matrix*>(d->get_transformation());
    ASSERT_NE(m, nullptr);
    // The translations must arrive unchanged from the transformation table, sign included.
    EXPECT_EQ(m->translation().x, 371.0);
    EXPECT_EQ(m->translation().y, -112.0);
    EXPECT_EQ(m->translation().z, 434.0);
    EXPECT_EQ(m->convention(), 1);
    EXPECT_EQ(m->length_unit().authority_code(), 9001);

    // A second system finds the WGS 84 datum already there.
    message = read_document(geogcs("64006"), manager, &ok);
    ASSERT_TRUE(ok) << message;
    // Three and not four: the second system adds only itself and shares the WGS 84 datum at index
    // 1.
    ASSERT_EQ(manager.datum_count(), 3u);
    EXPECT_EQ(manager.geodetic_datum(2)->name(), "GIGS geogCRS C");
    EXPECT_EQ(manager.geodetic_datum(2)->get_ellipsoid().name(), "Bessel 1841");
    ASSERT_EQ(manager.definition_count(), 2u);
    // The new definition is added behind the first, so index 1 belongs to system C.
    const transformation_definition* c = manager.transformation_definition(1);
    EXPECT_EQ(c->source_datum().name(), "GIGS geogCRS C");
    EXPECT_EQ(c->target_datum().name(), "WGS 84");
    // The second definition carries its own matrix: 593 here against 371 for system B, although
    // both lead to the same target.
    EXPECT_EQ(dynamic_cast<const transformation_matrix&>(*c->get_transformation()).translation().x, 593.0);
}

}  // namespace
}  // namespace Zav::geo2::wkt
