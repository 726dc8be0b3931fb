// The Helmert-family and polynomial PARAMETER readers: units and levels of
// the value list, the matrix form, the epochs and rates of the
// time-dependent form (with the EPSG worked example of method 1053), and
// the polynomial's coefficient tables, area and bounds on its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/polynomial_layout.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "geo2/engine/operations/transformation_polynomial.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::node_of;

// The result starts with a comma, so calls can be chained with + straight after the quoted
// PARAM_MT name. The value is pasted in as it stands: a number needs nothing more, but a text
// value must bring its own quotes. The unit is given without a comma, which is added here. For
// example ("dx", "1") gives ,PARAMETER["dx",1].
std::string helmert_param(const std::string& name, const std::string& value, const std::string& unit = "")
{
    return R"wkt(,PARAMETER[")wkt" + name + R"wkt(",)wkt" + value + (unit.empty() ? "" : "," + unit) + "]";
}

// Seventeen significant digits are enough for a double to survive the trip through text unchanged.
// PolynomialOfIreland depends on this, because it compares the coefficients with exact equality
// after reading them back.
std::string number(double x)
{
    std::ostringstream out;
    out.precision(17);
    out << x;
    return out.str();
}

// Both warnings keep their trailing blank, since the reader joins its messages without any other
// separator and the tests build the expected text by repeating these strings.
const std::string kValueWarning = "Warning: unidentified parameter in matrix value list. ";
const std::string kPolyWarning = "Warning: unidentified parameter in poly list. ";

// Each row adds something to the same three translations and checks what the addition changes: the
// angle unit, the form or the message. The convention comes from the name passed to the reader and
// has to stay 1 throughout.
TEST(WktReaderHelmert, ValueListUnitsLevelsAndForm)
{
    struct row {
        const char* what;
        std::string parameters;
        // Radians per angle unit. The value 4.84813681109536e-6 is one arc-second, pi / 648000,
        // and is expected wherever no rotation brings a UNIT of its own.
        double angle_factor;
        int form;
        std::string message;
    };
    const std::string translations = helmert_param("dx", "1") + helmert_param("dy", "2") + helmert_param("dz", "3");
    // In the radian row ex has a UNIT and ez has none, yet the transformation reports a single
    // factor of 1.0, so the unit found on ex holds for the rotations together. An unknown matrix
    // name is ignored silently, while a parameter that is no Helmert value leaves a warning and
    // the read still succeeds.
    const row rows[] = {
        {"translations only", translations, 4.84813681109536e-6, 0, ""},
        {"ex in radians", translations + helmert_param("ex", "0.001", R"wkt(UNIT["radian",1])wkt") + helmert_param("ez", "0.002"),
         1.0, 0, ""},
        {"ex in arc-seconds", translations + helmert_param("ex", "0.5"), 4.84813681109536e-6, 0, ""},
        {"matrix form without a warning", translations + helmert_param("matrix", R"("helmert_ra")"), 4.84813681109536e-6, 1,
         ""},
        {"an unknown matrix form changes nothing", translations + helmert_param("matrix", R"("zyx")"), 4.84813681109536e-6,
         0, ""},
        {"accuracy is not a value", translations + helmert_param("transformation_accuracy", "2"), 4.84813681109536e-6, 0,
         kValueWarning},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        wkt_reader reader;
        std::unique_ptr<transformation> t;
        const wkt_object node = node_of(R"wkt(PARAM_MT["position_vector")wkt" + r.parameters + "]");
        ASSERT_TRUE(reader.read_matrix_transformation(node, t, "position_vector"));
        EXPECT_EQ(reader.message(), r.message);
        // The cast is to a reference, so a result of another type throws std::bad_cast and fails
        // the test instead of giving a null pointer to check.
        const auto& m = dynamic_cast<const transformation_matrix&>(*t);
        EXPECT_EQ(m.translation().z, 3);
        // Doubles near 4.8e-6 are about 8.5e-22 apart, so 1e-20 leaves room for a few rounding
        // steps there. Near 1.0 the spacing is about 2e-16, which means the radian row has to
        // match exactly.
        EXPECT_NEAR(m.angle_unit().factor(), r.angle_factor, 1e-20);
        EXPECT_EQ(m.form(), r.form);
        EXPECT_EQ(m.convention(), 1);
        // Holds for the first row alone, where neither rotation nor scale was given and both must
        // therefore come out as exact zeros.
        if (r.parameters == translations) {
            EXPECT_EQ(m.rotation().x, 0);
            EXPECT_EQ(m.scale_difference(), 0);
        }
    }
    // A node with the right name but no PARAMETER is a failure, not an identity transformation. A
    // new reader is used so that the message holds nothing from the rows above.
    wkt_reader reader;
    std::unique_ptr<transformation> t;
    EXPECT_FALSE(reader.read_matrix_transformation(node_of(R"wkt(PARAM_MT["position_vector"])wkt"), t,
                                                   "position_vector"));
    EXPECT_EQ(reader.message(), "Failed to create parameterized transformation. ");
}

// The worked example of EPSG method 1053 (ITRF2008 to GDA94 at 2013.90).
const std::string kMillimetre = R"wkt(UNIT["millimetre",0.001])wkt";
// A thousandth of the arc-second factor used above: 4.84813681109536e-6 / 1000.
const std::string kMilliArcSecond = R"wkt(UNIT["milliarc-second",4.84813681109536e-9])wkt";
// The translations are in millimetres and the rotations in milliarc-seconds, each with its UNIT
// written out; ppm has no UNIT.
const std::string kExampleValues =
    helmert_param("dx", "-84.68", kMillimetre) + helmert_param("dy", "-19.42", kMillimetre) + helmert_param("dz", "32.01", kMillimetre) +
    helmert_param("ex", "0.4254", kMilliArcSecond) + helmert_param("ey", "-2.2578", kMilliArcSecond) +
    helmert_param("ez", "-2.4015", kMilliArcSecond) + helmert_param("ppm", "0.00971");
// The rates carry no UNIT. They have to be taken in the units of the values they belong to, per
// year: rate_dx 1.42 read as metres would add about 28 m over 19.9 years, while the example moves
// x by only 0.706 m.
const std::string kExampleRates = helmert_param("rate_dx", "1.42") + helmert_param("rate_dy", "1.34") + helmert_param("rate_dz", "0.90") +
                                  helmert_param("rate_ex", "-1.5461") + helmert_param("rate_ey", "-1.1820") +
                                  helmert_param("rate_ez", "-1.1551") + helmert_param("rate_ppm", "0.000109");

// The mode follows from which epochs and rates are present: 0 without t_0, 2 with t_0 but no
// t_trans, 1 with both epochs and rates, 3 with both epochs and no rates.
TEST(WktReaderHelmert, TimeDependentEpochModes)
{
    struct row {
        const char* what;
        std::string parameters;
        double metadata_t;
        int mode;
        double transformation_epoch;
        // Counts the parameters that the plain Helmert value list doesn't know. The seven rates,
        // t_0 and t_trans warn once each although the time-dependent reader uses them, so rates
        // with both epochs give 7 + 2 = 9.
        int warnings;
    };
    const row rows[] = {
        {"no t_0", kExampleValues + kExampleRates, 0, 0, 0, 7},
        {"t_0 without t_trans takes the metadata t", kExampleValues + kExampleRates + helmert_param("t_0", "1994"), 2013.9,
         2, 2013.9, 8},
        {"t_0 without t_trans nor metadata t", kExampleValues + helmert_param("t_0", "1994"), 0, 2, 0, 1},
        {"both with rates", kExampleValues + kExampleRates + helmert_param("t_0", "1994") + helmert_param("t_trans", "2013.9"), 0,
         1, 2013.9, 9},
        {"both without rates", kExampleValues + helmert_param("t_0", "1994") + helmert_param("t_trans", "2013.9"), 0, 3, 2013.9, 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        wkt_reader reader;
        // Must be set before the read, because the reader falls back on this t when t_0 is given
        // without t_trans. In the second row that makes 2013.9 the coordinate epoch.
        reader.metadata().t = r.metadata_t;
        std::unique_ptr<transformation> t;
        ASSERT_TRUE(reader.read_time_dependent_transformation(
            node_of(R"wkt(PARAM_MT["time_dependent_position_vector")wkt" + r.parameters + "]"), t,
            "position_vector"));
        std::string warnings;
        for (int i = 0; i < r.warnings; ++i)
            warnings += kValueWarning;
        EXPECT_EQ(reader.message(), warnings);
        const auto& e = dynamic_cast<const transformation_matrix_epoch&>(*t);
        EXPECT_EQ(e.epoch_mode(), r.mode);
        EXPECT_EQ(e.variant(), 2);  // seven parameters
        EXPECT_EQ(e.convention(), 1);
        // The epoch is compared in modes 1 and 2. In mode 2 without a metadata t it has to be 0.
        if (r.mode == 1 || r.mode == 2) {
            EXPECT_EQ(e.coordinate_epoch(), r.transformation_epoch);
        }
    }
}

// Reads the whole example and applies it, so a slip in units, rates, elapsed time or rotation sign
// shows up in the coordinates.
TEST(WktReaderHelmert, TimeDependentWorkedExample)
{
    wkt_reader reader;
    std::unique_ptr<transformation> t;
    ASSERT_TRUE(reader.read_time_dependent_transformation(
        node_of(R"wkt(PARAM_MT["time_dependent_position_vector")wkt" + kExampleValues + kExampleRates +
                helmert_param("t_0", "1994") + helmert_param("t_trans", "2013.9") + "]"),
        t, "position_vector"));
    const auto forward = t->create_transform();
    ASSERT_NE(forward, nullptr);
    vertex out;
    // With 2013.9 - 1994 = 19.9 years, dx becomes -84.68 + 1.42 * 19.9 = -56.42 mm, ey -25.780 and
    // ez -25.388 milliarc-seconds, and the scale 0.01188 ppm. For x this adds -0.056 from the
    // translation, +0.596 from ez, +0.211 from ey and -0.045 from the scale, together 0.706 m. The
    // tolerance of 1 mm matches the three decimals of the expected values.
    forward->apply(out, vertex{-3789470.710, 4841770.404, -1690893.952});
    EXPECT_NEAR(out.x, -3789470.004, 0.001);
    EXPECT_NEAR(out.y, 4841770.686, 0.001);
    EXPECT_NEAR(out.z, -1690895.108, 0.001);
}

// Both arguments are appended directly after the name, so a non-empty one has to start with its
// own comma, as the output of helmert_param does.
std::string polynomial(const std::string& parameters, const std::string& area = "")
{
    return R"wkt(PARAM_MT["polynomial_transformation")wkt" + parameters + area + "]";
}

// Checks where each named coefficient lands. The general table is ordered by total degree d = i +
// j and then by the power of v, so uIvJ sits at index d(d + 1) / 2 + j: u1v1 goes to 3 + 1 = 4 and
// u2v2 to 10 + 2 = 12.
TEST(WktReaderHelmert, PolynomialTables)
{
    // Here dim 3 means powers 0 to 2 of u and v, and the six terms up to total degree two fill the
    // table 1, u, v, u², uv, v².
    const std::string degree_two = helmert_param("dim", "3") + helmert_param("A0", "1") + helmert_param("Au1v0", "2") + helmert_param("Au0v1", "3") +
                                   helmert_param("Au2v0", "4") + helmert_param("Au1v1", "5") + helmert_param("Au0v2", "6");
    struct row {
        const char* what;
        std::string parameters;
        std::vector<double> a;
        int poly_warnings;
    };
    // The bound from dim applies to each power, not to their sum. With dim 3, u2v2 is accepted and
    // the table grows to degree four, 15 slots; with dim 2, u5v0 is refused with a warning but
    // u1v1 still raises the degree to two. A coefficient met before dim is refused too. When one
    // slot is named twice the later value stays, so au0v1 = 3 replaces a_u0v1 = 2.
    const row rows[] = {
        {"degree two", degree_two, {1, 2, 3, 4, 5, 6}, 0},
        {"a corner term raises the degree", degree_two + helmert_param("Au2v2", "7"),
         {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 7, 0, 0}, 0},
        {"before dim and outside the table",
         helmert_param("a_u1v0", "9") + helmert_param("dim", "2") + helmert_param("a0", "1") + helmert_param("au5v0", "8") + helmert_param("au1v1", "5"),
         {1, 0, 0, 0, 5, 0}, 2},
        {"both spellings fill one slot; a two-character name is element 0",
         helmert_param("dim", "2") + helmert_param("a1", "4") + helmert_param("a_u0v1", "2") + helmert_param("au0v1", "3"), {4, 0, 3}, 0},
        {"names that are no coefficient are passed over",
         helmert_param("dim", "2") + helmert_param("abc", "4") + helmert_param("au1vx", "2") + helmert_param("a0", "1"), {1, 0, 0}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        wkt_reader reader;
        std::unique_ptr<transformation> t;
        ASSERT_TRUE(reader.read_polynomial_transformation(node_of(polynomial(r.parameters)), t)) << reader.message();
        const auto& p = dynamic_cast<const transformation_polynomial&>(*t);
        EXPECT_EQ(p.variant(), polynomial_general);
        EXPECT_EQ(p.coefficients_a(), r.a);
        // No B coefficient is given, so the B table must be zeros of the same length as A,
        // including in the rows where the degree was raised.
        EXPECT_EQ(p.coefficients_b(), std::vector<double>(r.a.size(), 0.0));
        // The value list warns once per parameter (none is a Helmert value).
        std::string expected;
        // Counting '[' counts the parameters, because none of these rows uses a UNIT, which would
        // add a bracket of its own. The value warnings are expected ahead of the polynomial ones,
        // so the value list has to be read through first.
        const std::size_t values = static_cast<std::size_t>(std::count(r.parameters.begin(), r.parameters.end(), '['));
        for (std::size_t i = 0; i < values; ++i)
            expected += kValueWarning;
        for (int i = 0; i < r.poly_warnings; ++i)
            expected += kPolyWarning;
        EXPECT_EQ(reader.message(), expected);
    }

    wkt_reader reader;
    std::unique_ptr<transformation> t;
    ASSERT_TRUE(reader.read_polynomial_transformation(node_of(polynomial(degree_two)), t));
    const auto forward = t->create_transform();
    ASSERT_NE(forward, nullptr);
    vertex out;
    // No offsets or factors were given, so u = 2 and v = 3 enter unscaled and the terms are 1 + 4
    // + 9 + 16 + 30 + 54 = 114.
    forward->apply(out, vertex{2, 3, 0});
    EXPECT_DOUBLE_EQ(out.x, 114.0);  // 1 + 2u + 3v + 4u² + 5uv + 6v² at (2, 3)
}

// Writes the built-in Irish polynomial out as WKT and reads it back; the two coefficient tables
// must agree to the last bit.
TEST(WktReaderHelmert, PolynomialOfIreland)
{
    const auto ireland = make_ireland_polynomial(nullptr);
    std::string parameters = helmert_param("dim", "4") + helmert_param("x_offset", "-7.7") + helmert_param("y_offset", "53.5") +
                             helmert_param("src_factor", "0.1") + helmert_param("tgt_factor", "3600");
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // This variant keeps a full 4 by 4 table with the power of u as the row, unlike the
            // triangular order of the general one: u1v2 is at 1 * 4 + 2 = 6. The two spellings,
            // Au0v0 and B_u0v0, are mixed on purpose to cover both.
            const std::size_t k = static_cast<std::size_t>(i * 4 + j);
            const std::string suffix = "u" + std::to_string(i) + "v" + std::to_string(j);
            parameters += helmert_param("A" + suffix, number(ireland->coefficients_a()[k])) +
                          helmert_param("B_" + suffix, number(ireland->coefficients_b()[k]));
        }
    }
    wkt_reader reader;
    std::unique_ptr<transformation> t;
    ASSERT_TRUE(reader.read_polynomial_transformation(
        node_of(polynomial(parameters, R"wkt(,AREA["IRELAND",BBOX[-10.6,-5.3,51.4,55.4]])wkt")), t));
    const auto& p = dynamic_cast<const transformation_polynomial&>(*t);
    EXPECT_EQ(p.variant(), polynomial_osi_osni);
    EXPECT_EQ(p.degree(), 3);
    EXPECT_EQ(p.coefficients_a(), ireland->coefficients_a());
    EXPECT_EQ(p.coefficients_b(), ireland->coefficients_b());
    EXPECT_EQ(p.source_scale(), 0.1);
    EXPECT_EQ(p.target_scale(), 3600);
    EXPECT_EQ(p.evaluation_point().y, 53.5);
    // The BBOX above lists the two longitudes first and then the two latitudes, so north is its
    // fourth number.
    EXPECT_EQ(p.area().north(), 55.4);
}

// The transformation name is matched with its capitals, and a dim that is negative or too large is
// refused rather than used to size a table.
TEST(WktReaderHelmert, PolynomialFailures)
{
    struct row {
        const char* what;
        std::string text;
    };
    const row rows[] = {
        {"a name in other capitals", R"wkt(PARAM_MT["Polynomial_Transformation",PARAMETER["dim",2]])wkt"},
        {"dim 17", polynomial(helmert_param("dim", "17"))},
        {"dim -1", polynomial(helmert_param("dim", "-1"))},
        {"dim 1000000", polynomial(helmert_param("dim", "1000000"))},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        wkt_reader reader;
        std::unique_ptr<transformation> t;
        EXPECT_FALSE(reader.read_polynomial_transformation(node_of(r.text), t));
        EXPECT_EQ(t, nullptr);
        // Only the end of the message is compared, since warnings from the value list, such as the
        // one for dim, can stand before it.
        const std::string failed = "Failed to create poly transformation. ";
        // The sizes are unsigned. Without this check a shorter message would make the subtraction
        // below wrap round, and substr would throw instead of reporting a plain failure.
        ASSERT_GE(reader.message().size(), failed.size());
        EXPECT_EQ(reader.message().substr(reader.message().size() - failed.size()), failed);
    }
}

}  // namespace
}  // namespace Zav::geo2::wkt
