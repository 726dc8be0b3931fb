// The older library's shift type numbers: every method of the table with the
// flag set and clear, and the grid-name choices of 9613 and 9633.
#include <gtest/gtest.h>

#include "geo2/base/legacy_shift_kind.h"

namespace {

// Runs one table of method codes twice, with the flag clear and then set, so each row pins both
// numbers; the grid name matters only for the rows that give one.
TEST(LegacyShiftKind, FollowsTheTable)
{
    struct kind_case {
        std::int64_t method;
        const char* grid;
        int clear, set;
    };
    // -1 marks a pair without a number: 1234 has none at all, 9615 only gets one, 12, with the
    // flag set. For 9613 an HPGN name turns 2 into 3, but only when set.
    const kind_case cases[] = {
        {0, "", 0, 0},          {1031, "", 0, 0},       {1032, "", 0, 0},        {1033, "", 0, 0},
        {1034, "", 100, 10},    {1061, "", 100, 10},    {1041, "", 54, 7},       {9648, "", 54, 7},
        {1053, "", 60, 20},     {1056, "", 60, 20},     {1450, "", 1, 1},        {1612, "", 201, 1},
        {7952, "", 53, 6},      {7953, "", 55, 16},     {8653, "", 101, 1},      {9281, "", 159, 19},
        {9282, "", 59, 9},      {9605, "", 61, 11},     {9615, "", -1, 12},      {1234, "", -1, -1},
        {9613, "x_HPGN.las", -1, 3}, {9613, "conus", -1, 2}, {9613, "", -1, 2},
        {9633, "OSTN02_NTv2.gsb", 53, 6}, {9633, "OSTN15_NTv2.gsb", 55, 16}, {9633, "ostn02", 53, 6},
        {-1, "", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Zav::geo2::legacy_shift_kind(c.method, c.grid, false), c.clear) << c.method << " " << c.grid;
        EXPECT_EQ(Zav::geo2::legacy_shift_kind(c.method, c.grid, true), c.set) << c.method << " " << c.grid;
    }
}

}  // namespace
