// PROJCS nodes read into a coordinate manager: the GEOGCS they stand on, the
// projection with its units and names, the correction grid, and the
// messages of each failure in document order.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "geo2/engine/models/shift_grid.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kDeg;
using test::kWgs84;

// No comma at either end, unlike the parameter helpers of the sibling tests, so whoever joins this
// to other nodes has to write the commas. The two raw literals are merged by the compiler into one
// string.
const std::string kUtmParameters =
    R"wkt(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)wkt"
    R"wkt(PARAMETER["false_easting",500000],PARAMETER["false_northing",0])wkt";

// The inside is pasted as it is and must not be empty or start with a comma, because the comma
// after the name is already there.
std::string utm(const std::string& inside)
{
    return R"wkt(PROJCS["WGS 84 / UTM zone 31N",)wkt" + inside + "]";
}

// The name the reader gives the projection (not the class's method name).
const std::string& item_name(const map_projection& p) { return static_cast<const named_item&>(p).name(); }

using test::read_result;

// Uses a new reader for each call, so the returned message belongs to this text alone. The manager
// is the caller's and keeps whatever was read before a failure, which the failure test looks at.
read_result read_system(const std::string& text, coordinate_manager& manager)
{
    wkt_reader reader;
    const bool ok = reader.create_survey_crs(wkt_object(text), manager, false);
    return {ok, reader.message()};
}

// A complete PROJCS has to read without any message and fill the projection, the unit, the names
// and authority, and the geodetic datum of the nested GEOGCS.
TEST(WktReaderProjected, UtmWithItsGeographicSystem)
{
    coordinate_manager m;
    const std::string text =
        utm(kWgs84 + R"wkt(,PROJECTION["Transverse_Mercator"],)wkt" + kUtmParameters +
            R"wkt(,UNIT["metre",1,AUTHORITY["EPSG","9001"]],AUTHORITY["EPSG","32631"])wkt");
    const read_result r = read_system(text, m);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "");
    const map_projection* p = m.map_projection();
    ASSERT_NE(p, nullptr);
    // Compares the exact dynamic type, so a class derived from transverse_mercator would not pass.
    // The null check before it matters, since typeid on a dereferenced null pointer to a
    // polymorphic type throws.
    EXPECT_EQ(typeid(*p), typeid(transverse_mercator));
    EXPECT_EQ(item_name(*p), "Transverse_Mercator");  // named after PROJECTION without PROJECTION_NAME
    // The text gives 3 degrees and the projection holds radians.
    EXPECT_NEAR(p->natural_origin().x, 3 * kDeg, 1e-15);
    EXPECT_DOUBLE_EQ(p->false_origin().x, 500000.0);
    EXPECT_DOUBLE_EQ(p->scale_factor(), 0.9996);
    EXPECT_EQ(m.name(), "WGS 84 / UTM zone 31N");
    EXPECT_EQ(m.name(crs_part::projected, false), "WGS 84 / UTM zone 31N");
    EXPECT_EQ(m.authority(crs_part::projected, false).code(), 32631);
    EXPECT_DOUBLE_EQ(m.length_unit().factor(), 1.0);
    EXPECT_EQ(m.geodetic_datum(0)->name(), "WGS 84");
}

// Covers two choices of the reader: which node names the projection, and which unit its lengths
// are read in.
TEST(WktReaderProjected, NamesAndUnits)
{
    struct row {
        const char* what;
        std::string inside;
        std::string projection_name;
        // A value of -1 means that the row does not check the authority.
        int authority_code;
        double length_factor;
        double false_easting;
    };
    const std::string tm = R"wkt(PROJECTION["Transverse_Mercator"],)wkt";
    // Whichever of PROJECTION and PROJECTION_NAME comes first gives the name, so swapping the two
    // nodes changes the result, and the authority 16031 is expected only when PROJECTION_NAME
    // leads. In the last row "False Easting" has to be found as false_easting despite its blank
    // and capitals, and 1000 US survey feet become 304.8006 m in the projection.
    const row rows[] = {
        {"no UNIT reads metres", kWgs84 + "," + tm + kUtmParameters, "Transverse_Mercator", -1, 1.0, 500000},
        {"PROJECTION before PROJECTION_NAME names it",
         kWgs84 + "," + tm + R"wkt(PROJECTION_NAME["UTM zone 31N",AUTHORITY["EPSG","16031"]],)wkt" + kUtmParameters,
         "Transverse_Mercator", -1, 1.0, 500000},
        {"PROJECTION_NAME first gives name and authority",
         kWgs84 + R"wkt(,PROJECTION_NAME["UTM zone 31N",AUTHORITY["EPSG","16031"]],)wkt" + tm + kUtmParameters,
         "UTM zone 31N", 16031, 1.0, 500000},
        {"US survey feet and a blank-spelt parameter",
         kWgs84 + "," + tm + R"wkt(PARAMETER["False Easting",1000],UNIT["US survey foot",0.304800609601219])wkt",
         "Transverse_Mercator", -1, 0.3048006096012192, 1000 * 0.3048006096012192},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        coordinate_manager m;
        const read_result result = read_system(utm(r.inside), m);
        ASSERT_TRUE(result.ok) << result.message;
        const map_projection* p = m.map_projection();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(item_name(*p), r.projection_name);
        if (r.authority_code > 0) {
            EXPECT_EQ(p->get_authority().code(), r.authority_code);
        }
        EXPECT_NEAR(m.length_unit().factor(), r.length_factor, 1e-15);
        EXPECT_NEAR(p->false_origin().x, r.false_easting, 1e-6);
    }
}

// The messages are compared in full, so their order and number count as well as their wording. In
// none of these cases may a projection be left in the manager.
TEST(WktReaderProjected, FailuresAndTheirMessages)
{
    struct row {
        const char* what;
        std::string text;
        std::string message;
        // True where the nested GEOGCS was read before the projection failed: its datum stays in
        // the manager although the system as a whole is refused.
        bool datum_kept;
    };
    // The PROJECTION name is what fails here. A PARAMETER and a UNIT are present, so the row
    // doesn't fall into the case of missing parameters.
    const std::string krovak =
        utm(kWgs84 + R"wkt(,PROJECTION["Krovak"],PARAMETER["latitude_of_center",49.5],UNIT["metre",1])wkt");
    // A missing PARAMETER or PROJECTION reports the projection error once, an unknown name twice.
    // The reader does not stop at the first bad PROJCS, so two of them give the whole sequence
    // twice. In the last row the spheroid has no inverse flattening, and the error is passed up
    // from the ellipsoid through the geographic system to the projected one.
    const row rows[] = {
        {"no GEOGCS read before", utm(R"wkt(PROJECTION["Transverse_Mercator"],)wkt" + kUtmParameters),
         "Not of type proj_cs. Creation of Projected Survey CRS failed. ", false},
        {"no PARAMETER", utm(kWgs84 + R"wkt(,PROJECTION["Transverse_Mercator"])wkt"),
         "Projection could not be created. Creation of Projected Survey CRS failed. ", true},
        {"no PROJECTION", utm(kWgs84 + "," + kUtmParameters),
         "Projection could not be created. Creation of Projected Survey CRS failed. ", true},
        {"a name no rule knows", krovak,
         "Projection could not be created. Projection could not be created. Creation of Projected Survey CRS "
         "failed. ",
         true},
        {"two failing PROJCS in order", krovak + "," + krovak,
         "Projection could not be created. Projection could not be created. Creation of Projected Survey CRS "
         "failed. Projection could not be created. Projection could not be created. Creation of Projected "
         "Survey CRS failed. ",
         true},
        {"a broken GEOGCS", utm(R"wkt(GEOGCS["X",DATUM["D",SPHEROID["S",6378137]]],PROJECTION["Mercator"])wkt"),
         "Not enough parameters in ellipsoid. Could not construct Geographic CRSGeographic CRS failure inside a "
         "Projected CRS. Creation of Projected Survey CRS failed. ",
         false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        coordinate_manager m;
        const read_result result = read_system(r.text, m);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, r.message);
        EXPECT_EQ(m.map_projection(), nullptr);
        // Tests for presence alone: the datum pointer must be non-null exactly when the row says
        // that it was kept.
        EXPECT_EQ(m.geodetic_datum(0) != nullptr, r.datum_kept);
    }
}

// The PROJCS has no GEOGCS and no UNIT of its own, so it depends on the system read just before it
// in the same compound.
TEST(WktReaderProjected, BarePojcsInsideACompoundTakesTheGeographicUnit)
{
    // The GEOGCS in grads comes first; the bare PROJCS reads its angles in
    // grads, not as radians of an unnamed unit.
    const std::string text =
        R"wkt(COMPD_CS["NTF / Lambert",GEOGCS["NTF (Paris)",DATUM["NTF",SPHEROID["Clarke 1880 (IGN)",6378249.2,)wkt"
        R"wkt(293.4660212936269]],PRIMEM["Paris",2.33722917],UNIT["grad",0.01570796326794897]],)wkt"
        R"wkt(PROJCS["Lambert II",PROJECTION["Lambert_Conformal_Conic_1SP"],PARAMETER["central_meridian",2],)wkt"
        R"wkt(PARAMETER["latitude_of_origin",52],PARAMETER["scale_factor",0.99987742],)wkt"
        R"wkt(PARAMETER["false_easting",600000],PARAMETER["false_northing",2200000]]])wkt";
    coordinate_manager m;
    const read_result r = read_system(text, m);
    ASSERT_TRUE(r.ok) << r.message;
    const map_projection* p = m.map_projection();
    ASSERT_NE(p, nullptr);
    // Two grads are 2 * pi / 200 = 0.0314 rad and 52 grads are 0.8168 rad. Read as radians they
    // would stay 2 and 52. The longitude of the Paris meridian is not added to the natural origin,
    // which remains relative to that meridian.
    EXPECT_NEAR(p->natural_origin().x, 2 * std::numbers::pi / 200, 1e-15);
    EXPECT_NEAR(p->natural_origin().y, 52 * std::numbers::pi / 200, 1e-15);
    EXPECT_EQ(m.name(), "NTF / Lambert");  // the compound names the set
}

// A correction grid is optional: when it can't be made the system is still read successfully, and
// the reason is left in the message.
TEST(WktReaderProjected, CorrectionGrid)
{
    struct row {
        const char* what;
        std::string model;
        bool grid;
        std::string message;
    };
    // Both Horizontal_Offset_Model and grid_shift are taken as correction grids, so a bad file
    // name in either is reported. The path "../e.gri" climbs out of the model folder and is
    // refused by name, while "sub/e.gri" goes down into it and is accepted. A PARAM_MT with
    // another name, such as affine, is passed over without a message.
    const row rows[] = {
        {"both files, topocentric, bilinear",
         R"wkt(PARAM_MT["Horizontal_Offset_Model",PARAMETER["easting_difference_file","sub/e.gri"],)wkt"
         R"wkt(PARAMETER["northing_difference_file","n.gri"],PARAMETER["coordinates","topocentric"],)wkt"
         R"wkt(PARAMETER["interpolation_method","bilinear"]])wkt",
         true, ""},
        {"empty file names",
         R"wkt(PARAM_MT["Horizontal_Offset_Model",PARAMETER["easting_difference_file",""],)wkt"
         R"wkt(PARAMETER["northing_difference_file","",UNIT["metre",1]],PARAMETER["coordinates","topocentric"]])wkt",
         false, "Correction grid shift was present, but could not be created."},
        {"a file outside the model folders",
         R"wkt(PARAM_MT["grid_shift",PARAMETER["easting_difference_file","../e.gri"],)wkt"
         R"wkt(PARAMETER["northing_difference_file","n.gri"]])wkt",
         false,
         "Geoid model file name not accepted: '../e.gri'. Correction grid shift was present, but could not be "
         "created."},
        {"another PARAM_MT is no candidate", R"wkt(PARAM_MT["affine",PARAMETER["x",1]])wkt", false, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        coordinate_manager m;
        // The model goes inside the PROJCS, after the projection parameters, and not beside it at
        // the top level.
        const read_result result =
            read_system(utm(kWgs84 + R"wkt(,PROJECTION["Transverse_Mercator"],)wkt" + kUtmParameters + "," + r.model), m);
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(result.message, r.message);
        // Ends the test here if the projection is missing, since a grid check on a half-read
        // system would say little.
        ASSERT_NE(m.map_projection(), nullptr);
        EXPECT_EQ(m.shift_grid() != nullptr, r.grid);
        if (r.grid) {
            const shift_grid& g = *m.shift_grid();
            // The file names are kept as they are written in the text, with the subfolder and
            // without a model folder put in front.
            EXPECT_EQ(g.x_file(), "sub/e.gri");
            EXPECT_EQ(g.y_file(), "n.gri");
            EXPECT_EQ(g.coordinate_kind(), 0x1014);
            EXPECT_EQ(g.value_kind(), 15);
            EXPECT_EQ(g.interpolation(), 0);
        }
    }
}

}  // namespace
}  // namespace Zav::geo2::wkt
