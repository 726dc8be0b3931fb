// Tests of the coordinate manager's one-entry input/result cache, counted by
// a spy transformation between two datums: repeated requests convert once, a
// new kind converts again, an unchanged input is not pushed again, and an
// exception leaves nothing cached.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace {

using namespace Zav::geo2;

// Counts how often a coordinate manager really runs the operation between two datums, so that a
// cache hit shows as an unchanged counter. The spy transformation from A to B creates spy
// operations, and these, like their clones, share the one spy_state held by the fixture. The tests
// set a point in datum B, ask for it in datum A and compare the counter before and after. Setting
// fail makes an application throw after it has been counted.
struct spy_state {
    int applied = 0;
    bool fail = false;
};

// A null transformation's operation that counts its applications and throws
// on request.
class spy_operation : public null_transformation_operation {
public:
    explicit spy_operation(spy_state* state)
        : null_transformation_operation(kind_geocentric_metres, std::string(), std::string()), state_(state)
    {
    }
    // The copy keeps the same state pointer, so applications of a clone land in the same counter.
    std::unique_ptr<operation> clone() const override { return std::make_unique<spy_operation>(*this); }
    coordinate_point apply(const coordinate_point& point) override
    {
        ++state_->applied;
        if (state_->fail)
            throw undefined_result(point.position(), kResultNotDefined);
        return null_transformation_operation::apply(point);
    }

private:
    // Not owned: the state has to outlive every operation and clone that points to it.
    spy_state* state_;
};

class spy_transformation : public transformation {
public:
    explicit spy_transformation(spy_state* state) : transformation(0, kind_geocentric_metres, 0, 0, 0, 1), state_(state)
    {
    }
    std::unique_ptr<transformation> clone() const override { return std::make_unique<spy_transformation>(*this); }
    std::unique_ptr<transform> create_transform() const override { return std::make_unique<identity>(); }
    bool is_identity() const override { return true; }
    std::unique_ptr<operation> create_operation() const override { return std::make_unique<spy_operation>(state_); }
    int operation_type() const override { return 0; }

private:
    spy_state* state_;
};

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.add_main_geodetic_datum(geodetic_datum("A", predefined_ellipsoid_international1924(),
                                                 predefined_meridian_greenwich()));
        m.add_geodetic_datum(geodetic_datum("B", predefined_ellipsoid_international1924(),
                                            predefined_meridian_greenwich()));
        ASSERT_GE(m.add_transformation("A", "B", std::make_unique<spy_transformation>(&spy)), 0);
        m.set_utm_zone(31, true);
        m.build();
        ASSERT_TRUE(m.is_built());
    }
    // Declared before the manager and so destroyed after it, which keeps the state alive as long
    // as the manager's operations can point to it.
    spy_state spy;
    coordinate_manager m;
    const vertex at{5, 50, 0};
};

TEST_F(CacheTest, RepeatedRequestsConvertOnce)
{
    m.set_point(at, 1, 0x0212);
    std::uint16_t status = 0;
    const vertex first = m.get_point(0, 0x1014, &status);
    // A good conversion reports a non-zero status whose upper byte is clear.
    ASSERT_TRUE(status != 0 && (status & 0xFF00) == 0);
    const int after_first = spy.applied;
    EXPECT_GT(after_first, 0);
    const vertex second = m.get_point(0, 0x1014);
    EXPECT_EQ(spy.applied, after_first);
    EXPECT_EQ(first.x, second.x);

    // The point is unchanged but the kind is new, so the stored result does not fit and the
    // operation has to run again.
    m.get_point(0, 0x0212);
    EXPECT_GT(spy.applied, after_first);

    const int before = spy.applied;
    // 5 + 1e-13 is a different double from 5, yet it counts as the same input. The result for kind
    // 0x0212 stored just before must therefore still be served.
    m.set_point(vertex{at.x + 1e-13, at.y, at.z}, 1, 0x0212);  // within the tolerance
    m.get_point(0, 0x0212);
    EXPECT_EQ(spy.applied, before);

    coordinate_point p("A", -1, 0x1014);
    m.get_point(p);
    EXPECT_TRUE(p.valid());
}

TEST_F(CacheTest, AnExceptionLeavesNothingCached)
{
    m.set_point(at, 1, 0x0212);
    spy.fail = true;
    EXPECT_THROW(m.get_point(0, 0x1014), undefined_result);
    spy.fail = false;
    // Taken after the failed attempt, which was itself counted. The repeated request has to raise
    // the counter further, or a leftover of the failed conversion would have been served.
    const int before = spy.applied;
    std::uint16_t status = 0;
    m.get_point(0, 0x1014, &status);
    EXPECT_GT(spy.applied, before);
    EXPECT_TRUE(status != 0 && (status & 0xFF00) == 0);
    // The form without arguments reads the stored convergence, and a plain get_point has not set
    // one, so it is still the neutral 0.
    EXPECT_EQ(m.convergence(), 0);
}

}  // namespace
