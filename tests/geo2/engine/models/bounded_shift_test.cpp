// The bounded shift tree: the 2π wrap of angular kinds, inclusive and
// exclusive rectangle tests, bounds ordering, name lookup, innermost search
// and the child merge of assignment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geo2/engine/models/bounded_shift.h"

namespace Zav::geo2 {
namespace {

// Provides the smallest concrete bounded_shift: apply copies its input, so the tests see nothing
// but bounds, names and the tree. Trees are built with add_child, whose returned pointer addresses
// the node held by the parent; the tests keep these pointers and compare them with what the name
// and point searches return. Assignment and copying are then checked on whole trees.
class box final : public bounded_shift {
public:
    box(const std::string& name, double west, double south, double east, double north) : bounded_shift(name)
    {
        // The constructor takes west, south, east, north, but set_bounds takes west, east, step,
        // then south, north, step; the arguments are reordered here and both steps are 0.
        set_bounds(west, east, 0, south, north, 0);
    }
    box(const box&) = default;
    box& operator=(const box&) = default;
    vertex& apply(vertex& out, const vertex& in) const override { return out = in; }
    std::unique_ptr<transform> clone() const override { return std::make_unique<box>(*this); }
    std::unique_ptr<transform> inverse() const override { return clone(); }
    const std::type_info& type_descriptor() const override { return typeid(box); }
};

TEST(BoundedShift, WrapsOnlyAngularKinds)
{
    constexpr double two_pi = 2 * std::numbers::pi;
    // The box spans −0.1 to 0.1, so 2π lies far outside by plain comparison and falls inside only
    // when one full turn is taken off, which gives 0. The kinds 0 and 0x0011 must not get that
    // wrap.
    struct row {
        coordinate_kind kind;
        double x;
        bool inside;
    } rows[] = {{0x0112, two_pi, true}, {0x0112, -two_pi, true}, {0, two_pi, false}, {0x0011, two_pi, false}};
    for (const auto& r : rows) {
        box b("b", -0.1, -0.1, 0.1, 0.1);
        b.set_source_kind(r.kind);
        vertex p{r.x, 0, 0};
        EXPECT_EQ(b.contains(p), r.inside) << r.kind << " " << r.x;
        // The wrap must work on a copy: the caller's x stays at ±2π even when the point was found
        // inside.
        EXPECT_EQ(p.x, r.x);
    }
}

TEST(BoundedShift, EdgesNaNAndDefaults)
{
    box b("b", 0, 0, 2, 2);
    // x = 0 is exactly on the west edge: contains counts the edge as inside, strictly_inside does
    // not.
    EXPECT_TRUE(b.contains({0, 1, 0}));
    EXPECT_FALSE(b.strictly_inside({0, 1, 0}));
    EXPECT_TRUE(b.strictly_inside({1, 1, 0}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(b.contains({nan, 1, 0}));
    EXPECT_FALSE(b.contains({1, nan, 0}));
    EXPECT_EQ(b.find_innermost({nan, 1, 0}), nullptr);
    EXPECT_EQ(b.tag(), 0x62647374u);
    EXPECT_EQ(b.epsg_code(), 0);
    EXPECT_EQ(b.name(), "");
    EXPECT_EQ(b.loader(), nullptr);
    vertex p{1, 1, 0};
    // The point is well inside the box, so false here does not come from the bounds.
    EXPECT_FALSE(b.prepare(p, 0));
    EXPECT_TRUE(has_nan(vertex{0, 0, nan}));
    EXPECT_FALSE(has_nan(0.0, 0.0));
}

TEST(BoundedShift, SetBoundsOrdersAndIgnoresSteps)
{
    box b("b", 0, 0, 0, 0);
    // The limits arrive swapped: 5 and 1 become west 1 and east 5, 9 and 2 become south 2 and
    // north 9. The steps 77 and −3 leave no trace in the bounds.
    b.set_bounds(5, 1, 77, 9, 2, -3);
    EXPECT_EQ(b.west(), 1);
    EXPECT_EQ(b.east(), 5);
    EXPECT_EQ(b.south(), 2);
    EXPECT_EQ(b.north(), 9);
}

TEST(BoundedShift, AddChildAndFindInnermost)
{
    box root("root", 0, 0, 10, 10);
    bounded_shift* a = root.add_child(box("a", 1, 1, 5, 5));
    bounded_shift* b = root.add_child(box("b", 4, 4, 9, 9));
    bounded_shift* a1 = a->add_child(box("a1", 2, 2, 3, 3));
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(root.children().size(), 2u);

    // Existing names anywhere in the subtree, the root's own included.
    EXPECT_EQ(root.add_child(box("a1", 0, 0, 1, 1)), a1);
    EXPECT_EQ(root.add_child(box("root", 0, 0, 1, 1)), &root);
    EXPECT_EQ(root.children().size(), 2u);
    EXPECT_EQ(a->children().size(), 1u);

    struct row {
        vertex p;
        bounded_shift* want;
    } rows[] = {
        {{2.5, 2.5, 0}, a1},     // deepest
        {{4.5, 4.5, 0}, a},      // a and b overlap: the first child wins
        {{8, 8, 0}, b},          //
        {{1, 3, 0}, &root},      // on a's border: stays with the parent
        {{0.5, 0.5, 0}, &root},  //
        {{11, 3, 0}, nullptr},   // outside the root
        {{-1, -1, 0}, nullptr},
    };
    for (const auto& r : rows) EXPECT_EQ(root.find_innermost(r.p), r.want) << r.p.x << "," << r.p.y;
    box lone("x", 20, 20, 30, 30);
    lone.add_child(box("inner", 0, 0, 100, 100));
    // The child covers (5, 5) but its parent, 20 to 30, does not. The root is tested before its
    // children, so a child that reaches beyond it cannot be found there.
    EXPECT_EQ(lone.find_innermost({5, 5, 0}), nullptr);
    EXPECT_EQ(root.find_by_name("a1"), a1);
    EXPECT_EQ(root.find_by_name("A1"), nullptr);
}

TEST(BoundedShift, AssignMergesChildrenByName)
{
    box source("src", 0, 0, 10, 10);
    source.add_child(box("keep", 1, 1, 2, 2));
    source.add_child(box("dst", 1, 1, 2, 2));  // the target's old name: the name is copied first
    source.add_child(box("deep", 3, 3, 4, 4));
    source.add_child(box("new", 5, 5, 6, 6));

    box target("dst", 0, 0, 1, 1);
    target.add_child(box("mine", 0, 0, 1, 1))->add_child(box("deep", 0, 0, 1, 1));
    // Name and bounds are taken over first, then the children are merged: of the four in source,
    // "deep" is skipped and three join "mine", giving 4.
    target.assign(source);

    EXPECT_EQ(target.shift_name(), "src");
    EXPECT_EQ(target.east(), 10);
    std::vector<std::string> names;
    for (const auto& c : target.children()) names.push_back(c->shift_name());
    // "deep" is already below "mine"; the target's own children stay first.
    EXPECT_EQ(names, (std::vector<std::string>{"mine", "keep", "dst", "new"}));

    box copy(source);
    EXPECT_EQ(copy.children().size(), 4u);
    // Copying is deep: each tree owns its nodes, so the copy must not share its first child with
    // the source.
    EXPECT_NE(copy.children()[0].get(), source.children()[0].get());
    // Assigning a tree to itself must neither lose nor double its four children.
    target.assign(target);
    EXPECT_EQ(target.children().size(), 4u);
}

}  // namespace
}  // namespace Zav::geo2
