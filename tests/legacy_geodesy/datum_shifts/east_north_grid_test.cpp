// Easting/northing correction grids: nodes, edges, null corners, unequal
// spacings, the reverse correction and its bound, the record index table and
// the header checks. Every pair is written by the test into "Shift".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "legacy_geodesy/datum_shifts/east_north_grid.h"
#include "tests/legacy_geodesy/datum_shifts/grid_fixtures.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using zav_test::grids::EastNorthSpec;

// Gives each test a model folder to write grid pairs into, and the writers that put them where
// CEastNorthGrid looks them up by base name.
class EastNorthGridTest : public zav_test::LegacyModelFolderTest {
protected:
    // Creates the folder on first use; create_directories accepts one that already exists, so
    // repeated writes in one test are fine.
    std::string ShiftFolder() const
    {
        const std::string folder = Folder22() + "/Shift";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // One grid is two files, eastings and northings: base LIN becomes LINE.bin and LINN.bin, and
    // the grid is then opened as LIN.
    void Write(const char* base, const EastNorthSpec& spec)
    {
        zav_test::grids::WriteEastNorthPair(ShiftFolder(), std::string(base) + "E.bin", std::string(base) + "N.bin",
                                            spec);
    }
    // Values linear in the node position with storage order 1, row flag 1
    // (rows south to north, each west to east): E = x/100, N = −y/50 metres.
    static EastNorthSpec Linear()
    {
        // With 11 nodes to a row, record i is column i % 11 and row i / 11. Node (300, 100) is
        // column 3, row 2, so i = 25 with E = 3 and N = −2.
        EastNorthSpec spec;  // 11 × 11 nodes, dx 100, dy 50
        spec.east = [](std::int64_t i) { return static_cast<float>(i % 11); };
        spec.north = [](std::int64_t i) { return static_cast<float>(-(i / 11)); };
        return spec;
    }
};

TEST_F(EastNorthGridTest, NodesCellsAndEdges)
{
    Write("LIN", Linear());
    CEastNorthGrid grid(CString("LIN"), -999.0, 13);
    ASSERT_EQ(grid.GetKind(), 13);
    // The values of Linear() are laid out for this setting only. Under another order the same
    // records would belong to other nodes and the expected corrections would not hold.
    grid.SetStorageOrder(1, 1);
    EXPECT_EQ(grid.GetColumns(), 11);
    EXPECT_EQ(grid.GetRows(), 11);
    struct Case {
        double x;
        double y;
        bool ok;
        double e;
        double n;
    } cases[] = {
        {300.0, 100.0, true, 3.0, -2.0},           // a node, read exactly
        {300.00005, 100.00002, true, 3.0, -2.0},   // within 1e-4 of a node
        {350.0, 125.0, true, 3.5, -2.5},           // dx 100 across, dy 50 along
        {1000.0, 500.0, true, 10.0, -10.0},        // x = xmax is inside
        {1000.001, 500.0, false, 0, 0},            // beyond fails
        {-0.001, 0.0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        double x = c.x, y = c.y;
        // Apply adds the correction to x and y in place. When it returns false both must be left
        // as they were, which the else branch checks.
        EXPECT_EQ(grid.Apply(x, y), c.ok);
        if (c.ok) {
            // The tolerance proves that a point near a node takes the node's value: interpolating
            // at x = 300.00005 would give 3.0000005, which is 5e-7 off. At (350, 125) the mean of
            // columns 3 and 4 and of rows 2 and 3 gives 3.5 and −2.5.
            EXPECT_NEAR(x, c.x + c.e, 1e-9);
            EXPECT_NEAR(y, c.y + c.n, 1e-9);
        } else {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
}

TEST_F(EastNorthGridTest, NullCornersRefuseTheCell)
{
    // The null value is put into one file at a time, because a null in either component has to
    // refuse the point.
    for (const bool in_east : {true, false}) {
        SCOPED_TRACE(in_east);
        EastNorthSpec spec = Linear();
        auto null_at_4 = [](std::int64_t i) { return i == 4 ? -999.0f : 1.0f; };  // node (4, 0)
        (in_east ? spec.east : spec.north) = null_at_4;
        Write("NUL", spec);
        CEastNorthGrid grid(CString("NUL"), -999.0, 13);
        grid.SetStorageOrder(1, 1);
        // x = 350 lies between columns 3 and 4 and y = 25 between rows 0 and 1, so one of the four
        // corners is null. The point at x = 150 uses columns 1 and 2 and is not affected.
        double x = 350.0, y = 25.0;  // the cell with corner (4, 0)
        EXPECT_FALSE(grid.Apply(x, y));
        EXPECT_EQ(x, 350.0);
        x = 400.0, y = 0.0;  // the node itself
        EXPECT_FALSE(grid.Apply(x, y));
        x = 150.0, y = 25.0;  // another cell
        EXPECT_TRUE(grid.Apply(x, y));
    }
}

TEST_F(EastNorthGridTest, InverseOfTheForward)
{
    EastNorthSpec spec = Linear();
    spec.east = [](std::int64_t i) { return static_cast<float>(std::sin(i * 0.3) * 20.0); };
    spec.north = [](std::int64_t i) { return static_cast<float>(std::cos(i * 0.7) * 10.0); };
    Write("SIN", spec);
    CEastNorthGrid grid(CString("SIN"), -999.0, 15);
    ASSERT_EQ(grid.GetKind(), 15);
    for (double x : {120.0, 455.5, 777.7}) {
        // The forward result is fed to the reverse, so the right answer is known without a second
        // formula: it is the starting point, to within 1 mm.
        const double start_x = x, start_y = 210.0;
        double fx = start_x, fy = start_y;
        ASSERT_TRUE(grid.Apply(fx, fy));
        ASSERT_TRUE(grid.ApplyInverse(fx, fy));
        EXPECT_NEAR(fx, start_x, 0.001);
        EXPECT_NEAR(fy, start_y, 0.001);
    }
}

// A correction that throws the estimate back and forth never converges: the
// reverse gives up after 10 evaluations and leaves the point.
TEST_F(EastNorthGridTest, OscillatingReverseStops)
{
    EastNorthSpec spec;
    spec.xmin = 0.0f, spec.xmax = 1000.0f, spec.dx = 1000.0f;
    spec.ymin = 0.0f, spec.ymax = 1000.0f, spec.dy = 1000.0f;
    // E = x across the cell: the reverse step alternates between the target
    // and 0 and never settles, inside the grid.
    spec.east = [](std::int64_t i) { return (i == 1 || i == 3) ? 1000.0f : 0.0f; };
    // Only column 1, records 1 and 3 of the four nodes, has E = 1000. From the target 300 the
    // correction is 300 and the next estimate 0; there the correction is 0 and the estimate is 300
    // again. A solution does exist at 150 + 150 = 300, but the steps never reach it.
    spec.north = [](std::int64_t) { return 0.0f; };
    Write("OSC", spec);
    CEastNorthGrid grid(CString("OSC"), -999.0, 13);
    grid.SetStorageOrder(1, 1);
    double x = 300.0, y = 500.0;
    EXPECT_FALSE(grid.ApplyInverse(x, y));
    EXPECT_EQ(x, 300.0);
    EXPECT_EQ(y, 500.0);
}

TEST_F(EastNorthGridTest, RecordIndexTableByOrderAndRowFlag)
{
    // 4 columns (x 0..300), 3 rows (y 0..100); each value encodes its record index.
    EastNorthSpec spec;
    // 300 / 100 + 1 gives 4 columns and, with dy 50, 100 / 50 + 1 gives 3 rows. Unequal counts
    // matter here: in a square grid a mix-up of nc and nr would go unseen.
    spec.xmax = 300.0f;
    spec.ymax = 100.0f;
    spec.east = [](std::int64_t i) { return static_cast<float>(i); };
    spec.north = [](std::int64_t i) { return static_cast<float>(-i); };
    Write("IDX", spec);
    CEastNorthGrid grid(CString("IDX"), -999.0, 13);
    ASSERT_EQ(grid.GetColumns(), 4);
    ASSERT_EQ(grid.GetRows(), 3);
    const int nc = 4, nr = 3;
    // The eight layouts written out on their own as a check on ValueIndex. In orders 0 and 1 row
    // flag 1 stores row by row and 0 column by column; in orders 2 and 3 it is the other way
    // round. Order 0 with flag 1 puts c = 0, r = 2 at 0 + 4 × (3 − 1 − 2) = 0, the north-west
    // node.
    auto expected = [&](int order, int flag, int c, int r) -> int {
        switch (order * 2 + flag) {
        case 0: return r + nr * (nc - 1 - c);
        case 1: return c + nc * (nr - 1 - r);
        case 2: return r + nr * c;
        case 3: return c + nc * r;
        case 4: return nc * r + (nc - 1 - c);
        case 5: return nr * c + (nr - 1 - r);
        case 6: return nc * r + c;
        default: return nr * c + r;
        }
    };
    for (int order = 0; order < 4; ++order)
        for (int flag = 0; flag < 2; ++flag) {
            grid.SetStorageOrder(order, flag);
            for (int c = 0; c < nc; ++c)
                for (int r = 0; r < nr; ++r) {
                    SCOPED_TRACE(testing::Message() << order << flag << c << r);
                    EXPECT_EQ(CEastNorthGrid::ValueIndex(order, flag, c, r, nc, nr), expected(order, flag, c, r));
                    double x = 100.0 * c, y = 50.0 * r;
                    ASSERT_TRUE(grid.Apply(x, y));
                    // At a node the correction is the stored value, which is the record index
                    // itself. This checks that Apply reads the same record that ValueIndex names;
                    // small whole numbers make the exact comparison possible.
                    EXPECT_EQ(x - 100.0 * c, expected(order, flag, c, r));
                    EXPECT_EQ(y - 50.0 * r, -expected(order, flag, c, r));
                }
        }
    // Indices clamp into the grid; other row flags give record 0.
    EXPECT_EQ(CEastNorthGrid::ValueIndex(3, 0, 9, 9, nc, nr), nc * (nr - 1) + (nc - 1));
    EXPECT_EQ(CEastNorthGrid::ValueIndex(3, 0, -5, -5, nc, nr), 0);
    EXPECT_EQ(CEastNorthGrid::ValueIndex(1, 2, 2, 2, nc, nr), 0);
    // Component 1 is E and 2 is N; any other gives 0. The loops leave order 3, flag 1 in force,
    // where node (1, 1) is record 3 × 1 + 1 = 4, so a real read would not have returned 0.
    EXPECT_EQ(grid.ReadValue(3, 1, 1), 0.0f);
}

TEST_F(EastNorthGridTest, CorrectionGridKindsUseOrderZeroRowFlagOne)
{
    EastNorthSpec spec = Linear();
    Write("ORD", spec);
    CEastNorthGrid grid(CString("ORD"), -999.0, 15);
    // Order 0, row flag 1: rows from north to south, so record 0 is the north-west node.
    EXPECT_EQ(grid.ReadValue(1, 0, 10), 0.0f);
    EXPECT_EQ(grid.ReadValue(2, 0, 10), 0.0f);
    // The south-west node is record 0 + 11 × (10 − 0) = 110, whose northing is −(110 / 11) = −10.
    // Rows counted from the south would give 0 here.
    EXPECT_EQ(grid.ReadValue(2, 0, 0), -10.0f);
}

TEST_F(EastNorthGridTest, UnusableHeadersAndShortFiles)
{
    // Each case spoils one property of a good header. The full grid has 11 × 11 = 121 values, so a
    // count of 120 is the smallest possible shortage; a count of 10 keeps the file small where the
    // header gives no usable number of nodes.
    struct Case {
        const char* what;
        std::function<void(EastNorthSpec&)> change;
    } cases[] = {
        {"dx 0", [](EastNorthSpec& s) { s.dx = 0.0f; s.count = 10; }},
        {"dy negative", [](EastNorthSpec& s) { s.dy = -50.0f; s.count = 10; }},
        {"dx NaN", [](EastNorthSpec& s) { s.dx = std::nanf(""); s.count = 10; }},
        {"xmax infinite", [](EastNorthSpec& s) { s.xmax = INFINITY; s.count = 10; }},
        {"max below min", [](EastNorthSpec& s) { s.ymax = -100.0f; s.count = 10; }},
        {"one value short", [](EastNorthSpec& s) { s.count = 120; }},
        {"huge counts", [](EastNorthSpec& s) { s.dx = 1e-30f; s.dy = 1e-30f; s.count = 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EastNorthSpec spec = Linear();
        c.change(spec);
        Write("BAD", spec);
        CEastNorthGrid grid(CString("BAD"), -999.0, 13);
        // Kind −1 marks a grid that could not be opened, although 13 was asked for. Both
        // directions must then refuse every point, and a missing file or a default-constructed
        // grid ends in the same state.
        EXPECT_EQ(grid.GetKind(), -1);
        double x = 100.0, y = 100.0;
        EXPECT_FALSE(grid.Apply(x, y));
        EXPECT_FALSE(grid.ApplyInverse(x, y));
    }
    CEastNorthGrid missing(CString("NONE"), -999.0, 13);
    EXPECT_EQ(missing.GetKind(), -1);
    CEastNorthGrid empty;
    EXPECT_EQ(empty.GetKind(), -1);
}

TEST_F(EastNorthGridTest, TwoThreadsGetTheSingleThreadedResults)
{
    EastNorthSpec spec = Linear();
    spec.east = [](std::int64_t i) { return static_cast<float>(std::sin(i * 0.3) * 20.0); };
    Write("THR", spec);
    CEastNorthGrid grid(CString("THR"), -999.0, 15);
    std::vector<std::pair<double, double>> expected;
    for (int k = 0; k < 200; ++k) {
        // The points run from (0, 0) to (995, 477.6), all inside the 1000 × 500 grid, and cross
        // many cells, so the threads keep reading different nodes.
        double x = 5.0 * k, y = 2.4 * k;
        grid.Apply(x, y);
        expected.emplace_back(x, y);
    }
    // Each thread reports through its own flag and only reads the expected values, so the grid is
    // the one object whose state they could disturb. The comparison is exact because the same
    // arithmetic on the same nodes has to give the same bits.
    auto run = [&](bool* same) {
        for (int round = 0; round < 20; ++round)
            for (int k = 0; k < 200; ++k) {
                double x = 5.0 * k, y = 2.4 * k;
                grid.Apply(x, y);
                if (x != expected[k].first || y != expected[k].second)
                    *same = false;
            }
    };
    bool first = true, second = true;
    std::thread a(run, &first);
    std::thread b(run, &second);
    // The flags and the captured locals belong to this function, so both threads have to end
    // before the flags are read.
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

}  // namespace
