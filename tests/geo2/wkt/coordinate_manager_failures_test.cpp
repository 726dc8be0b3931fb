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
#include <numbers>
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
#include "geo2/engine/operations/geographic_geocentric.h"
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

// A grid point far off the projection: its reverse throws undefined_result,
// passed through the manager as the projection raised it, and the good
// point is right after it.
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

// Geographic positions no point of the Earth has: beyond a pole, a
// latitude the sine would fold back, a longitude too large to name a
// meridian. Each is refused, as undefined_result, whether the conversion
// passes through the datum shift (WGS 84 degrees to ED50 / UTM) or stays on
// ED50; the point after it is right.
const vertex kNoPoint[] = {{3, 90.5, 0}, {3, -91, 0}, {3, 180, 0}, {3, 1e6, 0}, {1e17, 50, 0}, {1e300, 50, 0}};
// A height past the centre: the shift, which needs the point in space, refuses
// it; the projection alone maps (λ, φ) and carries the height as it is.
const vertex kPastTheCentre{3, 50, -1e7};

// The two ways into ED50 / UTM: from WGS 84 through the shift, from ED50.
struct geographic_source {
    const char* name;
    bool shifted;
};
const geographic_source kSources[] = {{"WGS 84", true}, {"ED50", false}};

TEST_F(Ed50FailuresTest, WhatNamesNoPointIsRefusedWithAndWithoutTheShift)
{
    for (const geographic_source& source : kSources) {
        SCOPED_TRACE(source.name);
        conversion_request request;
        ASSERT_TRUE(set.manager.make_request_by_names(request, source.name, 0x0212, "ED50", 0x1014));
        const failure_answer good = convert_through(set.manager, request, kGood.in);
        ASSERT_FALSE(good.thrown) << good.what;
        ASSERT_EQ(good.status, 0x000F);
        for (const vertex& in : kNoPoint) {
            SCOPED_TRACE(::testing::Message() << "(" << in.x << ", " << in.y << ", " << in.z << ")");
            const failure_answer a = convert_through(set.manager, request, in);
            EXPECT_TRUE(a.undefined) << "status " << hex(a.status) << " (" << a.out.x << ", " << a.out.y << ")";
            EXPECT_EQ(a.what, "geo2::error: result not defined");
            EXPECT_TRUE(same_answer(convert_through(set.manager, request, kGood.in), good));
        }
        const failure_answer deep = convert_through(set.manager, request, kPastTheCentre);
        if (source.shifted) {
            EXPECT_TRUE(deep.undefined) << "status " << hex(deep.status) << " (" << deep.out.x << ", " << deep.out.y
                                        << ")";
        } else {
            ASSERT_FALSE(deep.thrown) << deep.what;
            EXPECT_EQ(deep.status, 0x000F);
            EXPECT_NEAR(deep.out.x, 500000.000, 1e-3);
            EXPECT_NEAR(deep.out.y, 5538742.330, 1e-3);
            EXPECT_EQ(deep.out.z, -1e7);
        }
        // A missing position is no refusal: NaN back, marked failed.
        for (const vertex& in : {vertex{kNaN, 50, 0}, vertex{3, kNaN, 0}, vertex{3, 50, kNaN}}) {
            const failure_answer a = convert_through(set.manager, request, in);
            ASSERT_FALSE(a.thrown) << a.what;
            EXPECT_EQ(a.status, 0x010F);
            EXPECT_TRUE(std::isnan(a.out.x) || std::isnan(a.out.y) || std::isnan(a.out.z));
        }
    }
}

// Over every latitude, longitudes within 60° of the zone's meridian by any
// of five whole turns (where the projection itself is exact; farther off,
// its own round-trip rules decide), heights from −1e7 m to 1e7 m, with and
// without the shift: a conversion is refused, or its answer is valid and
// converts back to the input (within 1 m on the surface, so longitudes by
// whole turns and any longitude at a pole count as the same point; heights
// within 1 mm).
TEST_F(Ed50FailuresTest, ValidAnswersAreImagesOfTheirInputsOverTheGlobe)
{
    std::mt19937 random(112);
    std::uniform_real_distribution<double> off_meridian(-60, 60), lat(-90, 90), h(-1e7, 1e7), low(-1e4, 1e4);
    std::uniform_int_distribution<int> turns(-2, 2);
    for (const geographic_source& source : kSources) {
        SCOPED_TRACE(source.name);
        conversion_request there, back;
        ASSERT_TRUE(set.manager.make_request_by_names(there, source.name, 0x0212, "ED50", 0x1014));
        ASSERT_TRUE(set.manager.make_request_by_names(back, "ED50", 0x1014, source.name, 0x0212));
        const ellipsoid figure = source.shifted ? ellipsoid::wgs84() : ellipsoid(6378388, 297);
        const geographic_to_geocentric to_space(figure);
        int refused = 0, kept = 0;
        for (int i = 0; i < 6000; ++i) {
            const vertex in{3 + off_meridian(random) + 360 * turns(random), i % 40 == 0 ? std::copysign(90.0, lat(random)) : lat(random),
                            i % 2 == 0 ? low(random) : h(random)};
            SCOPED_TRACE(::testing::Message() << "(" << in.x << ", " << in.y << ", " << in.z << ")");
            const failure_answer a = convert_through(set.manager, there, in);
            if (a.thrown) {
                ASSERT_TRUE(a.undefined) << a.what;
                ++refused;
                continue;
            }
            ASSERT_EQ(a.status, 0x000F);
            ++kept;
            const failure_answer returned = convert_through(set.manager, back, a.out);
            ASSERT_FALSE(returned.thrown) << returned.what;
            ASSERT_EQ(returned.status, 0x000F);
            constexpr double deg = std::numbers::pi / 180;
            vertex p, q;
            to_space.apply(p, vertex{in.x * deg, in.y * deg, 0});
            to_space.apply(q, vertex{returned.out.x * deg, returned.out.y * deg, 0});
            EXPECT_LT(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z), 1.0);
            EXPECT_NEAR(returned.out.z, in.z, 1e-3);
        }
        if (source.shifted) {
            EXPECT_GT(refused, 500) << "heights past the centre are refused";
        }
        EXPECT_GT(kept, 3000);
    }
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

// A failure on one thread, the good point on a second, then back on the
// first: what the failure left on either thread never answers for it.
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

// ---- Three set-ups, the same guarantees --------------------------------------------------------------
//
// ED50 / UTM zone 31N from WKT (a datum shift and a projection, both
// directions), NTF to RGF93 on the French NTv2 grid, and ED50 with a
// triangle-network height model over 200 km × 300 km around (3°, 50°)
// written as a vkd file. For each: a failed point leaves nothing behind for
// the next, on this thread or another, under result policies 1 and 2, through
// convert and through set_point/get_point; and random sequences of points
// agree, point by point, with a fresh manager per point.

class FailureSetupTest;

struct failure_setup {
    const char* label;
    // Finds or writes what the managers read: empty when ready, else why the
    // set-up cannot run.
    std::string (*prepare)(FailureSetupTest&);
    // Builds one manager; false when it could not be built.
    bool (*build)(const FailureSetupTest&, coordinate_manager&);
    const char* source;
    coordinate_kind source_kind;
    const char* target;
    coordinate_kind target_kind;
    bool has_reverse;  // reverse steps (target to source) are converted too
    vertex good;
    std::vector<step> bad;
    // Whether a miss comes back with failure marks rather than thrown, and
    // which coordinates are NaN under policy 2.
    bool misses_are_marked;
    bool nan_horizontal;
    bool nan_height;
    // The next point of a random sequence; `last` is the last good one.
    step (*draw)(std::mt19937&, step& last);
    unsigned seed;
    int length;
};

class FailureSetupTest : public zav_test::LoaderTest, public ::testing::WithParamInterface<const failure_setup*> {
public:
    std::string write_model(const std::string& name, const std::string& bytes) { return WriteModel(name, bytes); }
    std::string folder(const std::string& relative) const { return Folder(relative); }

protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        loader_registry::release();
        const std::string missing = setup().prepare(*this);
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(make(manager, forward, reverse));
    }
    void TearDown() override
    {
        loader_registry::release();
        LoaderTest::TearDown();
    }

    static const failure_setup& setup() { return *GetParam(); }

    bool make(coordinate_manager& m, conversion_request& there, conversion_request& back) const
    {
        const failure_setup& c = setup();
        return c.build(*this, m) && m.make_request_by_names(there, c.source, c.source_kind, c.target, c.target_kind) &&
               m.make_request_by_names(back, c.target, c.target_kind, c.source, c.source_kind);
    }

    // One step through convert or through set_point/get_point.
    static failure_answer through(coordinate_manager& m, const conversion_request& there,
                                  const conversion_request& back, const step& s, bool by_convert)
    {
        if (by_convert)
            return convert_through(m, s.forward ? there : back, s.in);
        const failure_setup& c = setup();
        failure_answer a;
        try {
            m.set_point(s.in, s.forward ? c.source : c.target, s.forward ? c.source_kind : c.target_kind);
            a.out = m.get_point(s.forward ? c.target : c.source, s.forward ? c.target_kind : c.source_kind, &a.status);
        } catch (const undefined_result& e) {
            a.thrown = a.undefined = true;
            a.what = e.what();
        } catch (const std::exception& e) {
            a.thrown = true;
            a.what = e.what();
        }
        return a;
    }

    failure_answer here(const step& s, bool by_convert) { return through(manager, forward, reverse, s, by_convert); }

    coordinate_manager manager;
    conversion_request forward, reverse;
};

// A good point, a bad one, then the good one again three times, on another
// thread, the bad one again, and the way back: the good answer never
// changes and the bad one is the same each time.
TEST_P(FailureSetupTest, AFailedPointLeavesNothingForTheNext)
{
    const failure_setup& c = setup();
    const step good{true, c.good};
    for (int mode : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "result policy " << mode);
        manager.set_result_policy_mode(mode);
        for (const bool by_convert : {true, false}) {
            SCOPED_TRACE(by_convert ? "convert" : "set_point/get_point");
            const failure_answer first = here(good, by_convert);
            ASSERT_FALSE(first.thrown) << first.what;
            ASSERT_EQ(first.status, 0x000F);
            for (const step& bad : c.bad) {
                SCOPED_TRACE(::testing::Message() << (bad.forward ? "forward of (" : "reverse of (") << bad.in.x
                                                  << ", " << bad.in.y << ", " << bad.in.z << ")");
                const failure_answer failed = here(bad, by_convert);
                EXPECT_TRUE(failed.undefined || (!failed.thrown && !flags_valid(failed.status)))
                    << failed.what << " status " << hex(failed.status);
                if (c.misses_are_marked) {
                    ASSERT_FALSE(failed.thrown) << failed.what;
                    EXPECT_NE(failed.status & 0xFF00, 0) << hex(failed.status);
                    if (mode == 2 && c.nan_horizontal) {
                        EXPECT_TRUE(std::isnan(failed.out.x) && std::isnan(failed.out.y)) << "NaN for what it has not";
                    }
                    if (mode == 2 && c.nan_height) {
                        EXPECT_TRUE(std::isnan(failed.out.z)) << "NaN for the height it has not";
                    }
                }
                for (int again = 0; again < 3; ++again)
                    EXPECT_TRUE(same_answer(here(good, by_convert), first)) << "repeat " << again;
                std::thread other([&] { EXPECT_TRUE(same_answer(here(good, by_convert), first)); });
                other.join();
                EXPECT_TRUE(same_answer(here(bad, by_convert), failed));
                if (!c.has_reverse)
                    continue;
                const failure_answer good_back = here({false, first.out}, by_convert);
                ASSERT_FALSE(good_back.thrown) << good_back.what;
                EXPECT_NEAR(good_back.out.x, c.good.x, 1e-9);
                EXPECT_NEAR(good_back.out.y, c.good.y, 1e-9);
            }
        }
    }
}

// Random sequences of good and bad points through one manager, each answer
// compared with a fresh manager's for that point alone; convert and
// set_point/get_point take turns. Good points come often again right after
// a bad one, the case a kept side would spoil.
TEST_P(FailureSetupTest, RandomSequencesAgreeWithAFreshManagerPerPoint)
{
    const failure_setup& c = setup();
    std::mt19937 random(c.seed);
    step last{true, c.good};
    for (int i = 0; i < c.length; ++i) {
        const step s = c.draw(random, last);
        SCOPED_TRACE(::testing::Message() << "point " << i << " (" << s.in.x << ", " << s.in.y << ", " << s.in.z
                                          << (s.forward ? ") forward" : ") reverse"));
        coordinate_manager fresh;
        conversion_request there, back;
        ASSERT_TRUE(make(fresh, there, back));
        const bool by_convert = i % 2 == 0;
        ASSERT_TRUE(same_answer(here(s, by_convert), through(fresh, there, back, s, by_convert)));
    }
}

// ED50 / UTM zone 31N: the good point, every bad input, both directions.
bool build_ed50(const FailureSetupTest&, coordinate_manager& m)
{
    wkt_reader reader;
    const bool built = reader.create_survey_crs(wkt_object(kEd50Utm31), m, true);
    EXPECT_TRUE(built) << reader.message();
    return built;
}

std::vector<step> ed50_bad_steps()
{
    std::vector<step> out;
    for (const bad_input& bad : kBadInputs)
        out.push_back(bad.s);
    return out;
}

// A new good point forward or reverse one time in five each, the last good
// one two times in ten, a bad input three times in ten.
step draw_ed50(std::mt19937& random, step& last)
{
    std::uniform_real_distribution<double> lon(-3, 9), lat(38, 62), east(2e5, 8e5), north(4.2e6, 6.9e6);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<std::size_t> pick_bad(0, std::size(kBadInputs) - 1);
    const int k = pick(random);
    if (k < 2)
        last = {true, {lon(random), lat(random), 0}};
    else if (k < 4)
        last = {false, {east(random), north(random), 0}};
    return k < 7 ? last : kBadInputs[pick_bad(random)].s;
}

// NTF to RGF93 on ntf_r93.gsb: a point outside the grid is marked, not
// thrown.
std::string prepare_grid(FailureSetupTest&)
{
    const auto grids = Zav::geo2::test::shared_data_path("grids/ntf_r93.gsb");
    if (!grids)
        return "shared grids folder absent (../shared/data/grids/)";
    settings::set_locations({});
    settings::set_directories({{1, grids->parent_path().generic_string() + "/"}});
    return {};
}

bool build_grid(const FailureSetupTest&, coordinate_manager& m)
{
    m.add_main_geodetic_datum(
        geodetic_datum("NTF", predefined_ellipsoid_clarke1880_ign(), predefined_meridian_greenwich()));
    m.add_geodetic_datum(geodetic_datum("RGF93", predefined_ellipsoid_grs1980(), predefined_meridian_greenwich()));
    const shift_ntv2 grid("ntf_r93.gsb");
    const transformation_grid t(grid_variant_ntv2, &grid);
    m.add_transformation("NTF", "RGF93", &t);
    m.build();
    return true;
}

// A new point inside France three times in ten, a far one four times in
// ten (its longitude NaN one time in ten), else the last inside again.
step draw_grid(std::mt19937& random, step& last)
{
    std::uniform_real_distribution<double> lon(-6, 9), lat(41, 52), far_lon(-60, 60), far_lat(-60, 80);
    std::uniform_int_distribution<int> pick(0, 9);
    const int k = pick(random);
    if (k < 3) {
        last = {true, {lon(random), lat(random), 0}};
        return last;
    }
    if (k < 6)
        return last;
    step far{true, {far_lon(random), far_lat(random), 0}};
    if (k == 9)
        far.in.x = kNaN;
    return far;
}

// ED50 with UTM zone 31N and a vertical datum whose geoid is the triangle
// network: projected positions with model heights from ED50 geographic ones.
double tin_height(double east, double north) { return 40 + 1e-5 * (east - 4e5) - 2e-5 * (north - 5.4e6); }

std::string prepare_tin(FailureSetupTest& test)
{
    vkd::vkd_loader().register_loader();
    using zav_test::tin::point3;
    const std::vector<point3> corners = {{4e5, 5.4e6, tin_height(4e5, 5.4e6)},
                                         {6e5, 5.4e6, tin_height(6e5, 5.4e6)},
                                         {6e5, 5.7e6, tin_height(6e5, 5.7e6)},
                                         {4e5, 5.7e6, tin_height(4e5, 5.7e6)}};
    test.write_model("network.vkd", zav_test::tin::vkd_file({zav_test::tin::layer(
                                        "GEOIDPOINTS", {zav_test::tin::mesh_block(corners, {{0, 1, 2}, {0, 2, 3}})})}));
    return {};
}

bool build_tin(const FailureSetupTest& test, coordinate_manager& m)
{
    m.add_main_geodetic_datum(
        geodetic_datum("ED50", predefined_ellipsoid_international1924(), predefined_meridian_greenwich()));
    m.set_utm_zone(31, true);
    grid_model_parameters p;
    p.set_model_id(7, false);
    p.set_file_format("vkd", false);
    p.set_file_folder(test.folder("models/Shift"), false);
    p.set_file_name("network.vkd", false);
    geoid_tin model;
    static_cast<grid_model_item&>(model) = p;
    if (m.add_geoid_model("ED50", &model, "ED50", 1) == nullptr)
        return false;
    m.build();
    return true;
}

// A new point two times in three, else the last one again.
step draw_tin(std::mt19937& random, step& last)
{
    std::uniform_real_distribution<double> lon(0, 6), lat(47, 53), h(-50, 500);
    std::uniform_int_distribution<int> pick(0, 2);
    if (pick(random) != 0)
        last = {true, {lon(random), lat(random), h(random)}};
    return last;
}

const failure_setup kEd50Setup{"ed50_utm31_from_wkt", [](FailureSetupTest&) { return std::string(); },
                               &build_ed50, "WGS 84", 0x0212, "ED50", 0x1014, true, kGood.in, ed50_bad_steps(),
                               false, false, false, &draw_ed50, 104, 150};
const failure_setup kGridSetup{"ntf_to_rgf93_ntv2", &prepare_grid, &build_grid, "NTF", 0x0212, "RGF93", 0x0212,
                               false, {2.35, 48.85, 0}, {{true, {30, 10, 0}}}, true, true, false, &draw_grid,
                               1104, 60};
const failure_setup kTinSetup{"ed50_tin_heights", &prepare_tin, &build_tin, "ED50", 0x0212, "ED50", 0x1024, false,
                              {3, 50, 100}, {{true, {3, 60, 100}}}, true, false, true, &draw_tin, 2104, 40};

INSTANTIATE_TEST_SUITE_P(Setups, FailureSetupTest, ::testing::Values(&kEd50Setup, &kGridSetup, &kTinSetup),
                         [](const ::testing::TestParamInfo<const failure_setup*>& info) {
                             return std::string(info.param->label);
                         });

// The good points are what they should be: the grid shifts, the network
// gives its height.
TEST_P(FailureSetupTest, TheGoodPointIsConverted)
{
    const failure_setup& c = setup();
    const failure_answer first = convert_through(manager, forward, c.good);
    ASSERT_FALSE(first.thrown) << first.what;
    ASSERT_EQ(first.status, 0x000F);
    if (&c == &kGridSetup) {
        EXPECT_GT(std::hypot(first.out.x - c.good.x, first.out.y - c.good.y), 1e-6) << "the grid shifts";
    }
    if (&c == &kTinSetup) {
        EXPECT_NEAR(first.out.z, 100 - tin_height(first.out.x, first.out.y), 1e-6) << "the network's height";
    }
}

// Under error policy 3 a grid miss is thrown, and the next point is right.
TEST_P(FailureSetupTest, AThrownMissLeavesNothingForTheNext)
{
    const failure_setup& c = setup();
    if (!c.misses_are_marked)
        GTEST_SKIP() << "its failures are refusals, not policy-governed misses";
    const step good{true, c.good};
    const failure_answer first = here(good, true);
    manager.set_result_policy_mode(3);
    const failure_answer missed = here(c.bad.front(), true);
    EXPECT_TRUE(missed.thrown);
    EXPECT_TRUE(same_answer(here(good, true), first));
}

}  // namespace
}  // namespace Zav::geo2::wkt
