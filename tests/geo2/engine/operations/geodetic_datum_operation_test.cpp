// The geodetic datum operation: prime meridian rotation, cached results and
// foreign points; and a datum's access to its operation (cached, owned,
// copied, assigned, dropped on a new ellipsoid or meridian).
#include <gtest/gtest.h>

#include <cmath>

#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/operations/geodetic_datum_operation.h"

namespace Zav::geo2 {
namespace {

// In radians: 2.5969213 grads × π/200. The tests expect it back with EXPECT_EQ, so it must pass
// through the datum and its operation unchanged.
constexpr double kParis = 0.04079234433198;

// Returned by value, so a test starts with a datum whose operation has not been asked for yet. The
// non-zero meridian makes that operation rotate longitudes.
geodetic_datum paris_datum()
{
    return geodetic_datum("NTF (Paris)", datum_ellipsoid("Clarke 1880 (IGN)", 6378249.2, 293.4660212936269),
                          datum_meridian("Paris", kParis));
}

TEST(GeodeticDatumOperation, PrimeMeridianRotatesBothWays)
{
    const ellipsoid figure(6378137, 298.257223563);
    geodetic_datum_operation op(figure, "D", prime_meridian(0.04));
    EXPECT_TRUE(op.has_prime_meridian());
    // Longitude 0 counted from a meridian at 0.04 rad is 0.04 rad from Greenwich, so X = a·cos
    // 0.04 ≈ 6373035 m and Y = a·sin 0.04 ≈ 255057 m.
    const coordinate_point geocentric = op.forward(coordinate_point("D", kind_geographic_radians, {0, 0, 0}));
    EXPECT_NEAR(geocentric.position().x, 6378137 * std::cos(0.04), 1e-6);
    EXPECT_NEAR(geocentric.position().y, 6378137 * std::sin(0.04), 1e-6);
    EXPECT_NEAR(geocentric.position().z, 0, 1e-6);
    // The forward has left a result on both sides of the operation. Dropping them makes the
    // reverse compute; a stored source handed back would prove nothing about the rotation's
    // inverse.
    op.invalidate();
    const coordinate_point back = op.reverse(geocentric);
    EXPECT_NEAR(back.position().x, 0, 1e-12);
    EXPECT_NEAR(back.position().y, 0, 1e-12);
    EXPECT_NEAR(back.position().z, 0, 1e-6);

    geodetic_datum_operation greenwich(figure, "G", prime_meridian(0));
    EXPECT_FALSE(greenwich.has_prime_meridian());
    // A copy has to carry the meridian over in both states, absent and present.
    EXPECT_FALSE(geodetic_datum_operation(greenwich).has_prime_meridian());
    EXPECT_TRUE(geodetic_datum_operation(op).has_prime_meridian());
}

TEST(GeodeticDatumOperation, SecondForwardIsCached)
{
    geodetic_datum_operation op(ellipsoid(6378137, 298.257223563), "D", prime_meridian(0));
    const coordinate_point p("D", kind_geographic_radians, {0.1, 0.7, 10});
    const coordinate_point first = op.forward(p);
    // Put a different geocentric value on the target side: an unchanged
    // source hands it back without computing.
    op.set_point(coordinate_point("D", kind_geocentric_metres, {1, 2, 3}));
    // The stored source must still match p after set_point, or the next forward would compute and
    // not show the cache at work.
    EXPECT_FALSE(op.source_changed(p.position()));
    // A computed answer would lie millions of metres from the centre, so {1, 2, 3} can come from
    // nowhere but the target side.
    EXPECT_EQ(op.forward(p).position(), (vertex{1, 2, 3}));
    EXPECT_NE(first.position(), (vertex{1, 2, 3}));
}

TEST(GeodeticDatumOperation, ForeignPointIsStoredAndMarkedFailed)
{
    geodetic_datum_operation op(ellipsoid(6378137, 298.257223563), "D", prime_meridian(0));
    // The point's system is named "Other" and the operation's "D". Nothing is thrown: the radians
    // come out as they went in, and the failure shows in the validity bits, which is why the
    // result is masked.
    const coordinate_point result = op.forward(coordinate_point("Other", kind_geographic_radians, {0.1, 0.2, 0}));
    EXPECT_EQ(result.position(), (vertex{0.1, 0.2, 0}));
    EXPECT_TRUE(result.validity() & coordinate_point::kFailed);
}

TEST(GeodeticDatumAccess, OperationFromTheDatum)
{
    for (bool paris : {true, false}) {
        geodetic_datum datum = paris ? paris_datum() : geodetic_datum();
        operation* op = datum.get_operation();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(datum.operation_type(), 1);
        EXPECT_EQ(op->type(), 1);
        EXPECT_EQ(op->source_system().kind(), kind_geographic_radians);
        EXPECT_EQ(op->target_system().kind(), kind_geocentric_metres);
        EXPECT_EQ(op->source_system().name(), datum.geodetic_item::name());
        EXPECT_EQ(op->target_system().name(), datum.geodetic_item::name());
        auto* typed = dynamic_cast<geodetic_datum_operation*>(op);
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->to_geocentric_transform().figure().eccentricity_squared(),
                  datum.get_ellipsoid().eccentricity_squared());
        EXPECT_EQ(typed->has_prime_meridian(), paris);
        EXPECT_EQ(typed->meridian_longitude(), paris ? kParis : 0.0);
        // Asking again gives the same object, not an equal one, as long as the datum is unchanged.
        EXPECT_EQ(datum.get_operation(), op);
    }
}

TEST(GeodeticDatumAccess, CopiesAndAssignments)
{
    geodetic_datum source = paris_datum();
    operation* cached = source.get_operation();
    // A clone, so that the owned slot and the cache hold two separate objects.
    source.set_owned_operation(cached->clone());

    geodetic_datum copy(source);
    // Copy construction leaves the cache empty but clones the owned operation. Both datums are
    // alive here, so differing addresses prove separate objects.
    EXPECT_EQ(copy.current_operation(), nullptr);
    ASSERT_NE(copy.owned_operation(), nullptr);
    EXPECT_NE(copy.owned_operation(), source.owned_operation());
    EXPECT_NE(copy.get_operation(), cached);

    geodetic_datum assigned;
    // Gives the target an owned operation beforehand, so the assignment has one to replace.
    assigned.set_owned_operation(cached->clone());
    assigned = source;
    // Unlike the copy constructor, assignment also fills the cache, with an operation of its own
    // that keeps the Paris longitude.
    ASSERT_NE(assigned.current_operation(), nullptr);
    EXPECT_NE(assigned.current_operation(), cached);
    EXPECT_EQ(dynamic_cast<geodetic_datum_operation*>(assigned.current_operation())->meridian_longitude(), kParis);
    EXPECT_NE(assigned.owned_operation(), nullptr);

    geodetic_datum plain;
    assigned = plain;
    // Assigning from a datum that has neither operation clears both slots.
    EXPECT_EQ(assigned.owned_operation(), nullptr);
    EXPECT_EQ(assigned.current_operation(), nullptr);

    // Self-assignment must not drop or rebuild anything: source still holds the very pointer it
    // cached at the start.
    assigned = assigned;
    source = source;
    EXPECT_EQ(source.current_operation(), cached);
    source.release_owned_operation();
    EXPECT_EQ(source.owned_operation(), nullptr);
}

TEST(GeodeticDatumAccess, NewEllipsoidOrMeridianGivesANewOperation)
{
    // The operation is fetched once before the first change, so a stale cached one would show up
    // below.
    geodetic_datum datum;
    (void)datum.get_operation();
    const datum_ellipsoid bessel("Bessel 1841", 6377397.155, 299.1528128);
    datum.set_ellipsoid(bessel);
    auto* op = dynamic_cast<geodetic_datum_operation*>(datum.get_operation());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->to_geocentric_transform().figure().eccentricity_squared(), bessel.eccentricity_squared());
    datum.set_meridian(datum_meridian("Paris", kParis));
    // Fetched anew after the change; the pointer from before set_meridian is not used again.
    op = dynamic_cast<geodetic_datum_operation*>(datum.get_operation());
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->has_prime_meridian());
}

}  // namespace
}  // namespace Zav::geo2
