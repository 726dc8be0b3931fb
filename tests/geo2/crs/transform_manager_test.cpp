// The list of coordinate managers: indexes and null answers, appending a
// list to itself or another, readiness of the whole list, managers that stay
// at their address (their built operations point back to them) and the list
// shared by two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/crs/transform_manager.h"
#include "geo2/engine/operations/transformation_matrix.h"

namespace Zav::geo2 {
namespace {

// A set of two datums joined by a geocentric translation, main datum "A".
coordinate_manager two_datum_set(bool build)
{
    coordinate_manager m;
    geodetic_datum a(datum_ellipsoid("Intl", 6378388.0, 297.0), datum_meridian());
    a.set_name("A");
    m.add_geodetic_datum(a);
    m.add_geodetic_datum(predefined_datum_wgs84());
    m.add_transformation("A", "WGS 84",
                         std::make_unique<transformation_matrix>(vertex{-87, -98, -121}, unit_of_measure::metre()));
    m.select_main_datum("A");
    if (build)
        m.build();
    m.prepare();
    return m;
}

TEST(TransformManager, IndexesAndNullAnswers)
{
    transform_manager list;
    EXPECT_EQ(list.coordinate_manager(0), nullptr);
    EXPECT_EQ(list.add_coordinate_manager(coordinate_manager()), 0);
    EXPECT_EQ(list.add_coordinate_manager(coordinate_manager()), 1);
    EXPECT_EQ(list.add_coordinate_manager(two_datum_set(false)), 2);
    EXPECT_EQ(list.coordinate_manager(-1), nullptr);
    EXPECT_EQ(list.coordinate_manager(3), nullptr);
    ASSERT_NE(list.coordinate_manager(2), nullptr);
    EXPECT_EQ(list.coordinate_manager(2)->datum_count(), 2u);
    const transform_manager& read_only = list;
    EXPECT_EQ(read_only.coordinate_manager(3), nullptr);
    EXPECT_EQ(read_only.coordinate_manager(2), list.coordinate_manager(2));
}

TEST(TransformManager, AppendingAListToItselfChangesNothing)
{
    transform_manager list;
    list.add_coordinate_manager(two_datum_set(false));
    EXPECT_EQ(&list.append_all(list), &list);
    EXPECT_EQ(list.size(), 1u);
}

TEST(TransformManager, AppendingAnotherListCopiesItsManagersAfterOurs)
{
    transform_manager one;
    coordinate_manager named;
    named.set_name("first");
    one.add_coordinate_manager(named);
    transform_manager two;
    two.add_coordinate_manager(two_datum_set(false));
    two.add_coordinate_manager(two_datum_set(true));
    one.append_all(two);
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one.coordinate_manager(0)->name(), "first");
    EXPECT_EQ(one.coordinate_manager(1)->datum_count(), 2u);
    EXPECT_TRUE(one.coordinate_manager(2)->is_built());  // a copy of a built manager is built again
    EXPECT_NE(one.coordinate_manager(1), two.coordinate_manager(0));
    EXPECT_EQ(two.size(), 2u);

    const transform_manager copy(one);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_FALSE(copy.coordinate_manager(1)->is_built());
    EXPECT_TRUE(copy.coordinate_manager(2)->is_built());
}

TEST(TransformManager, AllReadyNeedsManagersThatAreAllReady)
{
    transform_manager list;
    EXPECT_FALSE(list.all_ready());
    list.add_coordinate_manager(two_datum_set(false));
    EXPECT_TRUE(list.all_ready());
    list.add_coordinate_manager(coordinate_manager());  // nothing to prepare: never ready
    EXPECT_FALSE(list.all_ready());
}

TEST(TransformManager, BuildCallsReachEveryManager)
{
    transform_manager list;
    list.add_coordinate_manager(two_datum_set(false));
    list.add_coordinate_manager(two_datum_set(false));
    list.build_unbuilt();
    EXPECT_TRUE(list.coordinate_manager(0)->is_built());
    EXPECT_TRUE(list.coordinate_manager(1)->is_built());
    list.rebuild_built();
    list.build_all();
    EXPECT_TRUE(list.coordinate_manager(1)->is_built());
}

// The operations of a built manager call back into it: the manager must not
// move when the list grows (ASan reports any use of a moved-from manager).
TEST(TransformManager, ManagersStayAtTheirAddressWhileTheListGrows)
{
    transform_manager list;
    list.add_coordinate_manager(two_datum_set(true));
    coordinate_manager* first = list.coordinate_manager(0);
    for (int i = 0; i < 100; ++i)
        list.add_coordinate_manager(two_datum_set(i % 10 == 0));
    ASSERT_EQ(list.coordinate_manager(0), first);

    coordinate_manager reference = two_datum_set(true);
    reference.set_point(vertex{5, 52, 0}, 0, 0x0212);
    const vertex expected = reference.get_point(1, 0x0212);
    first->set_point(vertex{5, 52, 0}, 0, 0x0212);
    std::uint16_t status = 0;
    const vertex got = first->get_point(1, 0x0212, &status);
    EXPECT_EQ(status & 0xFF00, 0);
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);
    EXPECT_NE(got.x, 5.0);  // the translation moved the point
}

// One thread appends while another asks; run under ThreadSanitizer by hand.
TEST(TransformManager, AppendsAndLookUpsFromTwoThreads)
{
    transform_manager list;
    const coordinate_manager prototype = two_datum_set(false);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 50; ++i)
            list.add_coordinate_manager(prototype);
        done = true;
    });
    std::size_t seen = 0;
    while (!done) {
        (void)list.all_ready();
        const std::size_t n = list.size();
        if (n > 0) {
            EXPECT_NE(list.coordinate_manager(static_cast<int>(n) - 1), nullptr);
        }
        seen = n;
    }
    writer.join();
    EXPECT_LE(seen, 50u);
    EXPECT_EQ(list.size(), 50u);
    EXPECT_TRUE(list.all_ready());
}

}  // namespace
}  // namespace Zav::geo2
