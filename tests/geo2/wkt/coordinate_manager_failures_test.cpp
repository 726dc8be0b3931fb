// Failed conversions through real coordinate managers: a conversion that
// throws or gives no position leaves nothing behind that a later conversion
// could take for its result (the same point converted again, on this thread
// or another, gives what a fresh manager gives), and a position that is NaN
// or infinite never comes back marked valid, whatever the error policy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "geo2/base/geo_error.h"
#include "geo2/base/settings.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/engine/models/shift_presets.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/loaders/vkd_tin_loader.h"
#include "geo2/engine/models/geoid_kinds.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/wkt/wkt_reader.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/engine/models/tin_test_support.h"
#include "tests/geo2/support/test_data.h"

namespace Zav::geo2::wkt {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::string kEd50Utm31 =
    R"wkt(PROJCS["ED50 / UTM zone 31N",GEOGCS["ED50",DATUM["European_Datum_1950",)wkt"
    R"wkt(SPHEROID["International 1924",6378388,297],TOWGS84[-89.5,-93.8,-123.1,0,0,0.156,1.2]],)wkt"
    R"wkt(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)wkt"
    R"wkt(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)wkt"
    R"wkt(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1]])wkt";

// What one conversion gave: an error of a class and text, or a position and
// its flags.
struct failure_answer {
    bool thrown = false;
    bool undefined = false;  // the error was an undefined_result
    std::string what;
    vertex out{};
    std::uint16_t status = 0;
};

std::string hex(std::uint16_t status)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(status));
    return text;
}

bool same_number(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Identical answers: the same error, or bit for bit the same position (any
// NaN equals any NaN) with the same flags.
::testing::AssertionResult same_answer(const failure_answer& a, const failure_answer& b)
{
    if (a.thrown != b.thrown || a.undefined != b.undefined || a.what != b.what)
        return ::testing::AssertionFailure() << "thrown " << a.thrown << " '" << a.what << "' against " << b.thrown
                                             << " '" << b.what << "'";
    if (a.thrown)
        return ::testing::AssertionSuccess();
    if (a.status != b.status || !same_number(a.out.x, b.out.x) || !same_number(a.out.y, b.out.y) ||
        !same_number(a.out.z, b.out.z))
        return ::testing::AssertionFailure()
               << "status " << hex(a.status) << " against " << hex(b.status) << ", (" << a.out.x
               << ", " << a.out.y << ", " << a.out.z << ") against (" << b.out.x << ", " << b.out.y << ", "
               << b.out.z << ")";
    return ::testing::AssertionSuccess();
}

bool flags_valid(std::uint16_t status) { return status != 0 && (status & 0xFF00) == 0; }

// ---- ED50 / UTM zone 31N read from WKT ------------------------------------------------------------

// The survey set of the projected system and its two requests: WGS 84
// geographic degrees to ED50 projected metres, and back.
struct ed50_set {
    ed50_set()
    {
        wkt_reader reader;
        built = reader.create_survey_crs(wkt_object(kEd50Utm31), manager, true);
        message = reader.message();
        built = built && manager.make_request_by_names(forward, "WGS 84", 0x0212, "ED50", 0x1014) &&
                manager.make_request_by_names(reverse, "ED50", 0x1014, "WGS 84", 0x0212);
    }
    coordinate_manager manager;
    conversion_request forward, reverse;
    bool built = false;
    std::string message;
};

// One point of a sequence: its direction and position.
struct step {
    bool forward;
    vertex in;
};

failure_answer convert_through(coordinate_manager& m, const conversion_request& request, const vertex& in)
{
    failure_answer a;
    try {
        a.status = m.convert(a.out, in, request);
    } catch (const undefined_result& e) {
        a.thrown = a.undefined = true;
        a.what = e.what();
    } catch (const std::exception& e) {
        a.thrown = true;
        a.what = e.what();
    }
    return a;
}

failure_answer convert_step(ed50_set& set, const step& s)
{
    return convert_through(set.manager, s.forward ? set.forward : set.reverse, s.in);
}

// The same through set_point and get_point.
failure_answer set_and_get(ed50_set& set, const step& s)
{
    failure_answer a;
    try {
        if (s.forward) {
            set.manager.set_point(s.in, "WGS 84", 0x0212);
            a.out = set.manager.get_point("ED50", 0x1014, &a.status);
        } else {
            set.manager.set_point(s.in, "ED50", 0x1014);
            a.out = set.manager.get_point("WGS 84", 0x0212, &a.status);
        }
    } catch (const undefined_result& e) {
        a.thrown = a.undefined = true;
        a.what = e.what();
    } catch (const std::exception& e) {
        a.thrown = true;
        a.what = e.what();
    }
    return a;
}

using converter = failure_answer (*)(ed50_set&, const step&);
const converter kBothEntries[] = {&convert_step, &set_and_get};

const step kGood{true, {3, 50, 0}};

// The inputs a conversion cannot complete, with what each must give at
// least: thrown as undefined_result, or flags that are not valid.
struct bad_input {
    const char* label;
    step s;
};

const bad_input kBadInputs[] = {
    {"reverse of (1e8, 1e8)", {false, {1e8, 1e8, 0}}},
    {"reverse of (+inf, 5e6)", {false, {kInf, 5e6, 0}}},
    {"reverse of (-1e15, 1e15)", {false, {-1e15, 1e15, 0}}},
    {"reverse of (NaN, 5e6)", {false, {kNaN, 5e6, 0}}},
    {"reverse of (5e5, -inf)", {false, {5e5, -kInf, 0}}},
    {"forward of (NaN, 50)", {true, {kNaN, 50, 0}}},
    {"forward of (3, NaN)", {true, {3, kNaN, 0}}},
    {"forward of (+inf, 50)", {true, {kInf, 50, 0}}},
    {"forward of (3, -inf)", {true, {3, -kInf, 0}}},
    {"forward of (3, 50, NaN)", {true, {3, 50, kNaN}}},
};

class Ed50FailuresTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(set.built) << set.message; }
    ed50_set set;
};

TEST_F(Ed50FailuresTest, TheGoodPointIsRight)
{
    const failure_answer a = convert_step(set, kGood);
    ASSERT_FALSE(a.thrown) << a.what;
    EXPECT_EQ(a.status, 0x000F);
    EXPECT_NEAR(a.out.x, 500085.847, 1e-3);
    EXPECT_NEAR(a.out.y, 5538839.249, 1e-3);
}

// A good point, a bad one, and the good one again (three times): the good
// answer never changes, through convert and through set_point/get_point.
TEST_F(Ed50FailuresTest, AFailedConversionLeavesNothingForTheNext)
{
    for (const converter through : kBothEntries) {
        SCOPED_TRACE(through == &convert_step ? "convert" : "set_point/get_point");
        const failure_answer first = through(set, kGood);
        ASSERT_FALSE(first.thrown) << first.what;
        ASSERT_EQ(first.status, 0x000F);
        for (const bad_input& bad : kBadInputs) {
            SCOPED_TRACE(bad.label);
            const failure_answer failed = through(set, bad.s);
            EXPECT_TRUE(failed.undefined || (!failed.thrown && !flags_valid(failed.status)))
                << failed.what << " status " << hex(failed.status);
            for (int again = 0; again < 3; ++again)
                EXPECT_TRUE(same_answer(through(set, kGood), first)) << "repeat " << again;
            // The bad point again, then a good reverse in between.
            EXPECT_TRUE(same_answer(through(set, bad.s), failed));
            const step back{false, first.out};
            const failure_answer good_back = through(set, back);
            ASSERT_FALSE(good_back.thrown);
            EXPECT_NEAR(good_back.out.x, 3, 1e-9);
            EXPECT_NEAR(good_back.out.y, 50, 1e-9);
        }
    }
}

// What the issue's user met: the reverse of (1e8, 1e8) throws
// undefined_result (passed through), and the good point is right after it.
TEST_F(Ed50FailuresTest, UndefinedResultPassesThroughAndTheNextPointIsRight)
{
    const failure_answer first = convert_step(set, kGood);
    const failure_answer failed = convert_step(set, {false, {1e8, 1e8, 0}});
    ASSERT_TRUE(failed.undefined);
    EXPECT_EQ(failed.what, "geo2::error: result not defined");
    const failure_answer after = convert_step(set, kGood);
    EXPECT_TRUE(same_answer(after, first));
    EXPECT_NEAR(after.out.x, 500085.847, 1e-3);
}

// Non-finite inputs under every result policy: never a valid status; NaN
// and infinity never come back as positions marked valid.
TEST_F(Ed50FailuresTest, NonFiniteInputsGiveInvalidFlagsUnderEveryPolicy)
{
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << "result policy " << mode);
        set.manager.set_result_policy_mode(mode);
        set.manager.set_input_policy_mode(mode);
        for (const bad_input& bad : kBadInputs) {
            SCOPED_TRACE(bad.label);
            for (const converter through : kBothEntries) {
                const failure_answer a = through(set, bad.s);
                if (a.thrown) {
                    EXPECT_TRUE(a.undefined) << a.what;
                    continue;
                }
                EXPECT_NE(a.status & 0xFF00, 0) << hex(a.status);
                EXPECT_FALSE(flags_valid(a.status));
            }
        }
    }
}

// The manager as the issue's user met it, but the point after the failure
// converted on a second thread; then back on the first.
TEST_F(Ed50FailuresTest, TheNextPointOnAnotherThread)
{
    const failure_answer first = convert_step(set, kGood);
    ASSERT_FALSE(first.thrown);
    for (const bad_input& bad : kBadInputs) {
        SCOPED_TRACE(bad.label);
        convert_step(set, bad.s);
        failure_answer there;
        std::thread other([&] { there = convert_step(set, kGood); });
        other.join();
        EXPECT_TRUE(same_answer(there, first));
        EXPECT_TRUE(same_answer(convert_step(set, kGood), first));
        // The failure on the other thread, the good point here.
        std::thread failing([&] { convert_step(set, bad.s); });
        failing.join();
        EXPECT_TRUE(same_answer(convert_step(set, kGood), first));
    }
}

// Random sequences of good and bad points through one manager, each answer
// compared with a fresh manager's for that point alone. Good points come
// often again right after a bad one, the case a kept side would spoil.
TEST_F(Ed50FailuresTest, RandomSequencesAgreeWithAFreshManagerPerPoint)
{
    std::mt19937 random(104);
    std::uniform_real_distribution<double> lon(-3, 9), lat(38, 62), east(2e5, 8e5), north(4.2e6, 6.9e6);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<std::size_t> pick_bad(0, std::size(kBadInputs) - 1);
    std::vector<step> sequence;
    step last_good = kGood;
    for (int i = 0; i < 150; ++i) {
        const int k = pick(random);
        if (k < 2)
            last_good = {true, {lon(random), lat(random), 0}};
        else if (k < 4)
            last_good = {false, {east(random), north(random), 0}};
        if (k < 7)
            sequence.push_back(last_good);
        else
            sequence.push_back(kBadInputs[pick_bad(random)].s);
    }
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "point " << i << " (" << sequence[i].in.x << ", " << sequence[i].in.y
                                          << (sequence[i].forward ? ") forward" : ") reverse"));
        ed50_set fresh;
        ASSERT_TRUE(fresh.built);
        const bool through_convert = i % 2 == 0;
        const failure_answer here = through_convert ? convert_step(set, sequence[i]) : set_and_get(set, sequence[i]);
        const failure_answer alone =
            through_convert ? convert_step(fresh, sequence[i]) : set_and_get(fresh, sequence[i]);
        ASSERT_TRUE(same_answer(here, alone));
    }
}

// ---- A grid shift: NTF to RGF93 on the French NTv2 grid ----------------------------------------------

class GridShiftFailuresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto grids = Zav::geo2::test::shared_data_path("grids/ntf_r93.gsb");
        if (!grids)
            GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
        settings::set_locations({});
        settings::set_directories({{1, grids->parent_path().generic_string() + "/"}});
        build(manager);
        ASSERT_TRUE(manager.make_request_by_names(forward, "NTF", 0x0212, "RGF93", 0x0212));
    }
    void TearDown() override { settings::set_directories({}); }

    static void build(coordinate_manager& m)
    {
        m.add_main_geodetic_datum(
            geodetic_datum("NTF", predefined_ellipsoid_clarke1880_ign(), predefined_meridian_greenwich()));
        m.add_geodetic_datum(geodetic_datum("RGF93", predefined_ellipsoid_grs1980(), predefined_meridian_greenwich()));
        const shift_ntv2 grid("ntf_r93.gsb");
        const transformation_grid t(grid_variant_ntv2, &grid);
        m.add_transformation("NTF", "RGF93", &t);
        m.build();
    }

    coordinate_manager manager;
    conversion_request forward;
};

TEST_F(GridShiftFailuresTest, APointOutsideTheGridLeavesNothingForTheNext)
{
    const vertex paris{2.35, 48.85, 0}, outside{30, 10, 0};
    const failure_answer first = convert_through(manager, forward, paris);
    ASSERT_FALSE(first.thrown) << first.what;
    ASSERT_EQ(first.status, 0x000F);
    EXPECT_GT(std::hypot(first.out.x - paris.x, first.out.y - paris.y), 1e-6) << "the grid shifts";

    for (int mode : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "result policy " << mode);
        manager.set_result_policy_mode(mode);
        const failure_answer missed = convert_through(manager, forward, outside);
        ASSERT_FALSE(missed.thrown) << missed.what;
        EXPECT_NE(missed.status & 0xFF00, 0) << hex(missed.status);
        if (mode == 2) {
            EXPECT_TRUE(std::isnan(missed.out.x) && std::isnan(missed.out.y)) << "NaN for the position it has not";
        }
        for (int again = 0; again < 2; ++again)
            EXPECT_TRUE(same_answer(convert_through(manager, forward, paris), first));
        std::thread other([&] { EXPECT_TRUE(same_answer(convert_through(manager, forward, paris), first)); });
        other.join();
    }
}

// Under error policy 3 the miss is thrown, and the next point is right.
TEST_F(GridShiftFailuresTest, AThrownMissLeavesNothingForTheNext)
{
    const vertex paris{2.35, 48.85, 0}, outside{30, 10, 0};
    const failure_answer first = convert_through(manager, forward, paris);
    manager.set_result_policy_mode(3);
    const failure_answer missed = convert_through(manager, forward, outside);
    EXPECT_TRUE(missed.thrown);
    EXPECT_TRUE(same_answer(convert_through(manager, forward, paris), first));
}

TEST_F(GridShiftFailuresTest, RandomSequencesAgreeWithAFreshManagerPerPoint)
{
    std::mt19937 random(1104);
    std::uniform_real_distribution<double> lon(-6, 9), lat(41, 52), far_lon(-60, 60), far_lat(-60, 80);
    std::uniform_int_distribution<int> pick(0, 9);
    vertex last_inside{2.35, 48.85, 0};
    for (int i = 0; i < 60; ++i) {
        const int k = pick(random);
        vertex in = last_inside;
        if (k < 3)
            in = last_inside = {lon(random), lat(random), 0};
        else if (k >= 6)
            in = {far_lon(random), far_lat(random), 0};
        if (k == 9)
            in.x = kNaN;
        SCOPED_TRACE(::testing::Message() << "point " << i << " (" << in.x << ", " << in.y << ")");
        coordinate_manager fresh;
        build(fresh);
        conversion_request request;
        ASSERT_TRUE(fresh.make_request_by_names(request, "NTF", 0x0212, "RGF93", 0x0212));
        ASSERT_TRUE(same_answer(convert_through(manager, forward, in), convert_through(fresh, request, in)));
    }
}

// ---- A triangle-network height model ------------------------------------------------------------------

// ED50 with UTM zone 31N and a vertical datum whose geoid is a triangle
// network over 200 km × 300 km around the point (3°, 50°), written as a vkd
// file: projected positions with model heights from ED50 geographic ones.
class TinFailuresTest : public zav_test::LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        loader_registry::release();
        vkd::vkd_loader().register_loader();
        using zav_test::tin::point3;
        const std::vector<point3> corners = {
            {4e5, 5.4e6, height(4e5, 5.4e6)}, {6e5, 5.4e6, height(6e5, 5.4e6)},
            {6e5, 5.7e6, height(6e5, 5.7e6)}, {4e5, 5.7e6, height(4e5, 5.7e6)}};
        WriteModel("network.vkd", zav_test::tin::vkd_file({zav_test::tin::layer(
                                      "GEOIDPOINTS", {zav_test::tin::mesh_block(corners, {{0, 1, 2}, {0, 2, 3}})})}));
        build(manager);
        ASSERT_TRUE(manager.make_request_by_names(forward, "ED50", 0x0212, "ED50", 0x1024));
    }
    void TearDown() override
    {
        loader_registry::release();
        LoaderTest::TearDown();
    }

    static double height(double east, double north) { return 40 + 1e-5 * (east - 4e5) - 2e-5 * (north - 5.4e6); }

    void build(coordinate_manager& m) const
    {
        m.add_main_geodetic_datum(
            geodetic_datum("ED50", predefined_ellipsoid_international1924(), predefined_meridian_greenwich()));
        m.set_utm_zone(31, true);
        grid_model_parameters p;
        p.set_model_id(7, false);
        p.set_file_format("vkd", false);
        p.set_file_folder(Folder("models/Shift"), false);
        p.set_file_name("network.vkd", false);
        geoid_tin model;
        static_cast<grid_model_item&>(model) = p;
        ASSERT_NE(m.add_geoid_model("ED50", &model, "ED50", 1), nullptr);
        m.build();
    }

    coordinate_manager manager;
    conversion_request forward;
};

TEST_F(TinFailuresTest, APointOffTheNetworkLeavesNothingForTheNext)
{
    const vertex inside{3, 50, 100}, outside{3, 60, 100};
    const failure_answer first = convert_through(manager, forward, inside);
    ASSERT_FALSE(first.thrown) << first.what;
    ASSERT_EQ(first.status, 0x000F);
    EXPECT_NEAR(first.out.z, 100 - height(first.out.x, first.out.y), 1e-6) << "the network's height";

    for (int mode : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "result policy " << mode);
        manager.set_result_policy_mode(mode);
        const failure_answer missed = convert_through(manager, forward, outside);
        ASSERT_FALSE(missed.thrown) << missed.what;
        EXPECT_NE(missed.status & 0xFF00, 0) << hex(missed.status);
        if (mode == 2) {
            EXPECT_TRUE(std::isnan(missed.out.z));
        }
        for (int again = 0; again < 2; ++again)
            EXPECT_TRUE(same_answer(convert_through(manager, forward, inside), first));
        std::thread other([&] { EXPECT_TRUE(same_answer(convert_through(manager, forward, inside), first)); });
        other.join();
    }
}

TEST_F(TinFailuresTest, RandomSequencesAgreeWithAFreshManagerPerPoint)
{
    std::mt19937 random(2104);
    std::uniform_real_distribution<double> lon(0, 6), lat(47, 53), h(-50, 500);
    std::uniform_int_distribution<int> pick(0, 2);
    vertex in{3, 50, 100};
    for (int i = 0; i < 40; ++i) {
        // A new point two times in three, else the last one again.
        if (pick(random) != 0)
            in = {lon(random), lat(random), h(random)};
        SCOPED_TRACE(::testing::Message() << "point " << i << " (" << in.x << ", " << in.y << ")");
        coordinate_manager fresh;
        build(fresh);
        conversion_request request;
        ASSERT_TRUE(fresh.make_request_by_names(request, "ED50", 0x0212, "ED50", 0x1024));
        ASSERT_TRUE(same_answer(convert_through(manager, forward, in), convert_through(fresh, request, in)));
    }
}

}  // namespace
}  // namespace Zav::geo2::wkt
