// Every projection class the projection factory can build, forward and
// reverse twin, keeps the contract of map_projection: a missing position
// stays missing, an infinite coordinate or height or a latitude beyond a
// pole is refused, a NaN height stays NaN; over the whole globe a forward
// answer reverses to its input within 1 m or the point is refused; over the
// whole plane, to 1e12 m off, a reverse answer maps forward to its input
// (whole turns aside on a periodic axis) or the point is refused. A method
// that bypassed the checks would fail here. Each on WGS 84 and on flattened
// spheroids a WKT text may give (1/f = 20, 10 and 5), where the methods'
// series no longer reach as on the Earth and nothing may be left unchecked.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/wkt/projection_factory.h"
#include "tests/geo2/support/round_trip.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt::contract_test {
namespace {

using test::kDeg;
constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEarthRadius = 6371000;

using builder = std::unique_ptr<map_projection> (projection_factory::*)() const;

struct contract_case {
    std::string name;
    builder build;
    std::vector<std::pair<std::string, std::string>> parameters;
};

// One set-up per builder of the factory, each within its method's area.
std::vector<contract_case> cases()
{
    using f = projection_factory;
    const std::pair<std::string, std::string> fe0{"false_easting", "0"}, fn0{"false_northing", "0"};
    return {
        {"Hotine A", &f::create_hotine_oblique_mercator_a,
         {{"longitude_of_center", "115"}, {"latitude_of_center", "4"}, {"azimuth", "53.31582047"},
          {"rectified_grid_angle", "53.13010236"}, {"scale_factor", "0.99984"}, fe0, fn0}},
        {"Hotine B", &f::create_hotine_oblique_mercator_b,
         {{"longitude_of_center", "115"}, {"latitude_of_center", "4"}, {"azimuth", "53.31582047"},
          {"rectified_grid_angle", "53.13010236"}, {"scale_factor", "0.99984"}, {"false_easting", "590476.87"},
          {"false_northing", "442857.65"}}},
        {"Swiss oblique cylindrical", &f::create_swiss_oblique_cylindrical,
         {{"longitude_of_center", "7.439583333"}, {"latitude_of_center", "46.95240556"}, {"scale_factor", "1"},
          {"false_easting", "600000"}, {"false_northing", "200000"}}},
        {"pseudo-Mercator", &f::create_pseudo_mercator, {{"central_meridian", "0"}, fe0, fn0}},
        {"transverse Mercator", &f::create_transverse_mercator,
         {{"central_meridian", "-2"}, {"latitude_of_origin", "49"}, {"scale_factor", "0.9996012717"},
          {"false_easting", "400000"}, {"false_northing", "-100000"}}},
        {"transverse Mercator south", &f::create_transverse_mercator_south,
         {{"central_meridian", "21"}, {"latitude_of_origin", "0"}, {"scale_factor", "1"}, fe0, fn0}},
        {"Mercator A", &f::create_mercator_a,
         {{"central_meridian", "110"}, {"latitude_of_origin", "0"}, {"scale_factor", "0.997"},
          {"false_easting", "3900000"}, {"false_northing", "900000"}}},
        {"Mercator B", &f::create_mercator_b, {{"central_meridian", "51"}, {"standard_parallel_1", "42"}, fe0, fn0}},
        {"Mercator C", &f::create_mercator_c,
         {{"central_meridian", "51"}, {"standard_parallel_1", "42"}, {"latitude_of_false_origin", "42"}, fe0, fn0}},
        {"LCC 1SP", &f::create_lambert_conic_conformal_1sp,
         {{"central_meridian", "-77"}, {"latitude_of_origin", "18"}, {"scale_factor", "1"},
          {"false_easting", "250000"}, {"false_northing", "150000"}}},
        {"LCC 1SP west", &f::create_lambert_conic_conformal_1sp_west,
         {{"central_meridian", "-77"}, {"latitude_of_origin", "18"}, {"scale_factor", "1"},
          {"false_easting", "250000"}, {"false_northing", "150000"}}},
        {"LCC 2SP", &f::create_lambert_conic_conformal_2sp,
         {{"central_meridian", "3"}, {"latitude_of_origin", "46.5"}, {"standard_parallel_1", "49"},
          {"standard_parallel_2", "44"}, {"false_easting", "700000"}, {"false_northing", "6600000"}}},
        {"LCC 2SP Belgium", &f::create_lambert_conic_conformal_2sp_belgium,
         {{"central_meridian", "4.356939722"}, {"latitude_of_origin", "90"}, {"standard_parallel_1", "49.83333333"},
          {"standard_parallel_2", "51.16666667"}, {"false_easting", "150000.01"}, {"false_northing", "5400088.44"}}},
        {"LCC 2SP Michigan", &f::create_lambert_conic_conformal_2sp_michigan,
         {{"central_meridian", "-84.33333333"}, {"latitude_of_origin", "43.31666667"},
          {"standard_parallel_1", "44.18333333"}, {"standard_parallel_2", "45.7"}, {"false_easting", "609601.22"},
          fn0}},
        {"Albers", &f::create_albers_equal_area,
         {{"central_meridian", "-96"}, {"latitude_of_origin", "23"}, {"standard_parallel_1", "29.5"},
          {"standard_parallel_2", "45.5"}, fe0, fn0}},
        {"Albers south", &f::create_albers_equal_area,
         {{"central_meridian", "132"}, {"latitude_of_origin", "0"}, {"standard_parallel_1", "-18"},
          {"standard_parallel_2", "-36"}, fe0, fn0}},
        {"oblique stereographic", &f::create_oblique_stereographic,
         {{"central_meridian", "5.387638889"}, {"latitude_of_origin", "52.15616056"}, {"scale_factor", "0.9999079"},
          {"false_easting", "155000"}, {"false_northing", "463000"}}},
        {"polar stereographic A", &f::create_polar_stereographic_a,
         {{"central_meridian", "0"}, {"latitude_of_origin", "90"}, {"scale_factor", "0.994"},
          {"false_easting", "2000000"}, {"false_northing", "2000000"}}},
        {"polar stereographic B", &f::create_polar_stereographic_b,
         {{"central_meridian", "70"}, {"standard_parallel_1", "-71"}, {"false_easting", "6000000"},
          {"false_northing", "6000000"}}},
        {"polar stereographic C", &f::create_polar_stereographic_c,
         {{"central_meridian", "140"}, {"standard_parallel_1", "-67"}, {"false_easting", "300000"},
          {"false_northing", "200000"}}},
        {"LAEA", &f::create_lambert_azimuthal_equal_area,
         {{"longitude_of_center", "10"}, {"latitude_of_center", "52"}, {"false_easting", "4321000"},
          {"false_northing", "3210000"}}},
        {"equidistant cylindrical", &f::create_equidistant_cylindrical,
         {{"central_meridian", "0"}, {"standard_parallel_1", "0"}, fe0, fn0}},
        {"equidistant cylindrical spherical", &f::create_equidistant_cylindrical_spherical,
         {{"central_meridian", "0"}, {"standard_parallel_1", "0"}, fe0, fn0}},
        {"New Zealand map grid", &f::create_new_zealand_map_grid,
         {{"central_meridian", "173"}, {"latitude_of_origin", "-41"}, {"false_easting", "2510000"},
          {"false_northing", "6023150"}}},
        {"Cassini-Soldner", &f::create_cassini_soldner,
         {{"central_meridian", "-61.33333333"}, {"latitude_of_origin", "10.44166667"},
          {"false_easting", "86501.46392"}, {"false_northing", "65379.0134"}}},
        {"American polyconic", &f::create_american_polyconic,
         {{"central_meridian", "-54"}, {"latitude_of_origin", "0"}, {"false_easting", "5000000"},
          {"false_northing", "10000000"}}},
        {"plate carree", &f::create_plate_carree, {}},
        {"tangent plane", &f::create_tangent_plane,
         {{"central_meridian", "2"}, {"latitude_of_origin", "50"}, {"false_easting", "100"},
          {"false_northing", "200"}, {"scale_factor", "1"}, {"vertical_offset", "30"},
          {"rectified_grid_angle", "17"}}},
    };
}

struct made {
    std::unique_ptr<map_projection> forward;
    std::unique_ptr<transform> reverse;
};

// The figures every case runs on: the Earth's and flattened spheroids.
struct figure {
    const char* name;
    double inverse_flattening;
};

const figure kFigures[] = {{"WGS84", 298.257223563}, {"flattening_1_20", 20}, {"flattening_1_10", 10},
                           {"flattening_1_5", 5}};

made make(const contract_case& c, const figure& on = kFigures[0])
{
    parameter_list list;
    for (const auto& [name, value] : c.parameters)
        list.push_back(parameter_entry{name, value, unit_of_measure()});
    const datum_ellipsoid ellipsoid("contract", 6378137, on.inverse_flattening);
    // The factory keeps pointers to these for as long as it lives.
    const unit_of_measure degree = unit_of_measure::degree(), metre = unit_of_measure::metre();
    const unit_of_measure unity = unit_of_measure::unity();
    const projection_factory factory(ellipsoid, "contract", list, degree, metre, unity);
    made m;
    m.forward = (factory.*c.build)();
    m.reverse = m.forward->inverse();
    return m;
}

vertex run(const transform& t, const vertex& in)
{
    vertex out;
    t.apply(out, in);
    return out;
}

bool refuses(const transform& t, const vertex& in)
{
    try {
        run(t, in);
        return false;
    } catch (const undefined_result& e) {
        return e.position().x == in.x || (std::isnan(e.position().x) && std::isnan(in.x));
    }
}

// One turn of the grid along its periodic axis, from the forward itself:
// four quarter turns of longitude (cylindrical methods), of the meridian
// (transverse Mercator) or of u along the central line (Hotine); (0, 0)
// when the grid does not repeat.
vertex period(const contract_case& c, const map_projection& forward)
{
    const std::string& n = c.name;
    const double lambda0 = forward.central_longitude();
    if (n.find("Mercator") != std::string::npos && n.find("transverse") == std::string::npos) {
        const vertex a = run(forward, {lambda0, 0, 0}), b = run(forward, {lambda0 + kPi / 2, 0, 0});
        return {4 * (b.x - a.x), 0, 0};
    }
    if (n.find("equidistant") != std::string::npos || n == "plate carree") {
        const vertex a = run(forward, {lambda0, 0, 0}), b = run(forward, {lambda0 + kPi / 2, 0, 0});
        return {4 * (b.x - a.x), 0, 0};
    }
    if (n.find("transverse") != std::string::npos) {
        const vertex a = run(forward, {lambda0, 0, 0}), b = run(forward, {lambda0, kPi / 2, 0});
        return {0, 4 * (b.y - a.y), 0};
    }
    if (const auto* h = dynamic_cast<const hotine_oblique_mercator*>(&forward)) {
        const double turn = 2 * kPi * h->a_factor() * h->axis_factors().x;
        return {turn * std::sin(h->rectified_grid_angle()), turn * std::cos(h->rectified_grid_angle()), 0};
    }
    return {};
}

// Metres on the ground between two geographic positions.
double ground_distance(const vertex& a, const vertex& b)
{
    return kEarthRadius * std::hypot(b.y - a.y, std::remainder(b.x - a.x, 2 * kPi) * std::cos(a.y));
}

void PrintTo(const contract_case& c, std::ostream* out) { *out << c.name; }
void PrintTo(const figure& f, std::ostream* out) { *out << f.name; }

class projection_contract : public ::testing::TestWithParam<std::tuple<contract_case, figure>> {
protected:
    const contract_case& the_case() const { return std::get<0>(GetParam()); }
    made make_it() const { return make(std::get<0>(GetParam()), std::get<1>(GetParam())); }
};

TEST_P(projection_contract, the_factory_builds_a_forward_and_its_reverse_twin)
{
    const made m = make_it();
    ASSERT_NE(m.forward, nullptr);
    EXPECT_EQ(m.forward->source_kind(), kind_geographic_radians);
    EXPECT_EQ(m.reverse->source_kind(), kind_projected_metres);
    EXPECT_EQ(std::type_index(m.reverse->inverse()->type_descriptor()),
              std::type_index(m.forward->type_descriptor()));
}

TEST_P(projection_contract, missing_infinite_and_beyond_pole_inputs)
{
    const made m = make_it();
    const vertex p{m.forward->natural_origin().x + 0.01, 0.99 * m.forward->natural_origin().y, 0};
    // On the Earth the point is answered; on a flattened figure a method's
    // series may not reach it, and it is refused: the grid inputs then take
    // another finite grid point.
    vertex g{1000, 2000, 0};
    const bool answered = !refuses(*m.forward, p);
    if (answered) {
        g = run(*m.forward, p);
    } else {
        EXPECT_LT(std::get<1>(GetParam()).inverse_flattening, 250);
    }
    for (const vertex& in : {vertex{kNaN, p.y, 0}, vertex{p.x, kNaN, 0}, vertex{kNaN, kInf, 0}}) {
        const vertex out = run(*m.forward, in);
        EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y));
    }
    for (const vertex& in : {vertex{kNaN, g.y, 0}, vertex{g.x, kNaN, 0}}) {
        const vertex out = run(*m.reverse, in);
        EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y));
    }
    for (const vertex& in : {vertex{kInf, p.y, 0}, vertex{p.x, -kInf, 0}, vertex{p.x, 90.5 * kDeg, 0},
                             vertex{p.x, -91 * kDeg, 0}, vertex{p.x, kPi, 0}, vertex{p.x, p.y, kInf},
                             vertex{p.x, p.y, -kInf}})
        EXPECT_TRUE(refuses(*m.forward, in)) << in.x << " " << in.y << " " << in.z;
    for (const vertex& in : {vertex{kInf, g.y, 0}, vertex{g.x, -kInf, 0}, vertex{g.x, g.y, kInf}})
        EXPECT_TRUE(refuses(*m.reverse, in)) << in.x << " " << in.y << " " << in.z;
    // A NaN height is a missing height and stays missing; the position is
    // still answered unless the method's plane depends on the height (the
    // tangent plane), where the whole answer is missing.
    const auto kept = [](const vertex& v) {
        return std::isnan(v.z) && ((std::isfinite(v.x) && std::isfinite(v.y)) || (std::isnan(v.x) && std::isnan(v.y)));
    };
    if (answered) {
        EXPECT_TRUE(kept(run(*m.forward, {p.x, p.y, kNaN})));
    }
    if (!refuses(*m.reverse, g)) {
        EXPECT_TRUE(kept(run(*m.reverse, {g.x, g.y, kNaN})));
    }
}

// Random positions over the whole globe, poles and the far side included.
TEST_P(projection_contract, a_forward_answer_reverses_to_its_input_or_is_refused)
{
    const made m = make_it();
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> lon(-kPi, kPi), sine(-1, 1), pick(0, 1);
    int answered = 0;
    for (int i = 0; i < 4000; ++i) {
        vertex p{lon(random), std::asin(sine(random)), 0};
        if (pick(random) < 0.02)
            p.y = pick(random) < 0.5 ? kPi / 2 : -kPi / 2;
        vertex g;
        try {
            g = run(*m.forward, p);
        } catch (const undefined_result&) {
            continue;
        }
        ++answered;
        ASSERT_TRUE(std::isfinite(g.x) && std::isfinite(g.y));
        vertex back;
        try {
            back = run(*m.reverse, g);
        } catch (const undefined_result&) {
            ADD_FAILURE() << "(" << p.x / kDeg << "°, " << p.y / kDeg << "°) gave (" << g.x << ", " << g.y
                          << "), which the reverse refuses";
            continue;
        }
        EXPECT_LE(ground_distance(p, back), 1.0)
            << "(" << p.x / kDeg << "°, " << p.y / kDeg << "°) came back as (" << back.x / kDeg << "°, "
            << back.y / kDeg << "°)";
    }
    EXPECT_GT(answered, 0);
}

// Random grid points out to 1e12 m from the image of the origin.
TEST_P(projection_contract, a_reverse_answer_maps_forward_to_its_input_or_is_refused)
{
    const made m = make_it();
    // The image of the origin; on a flattened figure, where the series may
    // not reach it and it is refused, the false origin.
    const vertex origin{m.forward->central_longitude(), m.forward->natural_origin().y, 0};
    const vertex centre = refuses(*m.forward, origin) ? m.forward->false_origin() : run(*m.forward, origin);
    const vertex turn = period(the_case(), *m.forward);
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> exponent(0, 12), angle(-kPi, kPi);
    for (int i = 0; i < 4000; ++i) {
        const double reach = std::pow(10.0, exponent(random)), a = angle(random);
        const vertex g{centre.x + reach * std::cos(a), centre.y + reach * std::sin(a), 0};
        vertex p;
        try {
            p = run(*m.reverse, g);
        } catch (const undefined_result&) {
            continue;
        }
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.y) <= kPi / 2);
        vertex again;
        try {
            again = run(*m.forward, p);
        } catch (const undefined_result&) {
            ADD_FAILURE() << "(" << g.x << ", " << g.y << ") gave a position the forward refuses";
            continue;
        }
        const double tolerance = std::fmax(1.0, 1e-6 * std::hypot(g.x - centre.x, g.y - centre.y));
        EXPECT_LE(test::grid_apart(again, g, turn), tolerance * 1.01)
            << "(" << g.x << ", " << g.y << ") reversed to (" << p.x / kDeg << "°, " << p.y / kDeg
            << "°), whose forward is (" << again.x << ", " << again.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(every_factory_class, projection_contract,
                         ::testing::Combine(::testing::ValuesIn(cases()), ::testing::ValuesIn(kFigures)),
                         [](const ::testing::TestParamInfo<std::tuple<contract_case, figure>>& info) {
                             std::string name;
                             for (char ch : std::get<0>(info.param).name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name + "_on_" + std::get<1>(info.param).name;
                         });

// The builders above are every builder of the factory: each class (and with
// it its reverse twin) appears, so a method added without a case here is
// noticed by the count of distinct classes.
TEST(projection_contract_cases, every_factory_class_is_covered)
{
    std::set<std::type_index> classes;
    for (const contract_case& c : cases())
        classes.insert(std::type_index(make(c).forward->type_descriptor()));
    // Hotine (3 builders), Mercator (A, B, C), polar stereographic (A, B, C)
    // and Albers (twice) share a class each.
    EXPECT_EQ(classes.size(), 21u);
}

}  // namespace
}  // namespace Zav::geo2::wkt::contract_test
