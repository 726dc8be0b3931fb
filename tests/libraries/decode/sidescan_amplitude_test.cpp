// Amplitude containers: windows, saturation, stored form and the factory.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libraries/decode/sidescan_amplitude.h"

namespace {

// Builds small float containers from literal lists and checks their operations against results
// worked out by hand. Floats passes the first and one-past-last address of its list, so the
// container's size is the list's length. Results come back through GetAt, or through Values as a
// whole vector. The stored form, a type byte of 2 followed by four bytes for each float, is built
// by hand and goes in through the factory and AssignStored.
C6041SidescanAmplitudeFloat Floats(std::vector<float> v)
{
    return C6041SidescanAmplitudeFloat(v.data(), v.data() + v.size());
}

TEST(SidescanAmplitude, Windows)
{
    const auto c = Floats({2.0f, -1.0f, 5.0f, 3.0f});
    struct sCase {
        unsigned a, b;
        double max;
    };
    // The bounds 0,0 stand for the whole container and give 5.0, while 3,3 gives just the value at
    // index 3. Swapped bounds 3,1 give the same as 1,3, and a window past the end gives 0.0.
    const sCase maxCases[] = {{0, 0, 5.0}, {1, 3, 5.0}, {3, 1, 5.0}, {2, 2, 5.0}, {0, 1, 2.0}, {3, 3, 3.0}, {9, 12, 0.0}};
    for (const auto& m : maxCases) EXPECT_DOUBLE_EQ(c.GetMax(m.a, m.b), m.max) << m.a << "," << m.b;
    EXPECT_DOUBLE_EQ(c.GetMin(0, 4), -1.0);
    EXPECT_DOUBLE_EQ(c.GetMean(0, 4), 2.25);
    EXPECT_DOUBLE_EQ(c.GetMean(9, 12), 0.0);  // empty window
    EXPECT_DOUBLE_EQ(c.GetMin(9, 12), 0.0);
    int index = -1;
    EXPECT_DOUBLE_EQ(c.GetMaxWithIndex(&index, 0, 4), 5.0);
    EXPECT_EQ(index, 2);

    const auto negative = Floats({-2.0f, -1.0f});
    // The 7 is a marker: no value is above zero, so the maximum stays 0.0 and the index is left
    // unwritten.
    index = 7;
    EXPECT_DOUBLE_EQ(negative.GetMax(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(negative.GetMaxWithIndex(&index, 0, 0), 0.0);
    EXPECT_EQ(index, 7);
}

TEST(SidescanAmplitude, SaturatingArithmetic)
{
    auto m = Floats({1.0f, 3.0e38f});
    m.Multiply(2.0);
    EXPECT_FLOAT_EQ(static_cast<float>(m.GetAt(0)), 2.0f);
    // Doubling 3.0e38 passes the largest finite float, so the value stops at that limit instead of
    // becoming infinity. The limit is exact as a double, which allows EXPECT_EQ.
    EXPECT_EQ(m.GetAt(1), 3.4028234663852886e38);

    auto a = Floats({1.0e37f, 1.0e38f});
    a.Add(3.0e38);
    EXPECT_FLOAT_EQ(static_cast<float>(a.GetAt(0)), 3.1e38f);
    EXPECT_EQ(a.GetAt(1), 3.4028234663852886e38);

    auto big = Floats({1.0f});
    big.SetAt(0, 1e300);  // held to the float's range
    EXPECT_EQ(big.GetAt(0), 3.4028234663852886e38);
}

TEST(SidescanAmplitude, StoredFormAndFactory)
{
    const auto c = Floats({1.5f, -2.0f});
    EXPECT_EQ(c.GetStoredSize(), 9);
    uint8_t out[16] = {};
    EXPECT_EQ(c.Write(out), out + 9);
    EXPECT_EQ(out[0], 2);
    float second = 0;
    // The second float starts at offset 1 + 4 = 5, which is not aligned for a float, so its bytes
    // are copied out.
    std::memcpy(&second, out + 5, 4);
    EXPECT_EQ(second, -2.0f);

    uint8_t stored[13] = {2};
    const float values[3] = {1.0f, 2.0f, 3.0f};
    std::memcpy(stored + 1, values, sizeof values);
    auto made = MakeSidescanAmplitude(stored, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeCode(), 2);
    ASSERT_EQ(made->GetSize(), 3);
    EXPECT_EQ(made->GetAt(2), 3.0);
    auto clone = made->Clone();
    EXPECT_EQ(clone->GetAt(1), 2.0);

    for (uint8_t type : {uint8_t{0}, uint8_t{3}}) {
        stored[0] = type;
        EXPECT_EQ(MakeSidescanAmplitude(stored, 3), nullptr) << int(type);
    }
    // Type 1 throws, whereas types 0 and 3 give a null pointer, so a caller has to handle both.
    stored[0] = 1;
    try {
        (void)MakeSidescanAmplitude(stored, 3);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "NOT IMPLEMENTED");
    }
}

std::vector<float> Values(const SamplesContainer& c)
{
    std::vector<float> v;
    for (int i = 0; i < c.GetSize(); ++i) v.push_back(static_cast<float>(c.GetAt(i)));
    return v;
}

TEST(SidescanAmplitude, RefilledInPlace)
{
    // A container takes the values of one of its kind or of its stored
    // form, shorter or longer; any other type leaves it as it was.
    auto c = Floats({1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(c.AssignFrom(Floats({7.0f})));
    EXPECT_EQ(Values(c), std::vector<float>({7.0f}));
    EXPECT_TRUE(c.AssignFrom(c));
    EXPECT_EQ(Values(c), std::vector<float>({7.0f}));
    const std::vector<float> stored = {0.5f, -2.0f, 9.25f, 4.0f};
    std::vector<uint8_t> bytes(1 + 4 * stored.size());
    bytes[0] = 2;
    std::memcpy(bytes.data() + 1, stored.data(), 4 * stored.size());
    EXPECT_TRUE(c.AssignStored(bytes.data(), 4));
    EXPECT_EQ(Values(c), stored);
    EXPECT_TRUE(c.AssignStored(bytes.data(), 2));
    EXPECT_EQ(Values(c), std::vector<float>({0.5f, -2.0f}));
    for (const uint8_t type : {0, 1, 3}) {
        bytes[0] = type;
        // Type 1 gives false here, where the factory throws for it.
        EXPECT_FALSE(c.AssignStored(bytes.data(), 4)) << int(type);
        EXPECT_EQ(Values(c), std::vector<float>({0.5f, -2.0f}));
    }
    EXPECT_FALSE(c.AssignStored(nullptr, 4));
    EXPECT_EQ(c.GetSize(), 2);
}

TEST(SidescanAmplitude, InsertReverseResample)
{
    auto c = Floats({1.0f});
    c.InsertAtFront(7.9, 2);
    ASSERT_EQ(c.GetSize(), 3);
    EXPECT_EQ(c.GetAt(0), static_cast<double>(7.9f));
    EXPECT_EQ(c.GetAt(1), static_cast<double>(7.9f));
    EXPECT_EQ(c.GetAt(2), 1.0);
    c.Reverse();
    EXPECT_EQ(c.GetAt(0), 1.0);

    auto r = Floats({10, 20, 30});
    r.Resample(5);
    ASSERT_EQ(r.GetSize(), 5);
    // Resampling keeps both ends: index 3 of 5 falls at 3 * 2 / 4 = 1.5, halfway between 20 and
    // 30.
    EXPECT_EQ(r.GetAt(3), 25.0);
    r.Resize(2);
    EXPECT_EQ(r.GetSize(), 2);
    EXPECT_EQ(r.GetData().second, 8u);
}

}  // namespace
