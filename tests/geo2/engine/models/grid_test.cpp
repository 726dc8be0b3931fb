// The interpolating grid: the partial-cell mask table of the bilinear
// method, the cubic spline with its fallback, support ranges, index checks,
// the data checks and offset_grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "geo2/engine/models/grid.h"

namespace Zav::geo2 {
namespace {

using height = offset_height<double>;
using height_grid = grid_interpolate<height, throw_exception>;
// The no-data value that two_by_two writes into missing corners and that the mask checks here look
// for.
constexpr double kMask = -88.8888;
// Stands for "no answer expected" in the mask table and for "no constant given" in ramp.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 2 × 2 grid (origin 0, steps 1) with c00, c10, c01, c11 = 1, 2, 3, 4 and
// the corners missing from `mask` set to the no-data value.
height_grid two_by_two(int mask)
{
    height_grid g;
    g.resize(2, 2);
    const double v[4] = {1, 2, 3, 4};
    // Bit i of the mask keeps corner i in the order c00, c10, c01, c11. Mask 5, for example, keeps
    // c00 = 1 and c01 = 3 and blanks the right-hand column.
    for (int i = 0; i < 4; ++i) g.values()[i].value = (mask & (1 << i)) ? v[i] : kMask;
    g.set_check(grid_mask_check(kMask));
    return g;
}

// Checks which part of a cell still has an answer for a given set of valid corners. One corner
// answers with its own value; two on an edge interpolate along it up to half a cell away; three
// give a plane on their side of the diagonal and a band beyond it; two opposite corners answer
// near their diagonal.
TEST(GridInterpolate, BilinearMaskTable)
{
    // In the diagonal cases the value runs along the diagonal by distance from one end. Mask 7 at
    // (0.6, 0.6) lies 0.6 and 0.4 away from c01, so the weight is sqrt((0.36 + 0.16) / 2) = 0.51
    // and the value 3 - 0.51 = 2.49. Nearer to c00, at (0.2, 0.3), the plane gives 1 + 0.2 + 0.6 =
    // 1.8.
    struct row {
        int mask;
        double fu, fv;
        double want;  // NaN: undefined
    } rows[] = {
        {15, 0.25, 0.5, 1 + 0.25 + 1.0},
        {0, 0.5, 0.5, kNaN},
        {1, 0.99, 0.99, 1},
        {2, 0.1, 0.1, 2},
        {4, 0.9, 0.1, 3},
        {8, 0.1, 0.1, 4},
        {3, 0.5, 0.5, 1.5},
        {3, 0.5, 0.51, kNaN},
        {5, 0.5, 0.25, 1.5},
        {5, 0.6, 0.25, kNaN},
        {10, 0.5, 0.5, 3},
        {10, 0.4, 0.5, kNaN},
        {12, 0.5, 0.5, 3.5},
        {12, 0.5, 0.4, kNaN},
        {9, 0.9, 0.2, kNaN},
        {9, 0.5, 0.5, 1 + 3 * 0.5},
        {6, 0.5, 0.5, 3 + (2 - 3) * std::sqrt(0.25)},
        {6, 0.1, 0.1, kNaN},
        {7, 0.2, 0.3, 1 + 0.2 + 2 * 0.3},
        {7, 0.9, 0.9, kNaN},
        {7, 0.6, 0.6, 3 + (2 - 3) * std::sqrt((0.36 + 0.16) / 2)},
        {11, 0.6, 0.2, 2 + (1 - 2) * 0.4 + (4 - 2) * 0.2},
        {11, 0.3, 0.4, 1 + 3 * std::sqrt((0.09 + 0.16) / 2)},
        {13, 0.2, 0.6, 3 + (1 - 3) * 0.4 + (4 - 3) * 0.2},
        {13, 0.9, 0.1, kNaN},
        {14, 0.7, 0.8, 4 + (3 - 4) * 0.3 + (2 - 4) * 0.2},
        {14, 0.4, 0.4, 3 + (2 - 3) * std::sqrt((0.16 + 0.36) / 2)},
    };
    for (const auto& r : rows) {
        const height_grid g = two_by_two(r.mask);
        SCOPED_TRACE(testing::Message() << "mask " << r.mask << " at " << r.fu << "," << r.fv);
        // A NaN cannot be found by comparing it with itself, so isnan picks the rows that must
        // throw.
        if (std::isnan(r.want)) {
            try {
                g.interpolate(r.fu, r.fv);
                // Reached when interpolate returns a value where none is defined.
                ADD_FAILURE() << "answered";
            } catch (const undefined_result& e) {
                EXPECT_STREQ(e.what(), "geo2::error: result not defined");
                // The exception carries the grid position that was asked for, with z set to 0.
                EXPECT_EQ(e.position(), (vertex{r.fu, r.fv, 0}));
            }
        } else {
            EXPECT_NEAR(g.interpolate(r.fu, r.fv).value, r.want, 1e-12);
        }
    }
}

TEST(GridInterpolate, NodesEdgesAndBadPoints)
{
    // Clears the bit of c00. A point exactly on a missing node has no answer, although its three
    // neighbours are valid.
    const height_grid masked = two_by_two(15 & ~1);
    EXPECT_THROW(masked.interpolate(0, 0), undefined_result);  // masked node, valid neighbours
    EXPECT_EQ(masked.interpolate(1, 1).value, 4);

    // Past the last node column only c00 and c01 are read: masks 1, 4, 5.
    EXPECT_NEAR(two_by_two(15).interpolate(1.4, 0.5).value, 2 + (4 - 2) * 0.5, 1e-12);
    // Beyond the last column, node (1, 0) takes the part of c00 and node (1, 1) that of c01. With
    // (1, 1) missing the answer is the value 2 of (1, 0), whatever the height in the cell.
    EXPECT_EQ(two_by_two(15 & ~8).interpolate(1.4, 0.5).value, 2);  // c01 masked: mask 1
    EXPECT_EQ(two_by_two(2).interpolate(1.7, 0.9).value, 2);        // mask 1
    // Here the row is the last one too, so the cell is down to node (1, 1), which this grid lacks.
    EXPECT_THROW(two_by_two(2).interpolate(1.7, 1.9), undefined_result);  // top row's c00 masked only
    EXPECT_EQ(two_by_two(15 & ~2).interpolate(1.6, 0.5).value, 4);  // c00 masked: mask 4

    const height_grid g = two_by_two(15);
    // The cover reaches one full step past the last node, to 2 for two columns, so 2.01 is already
    // outside. NaN and infinity must be turned away before they are made into an index.
    for (double x : {-0.01, 2.01, kNaN, std::numeric_limits<double>::infinity()})
        EXPECT_THROW(g.interpolate(x, 0.5), undefined_result) << x;
    EXPECT_THROW(g.interpolate(0.5, kNaN), undefined_result);
    EXPECT_THROW(g.interpolate(2, 2), undefined_result);  // the cover's corner names no node

    // Works on a copy so that g keeps its method for the index checks below. Method -1 gives no
    // answer even in a full cell.
    height_grid none = g;
    none.set_method(-1);
    EXPECT_THROW(none.interpolate(0.5, 0.5), undefined_result);
    // A bad index is a geo_error about the caller's arguments, unlike undefined_result, which
    // concerns a point without an answer. Row 2 is tried here, column 2 below.
    EXPECT_THROW(g.value(0, 2), geo_error);
    try {
        g.value(2, 1);
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(), "geo2::grid has invalid index");
    }
}

TEST(GridInterpolate, NewCellsAreNeverValid)
{
    height_grid g;
    EXPECT_EQ(g.values().size(), 1u);
    EXPECT_EQ(g.values()[0].value, 0);
    g.resize(3, 3);
    // The range takes in the 0 of the original cell, while the cells added by resize must hold
    // something outside it. So (0, 0) answers and (2, 2) does not.
    g.set_check(grid_min_max_check({-1000, -1000}, {1000, 1000}));
    EXPECT_EQ(g.interpolate(0, 0).value, 0);
    EXPECT_THROW(g.interpolate(2, 2), undefined_result);
    EXPECT_EQ(g.cover_east(), 3);
    EXPECT_EQ(g.cover_north(), 3);
}

// Builds an n by n grid for the cubic method: c * c + 2 * r by default, or the constant k if one
// is given.
height_grid ramp(unsigned n, double k = kNaN)
{
    height_grid g;
    g.resize(n, n);
    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = 0; c < n; ++c) g.values()[c + r * n].value = std::isnan(k) ? c * c + 2.0 * r : k;
    g.set_method(1);
    return g;
}

TEST(GridInterpolate, SplineAndFallback)
{
    height_grid g = ramp(6);
    // The cubic needs a 4 by 4 block, and at 0.5 that would start at column -1. With fallback -1
    // there is then no answer; with 0 the bilinear steps in.
    g.set_fallback(-1);
    EXPECT_THROW(g.interpolate(0.5, 0.5), undefined_result);
    // A point on a node takes that node's value, so it needs neither the block nor the fallback.
    EXPECT_EQ(g.interpolate(2, 3).value, 4 + 6);  // node
    g.set_fallback(0);
    EXPECT_EQ(g.interpolate(0.5, 0.5).value, g.bilinear(0.5, 0.5).value);
    EXPECT_EQ(g.interpolate(4.5, 2.5).value, g.bilinear(4.5, 2.5).value);  // u ≥ columns − 2

    // Cubic convolution reproduces quadratics in x and lines in y exactly.
    EXPECT_NEAR(g.interpolate(2.3, 2.6).value, 2.3 * 2.3 + 2 * 2.6, 1e-12);

    // On a constant field the answer is the constant wherever the point lies, provided the weights
    // add up to 1.
    const height_grid k = ramp(6, 7.25);
    for (double x : {1.2, 2.5, 3.9})
        for (double y : {1.1, 2.7}) {
            EXPECT_NEAR(k.interpolate(x, y).value, 7.25, 1e-12);
            EXPECT_NEAR(k.bilinear(x, y).value, 7.25, 1e-12);
        }

    // An invalid value inside the 4 × 4 block abandons the sum.
    height_grid holed = ramp(6);
    // Node (1, 1) is the corner of the block of nodes 1 to 4 used at (2.5, 2.5).
    holed.values()[1 + 1 * 6].value = kNaN;
    holed.set_check(grid_mask_check(kMask));
    // Without this the bilinear would answer from nodes 2 and 3, which are all valid, and hide the
    // abandoned sum.
    holed.set_fallback(-1);
    EXPECT_THROW(holed.interpolate(2.5, 2.5), undefined_result);

    // Fewer than four nodes per axis: always the fallback, never a wrap.
    for (unsigned n : {1u, 2u, 3u}) {
        // The counts are unsigned, so a bound such as columns - 2 would become a huge number for
        // one column and let the cubic read outside the grid.
        height_grid small = ramp(n, 1);
        small.set_fallback(-1);
        EXPECT_THROW(small.interpolate(0.5, 0.5), undefined_result) << n;
    }
}

TEST(GridInterpolate, SupportRanges)
{
    height_grid g = ramp(6);
    node_range r;
    // The cubic block takes one node before the cell and one after it: 2.5 lies between 2 and 3,
    // so the range is 1 to 4 with both ends included.
    g.support_range(2.5, 2.5, r);
    EXPECT_EQ((std::array{r.first_column, r.first_row, r.last_column, r.last_row}), (std::array{1u, 1u, 4u, 4u}));
    // On a node the range shrinks to that node.
    g.support_range(2, 3, r);
    EXPECT_EQ((std::array{r.first_column, r.first_row, r.last_column, r.last_row}), (std::array{2u, 3u, 2u, 3u}));
    g.set_method(0);
    g.support_range(5.5, 0.5, r);  // last column: no second column
    EXPECT_EQ((std::array{r.first_column, r.first_row, r.last_column, r.last_row}), (std::array{5u, 0u, 5u, 1u}));
    EXPECT_NO_THROW(g.value(r.last_column, r.last_row));
    EXPECT_THROW(g.support_range(-1, 0.5, r), undefined_result);
    g.set_method(-1);
    // The nines are markers: with method -1 the call must leave the range as it was and not throw.
    r = {9, 9, 9, 9};
    g.support_range(1, 1, r);
    EXPECT_EQ(r.first_column, 9u);
}

TEST(GridInterpolate, PairsUseThePairCheck)
{
    grid_interpolate<Zav::vertex<double>, throw_exception> g;
    g.resize(2, 2);
    g.values() = {{1, 10}, {2, 20}, {3, 30}, {4, kMask}};
    g.set_check(grid_mask_check(kMask));
    // Corner c11 is masked in y only: the pair counts invalid (mask 7).
    const auto p = g.interpolate(0.2, 0.3);
    // Both components come from the plane through c00, c10 and c01: 1 + 0.2 + 0.6 = 1.8 for x and
    // 10 + 2 + 6 = 18 for y.
    EXPECT_NEAR(p.x, 1 + 0.2 + 2 * 0.3, 1e-12);
    EXPECT_NEAR(p.y, 10 + 10 * 0.2 + 20 * 0.3, 1e-12);
    EXPECT_THROW(g.interpolate(0.9, 0.9), undefined_result);

    // The shift works on a shared constant grid and subtracts the interpolated pair from the
    // point, passing z through.
    offset_grid<grid_interpolate<Zav::vertex<double>, throw_exception>> shift(
        std::make_shared<const grid_interpolate<Zav::vertex<double>, throw_exception>>(g));
    vertex out;
    shift.apply(out, {0.2, 0.3, 5});
    EXPECT_NEAR(out.x, 0.2 - p.x, 1e-12);
    EXPECT_NEAR(out.y, 0.3 - p.y, 1e-12);
    EXPECT_EQ(out.z, 5);
}

// A check of its own: pairs with x above 3.5 are missing.
struct below_check : grid_data_check {
    // Clone must build the derived type; otherwise a duplicate made through the base class would
    // lose the pair test below.
    std::unique_ptr<grid_data_check> clone() const override { return std::make_unique<below_check>(*this); }
    bool accepts_pair(double x, double) const override { return x <= 3.5; }
};

// A mask check whose pair test is its own: only the y component counts.
struct y_mask_check : grid_mask_check {
    using grid_mask_check::grid_mask_check;
    // With the inherited clone a duplicate would be a plain mask check. The "derived mask" row
    // would notice, because the x of c11 equals the mask 4 while its y, 40, does not.
    std::unique_ptr<grid_data_check> clone() const override { return std::make_unique<y_mask_check>(*this); }
    bool accepts_pair(double, double y) const override { return accepts_value(y); }
};

TEST(GridInterpolate, EveryKindOfCheckDecidesTheNodes)
{
    using pair_grid = grid_interpolate<Zav::vertex<double>, throw_exception>;
    // c11 = (4, 40) is the node the checks disagree on; in a full cell the
    // bilinear answer at (0.9, 0.9) is exact, with c11 missing (mask 7) the
    // point lies beyond the cross diagonal's band and has none.
    const struct {
        const char* name;
        std::unique_ptr<grid_data_check> check;
        bool c11_valid;
    } rows[] = {
        {"base", std::make_unique<grid_data_check>(), true},
        {"mask on x", std::make_unique<grid_mask_check>(4.0), false},
        {"mask elsewhere", std::make_unique<grid_mask_check>(5.0), true},
        {"range holds", std::make_unique<grid_min_max_check>(std::pair{0.0, 0.0}, std::pair{4.0, 40.0}), true},
        {"range x", std::make_unique<grid_min_max_check>(std::pair{0.0, 0.0}, std::pair{3.9, 40.0}), false},
        {"range y", std::make_unique<grid_min_max_check>(std::pair{0.0, 0.0}, std::pair{4.0, 39.9}), false},
        {"own class", std::make_unique<below_check>(), false},
        {"derived mask", std::make_unique<y_mask_check>(4.0), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        pair_grid g;
        g.resize(2, 2);
        g.values() = {{1, 10}, {2, 20}, {3, 30}, {4, 40}};
        // The check is passed by its base class, so the grid has to keep the derived behaviour and
        // not just the base part.
        g.set_check(*row.check);
        const pair_grid& original = g;
        // The copied grid is asked the same questions, since copying a grid must carry its check
        // along.
        const pair_grid copy = g;
        for (const pair_grid* grid : {&original, &copy}) {
            // With c11 valid the full cell gives 1 + 0.9 + 1.8 = 3.7 and 10 + 9 + 18 = 37.
            if (row.c11_valid) {
                const auto p = grid->interpolate(0.9, 0.9);
                EXPECT_NEAR(p.x, 1 + 0.9 + 2 * 0.9, 1e-12);
                EXPECT_NEAR(p.y, 10 + 10 * 0.9 + 20 * 0.9, 1e-12);
            } else {
                EXPECT_THROW(grid->interpolate(0.9, 0.9), undefined_result);
            }
            // c00 .. c01 hold under every check here.
            EXPECT_NEAR(grid->interpolate(0.2, 0.3).x, 1 + 0.2 + 2 * 0.3, 1e-12);
        }
    }
}

TEST(GridInterpolate, HeightRangeCheckUsesTheXBounds)
{
    height_grid g = two_by_two(15);
    // The arguments are the lower and the upper corner as (x, y). All four heights lie below the y
    // minimum of 100, so no point would have an answer if the y bounds counted.
    g.set_check(grid_min_max_check({0.0, 100.0}, {3.5, 200.0}));
    // c11 = 4 is beyond the x bounds; the y bounds play no part for heights.
    EXPECT_THROW(g.interpolate(0.9, 0.9), undefined_result);
    EXPECT_NEAR(g.interpolate(0.2, 0.3).value, 1 + 0.2 + 2 * 0.3, 1e-12);
}

TEST(OffsetGrid, HeightsCloneAndTag)
{
    auto shared = std::make_shared<const height_grid>(two_by_two(15));
    offset_grid<height_grid> shift(shared);
    vertex out;
    shift.apply(out, {0.5, 0.5, 100});
    // The centre of the full cell is the mean of 1, 2, 3 and 4, which is 2.5, and it is subtracted
    // from the height.
    EXPECT_EQ(out, (vertex{0.5, 0.5, 100 - 2.5}));
    EXPECT_EQ(shift.tag(), make_tag("cgrd"));
    EXPECT_EQ(shift.inverse(), nullptr);
    auto copy = shift.clone();
    // The clone points at the same grid object, so cloning a shift does not duplicate the cells.
    EXPECT_EQ(static_cast<offset_grid<height_grid>&>(*copy).shared_grid(), shared);
    EXPECT_THROW(shift.apply(out, {3, 3, 0}), undefined_result);
}

TEST(GridDataCheck, MaskAndMinMax)
{
    grid_mask_check mask(5);
    // A factor of 0 is ignored: both the mask and the recorded factor stay as they were.
    mask.apply_factor(0);
    EXPECT_EQ(mask.factor(), 1);
    EXPECT_EQ(mask.mask_value(), 5);
    mask.apply_factor(2);
    EXPECT_EQ(mask.mask_value(), 10);
    // Values within about 1e-4 of the mask count as the mask, which absorbs rounding from storage
    // and scaling. So 10.00009 is missing and 10.0002 is data.
    EXPECT_FALSE(mask.accepts_value(10.00009));
    EXPECT_TRUE(mask.accepts_value(10.0002));
    // One masked component is enough to reject a pair.
    EXPECT_FALSE(mask.accepts_pair(1, 10));

    grid_min_max_check x_only({2, 7}, {10, 8});
    // A negative factor turns the range round, so 2 to 10 becomes -10 to -2 with the ends
    // exchanged. The 0 for y leaves that axis alone.
    x_only.apply_factors({-1, 0});
    EXPECT_EQ(x_only.minimum(), (std::pair{-10.0, 7.0}));
    EXPECT_EQ(x_only.maximum(), (std::pair{-2.0, 8.0}));
    EXPECT_EQ(x_only.factors(), (std::pair{-1.0, 1.0}));

    // The y bounds are given in reverse, 3 and -5. After the factor 2 they come out ordered, as
    // -10 and 6.
    grid_min_max_check both({-1, 3}, {4, -5});
    both.apply_factors({0, 2});
    EXPECT_EQ(both.factors(), (std::pair{1.0, 2.0}));
    EXPECT_EQ(both.minimum(), (std::pair{-1.0, -10.0}));
    EXPECT_EQ(both.maximum(), (std::pair{4.0, 6.0}));
    // The limits themselves belong to the range.
    EXPECT_TRUE(both.accepts_pair(4, -10));
    EXPECT_FALSE(both.accepts_pair(4.1, 0));
    EXPECT_FALSE(both.accepts_value(kNaN));
    // The base check accepts anything, NaN included, whereas the range check above rejects NaN.
    EXPECT_TRUE(grid_data_check().accepts_pair(kNaN, 1));

    std::unique_ptr<grid_data_check> copy = both.clone();
    // A single value is held against the x bounds, so 5 fails the x maximum of 4 although it would
    // fit the y range up to 6.
    EXPECT_FALSE(copy->accepts_value(5));
    EXPECT_EQ(&both.self(), &both);
}

}  // namespace
}  // namespace Zav::geo2
