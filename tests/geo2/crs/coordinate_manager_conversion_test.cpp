// Tests of the coordinate manager's conversion entry points: the kinds a
// datum delivers and their units, the one-entry cache, prepared requests,
// conversion within a projected datum and between datums, and one manager
// shared by threads.
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "tests/geo2/crs/coordinate_manager_test_helpers.h"

namespace {

using namespace Zav::geo2;

using Zav::geo2::test::Datum;

// ---- Kinds ----------------------------------------------------------------------------

TEST(KindsTest, KindsADatumDelivers)
{
    // The main datum A gets index 0 and B index 1; the cases below address them by these numbers.
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    m.add_geodetic_datum(Datum("B"));
    // A kind the datum cannot deliver is replaced by the nearest one it can. Without a vertical
    // datum 0x0222 becomes 0x0212, without an engineering grid 0x1008 becomes 0x1014, and 0x1004,
    // which has no height digit, gets one and becomes 0x1014.
    struct Case {
        int index;
        coordinate_kind kind;
        coordinate_kind delivered;
    };
    // No vertical datum and no engineering grid.
    for (const Case& c : std::vector<Case>{{0, 0x0222, 0x0212},
                                           {0, 0x0212, 0x0212},
                                           {0, 0x1004, 0x1014},
                                           {1, 0x1008, 0x1014},
                                           {0, 0x1008, 0x1014},
                                           {0, 0x1011, 0x1011}})
        EXPECT_EQ(m.kind_for_datum(c.index, c.kind), c.delivered) << std::hex << c.kind;
    // With an offset on A, 0x0222 is delivered as asked and 0x0232 steps down to it. The offset
    // belongs to A alone, so B still falls back to 0x0212.
    ASSERT_NE(m.add_fixed_offset("A", 10.0), nullptr);
    EXPECT_EQ(m.kind_for_datum(0, 0x0222), 0x0222);
    EXPECT_EQ(m.kind_for_datum(0, 0x0232), 0x0222);
    EXPECT_EQ(m.kind_for_datum(1, 0x0222), 0x0212);
}

TEST(KindsTest, UnitsToAndFromInternal)
{
    coordinate_manager m;
    m.set_length_unit(unit_of_measure(0.3048, 1));
    m.set_angle_unit(unit_of_measure(0.017453292519943295, 2));
    struct Case {
        coordinate_kind kind;
        vertex in;
        coordinate_kind internal;
        vertex out;
    };
    // Degrees per radian, 180 divided by pi: 90 / d is pi / 2.
    const double d = 57.29577951308232;
    for (const Case& c : std::vector<Case>{
             {0x2212, {90, 45, 10}, 0x0112, {90 / d, 45 / d, 3.048}},
             {0x1212, {90, 45, 10}, 0x0112, {90 / d, 45 / d, 10}},
             {0x0412, {100, 50, 10}, 0x0112, {100 * 0.015707963267948967, 50 * 0.015707963267948967, 10}},
             {0x0812, {90, 45, 10}, 0x0112, {90 * 0.017453292519943295, 45 * 0.017453292519943295, 10}},
             {0x8014, {1, 2, 3}, 0x1014, {0.3048, 0.6096, 0.9144}},
             {0x2014, {1, 2, 3}, 0x1014, {0.3048, 0.6096, 0.9144}},
             {0x4014, {1, 2, 3}, 0x1014, {0.304800609601219, 0.609601219202438, 0.914401828803657}},
             {0x0014, {1, 2, 3}, 0x0014, {1, 2, 3}},
         }) {
        // Works on a copy, because the conversion changes the vertex in place. Angles and height
        // are scaled separately: 0x2212 turns a height of 10 into 3.048, while 0x1212 leaves it at
        // 10. Kind 0x0014 carries no unit bits, so neither the values nor the kind change.
        vertex v = c.in;
        EXPECT_EQ(m.to_internal_units(c.kind, v), c.internal) << std::hex << c.kind;
        EXPECT_NEAR(v.x, c.out.x, 1e-12);
        EXPECT_NEAR(v.y, c.out.y, 1e-12);
        EXPECT_NEAR(v.z, c.out.z, 1e-12);
        // Takes the original kind, not the internal one returned above, since only the original
        // says which units to go back to.
        m.from_internal_units(c.kind, v);
        EXPECT_NEAR(v.x, c.in.x, 1e-9);
        EXPECT_NEAR(v.y, c.in.y, 1e-9);
        EXPECT_NEAR(v.z, c.in.z, 1e-9);
    }
    // 100 of these units make a right angle, so one is 0.9 degrees. This agrees with the 0x0412
    // row, where 100 becomes pi / 2.
    EXPECT_DOUBLE_EQ(m.degrees_per_angle_unit(0x400), 0.9);
}

TEST(KindsTest, NormaliseKindKeepsTheOldUnitBits)
{
    // The argument is rewritten to internal units and the unit bits it had are returned. For
    // 0x2212 the low byte 0x12 stays, 0x2200 is handed back and 0x0100 takes its place, so a
    // caller can still restore the old units.
    coordinate_kind k = 0x2212;
    EXPECT_EQ(coordinate_manager::normalise_kind(k), 0x2200);
    EXPECT_EQ(k, 0x0112);
    k = 0x4014;
    EXPECT_EQ(coordinate_manager::normalise_kind(k), 0x4000);
    EXPECT_EQ(k, 0x1014);
    k = 0x0014;
    EXPECT_EQ(coordinate_manager::normalise_kind(k), 0);
    EXPECT_EQ(k, 0x0014);
}

TEST(KindsTest, OutputKind)
{
    coordinate_manager m;
    m.add_main_geodetic_datum(Datum("A"));
    EXPECT_EQ(m.output_kind(true), 0x0102);
    EXPECT_EQ(m.output_kind(false), 0x0802);
    // A projection changes the default output from geographic to projected, here from 0x0102 to
    // 0x1004.
    m.set_utm_zone(31, true);
    EXPECT_EQ(m.output_kind(true), 0x1004);
    // The offset gives the datum model heights, which shows as the height digit 2 in 0x8024.
    m.add_fixed_offset("A", 1.0);
    EXPECT_EQ(m.output_kind(false), 0x8024);
}

// ---- Conversion ------------------------------------------------------------------------

// WGS 84 with UTM zone 31N, and datum B, 100 m along geocentric x.
class UtmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.add_main_geodetic_datum(predefined_datum_wgs84());
        m.add_geodetic_datum(Datum("B"));
        // The main datum's name is asked from the manager, so the test does not depend on how the
        // predefined datum is called.
        m.add_transformation(m.datum_name_by_index(0), "B",
                             std::make_unique<transformation_matrix>(vertex{100, 0, 0}, unit_of_measure::metre()));
        // The zone has to be set before build, which sets up the operations the tests look for.
        m.set_utm_zone(31, true);
        m.build();
        ASSERT_TRUE(m.is_built());
        main = m.datum_name_by_index(0);
    }
    coordinate_manager m;
    std::string main;
};

TEST_F(UtmTest, OwnerFindsTheProjectionOfTheMainDatum)
{
    operation* projection = m.find_operation_by_type(8, 0);
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->type(), 8);
    EXPECT_EQ(projection->owner(), &m);
    EXPECT_EQ(m.find_operation_by_type(8, main), projection);
    // An unknown name falls back to the main datum and so finds the same projection, whereas an
    // index below zero finds nothing.
    EXPECT_EQ(m.find_operation_by_type(8, "nowhere"), projection);
    EXPECT_EQ(m.find_operation(8, projection->target_system().kind(), 0), projection);
    // Only the main datum is projected.
    EXPECT_EQ(m.find_operation_by_type(8, 1), nullptr);
    EXPECT_EQ(m.find_operation_by_type(8, -1), nullptr);
}

TEST_F(UtmTest, CentralMeridianProjectsOntoTheFalseEasting)
{
    // Zone 31 has its central meridian at 31 * 6 - 183 = 3 degrees east. A point there on the
    // equator has to land on the false easting of 500000 with northing 0.
    m.set_point(vertex{3, 0, 0}, main, 0x0212);
    std::uint16_t status = 0;
    const vertex p = m.get_point(0, 0x1014, &status);
    EXPECT_NE(status, 0);
    EXPECT_NEAR(p.x, 500000, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
}

TEST_F(UtmTest, ANameNotInTheMapMeansTheMainDatum)
{
    // Both calls have to end up on the same datum and path, so the results are compared exactly,
    // without a tolerance.
    m.set_point(vertex{5, 50, 0}, "nowhere", 0x0212);
    const vertex a = m.get_point(0, 0x1014);
    m.set_point(vertex{5, 50, 0}, 0, 0x0212);
    const vertex b = m.get_point(0, 0x1014);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

TEST_F(UtmTest, ProjectedRoundTripAcrossDatums)
{
    // A prepared request fixes both datums and both kinds, so each direction needs one of its own.
    conversion_request there, back;
    ASSERT_TRUE(m.make_request_by_names(there, main, 0x0212, "B", 0x1011));
    ASSERT_TRUE(m.make_request_by_names(back, "B", 0x1011, main, 0x0212));
    vertex g{}, r{};
    ASSERT_NE(m.convert(g, vertex{5, 50, 20}, there), 0);
    ASSERT_NE(m.convert(r, g, back), 0);
    // 1e-10 degrees is about a hundredth of a millimetre on the ground; the height is compared in
    // metres.
    EXPECT_NEAR(r.x, 5, 1e-10);
    EXPECT_NEAR(r.y, 50, 1e-10);
    EXPECT_NEAR(r.z, 20, 1e-6);

    // Starts from the geocentric point in B. Getting back to the main datum undoes the 100 m
    // shift, so the projected result must agree with projecting the original point directly.
    conversion_request utm;
    ASSERT_TRUE(m.make_request_by_names(utm, "B", 0x1011, main, 0x1014));
    vertex e{};
    ASSERT_NE(m.convert(e, g, utm), 0);
    m.set_point(vertex{5, 50, 20}, main, 0x0212);
    const vertex direct = m.get_point(0, 0x1014);
    EXPECT_NEAR(e.x, direct.x, 1e-6);
    EXPECT_NEAR(e.y, direct.y, 1e-6);
}

TEST_F(UtmTest, IndexBelowZeroConvertsNothing)
{
    m.invalidate_points();
    m.set_point(vertex{5, 50, 0}, 0, 0x0212);
    // Preset to a value other than 0, so that the 0 expected below proves the call wrote the
    // status.
    std::uint16_t status = 0xFFFF;
    m.get_point(-1, 0x1014, &status);
    EXPECT_EQ(status, 0);
    // A request that could not be made stays unusable, and convert answers it with 0 instead of
    // falling back to the main datum.
    conversion_request none;
    EXPECT_FALSE(m.make_request(none, "x", -1, 0x0212, main, 0, 0x1014));
    vertex out{};
    EXPECT_EQ(m.convert(out, vertex{5, 50, 0}, none), 0);
}

TEST_F(UtmTest, ThreadsSharingAManagerGetTheSingleThreadedResults)
{
    conversion_request a, b;
    ASSERT_TRUE(m.make_request_by_names(a, main, 0x0212, main, 0x1014));
    ASSERT_TRUE(m.make_request_by_names(b, main, 0x0212, "B", 0x0212));
    std::vector<vertex> inputs;
    for (int i = 0; i < 200; ++i)
        inputs.push_back(vertex{1 + i * 0.01, 45 + i * 0.02, i * 0.5});
    // The reference results are computed before the threads start, with the same requests on the
    // same manager.
    std::vector<vertex> expect_a(inputs.size()), expect_b(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        m.convert(expect_a[i], inputs[i], a);
        m.convert(expect_b[i], inputs[i], b);
    }
    // Sized in advance: each thread writes only to the elements of its own vector, so the results
    // need no lock.
    std::vector<vertex> got_a(inputs.size()), got_b(inputs.size());
    std::thread ta([&] {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            m.convert(got_a[i], inputs[i], a);
    });
    std::thread tb([&] {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // set_point and get_point communicate through the point stored in the manager, so the
            // pair must run under one lock. Otherwise another user of the manager could replace
            // the input between the two calls. The other thread passes its input and output to
            // convert and takes no lock here.
            const auto guard = m.lock();
            m.set_point(inputs[i], main, 0x0212);
            got_b[i] = m.get_point(1, 0x0212);
        }
    });
    ta.join();
    tb.join();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(got_a[i].x, expect_a[i].x);
        EXPECT_EQ(got_a[i].y, expect_a[i].y);
        EXPECT_EQ(got_b[i].x, expect_b[i].x);
        EXPECT_EQ(got_b[i].y, expect_b[i].y);
    }
}

TEST(ParallelManagersTest, TwoManagersConvertAtOnce)
{
    const auto make = [](coordinate_manager& m, int zone) {
        m.add_main_geodetic_datum(predefined_datum_wgs84());
        m.set_utm_zone(zone, true);
        m.build();
    };
    // Separate managers, so neither thread takes a lock; the test would fail if they shared
    // changeable state behind the scenes.
    coordinate_manager a, b;
    make(a, 31);
    make(b, 32);
    conversion_request ra, rb;
    ASSERT_TRUE(a.make_request_by_codes(ra, 0, 0x0212, 0, 0x1014));
    ASSERT_TRUE(b.make_request_by_codes(rb, 0, 0x0212, 0, 0x1014));
    std::vector<vertex> in;
    for (int i = 0; i < 500; ++i)
        in.push_back(vertex{3 + i * 0.01, 50 + i * 0.005, 0});
    std::vector<vertex> expect_a(in.size()), expect_b(in.size()), got_a(in.size()), got_b(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        a.convert(expect_a[i], in[i], ra);
        b.convert(expect_b[i], in[i], rb);
    }
    std::thread ta([&] {
        for (std::size_t i = 0; i < in.size(); ++i)
            a.convert(got_a[i], in[i], ra);
    });
    std::thread tb([&] {
        for (std::size_t i = 0; i < in.size(); ++i)
            b.convert(got_b[i], in[i], rb);
    });
    ta.join();
    tb.join();
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(got_a[i].x, expect_a[i].x);
        EXPECT_EQ(got_b[i].x, expect_b[i].x);
        // The same point lies at different distances from the two central meridians, 3 and 9
        // degrees, so its eastings must differ. Equal values would mean that one manager had used
        // the other's zone.
        EXPECT_NE(got_a[i].x, got_b[i].x);
    }
}

}  // namespace
