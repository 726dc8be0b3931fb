// The interpolation map's queries and the resampling of amplitude arrays.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libraries/decode/interpolate_map.h"

namespace {

// Checks a map that interpolates linearly between inserted points, and the function that resamples
// an array to a given length. Queries outside the points return the nearest end value, so -1 gives
// 10 and 5 gives 30, while 1, halfway between 0 and 2, gives 20.
TEST(InterpolateMap, QueriesHoldEndsAndInterpolateBetween)
{
    Zav::interpolate_map<float, float> map;
    map.insert(0.0f, 10.0f);
    map.insert(2.0f, 30.0f);
    const std::pair<float, float> cases[] = {{-1.0f, 10.0f}, {0.0f, 10.0f}, {1.0f, 20.0f}, {2.0f, 30.0f}, {5.0f, 30.0f}};
    for (const auto& [x, expected] : cases) EXPECT_FLOAT_EQ(map(x), expected) << "at " << x;
}

TEST(InterpolateMap, UnsignedValuesTruncate)
{
    Zav::interpolate_map<float, uint32_t> map;
    map.insert(0.0f, 10u);
    map.insert(1.0f, 15u);
    // Halfway between 10 and 15 is 12.5, which is cut to 12 and not rounded to 13.
    EXPECT_EQ(map(0.5f), 12u);
    // As a float, 4294967295 rounds up to 4294967296, one more than uint32_t can hold, so a query
    // on a point has to return the stored value exactly.
    map.insert(1.0f, 4294967295u);  // overwritten; float rounding must not overflow
    EXPECT_EQ(map(1.0f), 4294967295u);
}

TEST(InterpolateMap, EmptyMapThrows)
{
    Zav::interpolate_map<float, float> map;
    try {
        (void)map(1.0f);
        // Reached only if the query returned.
        FAIL() << "no exception";
    } catch (const Zav::interpolate_map<float, float>::empty_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot query empty interpolate_map");
    }
    // The same exception must also be catchable as std::runtime_error, for callers that do not
    // know the map's own type.
    EXPECT_THROW((void)map(0.0f), std::runtime_error);
}

TEST(InterpolateMap, Resampling)
{
    struct sCase {
        std::vector<float> in;
        unsigned n;
        std::vector<float> expected;
    };
    // Both ends are kept and output i is read at i * (size - 1) / (n - 1). Four values to three
    // gives steps of 1.5, so the middle is 25. Six to three reads at 2.5 and gives 35, not a plain
    // every-second pick. A count of one returns the first value, where that formula would divide
    // by zero.
    const sCase cases[] = {
        {{10, 20, 30}, 5, {10, 15, 20, 25, 30}},
        {{10, 20, 30, 40}, 3, {10, 25, 40}},
        {{1, 2, 3, 4, 5}, 2, {1, 5}},
        {{10, 20, 30, 40, 50, 60}, 3, {10, 35, 60}},  // whole multiple
        {{10, 20, 30, 40}, 1, {10}},
        {{10, 20, 30, 40}, 0, {}},
        {{}, 4, {}},
        {{7, 8}, 2, {7, 8}},
        {{7, 8, 9}, 3, {7, 8, 9}},
    };
    for (const auto& c : cases) {
        const auto out = Zav::resample_amplitudes(c.in, c.n);
        // The sizes must agree before the loop indexes the expected values.
        ASSERT_EQ(out.size(), c.expected.size()) << "n " << c.n;
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << "n " << c.n << " at " << i;
    }
    const std::vector<uint32_t> u{10, 20, 30, 40, 50, 60};
    EXPECT_EQ(Zav::resample_amplitudes(u, 2), (std::vector<uint32_t>{10, 60}));
    EXPECT_EQ(Zav::resample_amplitudes(u, 3), (std::vector<uint32_t>{10, 35, 60}));
}

}  // namespace
