// The sphere value: strict equality within 0.0001 m, copies and assignment.
#include <gtest/gtest.h>

#include "geo2/engine/projections/sphere.h"

namespace {
using Zav::geo2::sphere;

TEST(Sphere, EqualityWithinATenthOfAMillimetre)
{
    // The radii differ by 0.00005 m, half the tolerance, and so compare equal; the 0.0002 m below
    // is twice the tolerance and must not.
    EXPECT_TRUE(sphere(6371000.0) == sphere(6371000.00005));
    EXPECT_FALSE(sphere(6371000.0) != sphere(6371000.00005));
    EXPECT_FALSE(sphere(6371000.0) == sphere(6371000.0002));
    EXPECT_TRUE(sphere(6371000.0) != sphere(6371000.0002));
}

TEST(Sphere, CopyAndAssignment)
{
    const sphere earth(6371000.0);
    sphere copy(earth);
    EXPECT_EQ(copy.radius(), 6371000.0);
    sphere other(1.0);
    other = earth;
    EXPECT_EQ(other.radius(), 6371000.0);
    // Assigning through a reference makes this a self-assignment, which must leave the radius
    // intact.
    sphere& self = other;
    other = self;
    EXPECT_EQ(other.radius(), 6371000.0);
}

}  // namespace
