// The WKT writer's datum transformations as literal texts: TOWGS84 signs and
// units, the Helmert method table and the choice from the values (with the
// Molodensky-Badekas codes by convention), the time-dependent side effect,
// geographic offsets, Norway, NADCON, NTv2, grid shifts, TRANSFORM, and two
// writers in two threads.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <thread>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/models/model_keys.h"
#include "geo2/engine/models/shift_grid.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/operations/norway_offshore_operation.h"
#include "geo2/engine/operations/transformation_definition.h"
#include "geo2/engine/operations/transformation_geographic.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "geo2/engine/operations/transformation_polynomial.h"
#include "tests/geo2/support/gigs_objects.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::label_name;

// Builds Helmert, time-dependent, polynomial, geographic and grid transformations and checks the
// WKT that the writer makes of them. Most go through transformation_to_string, whose second
// argument asks for the short TOWGS84 form; an operation that does not fit that form comes out as
// PARAM_MT even then. Short results are compared whole, longer ones by their beginning or by
// fragments, and an empty string means that the writer refused. Writing a time-dependent operation
// can also change the writer's own metadata, so the order of calls on one writer matters there.
const std::string kMetre = R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]])";

// Convention 1 means position vector and 0 means coordinate frame. The units are fixed to metre,
// arc-second and parts per million, which are those of TOWGS84, so values from this helper reach
// that form without conversion.
transformation_matrix seven(const vertex& t, const vertex& r, double ds, int convention)
{
    return transformation_matrix(t, r, ds, unit_of_measure::metre(), unit_of_measure::arcsecond(),
                                 unit_of_measure::part_per_million(), convention, 0);
}

// The third triple is the evaluation point, the part that sets this method apart from the
// seven-parameter one. The writer gives it as cx, cy and cz.
transformation_matrix badekas(int convention)
{
    return transformation_matrix({593.0297, 26.0038, 478.7534}, {0.4069, -0.3507, 1.8703},
                                 {3903453.1482, 368135.3134, 5012970.3051}, 4.0812, unit_of_measure::metre(),
                                 unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), convention, 0);
}

// Reduces a PARAM_MT to its first quoted word and its closing AUTHORITY, for example
// position_vector AUTHORITY["EPSG","9606"]]. The closing bracket of the outer node stays in the
// result, so the expected texts in the table end with two brackets. Text without a quote or an
// AUTHORITY comes back whole, which lets a failed comparison show what was written.
std::string method_and_authority(const std::string& text)
{
    const auto open = text.find('"');
    const auto close = text.find('"', open + 1);
    // The search runs from the end because UNIT nodes inside the parameters carry an AUTHORITY of
    // their own; the method's is the last one.
    const auto authority = text.rfind("AUTHORITY");
    if (open == std::string::npos || authority == std::string::npos)
        return text;
    return text.substr(open + 1, close - open - 1) + " " + text.substr(authority);
}

// ---- TOWGS84 ------------------------------------------------------------------------------

TEST(WktWriterTowgs84, CoordinateFrameRotationsTurnToPositionVector)
{
    wkt_writer writer(0);
    const transformation_matrix cf = seven({1, 2, 3}, {1, 0, 0}, 0, 0);
    // TOWGS84 has no place to name a convention and is read as position vector, so the coordinate
    // frame rotation 1 must change its sign to -1. Translations and scale keep theirs.
    EXPECT_EQ(writer.transformation_to_string(&cf, true), "TOWGS84[1,2,3,-1,0,0,0]");
    const std::string param = writer.transformation_to_string(&cf, false);
    // Calling rfind with position 0 can match at the start of the text and nowhere else, so a
    // result of 0 means that the text begins with this prefix.
    EXPECT_EQ(param.rfind(R"(PARAM_MT["coordinate_frame",)", 0), 0u) << param;
    // PARAM_MT keeps the rotation as +1, since the method name and code 9607 already state the
    // coordinate frame convention.
    EXPECT_NE(param.find(R"(PARAMETER["ex",1,UNIT["arcsecond")"), std::string::npos) << param;
    EXPECT_NE(param.find(R"(AUTHORITY["EPSG","9607"]])"), std::string::npos) << param;
}

TEST(WktWriterTowgs84, IdentityTinyScaleAndUnitConversion)
{
    wkt_writer writer(0);
    const transformation_matrix identity;
    EXPECT_EQ(writer.transformation_to_string(&identity, true), "TOWGS84[0,0,0,0,0,0,0]");
    // A scale this close to zero has to come out as 0 and not in scientific notation.
    const transformation_matrix tiny = seven({0, 0, 0}, {0, 0, 0}, 1e-22, 1);
    EXPECT_EQ(writer.transformation_to_string(&tiny, true), "TOWGS84[0,0,0,0,0,0,0]");
    // Microradians and parts per billion become arc-seconds and ppm.
    const transformation_matrix micro({0, 0, 0}, {1, 0, 0}, 1000, unit_of_measure::millimeter(),
                                      unit_of_measure::microradian(), unit_of_measure::part_per_billion(), 1, 0);
    // One microradian is 0.000001 × 206264.806247 = 0.206264806247 arc-seconds, and 1000 parts per
    // billion are 1 ppm. Convention 1 is already position vector, so the sign stays.
    EXPECT_EQ(writer.transformation_to_string(&micro, true), "TOWGS84[0,0,0,0.206264806247,0,0,1]");
}

TEST(WktWriterTowgs84, GigsCoordinateFrame15929)
{
    // The helper gives a null result when its data files cannot be found; the test is then skipped
    // instead of failing or following the null pointer.
    auto gigs = test::gigs_helmert(15929);
    if (!gigs)
        GTEST_SKIP() << "GIGS 3200 files not found";
    EXPECT_EQ(wkt_writer(0).transformation_to_string(gigs->definition.get(), true),
              "TOWGS84[-106.8686,52.2978,-103.7239,0.3366,-0.457,1.8422,-1.2747]");
}

// ---- Helmert PARAM_MT ----------------------------------------------------------------------

TEST(WktWriterHelmert, GigsGeocentricTranslations61196)
{
    auto gigs = test::gigs_helmert(61196);
    if (!gigs)
        GTEST_SKIP() << "GIGS 3200 files not found";
    // Comparing the whole text also proves that no rotation or scale parameter stands between dz
    // and the AUTHORITY.
    EXPECT_EQ(wkt_writer(0).transformation_to_string(gigs->definition.get(), false),
              R"(PARAM_MT["geocentric_translation",PARAMETER["dx",371,)" + kMetre + R"(],PARAMETER["dy",-112,)" +
                  kMetre + R"(],PARAMETER["dz",434,)" + kMetre + R"(],AUTHORITY["EPSG","9603"]])");
}

// One row of the method table. A stored_code of -1 leaves the choice to the convention and the
// values, while evaluation_point selects the Badekas helper in place of the seven-parameter one.
struct helmert_method_case {
    const char* label;
    int stored_code;  // -1: none stored
    int convention;
    bool evaluation_point;
    const char* expected;  // method name and AUTHORITY, "" for nothing
};

class WktWriterHelmertMethod : public ::testing::TestWithParam<helmert_method_case> {};

TEST_P(WktWriterHelmertMethod, NameAndCode)
{
    const helmert_method_case& c = GetParam();
    // The rotations and the scale are nonzero on purpose: with zeros, a matrix without a stored
    // code would be written as a geocentric translation.
    transformation_matrix t = c.evaluation_point ? badekas(c.convention) : seven({1, 2, 3}, {1, 2, 3}, 1, c.convention);
    if (c.stored_code >= 0)
        t.set_method_authority(authority("EPSG", c.stored_code));
    const std::string text = wkt_writer(0).transformation_to_string(&t, false);
    EXPECT_EQ(text.empty() ? std::string() : method_and_authority(text), c.expected) << c.label << ": " << text;
}

// The first four rows let the writer choose, and the convention then decides the code: 9636 or
// 1063 for Badekas, 9607 or 9606 otherwise. In the later rows the stored code names the method, so
// 1031 gives geocentric_translation in spite of nonzero rotations. A stored code that the table
// lacks, 9999, gives no text and no fallback to the values.
INSTANTIATE_TEST_SUITE_P(
    Cases, WktWriterHelmertMethod,
    ::testing::Values(
        helmert_method_case{"position vector by value", -1, 1, false, R"(position_vector AUTHORITY["EPSG","9606"]])"},
        helmert_method_case{"coordinate frame by value", -1, 0, false, R"(coordinate_frame AUTHORITY["EPSG","9607"]])"},
        helmert_method_case{"badekas coordinate frame", -1, 0, true, R"(molodensky_badekas AUTHORITY["EPSG","9636"]])"},
        helmert_method_case{"badekas position vector", -1, 1, true, R"(molodensky_badekas AUTHORITY["EPSG","1063"]])"},
        helmert_method_case{"stored geocentric", 1031, 1, false, R"(geocentric_translation AUTHORITY["EPSG","1031"]])"},
        helmert_method_case{"stored frame", 1032, 0, false, R"(coordinate_frame AUTHORITY["EPSG","1032"]])"},
        helmert_method_case{"stored vector", 9606, 1, false, R"(position_vector AUTHORITY["EPSG","9606"]])"},
        helmert_method_case{"stored badekas", 1061, 1, true, R"(molodensky_badekas AUTHORITY["EPSG","1061"]])"},
        helmert_method_case{"stored outside the table", 9999, 1, false, ""}), label_name());

TEST(WktWriterHelmert, StoredGeocentricWritesTranslationsOnlyAndMatrixForms)
{
    // The final argument 1 selects the matrix form that appears as helmert_ra in the output; the
    // helpers above pass 0.
    transformation_matrix t({1, 2, 3}, {1, 2, 3}, 1, unit_of_measure::metre(), unit_of_measure::arcsecond(),
                            unit_of_measure::part_per_million(), 1, 1);
    t.set_method_authority(authority("EPSG", 9603));
    const std::string text = wkt_writer(0).transformation_to_string(&t, false);
    // The rotations are 1, 2 and 3, yet the stored code 9603 stands for translations alone, so
    // they are left out.
    EXPECT_EQ(text.find("\"ex\""), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["matrix","helmert_ra"])"), std::string::npos) << text;
}

TEST(WktWriterHelmert, BadekasWritesTheEvaluationPointFirstEvenInTowgs84Mode)
{
    const transformation_matrix t = badekas(0);
    wkt_writer writer(0);
    // The flag asks for TOWGS84, but its seven numbers have no room for an evaluation point, so
    // the writer gives PARAM_MT instead.
    const std::string text = writer.transformation_to_string(&t, true);
    EXPECT_EQ(text.rfind(R"(PARAM_MT["molodensky_badekas",PARAMETER["cx",3903453.1482,)", 0), 0u) << text;
    // The rotation keeps its stored sign although convention 0 is coordinate frame, because the
    // turn to position vector belongs to the TOWGS84 form that was not used.
    EXPECT_NE(text.find(R"(PARAMETER["ex",0.4069,)"), std::string::npos) << "rotations as stored: " << text;
}

TEST(WktWriterHelmert, AccuracyIsWrittenWhenSet)
{
    transformation_matrix t = seven({1, 2, 3}, {0, 0, 0}, 0, 1);
    // Zero counts as an accuracy that has been set. The fragment below runs on into AUTHORITY,
    // which fixes the accuracy as the last parameter before it.
    t.set_accuracy(0, false);
    EXPECT_NE(wkt_writer(0).transformation_to_string(&t, false).find(
                  R"(PARAMETER["transformation_accuracy",0,)" + kMetre + "],AUTHORITY"),
              std::string::npos);
}

// ---- Time-dependent Helmert ----------------------------------------------------------------

transformation_matrix_epoch time_dependent(int mode)
{
    // The reference epoch is 2010. Mode 1 also carries the epoch 2018.5 to transform to, while
    // other modes pass 0 there. The second group of vectors and the last small number are the
    // yearly rates of the first group.
    return transformation_matrix_epoch(mode, 2010.0, mode == 1 ? 2018.5 : 0.0, {1, 2, 3}, {0.1, 0.2, 0.3}, 0.5,
                                       {0.001, 0.002, 0.003}, {0.0001, 0.0002, 0.0003}, 0.00005,
                                       unit_of_measure::metre(), unit_of_measure::arcsecond(),
                                       unit_of_measure::part_per_million(), 1, 0);
}

TEST(WktWriterTimeDependent, InsideADatumItIsAParamMtAndMarksTheMetadata)
{
    datum_meridian greenwich("Greenwich", 0.0);
    const geodetic_datum datum("ITRF", datum_ellipsoid::wgs84(), greenwich);
    const transformation_matrix_epoch t = time_dependent(1);
    wkt_writer writer(0);
    // The check of the name further down means something only if it starts out empty, so this is
    // asserted first and ends the test otherwise.
    ASSERT_TRUE(writer.metadata.name.empty());
    const std::string text = writer.datum_to_string(datum, &t);
    EXPECT_NE(text.find(R"(PARAM_MT["time_dependent_position_vector",PARAMETER["dx",1,)"), std::string::npos) << text;
    // Rates and epochs do not fit into seven numbers, so even inside a datum the operation must
    // not be cut down to TOWGS84.
    EXPECT_EQ(text.find("TOWGS84"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["rate_dx",0.001,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["t_0",2010,UNIT["year")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["t_trans",2018.5,UNIT["year")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(AUTHORITY["EPSG","1053"]])"), std::string::npos) << text;
    // Writing the operation has filled the writer's metadata as a side effect. The time stored is
    // the epoch transformed to, 2018.5, not the reference epoch 2010.
    EXPECT_EQ(writer.metadata.name, "time_dep");
    EXPECT_DOUBLE_EQ(writer.metadata.t, 2018.5);

    // The same writer goes on with a name set by hand, which has to survive the next operation.
    // Mode 2 has no fixed target epoch, so t_trans is missing from its text.
    writer.metadata.name = "kept";
    const transformation_matrix_epoch today = time_dependent(2);
    const std::string mode_2 = writer.transformation_to_string(&today, false);
    EXPECT_EQ(mode_2.find("t_trans"), std::string::npos) << mode_2;
    EXPECT_EQ(writer.metadata.name, "kept");
}

// ---- Polynomial ---------------------------------------------------------------------------

std::string polynomial_text(int variant, const std::vector<double>& a, const std::vector<double>& b,
                            const vertex& offsets = {}, const transformation* helmert = nullptr)
{
    // Both factors are 1 and the area is a small valid box, so the coefficient tables, the offsets
    // and the variant are what the callers vary.
    const transformation_polynomial t(variant, a, b, offsets, 1.0, 1.0, area_of_use<double>("P", 0, 1, 50, 51),
                                      helmert);
    wkt_object parent;
    parent.set_keyword("X");
    // A refusal becomes an empty string, which would fail the comparisons and searches in the
    // tests below.
    if (!wkt_writer(0).write_polynomial_parameters(&t, parent))
        return {};
    return parent.to_string();
}

TEST(WktWriterPolynomial, DegreeOneTablesInWktOrder)
{
    const std::string text = polynomial_text(0, {1, 2, 3}, {4, 5, 6});
    // The library stores a degree-one table as constant, u, v, while WKT lets the power of v run
    // fastest. From {1,2,3} the 3 therefore appears as Au0v1 before the 2 as Au1v0. The value dim
    // is the degree plus one, here 2, so four names are needed and the absent Au1v1 is filled with
    // 0.
    EXPECT_EQ(text, R"(X[PARAMETER["src_factor",1],PARAMETER["tgt_factor",1],PARAMETER["dim",2],)"
                    R"(PARAMETER["A0",1],PARAMETER["Au0v1",3],PARAMETER["Au1v0",2],PARAMETER["Au1v1",0],)"
                    R"(PARAMETER["B0",4],PARAMETER["Bu0v1",6],PARAMETER["Bu1v0",5],PARAMETER["Bu1v1",0]])");
}

TEST(WktWriterPolynomial, DegreeTwoNamesNineTermsPerTable)
{
    // Six coefficients make a full second degree. The dimension is then 3, and 3 × 3 gives nine
    // names per table.
    const std::string text = polynomial_text(0, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6});
    EXPECT_NE(text.find(R"(PARAMETER["dim",3])"), std::string::npos) << text;
    for (const char* name : {"A0", "Au0v1", "Au0v2", "Au1v0", "Au1v1", "Au1v2", "Au2v0", "Au2v1", "Au2v2", "B0",
                             "Bu2v2"})
        EXPECT_NE(text.find(std::string("\"") + name + "\""), std::string::npos) << name;
    EXPECT_LT(text.find("\"Au2v2\""), text.find("\"B0\"")) << "all A terms come first";
    // u^2 at position 3, u·v at 4, v^2 at 5 of the library's order; terms
    // above the degree are 0.
    EXPECT_NE(text.find(R"(PARAMETER["Au2v0",4])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["Au1v1",5])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["Au0v2",6])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["Au2v2",0])"), std::string::npos) << text;
}

TEST(WktWriterPolynomial, IrishTablesAsTheyAreAndOffsetsOnlyWhenSet)
{
    // Sixteen values fill a 4 × 4 table that is already in WKT order, so nothing is rearranged.
    // Au1v2 sits at index 1 × 4 + 2 = 6 and therefore holds 7.
    std::vector<double> a(16);
    for (int k = 0; k < 16; ++k)
        a[static_cast<std::size_t>(k)] = k + 1;
    // Of the three offsets only the first is nonzero; the other two must leave no parameter
    // behind, not one with the value 0.
    const std::string text = polynomial_text(11, a, a, {53.5, 0, 0});
    EXPECT_NE(text.find(R"(PARAMETER["dim",4])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["Au1v2",7])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["x_offset",53.5,UNIT["degree")"), std::string::npos) << text;
    EXPECT_EQ(text.find("y_offset"), std::string::npos) << text;
    EXPECT_EQ(text.find("z_offset"), std::string::npos) << text;
}

TEST(WktWriterPolynomial, ParamMtCarriesTheHelmertPartAreaAndAuthority)
{
    // Convention 0 makes this a coordinate frame part. The polynomial text has one method name for
    // the whole operation, and the rotation 1.042 is expected there as -1.042.
    const transformation_matrix helmert = seven({482.53, -130.596, 564.557}, {1.042, 0.214, 0.631}, 8.15, 0);
    const transformation_polynomial t(0, {1, 2, 3}, {4, 5, 6}, {}, 1.0, 1.0,
                                      area_of_use<double>("Ireland", -10.6, -5.3, 51.3, 55.5), &helmert);
    const std::string text = wkt_writer(0).transformation_to_string(&t, false);
    EXPECT_EQ(text.rfind(R"(PARAM_MT["polynomial_transformation",PARAMETER["dx",482.53,)", 0), 0u) << text;
    EXPECT_NE(text.find(R"(PARAMETER["ex",-1.042,)"), std::string::npos) << "coordinate frame turned: " << text;
    EXPECT_NE(text.find(R"(AREA["Ireland",BBOX[-10.6,-5.3,51.3,55.5]])"), std::string::npos) << text;
    EXPECT_NE(text.find("AUTHORITY[\"EPSG\""), std::string::npos) << text;
}

// ---- Geographic offsets, Norway ------------------------------------------------------------

TEST(WktWriterGeographic, OffsetNamesByVariantAndThirdOffset)
{
    wkt_writer writer(0);
    // Radians in one degree. The offsets are given in radians and written in degrees, so 0.5 *
    // kDegree must come out as exactly 0.5.
    constexpr double kDegree = 0.017453292519943295;
    const transformation_geographic flat({0.5 * kDegree, 0.25 * kDegree, 0});
    // The nonzero third offset alone turns the method from geographic_offset_2d into
    // geographic_offset_3d.
    const transformation_geographic raised({0.5 * kDegree, 0.25 * kDegree, 1});
    EXPECT_EQ(writer.transformation_to_string(&flat, false).rfind(
                  R"(PARAM_MT["geographic_offset_2d",PARAMETER["ex",0.5,UNIT["degree")", 0),
              0u);
    EXPECT_EQ(writer.transformation_to_string(&raised, false).rfind(R"(PARAM_MT["geographic_offset_3d",)", 0), 0u);
    transformation_geographic odd({0.001, 0.002, 0});
    // A variant that the writer has no name for gives an empty text, even though the offsets
    // themselves are valid.
    odd.set_variant(5, false);
    EXPECT_EQ(writer.transformation_to_string(&odd, false), "");

    // Built from two ellipsoids and a shift, the same class is written as a Molodensky method,
    // with translations in dx where the offset variants have ex.
    const transformation_geographic molodensky(datum_ellipsoid::wgs84(), datum_ellipsoid::wgs84(), {1, 2, 3}, false,
                                               false);
    const std::string text = writer.transformation_to_string(&molodensky, false);
    EXPECT_EQ(text.rfind(R"(PARAM_MT["standard_molodensky",PARAMETER["dx",1,)", 0), 0u) << text;
}

TEST(WktWriterNorway, OptionAndMethodCode)
{
    // The constructor argument 1 comes back as the option parameter, and no unit goes with it.
    const norway_offshore_transformation t(1);
    EXPECT_EQ(wkt_writer(0).transformation_to_string(&t, false),
              R"(PARAM_MT["norway_offshore_interpolation",PARAMETER["option",1],AUTHORITY["EPSG","9620"]])");
}

// ---- Grids ---------------------------------------------------------------------------------

shift_grid file_grid(const char* format, const char* x, const char* y)
{
    // Coordinate kind 2 is written as geographic and interpolation 0 as bilinear. Both are
    // accepted, so a test can spoil one field and know the cause of a refusal. The grid gets file
    // names and no shift values.
    shift_grid grid;
    grid.set_grid_format(grid_format_from_name(format));
    grid.set_coordinate_kind(2);
    grid.set_interpolation(0);
    grid.set_x_file(x);
    grid.set_y_file(y);
    return grid;
}

TEST(WktWriterGrid, NadconWritesLatitudeFileFirst)
{
    const shift_grid grid = file_grid("nadcon", "n_slope.los", "n_slope.las");
    // The x file holds the longitude differences and the y file the latitude ones; NADCON lists
    // latitude first, so the writer has to swap them.
    const transformation_grid t(grid_variant_nadcon, &grid);
    EXPECT_EQ(wkt_writer(0).transformation_to_string(&t, false),
              R"(PARAM_MT["NADCON",PARAMETER["latitude_difference_file","n_slope.las"],)"
              R"(PARAMETER["longitude_difference_file","n_slope.los"],AUTHORITY["EPSG","9613"]])");
}

TEST(WktWriterGrid, Ntv2WithAccuracyAndStoredAuthority)
{
    // NTv2 keeps both differences in one file, which goes in as the x file while the y file stays
    // empty.
    const shift_grid grid = file_grid("ntv2", "QUE27-98.gsb", "");
    transformation_grid t(grid_variant_ntv2, &grid);
    EXPECT_EQ(wkt_writer(0).transformation_to_string(&t, false),
              R"(PARAM_MT["NTV2",PARAMETER["latitude_and_longitude_difference_file","QUE27-98.gsb"],)"
              R"(AUTHORITY["EPSG","9615"]])");
    t.set_accuracy(1.5, false);
    // The stored authority replaces the default EPSG 9615 as it is. The Helmert methods differ:
    // there a stored code outside the table stops the output.
    t.set_method_authority(authority("ZAV", 77));
    EXPECT_EQ(wkt_writer(0).transformation_to_string(&t, false),
              R"(PARAM_MT["NTV2",PARAMETER["latitude_and_longitude_difference_file","QUE27-98.gsb"],)"
              R"(PARAMETER["transformation_accuracy",1.5,)" + kMetre + R"(],AUTHORITY["ZAV","77"]])");
}

TEST(WktWriterGrid, GridShiftFactorsKindsAndRefusals)
{
    wkt_writer writer(0);
    shift_grid grid = file_grid("lldlld", "x.grd", "y.grd");
    // A scale of 1 changes nothing and is left out, so z_factor is the single factor in the text
    // below.
    grid.set_scales({1.0, 1.0, 0.5});
    const std::string text = writer.shift_grid_to_string(grid);
    EXPECT_EQ(text, R"(PARAM_MT["grid_shift",PARAMETER["coordinates","geographic"],)"
                    R"(PARAMETER["interpolation_method","bilinear"],PARAMETER["file_format","lldlld"],)"
                    R"(PARAMETER["z_factor",0.5],PARAMETER["longitude_difference_file","x.grd"],)"
                    R"(PARAMETER["latitude_difference_file","y.grd"]])");

    shift_grid topocentric = file_grid("lldlld", "e.grd", "n.grd");
    // The coordinate kind decides the parameter names: with 0x14 the x file becomes the easting
    // file instead of the longitude file.
    topocentric.set_coordinate_kind(0x14);
    EXPECT_NE(writer.shift_grid_to_string(topocentric).find(R"(PARAMETER["easting_difference_file","e.grd"])"),
              std::string::npos);

    shift_grid height = file_grid("gtx", "", "");
    // A grid with neither x nor y file is still written when it has a height file, under the geoid
    // model name.
    height.set_height_file("geoid.gtx");
    EXPECT_NE(writer.shift_grid_to_string(height).find(R"(PARAMETER["geoid_model_file","geoid.gtx"])"),
              std::string::npos);

    // The first two refused grids are copies of the valid one with a single field spoiled. The
    // third has accepted settings but no file name at all.
    shift_grid bad_kind = grid;
    bad_kind.set_coordinate_kind(3);
    shift_grid bad_interpolation = grid;
    bad_interpolation.set_interpolation(2);
    shift_grid no_file = file_grid("lldlld", "", "");
    for (const shift_grid* g : {&bad_kind, &bad_interpolation, &no_file})
        EXPECT_EQ(writer.shift_grid_to_string(*g), "");
    // The refusal has to pass through the outer call as well, so that no PARAM_MT without content
    // appears.
    const transformation_grid no_file_transformation(0, &no_file);
    EXPECT_EQ(writer.transformation_to_string(&no_file_transformation, false), "");
}

// ---- TRANSFORM ------------------------------------------------------------------------------

TEST(WktWriterTransform, BothDatumsMustBeInTheManager)
{
    datum_meridian greenwich("Greenwich", 0.0);
    coordinate_manager manager;
    manager.add_main_geodetic_datum(geodetic_datum("A", datum_ellipsoid::wgs84(), greenwich));
    manager.add_geodetic_datum(geodetic_datum("B", datum_ellipsoid::wgs84(), greenwich));
    transformation_definition definition;
    definition.set_datum_names("A", "B");
    // Rotations and scale are zero and no method code is stored, so the values alone make this a
    // geocentric translation.
    definition.set_transformation(seven({1, 2, 3}, {0, 0, 0}, 0, 1));
    definition.set_authority(authority("EPSG", 1234));
    wkt_writer writer(0);
    // The title joins the two datum names, and the source system A comes before the target B.
    const std::string text = writer.transformation_definition_to_string(manager, definition);
    EXPECT_EQ(text.rfind(R"(TRANSFORM["A to B",GEOGCS["A",DATUM[)", 0), 0u) << text;
    EXPECT_NE(text.find(R"(]],GEOGCS["B",)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAM_MT["geocentric_translation",)"), std::string::npos) << text;
    // This authority belongs to the definition itself, set above as 1234, and is separate from the
    // one that names the method inside PARAM_MT.
    EXPECT_NE(text.find(R"(AUTHORITY["EPSG","1234"]])"), std::string::npos) << text;

    // One name that the manager cannot find makes the whole text empty; no half-filled TRANSFORM
    // is written.
    definition.set_datum_names("A", "missing");
    EXPECT_EQ(writer.transformation_definition_to_string(manager, definition), "");
}

// ---- Threads --------------------------------------------------------------------------------

TEST(WktWriterThreads, TwoWritersGiveTheirSingleThreadedTexts)
{
    // The two threads share these const operations and the expected texts, which are finished
    // before a thread starts. Each thread makes its own writer, because writing can change a
    // writer's metadata.
    const transformation_matrix_epoch a = time_dependent(1);
    const transformation_matrix b = badekas(1);
    const std::string expected_a = wkt_writer(1).transformation_to_string(&a, false);
    const std::string expected_b = wkt_writer(0).transformation_to_string(&b, true);
    // Each flag is touched by one thread until the joins, so a plain bool is enough. Once false it
    // stays false, since the && then skips the remaining calls.
    bool same_a = true;
    bool same_b = true;
    std::thread first([&] {
        // The mode must equal the one used for expected_a. Keeping one writer for 200 rounds also
        // shows that the metadata set by the first round does not alter later texts.
        wkt_writer writer(1);
        for (int i = 0; i < 200; ++i)
            same_a = same_a && writer.transformation_to_string(&a, false) == expected_a;
    });
    std::thread second([&] {
        wkt_writer writer(0);
        for (int i = 0; i < 200; ++i)
            same_b = same_b && writer.transformation_to_string(&b, true) == expected_b;
    });
    // Joining makes the threads' writes to the flags visible here. It is also required by
    // std::thread, whose destructor ends the program if the thread is still joinable.
    first.join();
    second.join();
    EXPECT_TRUE(same_a);
    EXPECT_TRUE(same_b);
}

}  // namespace
}  // namespace Zav::geo2::wkt
