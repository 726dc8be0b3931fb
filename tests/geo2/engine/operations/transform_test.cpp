// The identity and combine transforms: order of application, inversion in
// place and as a new chain, independent clones, refused null links.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/combine.h"
#include "geo2/engine/operations/geographic_geocentric.h"
#include "geo2/engine/operations/identity.h"

namespace {
using namespace Zav::geo2;

/// x ↦ x·factor + offset on every component; its inverse undoes it.
class affine1d final : public transform {
public:
    affine1d(double factor, double offset) : factor_(factor), offset_(offset) {}
    vertex& apply(vertex& out, const vertex& in) const override
    {
        // The braced value is complete before it is assigned, so out and in may be the same
        // vertex.
        out = {in.x * factor_ + offset_, in.y * factor_ + offset_, in.z * factor_ + offset_};
        return out;
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<affine1d>(*this); }
    std::unique_ptr<transform> inverse() const override
    {
        // Solving y = f·x + o for x gives x = y/f - o/f. Factor 2 and offset 1 become 0.5 and
        // -0.5, which takes 3 back to 1. The factor must not be zero.
        return std::make_unique<affine1d>(1 / factor_, -offset_ / factor_);
    }
    // The kinds are fixed, so the inverse of an affine1d reports the same source and target as the
    // original. Tests of swapped kinds need a real conversion instead.
    coordinate_kind source_kind() const override { return 0x0112; }
    coordinate_kind target_kind() const override { return 0x1014; }
    const std::type_info& type_descriptor() const override { return typeid(affine1d); }

private:
    double factor_, offset_;
};

vertex run(const transform& t, vertex in)
{
    vertex out;
    return t.apply(out, in);
}

TEST(Transform, TagsAndDefaults)
{
    // The four characters are packed with the first in the highest byte: 'n' is 0x6E, 'u' 0x75 and
    // 'l' 0x6C.
    EXPECT_EQ(make_tag("null"), 0x6E756C6Cu);
    const identity id;
    EXPECT_EQ(id.tag(), 0x6964656Eu);
    EXPECT_EQ(id.source_kind(), 0);
    EXPECT_EQ(id.epsg_code(), 0);
    EXPECT_EQ(id.name(), "");
    EXPECT_EQ(combine().tag(), 0x636F6D62u);
    EXPECT_EQ(affine1d(1, 0).tag(), 0x6E756C6Cu) << "the base tag";
}

TEST(Transform, IdentityInverseIsBitForBit)
{
    const identity id;
    const auto inverse = id.inverse();
    EXPECT_EQ(inverse->type_descriptor(), typeid(identity));
    // These are values that arithmetic could disturb or that == cannot judge: NaN differs from
    // itself, and -0.0 equals 0.0.
    const double values[] = {0.1, -0.0, std::numeric_limits<double>::quiet_NaN(), 1e308,
                             std::numeric_limits<double>::denorm_min()};
    for (double v : values) {
        const vertex out = run(*inverse, vertex{v, -v, v});
        const vertex in{v, -v, v};
        // Comparing the bytes catches a lost sign of zero or a changed NaN payload, which a
        // comparison of doubles would miss or misreport.
        EXPECT_EQ(std::memcmp(&out, &in, sizeof out), 0) << v;
    }
}

TEST(Combine, EmptyChainIsTheIdentity)
{
    const combine empty;
    // With no links the input must still be copied to the output, because run() starts from a
    // separate vertex.
    EXPECT_EQ(run(empty, vertex{1, 2, 3}), (vertex{1, 2, 3}));
    EXPECT_EQ(empty.source_kind(), 0);
    EXPECT_EQ(empty.target_kind(), 0);
}

TEST(Combine, AppliesInOrderAndInvertsBackwards)
{
    // A: ×2 + 1, B: ×3 − 4; B(A(v)) differs from A(B(v)).
    const combine chain(std::make_unique<affine1d>(2, 1), std::make_unique<affine1d>(3, -4));
    // The first component goes 1 → 3 → 5. In the other order it would go 1 → -1 → -1, so the
    // expected values settle the order.
    const vertex v{1, 2, 3};
    const vertex forward = run(chain, v);
    EXPECT_EQ(forward, (vertex{5, 11, 17}));
    EXPECT_EQ(chain.source_kind(), 0x0112);
    EXPECT_EQ(chain.target_kind(), 0x1014);

    const auto inverse = chain.inverse();
    // The inverse runs B's inverse first: (5 + 4) / 3 = 3, then (3 - 1) / 2 = 1. The factor 1/3
    // has no exact double, hence the comparison with a tolerance of a few units in the last place.
    const vertex back = run(*inverse, forward);
    EXPECT_DOUBLE_EQ(back.x, 1);
    EXPECT_DOUBLE_EQ(back.y, 2);
    EXPECT_DOUBLE_EQ(back.z, 3);
    EXPECT_EQ(run(chain, v), forward) << "inverse() leaves the chain as it is";

    // invert() changes the object it is called on, so it works on a copy and the const chain stays
    // usable.
    combine in_place(chain);
    in_place.invert();
    const vertex back2 = run(in_place, forward);
    EXPECT_DOUBLE_EQ(back2.y, 2);
}

TEST(Combine, InvertSingleConversion)
{
    // Inverting replaces the link by one of another class and so swaps the kinds: the chain now
    // begins at geocentric 0x1011 and ends at geographic 0x0112.
    combine chain{geographic_to_geocentric(ellipsoid::wgs84())};
    chain.invert();
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain.at(0).type_descriptor(), typeid(geocentric_to_geographic));
    EXPECT_EQ(chain.source_kind(), 0x1011);
    EXPECT_EQ(chain.target_kind(), 0x0112);
}

TEST(Combine, ClonesShareNothing)
{
    // The two links take 1 to 2 and then to 7, the value both copies must still give once the
    // original is gone.
    auto original = std::make_unique<combine>(affine1d(2, 0), affine1d(1, 5));
    const auto copy = original->clone();
    combine assigned;
    // The target already holds one link. If assignment appended, the size would be 3 and not 2.
    assigned.add(identity());
    assigned = *original;
    original.reset();  // the clones must not point into the freed links (ASan)
    EXPECT_EQ(run(*copy, vertex{1, 1, 1}), (vertex{7, 7, 7}));
    EXPECT_EQ(run(assigned, vertex{1, 1, 1}), (vertex{7, 7, 7}));
    EXPECT_EQ(assigned.size(), 2u) << "assignment drops the old links first";
}

TEST(Combine, EditingTheChain)
{
    combine chain;
    // add() returns the chain, so calls can be strung together, and it accepts either an object or
    // an owning pointer.
    chain.add(affine1d(2, 0)).add(std::make_unique<affine1d>(1, 1));
    // The new link goes in front: 1 → 10 → 20 → 21. Erasing it again leaves 1 → 2 → 3. Both edits
    // return an iterator to the place of the edit.
    auto at = chain.insert(chain.begin(), std::make_unique<affine1d>(10, 0));
    EXPECT_EQ(at, chain.begin());
    EXPECT_EQ(run(chain, vertex{1, 1, 1}), (vertex{21, 21, 21}));
    at = chain.erase(chain.begin());
    EXPECT_EQ(at, chain.begin());
    EXPECT_EQ(run(chain, vertex{1, 1, 1}), (vertex{3, 3, 3}));
    chain.insert(chain.end(), identity());
    EXPECT_EQ(chain.size(), 3u);
    chain.clear();
    EXPECT_TRUE(chain.empty());
}

TEST(Combine, NullLinksAreRefused)
{
    EXPECT_THROW(combine(std::make_unique<identity>(), nullptr), std::invalid_argument);
    // The null sits last among five links, so the check has to reach the end of a longer argument
    // list as well.
    EXPECT_THROW(combine(std::make_unique<identity>(), std::make_unique<identity>(), std::make_unique<identity>(),
                         std::make_unique<identity>(), nullptr),
                 std::invalid_argument);
    // The refusal has to come before the chain is altered; after both exceptions it is still
    // empty.
    combine chain;
    EXPECT_THROW(chain.add(std::unique_ptr<transform>()), std::invalid_argument);
    EXPECT_THROW(chain.insert(chain.begin(), std::unique_ptr<transform>()), std::invalid_argument);
    EXPECT_TRUE(chain.empty()) << "nothing stored";
}

TEST(Combine, NaNPassesThrough)
{
    const combine chain{geographic_to_geocentric{ellipsoid::wgs84()}, geocentric_to_geographic{ellipsoid::wgs84()}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN longitude must come out as NaN and not raise an exception or keep an iteration running
    // for ever.
    const vertex out = run(chain, vertex{nan, 0.5, 0});
    EXPECT_TRUE(std::isnan(out.x));
}

}  // namespace
