// Identification of WKT CRS texts written by other programs on the real
// dataset: by authority, by name, through the datum, by projection
// parameters, compound parts and vertical labels; and what bad text, a
// closed accessor and fitted systems give.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "geo2/epsg/crs_identification.h"
#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// Feeds WKT texts to `epsg_dataset::identify_crs` and compares the codes and flags of the
// `crs_identification` record it fills. The string constants are the inputs, each built so that a
// certain route has to find the answer: written authorities, names, the datum or the projection
// parameters. Table-driven tests pass the record to `expect_codes`, while bad texts go through
// `expect_all_zero`. Most tests run on the real dataset; one builds a small database of its own to
// control which candidates compete, and another uses an accessor without a database. The constants
// are shared by several tests, so a change to one text can shift expectations far from where it is
// used.
const std::string kWgs84WithAuthorities =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]],)"
    R"(AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],)"
    R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AUTHORITY["EPSG","4326"]])";

// No node carries an AUTHORITY, so names are all there is to go by. The CRS name itself does not
// resolve; the datum name leads to datum 6326 and from there to 4326.
const std::string kEsriWgs84 =
    R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
    R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";

// The CRS and datum names are deliberately meaningless, which leaves the datum's written code 6171
// as the only lead. More than one geographic CRS uses that datum, so the expected geographic code
// is 0 rather than a guess.
const std::string kUnknownOnRgf93Datum =
    R"(GEOGCS["Somebody's grid base",DATUM["x",SPHEROID["GRS 1980",6378137,298.257222101],)"
    R"(AUTHORITY["EPSG","6171"]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// Must stay above `kMyGrid`, which is concatenated from it: globals of one source file are
// initialised from top to bottom, and an earlier `kMyGrid` would read a string that is not yet
// constructed.
const std::string kEtrs89Geographic =
    R"(GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",)"
    R"(SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// The name matches no CRS, so the parameters must decide. Central meridian 9, scale 0.9996 and
// false easting 500000 are those of UTM zone 32 (32 * 6 - 183 = 9), which on ETRS89 is 25832.
const std::string kMyGrid = R"(PROJCS["My grid",)" + kEtrs89Geographic +
                            R"(,PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],)"
                            R"(PARAMETER["central_meridian",9],PARAMETER["scale_factor",0.9996],)"
                            R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1]])";

// The rotation is written as `xy_plane_rotation`, and the match with 2056 depends on that value
// being compared with the stored grid angle. Both angles are 90 here, so the text does not tell
// them apart if they are swapped.
const std::string kSwissGrid =
    R"(PROJCS["Swiss grid of mine",GEOGCS["CH1903+",DATUM["CH1903+",SPHEROID["Bessel 1841",6377397.155,)"
    R"(299.1528128]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)"
    R"(PROJECTION["Hotine_Oblique_Mercator_Azimuth_Center"],PARAMETER["latitude_of_center",46.95240555555556],)"
    R"(PARAMETER["longitude_of_center",7.439583333333333],PARAMETER["azimuth",90],)"
    R"(PARAMETER["xy_plane_rotation",90],PARAMETER["scale_factor",1],PARAMETER["false_easting",2600000],)"
    R"(PARAMETER["false_northing",1200000],UNIT["metre",1]])";

// Used alone as a part and inside `kRdNewNap`, so it has to be defined before that string. It
// carries no authority codes; its CRS name is one the dataset knows.
const std::string kRdNew =
    R"(PROJCS["Amersfoort / RD New",GEOGCS["Amersfoort",DATUM["Amersfoort",SPHEROID["Bessel 1841",6377397.155,)"
    R"(299.1528128]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)"
    R"(PROJECTION["Oblique_Stereographic"],PARAMETER["latitude_of_origin",52.15616055555555],)"
    R"(PARAMETER["central_meridian",5.38763888888889],PARAMETER["scale_factor",0.9999079],)"
    R"(PARAMETER["false_easting",155000],PARAMETER["false_northing",463000],UNIT["metre",1]])";

// The compound's own name "x" says nothing, so 7415 can come only from the pair of parts:
// projected 28992 and vertical 5709.
const std::string kRdNewNap =
    R"(COMPD_CS["x",)" + kRdNew +
    R"(,VERT_CS["NAP",VERT_DATUM["Normaal Amsterdams Peil",2005],UNIT["metre",1],AXIS["Up",UP]]])";

// The reverse of `kRdNewNap`: the parts have throwaway names and only the compound has a code. The
// codes 4277, 27700 and 5701 are therefore expected to be filled in from 7405.
const std::string kBritishCompoundOfUnknownParts =
    R"(COMPD_CS["British",PROJCS["p",GEOGCS["g",DATUM["d",SPHEROID["Airy 1830",6377563.396,299.3249646]],)"
    R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
    R"(PARAMETER["latitude_of_origin",49],PARAMETER["central_meridian",-2],)"
    R"(PARAMETER["scale_factor",0.9996012717],PARAMETER["false_easting",400000],)"
    R"(PARAMETER["false_northing",-100000],UNIT["metre",1]],)"
    R"(VERT_CS["v",VERT_DATUM["vd",2005],UNIT["metre",1],AXIS["Up",UP]],AUTHORITY["EPSG","7405"]])";

// Geocentric root with a written code. The expected geographic partner is 4979, not 4326, and the
// record stays incomplete even though both codes are known.
const std::string kWgs84Geocentric =
    R"(GEOCCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
    R"(UNIT["metre",1],AXIS["Geocentric X",OTHER],AXIS["Geocentric Y",OTHER],AXIS["Geocentric Z",NORTH],)"
    R"(AUTHORITY["EPSG","4978"]])";

// Checks that a record holds no answer at all. The text is streamed into each failure because
// every caller runs this in a loop.
void expect_all_zero(const crs_identification& r, const std::string& text)
{
    // The geographic code is compared with a default-built record instead of a literal 0, so this
    // check follows the type's own default if that is ever changed.
    const crs_identification zero{};
    EXPECT_EQ(r.geographic_crs, zero.geographic_crs) << text;
    EXPECT_EQ(r.projected_crs, 0) << text;
    EXPECT_EQ(r.compound_crs, 0) << text;
    EXPECT_EQ(r.vertical_crs, 0) << text;
    EXPECT_EQ(r.datum, 0) << text;
    EXPECT_EQ(r.projection_method, 0) << text;
    EXPECT_EQ(r.horizontal_unit, 0) << text;
    EXPECT_EQ(r.vertical_datum, 0) << text;
    EXPECT_EQ(r.vertical_unit, 0) << text;
    EXPECT_EQ(r.area, 0) << text;
    EXPECT_EQ(r.geocentric_crs, 0) << text;
    EXPECT_FALSE(r.vertical_found || r.horizontal_found || r.complete || r.fitted) << text;
}

// The codes a case checks; -1 leaves a field unchecked.
struct expected_codes {
    // Zero is a real expectation here, namely that nothing was identified, and that is why the
    // unchecked marker has to be negative. The cases use designated initialisers, which must
    // follow the declaration order, so moving a field breaks them at compile time.
    std::int64_t geographic = -1;
    std::int64_t geocentric = -1;
    std::int64_t projected = -1;
    std::int64_t compound = -1;
    std::int64_t vertical = -1;
    std::int64_t datum = -1;
    std::int64_t vertical_datum = -1;
    std::int64_t method = -1;
    std::int64_t horizontal_unit = -1;
    std::int64_t area = -1;
    // Has no unchecked state: a case that leaves it out demands an incomplete result.
    bool complete = false;
};

// Compares only the fields a case sets, except `complete`, which is compared every time. Vertical
// units and the found flags are not covered here; `CompoundFlagsAndUnits` looks at those.
void expect_codes(const crs_identification& r, const expected_codes& e, const std::string& what)
{
    // All comparisons share one source line, so a failure could not be located without the case
    // label and field name streamed into it.
    const auto check = [&](std::int64_t wanted, std::int64_t got, const char* field) {
        if (wanted >= 0) {
            EXPECT_EQ(got, wanted) << what << ": " << field;
        }
    };
    check(e.geographic, r.geographic_crs, "geographic");
    check(e.geocentric, r.geocentric_crs, "geocentric");
    check(e.projected, r.projected_crs, "projected");
    check(e.compound, r.compound_crs, "compound");
    check(e.vertical, r.vertical_crs, "vertical");
    check(e.datum, r.datum, "datum");
    check(e.vertical_datum, r.vertical_datum, "vertical datum");
    check(e.method, r.projection_method, "method");
    check(e.horizontal_unit, r.horizontal_unit, "horizontal unit");
    check(e.area, r.area, "area");
    EXPECT_EQ(r.complete, e.complete) << what;
}

TEST(EpsgIdentification, TextsOfOtherPrograms)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Unit codes show which route was taken: the text with authorities keeps its written 9122,
    // while the same degree without a code becomes 9102. The first case also expects datum 0
    // although 6326 is written in the text, because the CRS code already settles the answer.
    const struct {
        const char* what;
        std::string text;
        expected_codes codes;
    } cases[] = {
        {"authorities", kWgs84WithAuthorities,
         {.geographic = 4326, .geocentric = 4978, .datum = 0, .horizontal_unit = 9122, .area = 1262,
          .complete = true}},
        {"ESRI names through the datum", kEsriWgs84,
         {.geographic = 4326, .geocentric = 4978, .datum = 6326, .horizontal_unit = 9102, .complete = true}},
        {"datum of two geographic CRSs", kUnknownOnRgf93Datum,
         {.geographic = 0, .geocentric = 0, .datum = 6171, .area = 0, .complete = false}},
        {"projection parameters, UTM preferred", kMyGrid,
         {.geographic = 4258, .projected = 25832, .method = 9807, .horizontal_unit = 9001, .complete = true}},
        {"plane rotation read as grid angle", kSwissGrid,
         {.geographic = 4150, .projected = 2056, .method = 9815, .complete = true}},
        {"compound by its parts", kRdNewNap,
         {.projected = 28992, .compound = 7415, .vertical = 5709, .vertical_datum = 5109, .area = 1275,
          .complete = true}},
        {"compound by authority", kBritishCompoundOfUnknownParts,
         {.geographic = 4277, .projected = 27700, .compound = 7405, .vertical = 5701, .vertical_datum = 0,
          .complete = true}},
        {"geocentric", kWgs84Geocentric, {.geographic = 4979, .geocentric = 4978, .area = 0, .complete = false}},
    };
    for (const auto& c : cases) {
        crs_identification r;
        // The return value and `r.complete` must tell the same story, so they are compared with
        // each other first; `expect_codes` then checks `complete` against the case.
        const bool complete = dataset->identify_crs(c.text, r);
        EXPECT_EQ(complete, r.complete) << c.what;
        expect_codes(r, c.codes, c.what);
    }
}

// Several projected CRSs share the parameters of the text: the first match
// is kept unless a later one brings "UTM" its name lacks or has a shorter
// name. Each case sits on a geographic CRS of its own.
TEST(EpsgIdentification, ChoiceAmongEqualParameterSets)
{
    if (test::tables_script().empty())
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    // Tracing the three-name case: "Aaaaaa" is kept first, "UTM bbbbbbbbb" replaces it by bringing
    // UTM, and "Cc" replaces that because 2 characters are fewer than 13, giving index 2. The
    // order of the names therefore matters as much as their content.
    const struct {
        std::vector<std::string> names;  // candidates in code order
        std::size_t chosen;
    } cases[] = {
        {{"Grid A long name", "X UTM zone even longer name"}, 1},  // UTM wins though longer
        {{"UTM first long", "Shorter"}, 1},                        // shorter wins without UTM
        {{"UTM a", "Longer without it"}, 0},
        {{"Abc", "Xyz"}, 0},  // equal lengths keep the first
        {{"Longer name", "Short"}, 1},
        {{"Aaaaaa", "UTM bbbbbbbbb", "Cc"}, 2},
        {{"Only one"}, 0},
    };
    const std::string row_tail = ",'s',NULL,NULL,'EPSG','2000-01-01',NULL,1,0);\n";
    // Conversions 101 and 102 use the same method 9807 and will differ only in their central
    // meridian, so the parameter values alone separate real candidates from decoys.
    std::string rows =
        "INSERT INTO epsg_coordoperation VALUES (101,'c','conversion',NULL,NULL,NULL,NULL,1262,'s',NULL,9807,"
        "NULL,NULL,NULL,NULL,'EPSG','2000-01-01',NULL,1,0);\n"
        "INSERT INTO epsg_coordoperation VALUES (102,'d','conversion',NULL,NULL,NULL,NULL,1262,'s',NULL,9807,"
        "NULL,NULL,NULL,NULL,'EPSG','2000-01-01',NULL,1,0);\n";
    // Writes the five parameter rows of one conversion. `std::to_string` prints a double with six
    // decimals, so 0.9996 is stored as 0.999600; a value needing more digits would be rounded and
    // might no longer equal the one in the text.
    const auto parameters = [](int conversion, double central_meridian) {
        const struct {
            int code;
            double value;
            int unit;
        } values[] = {{8801, 0, 9102}, {8802, central_meridian, 9102}, {8805, 0.9996, 9201},
                      {8806, 500000, 9001}, {8807, 0, 9001}};
        std::string text;
        for (const auto& v : values)
            text += "INSERT INTO epsg_coordoperationparamvalue VALUES (" + std::to_string(conversion) + ",9807," +
                    std::to_string(v.code) + "," + std::to_string(v.value) + ",''," + std::to_string(v.unit) +
                    ");\n";
        return text;
    };
    // The text under test has central meridian 9, so CRSs on 101 match and those on 102 do not.
    rows += parameters(101, 9) + parameters(102, 15);
    // Projected codes run on across the cases, one decoy and then the candidates. The first case
    // takes 20000 for the decoy and 20001 and 20002 for its names; the second starts at 20003.
    int projected = 20000;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string geographic = std::to_string(4001 + i);
        rows += "INSERT INTO epsg_coordinatereferencesystem VALUES (" + geographic + ",'Geo " + geographic +
                "',1262,'geographic 2D',6422,6001,NULL,NULL,NULL,NULL" + row_tail;
        // A shorter name on other parameters never counts.
        rows += "INSERT INTO epsg_coordinatereferencesystem VALUES (" + std::to_string(projected++) +
                ",'Z',1262,'projected',4400,NULL," + geographic + ",102,NULL,NULL" + row_tail;
        for (const std::string& name : cases[i].names)
            rows += "INSERT INTO epsg_coordinatereferencesystem VALUES (" + std::to_string(projected++) + ",'" +
                    name + "',1262,'projected',4400,NULL," + geographic + ",101,NULL,NULL" + row_tail;
    }
    // Declared before the accessor, so it is destroyed after it and the folder outlives the object
    // that uses the database file.
    test::scratch_folder folder;
    const std::string file = test::small_database(folder, rows);
    ASSERT_FALSE(file.empty());
    epsg_dataset dataset(file);

    // Restarts the count so that it replays the numbering used for the inserted rows. Both loops
    // must advance by one decoy plus the number of names, or every later expectation is off.
    projected = 20000;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The geographic CRS is given by code alone and "My grid" is no stored name, so the
        // projected code can be found only through the parameters.
        const std::string text =
            R"(PROJCS["My grid",GEOGCS["g",AUTHORITY["EPSG",")" + std::to_string(4001 + i) +
            R"("]],PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],)"
            R"(PARAMETER["central_meridian",9],PARAMETER["scale_factor",0.9996],)"
            R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1]])";
        crs_identification r;
        EXPECT_TRUE(dataset.identify_crs(text, r)) << i;
        // The extra 1 steps over the decoy. In the first case, 20000 + 1 + 1 gives 20002, the UTM
        // name.
        EXPECT_EQ(r.projected_crs, projected + 1 + static_cast<int>(cases[i].chosen)) << i;
        EXPECT_EQ(r.projection_method, 9807) << i;
        projected += 1 + static_cast<int>(cases[i].names.size());
    }
}

TEST(EpsgIdentification, CompoundFlagsAndUnits)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    crs_identification r;
    // An ASSERT, since the flags and units below say little if the compound was not identified.
    ASSERT_TRUE(dataset->identify_crs(kRdNewNap, r));
    EXPECT_TRUE(r.vertical_found);
    EXPECT_TRUE(r.horizontal_found);
    EXPECT_EQ(r.vertical_unit, 9001);
    EXPECT_EQ(r.geographic_crs, 4289);
    EXPECT_EQ(r.projection_method, 9809);
}

// Texts without UNIT nodes take the unit of the identified CRS's coordinate
// system: from its name's "UoM" part, else the unit its axes share.
TEST(EpsgIdentification, UnitsOfCoordinateSystems)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The raw strings need the `x` delimiter because names such as "NAVD88 height (ftUS)" contain
    // a closing bracket followed by a quote, which would end a plain raw string. A vertical unit
    // of 0 is expected where the text has no vertical part.
    const struct {
        std::string text;
        std::int64_t horizontal_unit;
        std::int64_t vertical_unit;
    } cases[] = {
        // "UoM: degree" reads as the common degree.
        {R"x(GEOGCS["g",AUTHORITY["EPSG","4326"]])x", 9102, 0},
        {R"x(PROJCS["p",GEOGCS["g",AUTHORITY["EPSG","4326"]],AUTHORITY["EPSG","32631"]])x", 9001, 0},
        {R"x(PROJCS["p",GEOGCS["g",AUTHORITY["EPSG","4269"]],AUTHORITY["EPSG","2263"]])x", 9003, 0},
        {R"x(COMPD_CS["c",GEOGCS["g",AUTHORITY["EPSG","4326"]],VERT_CS["NAVD88 height (ftUS)"]])x", 9102, 9003},
        // "UoM: ft(Br36)" names no unit; the axes hold the British foot.
        {R"x(COMPD_CS["c",GEOGCS["g",AUTHORITY["EPSG","4326"]],VERT_CS["Poolbeg height (ft(Br36))"]])x", 9102,
         9095},
        // A written UNIT comes first.
        {R"x(COMPD_CS["c",GEOGCS["g",UNIT["grad",0.015707963267949],AUTHORITY["EPSG","4326"]],)x"
         R"x(VERT_CS["NAVD88 height (ftUS)",UNIT["metre",1]]])x",
         9105, 9001},
    };
    for (const auto& c : cases) {
        crs_identification r;
        // The return value is ignored on purpose, as only the units are under test. In the second
        // case the projected CRS supplies 9001, not the degree of the geographic CRS inside it.
        dataset->identify_crs(c.text, r);
        EXPECT_EQ(r.horizontal_unit, c.horizontal_unit) << c.text;
        EXPECT_EQ(r.vertical_unit, c.vertical_unit) << c.text;
    }
}

// A GEOGCS beside a GEOCCS: the geocentric CRS decides the geographic code.
TEST(EpsgIdentification, GeocentricReplacesTheGeographicCode)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Alone, the first part gives 4326 and the second 4979. Putting the geographic part first
    // shows that the later geocentric one overrides it.
    const std::string text = R"(COMPD_CS["both",)" + kWgs84WithAuthorities + "," + kWgs84Geocentric + "]";
    crs_identification r;
    dataset->identify_crs(text, r);
    EXPECT_EQ(r.geographic_crs, 4979);
    EXPECT_EQ(r.geocentric_crs, 4978);
}

TEST(EpsgIdentification, VerticalOnlyInsideACompound)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    crs_identification r;
    // The same VERT_CS node gives 5709 and 5109 inside `kRdNewNap`, so the zeros below come from
    // its position at the root and not from unknown names.
    EXPECT_FALSE(dataset->identify_crs(
        R"(VERT_CS["NAP",VERT_DATUM["Normaal Amsterdams Peil",2005],UNIT["metre",1],AXIS["Up",UP]])", r));
    EXPECT_EQ(r.vertical_crs, 0);
    EXPECT_EQ(r.vertical_datum, 0);
    EXPECT_FALSE(r.vertical_found);
}

TEST(EpsgIdentification, FittedSystemsAreNeverComplete)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // One text has the fitted system at the root, the other as a compound part. The systems inside
    // can be identified on their own, so the fitted flag alone has to keep the result incomplete.
    const std::string texts[] = {
        R"(FITTED_CS["local",PARAM_MT["Affine"],)" + kWgs84WithAuthorities + "]",
        R"(COMPD_CS["c",)" + kWgs84WithAuthorities + R"(,FITTED_CS["f",PARAM_MT["Affine"],)" + kRdNew + "]]",
    };
    for (const std::string& text : texts) {
        crs_identification r;
        EXPECT_FALSE(dataset->identify_crs(text, r)) << text;
        EXPECT_TRUE(r.fitted) << text;
        EXPECT_FALSE(r.complete) << text;
    }
}

// A record holding an earlier answer is cleared by a text that names nothing.
TEST(EpsgIdentification, BadTextGivesTheZeroRecord)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    for (const std::string text : {"", "[[", "GEOGCS[", "nothing at all", "UNIT[\"metre\",1]", "X[\"a\"]"}) {
        crs_identification r;
        // Fills the record with a real answer first; with a fresh record, the zeros checked below
        // would prove nothing about clearing.
        dataset->identify_crs(kWgs84WithAuthorities, r);
        EXPECT_FALSE(dataset->identify_crs(text, r)) << text;
        expect_all_zero(r, text);
    }
}

// Matching only reads the accessor: its caches keep their sizes.
TEST(EpsgIdentification, MatchingLeavesTheCachesAlone)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The sizes are taken before any matching. Both texts used below are found by their projection
    // parameters, so the comparison covers the search through conversions.
    const std::size_t names = dataset->crs_names().size();
    const std::size_t methods = dataset->conversion_methods().size();
    crs_identification r;
    dataset->identify_crs(kMyGrid, r);
    dataset->identify_crs(kSwissGrid, r);
    EXPECT_EQ(dataset->crs_names().size(), names);
    EXPECT_EQ(dataset->conversion_methods().size(), methods);
}

// The identification only reads the accessor, so threads may share it.
TEST(EpsgIdentification, ThreadsShareTheAccessor)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::vector<std::thread> threads;
    // Failures are counted in an atomic and checked once after the joins, which keeps the worker
    // threads free of test assertions.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop changes it while earlier threads may still be
        // running; the rest is shared by reference and outlives the joins.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3; ++i) {
                crs_identification r;
                // Thread 0 reads grid, RD, grid while thread 1 reads RD, grid, RD, so differing
                // texts are likely to be matched at the same moment.
                const bool grid = (t + i) % 2 == 0;
                dataset->identify_crs(grid ? kMyGrid : kRdNewNap, r);
                if (r.projected_crs != (grid ? 25832 : 28992) || !r.complete)
                    ++wrong;
            }
        });
    }
    // Every thread has to be joined before the count is read and before the vector goes away,
    // since destroying a joinable `std::thread` ends the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(EpsgIdentification, ClosedAccessorKeepsWrittenAndFixedCodes)
{
    // No database stands behind this accessor, so whatever it reports comes from the text or from
    // tables built into the code. With the dataset open, the same text also yields geocentric 4978
    // and area 1262.
    epsg_dataset closed("");
    crs_identification r;
    // The written code identifies it; nothing from the dataset joins it.
    EXPECT_TRUE(closed.identify_crs(kWgs84WithAuthorities, r));
    EXPECT_EQ(r.geographic_crs, 4326);
    EXPECT_EQ(r.geocentric_crs, 0);
    EXPECT_EQ(r.area, 0);
    EXPECT_EQ(r.horizontal_unit, 9122);

    // The vertical label's keyword row still gives its code.
    const std::string text = R"(COMPD_CS["x",PROJCS["p",GEOGCS["g",AUTHORITY["EPSG","4289"]],)"
                             R"(AUTHORITY["EPSG","28992"]],VERT_CS["ODN Orkney",VERT_DATUM["q",2005]]])";
    // Incomplete although each part has its code: the compound code needs the dataset to join
    // 28992 and 5740, so it stays 0.
    EXPECT_FALSE(closed.identify_crs(text, r));
    EXPECT_EQ(r.projected_crs, 28992);
    EXPECT_EQ(r.geographic_crs, 4289);
    EXPECT_EQ(r.vertical_crs, 5740);
    EXPECT_TRUE(r.vertical_found);
    EXPECT_EQ(r.compound_crs, 0);
}

}  // namespace
}  // namespace Zav::geo2
