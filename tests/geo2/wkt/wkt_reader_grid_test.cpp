// Grid shift models and grid transformations: the PARAM_MT of a grid shift
// read into a shift grid parameter by parameter, the OSTN-style CONCAT_MT
// (projection, grid, inverse projection) read into a grid transformation,
// and the DATUM children that link a datum to WGS 84 by a grid or by a
// Helmert form TOWGS84 cannot carry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>

#include "geo2/engine/models/shift_grid.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/transformation_definition.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::node_of;

// The value is pasted as it stands: numbers go in bare, file names and keywords must pass through
// quoted() first. This also lets a row add a child element after the value, as the empty x_factor
// does with its UNIT.
std::string grid_param(const std::string& name, const std::string& value)
{
    return R"wkt(,PARAMETER[")wkt" + name + R"wkt(",)wkt" + value + "]";
}

// Adds the quotes only and escapes nothing, so the text must not contain a quote itself.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Reads one PARAM_MT per row into a new shift_grid. The accepted rows show what each parameter
// sets and what stays at its default, the refused ones which input makes the reader return false.
TEST(WktReaderGrid, ShiftModelParameters)
{
    struct row {
        const char* what;
        std::string text;
        // When false, only the return value and the message are compared; the other expectations
        // of such a row are fillers.
        bool ok;
        std::uint16_t value_kind;
        std::uint16_t coordinate_kind;
        std::string x_file;
        std::string y_file;
        std::string height_file;
        // -1 is expected where no interpolation_method is given, 0 for bilinear and 1 for spline.
        int interpolation;
        double x_scale;
        std::string message;
    };
    // Starts with a comma like each grid_param result, so it can directly follow the quoted model
    // name.
    const std::string files = grid_param("easting_difference_file", quoted("e.gri")) +
                              grid_param("northing_difference_file", quoted("n.gri"));
    // The model name may use spaces or underscores and may carry a suffix, as in grid_shift_1, but
    // xgrid_shift with a letter in front is refused. One latitude_and_longitude_difference_file
    // fills both the x and the y file, and a geoid file alone switches the value kind from 15 to
    // 240.
    const row rows[] = {
        {"position shift in projected metres",
         R"wkt(PARAM_MT["Horizontal_Offset_Model")wkt" + files + grid_param("coordinates", quoted("topocentric")) +
             grid_param("interpolation_method", quoted("bilinear")) + "]",
         true, 15, 0x1014, "e.gri", "n.gri", "", 0, 1, ""},
        {"both files from one parameter, geographic, spline, scaled",
         R"wkt(PARAM_MT["grid_shift_1")wkt" + grid_param("latitude_and_longitude_difference_file", quoted("a.gsb")) +
             grid_param("coordinates", quoted("geographic")) + grid_param("interpolation_method", quoted("spline")) +
             grid_param("x_factor", "2") + "]",
         true, 15, 0x212, "a.gsb", "a.gsb", "", 1, 2, ""},
        {"a height shift",
         R"wkt(PARAM_MT["Horizontal Offset Model")wkt" + grid_param("geoid_model_file", quoted("g.gtx")) + "]",
         true, 240, 0, "", "", "g.gtx", -1, 1, ""},
        {"no kinds given keep the shift's own", R"wkt(PARAM_MT["grid_shift")wkt" + grid_param("x_factor", "3") + "]", true,
         0, 0, "", "", "", -1, 3, ""},
        {"an empty x_factor (kept in the list by its unit)",
         R"wkt(PARAM_MT["grid_shift")wkt" + files + grid_param("x_factor", R"wkt("",UNIT["unity",1])wkt") + "]", false,
         0, 0, "", "", "", -1, 1, ""},
        {"projected is no coordinate kind",
         R"wkt(PARAM_MT["grid_shift")wkt" + files + grid_param("coordinates", quoted("projected")) + "]", false, 0, 0,
         "", "", "", -1, 1, ""},
        {"an empty difference file",
         R"wkt(PARAM_MT["grid_shift")wkt" + grid_param("easting_difference_file", quoted("")) + "]", false, 0, 0, "",
         "", "", -1, 1, ""},
        {"not a grid shift model", R"wkt(PARAM_MT["xgrid_shift")wkt" + files + "]", false, 0, 0, "", "", "", -1, 1, ""},
        {"no parameters", R"wkt(PARAM_MT["grid_shift"])wkt", false, 0, 0, "", "", "", -1, 1, ""},
        {"a rooted model file",
         R"wkt(PARAM_MT["grid_shift")wkt" + files + grid_param("shift_model_file", quoted("/m.xml")) + "]",
         false, 0, 0, "", "", "", -1, 1, "Geoid model file name not accepted: '/m.xml'. "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new reader and grid for each row keep messages and values of an earlier row out of the
        // comparison.
        wkt_reader reader;
        shift_grid grid;
        EXPECT_EQ(reader.read_grid_shift_model(node_of(r.text), grid), r.ok);
        // Checked for refused rows as well: of those, only the rooted model file leaves a text,
        // the rest fail with an empty message.
        EXPECT_EQ(reader.message(), r.message);
        if (!r.ok)
            continue;
        EXPECT_EQ(grid.value_kind(), r.value_kind);
        EXPECT_EQ(grid.coordinate_kind(), r.coordinate_kind);
        EXPECT_EQ(grid.x_file(), r.x_file);
        EXPECT_EQ(grid.y_file(), r.y_file);
        EXPECT_EQ(grid.height_file(), r.height_file);
        EXPECT_EQ(grid.interpolation(), r.interpolation);
        // The first scale belongs to x: it stays 1 unless x_factor is given, and x_factor 2 must
        // arrive as 2.
        EXPECT_EQ(grid.scales()[0], r.x_scale);
    }
}

// The British National Grid's transverse Mercator on Airy 1830, as a
// PARAM_MT of a CONCAT_MT.
std::string british_grid(const std::string& keyword)
{
    // The keyword decides whether the same projection is read as PARAM_MT or INVERSE_MT. A
    // CONCAT_MT has no GEOGCS to supply a figure, so both semi-axes are given as parameters.
    return keyword + R"wkt(["Transverse_Mercator",PARAMETER["semi_major",6377563.396],)wkt"
                     R"wkt(PARAMETER["semi_minor",6356256.909],PARAMETER["latitude_of_origin",49],)wkt"
                     R"wkt(PARAMETER["central_meridian",-2],PARAMETER["scale_factor",0.9996012717],)wkt"
                     R"wkt(PARAMETER["false_easting",400000],PARAMETER["false_northing",-100000],)wkt"
                     R"wkt(AUTHORITY["EPSG","19916"]])wkt";
}

// The accuracy is pasted as a bare number. The AUTHORITY at the end is the one expected on the
// finished transformation.
std::string ostn_model(const std::string& x_file, const std::string& y_file, const std::string& accuracy)
{
    return R"wkt(PARAM_MT["grid_shift")wkt" + grid_param("easting_difference_file", quoted(x_file)) +
           grid_param("northing_difference_file", quoted(y_file)) + grid_param("coordinates", quoted("topocentric")) +
           grid_param("transformation_accuracy", accuracy) + R"wkt(,AUTHORITY["EPSG","9633"]])wkt";
}

// Joins projection, grid and inverse projection and checks that each part reaches its place in the
// transformation_grid.
TEST(WktReaderGrid, OstnStyleConcatenation)
{
    struct row {
        const char* what;
        std::string x_file;
        std::string y_file;
        std::string accuracy;
        int variant;
        // Kept apart from the input text because the two can differ: an accuracy of -1 is expected
        // to come out as 0.
        double expected_accuracy;
    };
    // The variant depends on the file names, whatever their case and even behind a folder such as
    // sub/. Both names must carry the mark: ostn02_e.gri with a plain n.gri gives variant 0.
    const row rows[] = {
        {"OSTN15 in both names", "OSTN15_e.gri", "sub/ostn15_n.gri", "-1", grid_variant_ostn15, 0},
        {"OSTN02 in both names", "ostn02_e.gri", "OSTN02_n.gri", "0.1", grid_variant_ostn02, 0.1},
        {"ostn02 in one name", "ostn02_e.gri", "n.gri", "0.1", 0, 0.1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The order matters: projection, grid model, inverse projection. The trailing UNIT must be
        // accepted without a message.
        const std::string text = "CONCAT_MT[" + british_grid("PARAM_MT") + "," +
                                 ostn_model(r.x_file, r.y_file, r.accuracy) + "," + british_grid("INVERSE_MT") +
                                 R"wkt(,UNIT["metre",1]])wkt";
        wkt_reader reader;
        std::unique_ptr<transformation> t;
        ASSERT_TRUE(reader.read_grid_transformation(node_of(text), t)) << reader.message();
        EXPECT_EQ(reader.message(), "");
        // A cast to a reference throws std::bad_cast on another type, so a wrong kind of
        // transformation fails the test here.
        const auto& g = dynamic_cast<const transformation_grid&>(*t);
        EXPECT_EQ(g.variant(), r.variant);
        EXPECT_EQ(g.accuracy(), r.expected_accuracy);
        // 9633 comes from the grid model, while the projections keep their own 19916, so the codes
        // must not be mixed up while reading.
        EXPECT_EQ(g.get_method_authority().code(), 9633);
        ASSERT_NE(g.get_shift_grid(), nullptr);
        EXPECT_EQ(g.get_shift_grid()->x_file(), r.x_file);
        // The projection read from INVERSE_MT is held to the same values as the forward one, down
        // to the false northing of -100000.
        for (const map_projection* p : {g.source_projection(), g.target_projection()}) {
            ASSERT_NE(p, nullptr);
            // Compares the exact dynamic type; a class derived from transverse_mercator would not
            // pass.
            EXPECT_EQ(typeid(*p), typeid(transverse_mercator));
            EXPECT_DOUBLE_EQ(p->ellipsoid().semi_major_axis(), 6377563.396);
            EXPECT_NEAR(p->ellipsoid().semi_minor_axis(), 6356256.909, 1e-6);
            // The text has no SPHEROID to name the figure, so the ellipsoid takes the name of the
            // projection.
            EXPECT_EQ(p->ellipsoid().name(), "Transverse_Mercator");
            EXPECT_EQ(p->get_authority().code(), 19916);
            EXPECT_DOUBLE_EQ(p->false_origin().y, -100000);
        }
    }
}

// Each row breaks one part of the concatenation. The reader must return false, leave the pointer
// null and report the cause it met first, followed by the general failure.
TEST(WktReaderGrid, IncompleteConcatenations)
{
    struct row {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::string model = ostn_model("e.gri", "n.gri", "1");
    // Messages are appended as they arise, without a separator of their own, so the missing space
    // after "could not be created." is part of the expected text. A semi-major axis of 0 is
    // reported as an ellipsoid error before the closing sentence.
    const row rows[] = {
        {"one projection", "CONCAT_MT[" + british_grid("PARAM_MT") + "," + model + "]",
         "Construction of grid transformation failed. "},
        {"a model that cannot be read",
         "CONCAT_MT[" + british_grid("PARAM_MT") +
             R"wkt(,PARAM_MT["grid_shift",PARAMETER["x_factor","",UNIT["unity",1]]],)wkt" +
             british_grid("INVERSE_MT") + "]",
         "Grid shift was present, but could not be created.Construction of grid transformation failed. "},
        {"a flattened-out figure",
         std::string("CONCAT_MT[") +
             R"wkt(PARAM_MT["Transverse_Mercator",PARAMETER["semi_major",0],PARAMETER["x",1]],)wkt" +
             model + "," + british_grid("INVERSE_MT") + "]",
         "Invalid ellipsoid parameters. Construction of grid transformation failed. "},
        {"not a CONCAT_MT", model, "Construction of grid transformation failed. "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        wkt_reader reader;
        std::unique_ptr<transformation> t;
        EXPECT_FALSE(reader.read_grid_transformation(node_of(r.text), t));
        EXPECT_EQ(t, nullptr);
        EXPECT_EQ(reader.message(), r.message);
    }
}

// Stops inside DATUM, right after the SPHEROID and its comma, so that the tested element becomes a
// child of the datum. The tail first closes DATUM, then adds PRIMEM and UNIT and closes the rest.
const std::string kOsgb36Head =
    R"wkt([GEOGCS["OSGB 1936",DATUM["OSGB_1936",SPHEROID["Airy 1830",6377563.396,299.3249646],)wkt";
const std::string kOsgb36Tail = R"wkt(],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]]])wkt";

// A transformation written inside DATUM, without any TRANSFORM, must be registered as the link
// from that datum to WGS 84, with the class that suits its method.
TEST(WktReaderGrid, DatumChildrenLinkToWgs84)
{
    struct row {
        const char* what;
        std::string child;
        // type_index is used because type_info cannot be copied into a table. It has no default
        // constructor, so every row has to state its type.
        std::type_index type;
        // Does nothing by default, which lets the grid row check the type alone.
        std::function<void(const transformation&)> values = [](const transformation&) {};
    };
    const row rows[] = {
        {"a CONCAT_MT grid",
         "CONCAT_MT[" + british_grid("PARAM_MT") + "," + ostn_model("OSTN15_e.gri", "OSTN15_n.gri", "0.1") + "," +
             british_grid("INVERSE_MT") + "]",
         typeid(transformation_grid)},
        {"a time-dependent Helmert",
         R"wkt(PARAM_MT["time_dependent_position_vector",PARAMETER["dx",-0.08468],PARAMETER["t_0",1994],)wkt"
         R"wkt(PARAMETER["t_trans",2013.9],PARAMETER["rate_dx",0.00142]])wkt",
         typeid(transformation_matrix_epoch),
         [](const transformation& t) {
             const auto& e = dynamic_cast<const transformation_matrix_epoch&>(t);
             EXPECT_EQ(e.epoch_mode(), 1);
             EXPECT_EQ(e.reference_epoch(), 1994);
             // The rate is kept as written and not multiplied by the 19.9 years between t_0 and
             // t_trans.
             EXPECT_EQ(e.translation_rate().x, 0.00142);
             // Position vector is expected as convention 1, the coordinate frame of the next row
             // as 0; exchanging them would reverse the rotations.
             EXPECT_EQ(e.convention(), 1);
         }},
        {"61003 Molodensky-Badekas",
         R"wkt(PARAM_MT["molodensky_badekas_coordinate_frame",PARAMETER["dx",593.0297],PARAMETER["dy",26.0038],)wkt"
         R"wkt(PARAMETER["dz",478.7534],PARAMETER["ex",0.4069],PARAMETER["ey",-0.3507],PARAMETER["ez",1.8703],)wkt"
         R"wkt(PARAMETER["ppm",4.0812],PARAMETER["cx",3903453.1482],PARAMETER["cy",368135.3134],)wkt"
         R"wkt(PARAMETER["cz",5012970.3051]])wkt",
         typeid(transformation_matrix),
         [](const transformation& t) {
             const auto& m = dynamic_cast<const transformation_matrix&>(t);
             // Values stay in the units of the WKT and can be compared exactly: the rotation
             // remains 1.8703 and is not turned into radians, and the scale remains 4.0812 and not
             // 1.0000040812.
             EXPECT_EQ(m.translation().x, 593.0297);
             EXPECT_EQ(m.rotation().z, 1.8703);
             EXPECT_EQ(m.scale_difference(), 4.0812);
             EXPECT_EQ(m.evaluation_point().y, 368135.3134);
             EXPECT_EQ(m.convention(), 0);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        coordinate_manager m;
        wkt_reader reader;
        ASSERT_TRUE(reader.create_survey_crs(wkt_object(kOsgb36Head + r.child + kOsgb36Tail), m, false))
            << reader.message();
        // Looked up under the GEOGCS spelling with a space, while the DATUM is written OSGB_1936.
        const transformation_definition* d = m.find_transformation_definition("OSGB 1936", "WGS 84");
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->get_transformation(), nullptr);
        // Compared before values runs, because the lambdas cast by reference and would throw on
        // another class.
        EXPECT_EQ(std::type_index(typeid(*d->get_transformation())), r.type);
        r.values(*d->get_transformation());
    }
    // New objects, so that the message holds this failure alone.
    coordinate_manager m;
    wkt_reader reader;
    // A child that cannot be read fails the whole CRS; the datum is not accepted without its link.
    EXPECT_FALSE(reader.create_survey_crs(wkt_object(kOsgb36Head + R"wkt(PARAM_MT["ntv2"])wkt" + kOsgb36Tail), m,
                                          false));
    // The text grows from the inside out: first the transformation, then the geographic CRS, then
    // the survey CRS, with no space between the first two joins.
    EXPECT_EQ(reader.message(),
              "Transformation not of param_mt type.Could not construct Geographic CRSCreation of Geographic Survey "
              "CRS failed. ");
}

}  // namespace
}  // namespace Zav::geo2::wkt
