// TRANSFORM documents between two geographic systems read into datum
// transformation definitions: every method of the dispatch by name and by
// EPSG method code, accuracies and method authorities, NADCON and NTv2
// grids, the datum references and each failure's message. The Helmert rows
// are the GIGS 3208 user-defined transformations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <typeindex>
#include <vector>

#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/norway_offshore_operation.h"
#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_definition.h"
#include "geo2/engine/operations/transformation_geographic.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kDeg;

// The letter goes into the names of the system, the datum and the ellipsoid alike. spheroid is the
// bare text of the semi-major axis and the inverse flattening, separated by a comma.
std::string gigs_pair_geogcs(const std::string& letter, const std::string& spheroid)
{
    return R"wkt(GEOGCS["GIGS geogCRS )wkt" + letter + R"wkt(",DATUM["GIGS geodetic datum )wkt" + letter +
           R"wkt(",SPHEROID["GIGS ellipsoid )wkt" + letter + R"wkt(",)wkt" + spheroid +
           R"wkt(]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])wkt";
}

// The two systems have different semi-major axes, 6378137 and 6377563.396, so a check on the axis
// can tell source from target and a real datum from a default one.
const std::string kGigsGeogA = gigs_pair_geogcs("A", "6378137,298.257223563");
const std::string kGigsGeogB = gigs_pair_geogcs("B", "6377563.396,299.3249646");

// TRANSFORM["B to A", GEOGCS B, GEOGCS A, method].
std::string b_to_a(const std::string& method)
{
    // The order of the two GEOGCS nodes sets the direction: the first is the source, the second
    // the target. The result is a bare node, which the tests put in square brackets to make a
    // document.
    return R"wkt(TRANSFORM["B to A",)wkt" + kGigsGeogB + "," + kGigsGeogA + "," + method + "]";
}

// The value is pasted as it stands, so a text has to bring its own quotes, while a number goes in
// bare. unit is a whole UNIT node: "ex", "1.9725" and a microradian unit give
// PARAMETER["ex",1.9725,UNIT["microradian",1e-6]]. Without a unit the comma before it is left out
// too.
std::string param(const std::string& name, const std::string& value, const std::string& unit = "")
{
    return R"wkt(PARAMETER[")wkt" + name + R"wkt(",)wkt" + value + (unit.empty() ? "" : "," + unit) + "]";
}

using test::read_result;

// The reader lives for this one call, while the definitions stay in the caller's manager for the
// checks that follow. Nothing is built, so a test that needs prepared grids or conversions has to
// ask for that itself.
read_result read_transformation(const std::string& text, coordinate_manager& m)
{
    wkt_reader reader;
    const bool ok = reader.create_survey_crs(wkt_object(text), m, false);
    return {ok, reader.message()};
}

// The lookup goes by the GEOGCS names, not by the names of the DATUM nodes. It gives null when the
// reading added no such definition, and callers keep m alive while they use the result.
const transformation* b_to_a_transformation(coordinate_manager& m)
{
    const transformation_definition* d = m.find_transformation_definition("GIGS geogCRS B", "GIGS geogCRS A");
    return d == nullptr ? nullptr : d->get_transformation();
}

template <typename T>
const T& as(const transformation& t)
{
    // A cast to a reference throws std::bad_cast when the transformation is of another type, so a
    // wrong type ends the test with an error instead of giving a null to follow.
    return dynamic_cast<const T&>(t);
}

// The seven values carry no UNIT, and the list has no comma at either end, so each use adds the
// separators it needs. Several rows share it, which leaves the method name or code as the one
// thing that decides how the values are taken.
const std::string kGigs61314 =
    param("dx", "446.448") + "," + param("dy", "-125.157") + "," + param("dz", "542.06") + "," +
    param("ex", "0.15") + "," + param("ey", "0.247") + "," + param("ez", "0.842") + "," + param("ppm", "-20.489");

// One row of the dispatch table: method is the text of the PARAM_MT node, type the exact class
// expected for it, and check looks at the values inside.
struct method_case {
    const char* what;
    std::string method;
    // std::type_info cannot be copied, so the row holds a std::type_index, which can be stored in
    // a vector and compared.
    std::type_index type;
    // A row may leave the check out. The default does nothing, whereas calling an empty
    // std::function would throw.
    std::function<void(const transformation&)> check = [](const transformation&) {};
};

std::vector<method_case> method_cases()
{
    const std::string microradian = R"wkt(UNIT["microradian",1e-6])wkt";
    const std::type_index matrix = typeid(transformation_matrix), geographic = typeid(transformation_geographic),
                          norway = typeid(norway_offshore_transformation), grid = typeid(transformation_grid);
    // The inner function captures v by value because it is stored in a row and outlives this one.
    // In the Norway rows the variant is the option: 3 as given, 2 when there is no option, and 0
    // when the option is the text "x".
    const auto variant_is = [](int v) { return [v](const transformation& t) { EXPECT_EQ(t.variant(), v); }; };
    const auto convention_is = [](int c) {
        // The convention is 1 for the position vector and 0 for the coordinate frame. Mixing them
        // up would reverse the sense of the rotations while the stored numbers stay the same, so
        // the rows check the flag itself.
        return [c](const transformation& t) { EXPECT_EQ(as<transformation_matrix>(t).convention(), c); };
    };
    const std::string molodensky = param("dx", "-84") + "," + param("dy", "-97") + "," + param("dz", "-117");
    return {
        {"61196 geocentric translations",
         R"wkt(PARAM_MT["geocentric_translation",)wkt" + param("dx", "371") + "," + param("dy", "-112") + "," +
             param("dz", "434") + "]",
         matrix,
         [](const transformation& t) {
             const auto& m = as<transformation_matrix>(t);
             EXPECT_EQ(m.translation().x, 371);
             EXPECT_EQ(m.translation().y, -112);
             EXPECT_EQ(m.translation().z, 434);
             // The text has no AUTHORITY, so the code 1031 follows from the kind of transformation
             // that was made.
             EXPECT_EQ(m.epsg_code(), 1031);
         }},
        {"61314 position vector, any case", R"wkt(PARAM_MT["Position_Vector",)wkt" + kGigs61314 + "]", matrix,
         [](const transformation& t) {
             const auto& m = as<transformation_matrix>(t);
             EXPECT_EQ(m.convention(), 1);
             // A rotation without a UNIT is held with the number as written, 0.842, and not
             // converted to radians.
             EXPECT_EQ(m.rotation().z, 0.842);
             EXPECT_EQ(m.scale_difference(), -20.489);
             EXPECT_EQ(m.epsg_code(), 1033);
         }},
        {"15934 coordinate frame in microradians",
         R"wkt(PARAM_MT["coordinate_frame",)wkt" + param("dx", "565.2369") + "," + param("dy", "50.0087") + "," +
             param("dz", "465.658") + "," + param("ex", "1.9725", microradian) + "," +
             param("ey", "-1.7004", microradian) + "," + param("ez", "9.0677", microradian) + "," +
             param("ppm", "4.0812") + "]",
         matrix,
         [](const transformation& t) {
             const auto& m = as<transformation_matrix>(t);
             EXPECT_EQ(m.convention(), 0);
             EXPECT_EQ(m.rotation().x, 1.9725);  // kept in microradians
             // The unit is held beside the values, so the number and its factor have to be used
             // together: 1.9725 * 1e-6 radians about x.
             EXPECT_DOUBLE_EQ(m.angle_unit().factor(), 1e-6);
             EXPECT_EQ(m.epsg_code(), 1032);
         }},
        {"61003 Molodensky-Badekas",
         R"wkt(PARAM_MT["molodensky_badekas_coordinate_frame",)wkt" + param("dx", "593.0297") + "," +
             param("dy", "26.0038") + "," + param("dz", "478.7534") + "," + param("ex", "0.4069") + "," +
             param("ey", "-0.3507") + "," + param("ez", "1.8703") + "," + param("ppm", "4.0812") + "," +
             param("cx", "3903453.1482") + "," + param("cy", "368135.3134") + "," + param("cz", "5012970.3051") +
             "]",
         matrix,
         [](const transformation& t) {
             const auto& m = as<transformation_matrix>(t);
             EXPECT_EQ(m.convention(), 0);
             // cx, cy and cz give the evaluation point. The two rows that follow have none of the
             // three and are accepted all the same.
             EXPECT_EQ(m.evaluation_point().x, 3903453.1482);
             EXPECT_EQ(m.evaluation_point().z, 5012970.3051);
             EXPECT_EQ(m.epsg_code(), 1034);
         }},
        {"Molodensky-Badekas by a pv name", R"wkt(PARAM_MT["molodensky_badekas_pv",)wkt" + kGigs61314 + "]", matrix,
         convention_is(1)},
        {"Molodensky-Badekas by code 1061", R"wkt(PARAM_MT["mb",AUTHORITY["EPSG","1061"],)wkt" + kGigs61314 + "]",
         matrix, convention_is(1)},
        {"helmert is the coordinate frame", R"wkt(PARAM_MT["helmert",)wkt" + kGigs61314 + "]", matrix,
         convention_is(0)},
        {"unknown name with code 9607", R"wkt(PARAM_MT["seven",AUTHORITY["EPSG","9607"],)wkt" + kGigs61314 + "]",
         matrix, convention_is(0)},
        {"unknown name with epsg 1033",
         R"wkt(PARAM_MT["seven parameters",)wkt" + kGigs61314 + R"wkt(,AUTHORITY["epsg","1033"]])wkt", matrix,
         [](const transformation& t) {
             // The method name is unknown here, so the authority code picks the convention. The
             // AUTHORITY node stands after the parameters, while in the code 9607 row it stands
             // before them; both places work.
             EXPECT_EQ(as<transformation_matrix>(t).convention(), 1);
             // The authority name is matched in any case but kept as written.
             EXPECT_EQ(t.get_method_authority().name(), "epsg");
             EXPECT_EQ(t.get_method_authority().code(), 1033);
         }},
        {"accuracy",
         R"wkt(PARAM_MT["position_vector",)wkt" + kGigs61314 + "," + param("transformation_accuracy", "1.5") + "]",
         matrix, [](const transformation& t) { EXPECT_EQ(t.accuracy(), 1.5); }},
        {"null without parameters", R"wkt(PARAM_MT["null"])wkt", typeid(null_transformation),
         [](const transformation& t) { EXPECT_EQ(t.transformation_type(), 0); }},
        {"standard Molodensky", R"wkt(PARAM_MT["standard_molodensky",)wkt" + molodensky + "]", geographic,
         variant_is(1)},
        {"iterative", R"wkt(PARAM_MT["iterative",)wkt" + molodensky + "]", geographic, variant_is(3)},
        {"iterative Molodensky", R"wkt(PARAM_MT["iterative_molodensky",)wkt" + molodensky + "]", geographic,
         variant_is(3)},
        {"abridged Molodensky", R"wkt(PARAM_MT["abridged_molodensky",)wkt" + molodensky + "]", geographic,
         [](const transformation& t) {
             // The variants of this class are 0 for geographic offsets, 1 for standard, 2 for
             // abridged and 3 for iterative Molodensky.
             EXPECT_EQ(t.variant(), 2);
             EXPECT_EQ(t.offsets().x, -84);
             // The ellipsoids are not parameters of the method. They come from the two GEOGCS
             // nodes of the TRANSFORM, B as source and A as target.
             EXPECT_DOUBLE_EQ(t.source_ellipsoid().semi_major_axis(), 6377563.396);
             EXPECT_DOUBLE_EQ(t.target_ellipsoid().semi_major_axis(), 6378137);
         }},
        {"any name with code 9604", R"wkt(PARAM_MT["mol",AUTHORITY["EPSG","9604"],)wkt" + molodensky + "]",
         geographic, variant_is(2)},
        {"geographic offsets in degrees",
         R"wkt(PARAM_MT["geographic_offset_3d",)wkt" + param("ex", "0.5") + "," + param("ey", "-0.25") + "," +
             param("dz", "12") + "]",
         geographic,
         [](const transformation& t) {
             EXPECT_EQ(t.variant(), 0);
             // ex and ey become the x and y offsets and are taken as degrees when no UNIT is
             // given, so 0.5 is stored as 0.5 * kDeg. dz goes into z unchanged.
             EXPECT_DOUBLE_EQ(t.offsets().x, 0.5 * kDeg);
             EXPECT_DOUBLE_EQ(t.offsets().y, -0.25 * kDeg);
             EXPECT_DOUBLE_EQ(t.offsets().z, 12);
         }},
        {"geographic offsets by code 9619",
         R"wkt(PARAM_MT["offsets",AUTHORITY["EPSG","9619"],)wkt" + param("ex", "1") + "," + param("ey", "2") + "]",
         geographic, [](const transformation& t) { EXPECT_DOUBLE_EQ(t.offsets().y, 2 * kDeg); }},
        {"Norway offshore option 3",
         R"wkt(PARAM_MT["norway_offshore_interpolation",)wkt" + param("option", "3") + "]", norway, variant_is(3)},
        {"Norway offshore without option",
         R"wkt(PARAM_MT["norway_offshore_interpolation",)wkt" + param("other", "3") + "]", norway, variant_is(2)},
        {"Norway offshore option x",
         R"wkt(PARAM_MT["norway_offshore_interpolation",)wkt" + param("option", R"("x")") + "]", norway,
         variant_is(0)},
        {"61004 NADCON",
         R"wkt(PARAM_MT["NADCON",)wkt" + param("latitude_difference_file", R"("n_slope.las")") + "," +
             param("longitude_difference_file", R"("n_slope.los")") + "]",
         grid,
         [](const transformation& t) {
             EXPECT_EQ(t.variant(), 1);
             const shift_grid* g = as<transformation_grid>(t).get_shift_grid();
             ASSERT_NE(g, nullptr);
             // The latitude differences go to y_file and the longitude differences to x_file, so
             // swapping the two parameters would swap the axes of the shift.
             EXPECT_EQ(g->y_file(), "n_slope.las");
             EXPECT_EQ(g->x_file(), "n_slope.los");
         }},
        {"NADCON HPGN in both names",
         R"wkt(PARAM_MT["nadcon",)wkt" + param("latitude_difference_file", R"("sub/ALHPGN.las")") + "," +
             param("longitude_difference_file", R"("alhpgn.los")") + "," + param("transformation_accuracy", "0.05") +
             "]",
         grid,
         [](const transformation& t) {
             // Variant 2 needs HPGN in both file names, in any case and also behind a folder, as
             // in sub/ALHPGN.las with alhpgn.los. The next row has it in one name and stays at
             // variant 1.
             EXPECT_EQ(t.variant(), 2);
             EXPECT_EQ(t.accuracy(), 0.05);
         }},
        {"NADCON HPGN in one name by code 9613",
         R"wkt(PARAM_MT["grid",AUTHORITY["EPSG","9613"],)wkt" + param("latitude_difference_file", R"("hpgn.las")") +
             "," + param("longitude_difference_file", R"("other.los")") + "]",
         grid, variant_is(1)},
        {"61692 NTv2",
         R"wkt(PARAM_MT["NTv2",)wkt" + param("latitude_and_longitude_difference_file", R"("QUE27-98.gsb")") + "]",
         grid,
         [](const transformation& t) {
             EXPECT_EQ(t.variant(), 3);
             // NTv2 has a single file for both axes, and it is held as x_file.
             EXPECT_EQ(as<transformation_grid>(t).get_shift_grid()->x_file(), "QUE27-98.gsb");
         }},
    };
}

TEST(WktReaderTransformation, MethodsByNameAndCode)
{
    for (const method_case& c : method_cases()) {
        SCOPED_TRACE(c.what);
        // A fresh manager for each row, because all rows use the same two names and a definition
        // left by an earlier row would satisfy the lookup.
        coordinate_manager m;
        const read_result r = read_transformation("[" + b_to_a(c.method) + "]", m);
        ASSERT_TRUE(r.ok) << r.message;
        const transformation* t = b_to_a_transformation(m);
        // Has to come before the next line: typeid of a dereferenced null pointer throws.
        ASSERT_NE(t, nullptr);
        // This compares the exact class of the object, so a class derived from the expected one
        // would not pass. It also comes before the check, which casts to that class.
        EXPECT_EQ(std::type_index(typeid(*t)), c.type);
        c.check(*t);
    }
}

TEST(WktReaderTransformation, FailingMethodsAddNoDefinition)
{
    struct row {
        const char* what;
        std::string method;
        std::string message;
    };
    // Several rows are near twins of accepted ones. An unknown name with code 9603 is refused
    // although 9607 and 1033 work that way, and "null" is accepted without parameters but refused
    // with one.
    const row rows[] = {
        {"geocentric translations by code alone", R"wkt(PARAM_MT["three",AUTHORITY["EPSG","9603"],)wkt" +
                                                        param("dx", "1") + "]",
         "Transformation not supported."},
        {"null with a parameter", R"wkt(PARAM_MT["null",)wkt" + param("dx", "1") + "]",
         "Transformation not supported."},
        {"no parameter", R"wkt(PARAM_MT["position_vector",AUTHORITY["EPSG","1033"]])wkt",
         "Transformation not of param_mt type."},
        {"no method name", "PARAM_MT[]", "Transformation not of param_mt type."},
        {"time specific", R"wkt(PARAM_MT["time_specific_position_vector",)wkt" + kGigs61314 + "]",
         "Time specific transformations not yet implemented. "},
        {"time specific by code", R"wkt(PARAM_MT["x",AUTHORITY["EPSG","1066"],)wkt" + kGigs61314 + "]",
         "Time specific transformations not yet implemented. "},
        {"NADCON with one file empty",
         R"wkt(PARAM_MT["nadcon",)wkt" + param("latitude_difference_file", R"("a.las")") + "," +
             param("longitude_difference_file", R"("")", R"wkt(UNIT["metre",1])wkt") + "]",
         "Empty or no files specified in NADCON shift. "},
        {"a polynomial name in other capitals",
         R"wkt(PARAM_MT["Polynomial_Transformation",)wkt" + param("dim", "2") + "," + param("a0", "1") + "]",
         "Failed to create poly transformation. "},
        {"NTv2 without its file", R"wkt(PARAM_MT["ntv2",)wkt" + param("transformation_accuracy", "1") + "]",
         "Empty or no file specified in NTv2 shift. "},
        {"a CONCAT_MT without projections",
         R"wkt(CONCAT_MT[PARAM_MT["grid_shift",)wkt" + param("easting_difference_file", R"("e.gri")") + "]]",
         "Construction of grid transformation failed. "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        coordinate_manager m;
        const read_result result = read_transformation("[" + b_to_a(r.method) + "]", m);
        EXPECT_FALSE(result.ok);
        // The message is compared whole: a failing TRANSFORM reports its own sentence, with no
        // closing sentence added by the loop.
        EXPECT_EQ(result.message, r.message);
        EXPECT_EQ(m.definition_count(), 0u);
    }
}

TEST(WktReaderTransformation, GridFileNamesMustBePlainAndRelative)
{
    struct row {
        std::string file;
        bool accepted;
    };
    // The refused names start with a slash, a backslash or a drive letter, or have ".." as one of
    // their steps, at the front or further in. A plain subfolder is accepted.
    const row rows[] = {{"/a.gsb", false},        {"\\a.gsb", false}, {"C:a.gsb", false},
                        {"..\\a.gsb", false},     {"sub/../../a.las", false}, {"sub/a.gsb", true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        // Each name is tried through both grid methods, which gives twelve readings. In the NADCON
        // text the second file is an ordinary name, so a refusal can be traced to the first.
        for (const std::string& method :
             {R"wkt(PARAM_MT["ntv2",)wkt" + param("latitude_and_longitude_difference_file", "\"" + r.file + "\"") + "]",
              R"wkt(PARAM_MT["nadcon",)wkt" + param("latitude_difference_file", "\"" + r.file + "\"") + "," +
                  param("longitude_difference_file", R"("b.los")") + "]"}) {
            coordinate_manager m;
            const read_result result = read_transformation("[" + b_to_a(method) + "]", m);
            EXPECT_EQ(result.ok, r.accepted) << result.message;
            if (r.accepted) {
                const auto& grid = as<transformation_grid>(*b_to_a_transformation(m));
                const shift_grid* g = grid.get_shift_grid();
                // NTv2 keeps the name in x_file and NADCON keeps its latitude file in y_file, so
                // either place will do.
                EXPECT_TRUE(g->x_file() == r.file || g->y_file() == r.file);  // kept as written
            } else {
                // The message quotes the refused name exactly as it was written in the document.
                EXPECT_EQ(result.message, "Geoid model file name not accepted: '" + r.file + "'. ");
            }
        }
    }
}

TEST(WktReaderTransformation, MissingGridFileIsReportedWhenUsed)
{
    coordinate_manager m;
    const read_result r = read_transformation(
        "[" + b_to_a(R"wkt(PARAM_MT["ntv2",)wkt" +
                     param("latitude_and_longitude_difference_file", R"("sub/never-there.gsb")") + "]") +
            "]",
        m);
    // A grid file that does not exist is no reading error. The name is taken over, and its absence
    // shows in the manager's list of used files.
    ASSERT_TRUE(r.ok) << r.message;
    m.prepare();
    // A lower limit, because the test does not depend on how often the same file is counted.
    EXPECT_GE(m.used_files().count_missing(), 1);
}

TEST(WktReaderTransformation, DatumReferences)
{
    const std::string pv = R"wkt(PARAM_MT["position_vector",)wkt" + kGigs61314 + "]";
    {
        SCOPED_TRACE("references by name only");
        coordinate_manager m;
        // Each GEOGCS holds a name and nothing else, and still the definition can be made, because
        // a datum is supplied for each name the manager does not hold.
        const read_result r =
            read_transformation(R"wkt([TRANSFORM["B to A",GEOGCS["GIGS geogCRS B"],GEOGCS["GIGS geogCRS A"],)wkt" + pv + "]]", m);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_NE(m.find_geodetic_datum("GIGS geogCRS B"), nullptr);
        ASSERT_NE(m.find_geodetic_datum("GIGS geogCRS A"), nullptr);
        // Default datums under the names given.
        EXPECT_DOUBLE_EQ(m.find_geodetic_datum("GIGS geogCRS B")->get_ellipsoid().semi_major_axis(), 6378137);
        ASSERT_NE(b_to_a_transformation(m), nullptr);
        EXPECT_EQ(m.find_transformation_definition("GIGS geogCRS B", "GIGS geogCRS A")->name(), "B to A");
    }
    {
        SCOPED_TRACE("datums already held are not added again");
        coordinate_manager m;
        // The TRANSFORM refers to B in small letters while the manager already holds it from the
        // node before, so the match ignores case. Its empty name is allowed.
        const read_result r = read_transformation("[" + kGigsGeogB + R"wkt(,TRANSFORM["",GEOGCS["gigs geogcrs b"],)wkt" + kGigsGeogA + "," +
                                       pv + "]]",
                                   m);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(m.datum_count(), 2u);
        // The axis is still that of the full B. A stub made from the bare reference would have had
        // the default 6378137.
        EXPECT_DOUBLE_EQ(m.find_geodetic_datum("GIGS geogCRS B")->get_ellipsoid().semi_major_axis(), 6377563.396);
        const transformation_definition* d = m.transformation_definition(0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name(), "");  // an unnamed TRANSFORM
    }
    {
        SCOPED_TRACE("a GEOGCS that cannot be read leaves the source to the next");
        coordinate_manager m;
        // X has an ellipsoid with one number and fails. The next two systems then move up, B to
        // source and A to target, so the lookup from B to A succeeds.
        const read_result r = read_transformation(R"wkt([TRANSFORM["B to A",GEOGCS["X",DATUM["D",SPHEROID["S",1]]],)wkt" + kGigsGeogB +
                                       "," + kGigsGeogA + "," + pv + "]]",
                                   m);
        EXPECT_TRUE(r.ok) << r.message;
        // The failed GEOGCS leaves its sentence in the message although the result is true.
        EXPECT_EQ(r.message, "Not enough parameters in ellipsoid. ");
        EXPECT_NE(b_to_a_transformation(m), nullptr);
    }
    {
        SCOPED_TRACE("one GEOGCS");
        coordinate_manager m;
        // The single system is taken as the source, which leaves the definition without a target.
        const read_result r = read_transformation(R"wkt([TRANSFORM["B to A",)wkt" + kGigsGeogB + "," + pv + "]]", m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Transformation definition does not have both from and to datum (geog_cs). ");
        EXPECT_EQ(m.definition_count(), 0u);
    }
    {
        SCOPED_TRACE("not a TRANSFORM");
        wkt_reader reader;
        transformation_definition d;
        // The object handed over is the whole document around the TRANSFORM node, not the node
        // itself. The refusal comes without any need for a manager, so none is given.
        EXPECT_FALSE(reader.read_transformation_definition(wkt_object("TRANSFORM[\"x\"]"), d, nullptr));
        EXPECT_EQ(reader.message(), "Not of type transform.");
    }
}

TEST(WktReaderTransformation, ProjectedCoordinatesBetweenDatums)
{
    // A survey set on datum B with its projection and the transformation to
    // A: a position on A reaches B's grid through B's geographic system.
    const std::string text =
        R"wkt([PROJCS["B / British National Grid",)wkt" + kGigsGeogB +
        R"wkt(,PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",49],)wkt"
        R"wkt(PARAMETER["central_meridian",-2],PARAMETER["scale_factor",0.9996012717],)wkt"
        R"wkt(PARAMETER["false_easting",400000],PARAMETER["false_northing",-100000],UNIT["metre",1]],)wkt" +
        b_to_a(R"wkt(PARAM_MT["position_vector",)wkt" + kGigs61314 + "]") + "]";
    coordinate_manager m;
    wkt_reader reader;
    // The build flag is set because the conversions below need finished transformations, not just
    // prepared ones.
    ASSERT_TRUE(reader.create_survey_crs(wkt_object(text), m, true)) << reader.message();
    // Four requests over the same data: the direct way from A to the grid, the same way in two
    // steps by B, and the way back.
    conversion_request a_to_grid, a_to_b, b_to_grid, grid_to_a;
    // Both ends are named by their geographic system. The kind, 0x1014 here, picks the grid of B,
    // and 0x0212 stands for the geographic positions on either side.
    ASSERT_TRUE(m.make_request_by_names(a_to_grid, "GIGS geogCRS A", coordinate_kind{0x0212}, "GIGS geogCRS B",
                                        coordinate_kind{0x1014}));
    ASSERT_TRUE(m.make_request_by_names(a_to_b, "GIGS geogCRS A", coordinate_kind{0x0212}, "GIGS geogCRS B",
                                        coordinate_kind{0x0212}));
    ASSERT_TRUE(m.make_request_by_names(b_to_grid, "GIGS geogCRS B", coordinate_kind{0x0212}, "GIGS geogCRS B",
                                        coordinate_kind{0x1014}));
    ASSERT_TRUE(m.make_request_by_names(grid_to_a, "GIGS geogCRS B", coordinate_kind{0x1014}, "GIGS geogCRS A",
                                        coordinate_kind{0x0212}));
    const vertex on_a{-1.5, 52.5, 0};
    vertex grid{}, on_b{}, grid_by_steps{}, back{};
    // convert returns zero on failure. The target comes first in the argument list and the source
    // second.
    ASSERT_NE(m.convert(grid, on_a, a_to_grid), 0);
    ASSERT_NE(m.convert(on_b, on_a, a_to_b), 0);
    // Starts from the result of the line before, so the order of these two calls matters.
    ASSERT_NE(m.convert(grid_by_steps, on_b, b_to_grid), 0);
    // The direct way and the two steps have to agree within 1e-6, which shows that the direct
    // request applies the datum shift before the projection.
    EXPECT_NEAR(grid.x, grid_by_steps.x, 1e-6);
    EXPECT_NEAR(grid.y, grid_by_steps.y, 1e-6);
    // The datum shift is a hundred metres or so, not nothing.
    EXPECT_GT(std::hypot(on_b.x - on_a.x, on_b.y - on_a.y), 1e-4);
    ASSERT_NE(m.convert(back, grid, grid_to_a), 0);
    // 1e-9 degrees is about a tenth of a millimetre on the ground, so the inverse projection and
    // the inverse shift have to undo the forward ones almost exactly.
    EXPECT_NEAR(back.x, on_a.x, 1e-9);
    EXPECT_NEAR(back.y, on_a.y, 1e-9);
}

TEST(WktReaderTransformation, VerticalAndEngineeringTransformsAreNotDefinitions)
{
    // Both go to their own readers (which refuse these incomplete ones with
    // their own messages); neither becomes a datum transformation definition.
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {R"wkt([TRANSFORM["v",VERT_CS["h",VERT_DATUM["d",2005]],PARAM_MT["Vertical_Offset"]]])wkt",
         "No geographic CRS found - Vertical to vertical transformations are not currently supported. "},
        {R"wkt([TRANSFORM["e",PARAM_MT["engineering",PARAMETER["x_local",1]],GEOGCS["x"]]])wkt",
         "Not enough parameters in engineering grid. "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        coordinate_manager m;
        const read_result r = read_transformation(row.text, m);
        EXPECT_FALSE(r.ok);
        // The wording tells the two routes apart: the first row ends in the vertical reader and
        // the second in the engineering one, although the second also has a GEOGCS.
        EXPECT_EQ(r.message, row.message);
        EXPECT_EQ(m.definition_count(), 0u);
    }
}

}  // namespace
}  // namespace Zav::geo2::wkt
