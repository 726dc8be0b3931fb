// Error policies, the operation builder's create-once cache and its copies,
// and the shift list's tree building and look-up.
#include <gtest/gtest.h>

#include <cmath>

#include "geo2/base/geo_error.h"
#include "geo2/engine/operations/operation_builder.h"
#include "geo2/engine/operations/shift_list.h"
#include "tests/geo2/engine/operations/fakes.h"

namespace {
using namespace Zav::geo2;
using Zav::geo2::test::name_of;
using Zav::geo2::test::rect_shift;

// Exercises three separate parts of the operations code with small literal inputs: what a policy
// writes or throws for a rejected point, how a builder keeps the operation it has made, and which
// shift a list picks for a position. The policy tests call apply directly and look at the vertex
// or the exception. The builder tests count creations and compare pointers, which tells a cached,
// cloned or moved operation from a new one. The shift tests use named rectangles, so a look-up is
// checked by name. Fixtures are local to a test, so the tests can run in any order.
TEST(ErrorPolicy, Modes)
{
    struct Case {
        int mode;
        bool height_only;
        bool nan_xy;
        bool nan_z;
    };
    const Case cases[] = {
        {1, false, false, false}, {2, false, true, true}, {2, true, false, true},
        {0, false, false, false}, {7, false, false, false},  // unknown modes pass through
    };
    for (const auto& c : cases) {
        const error_policy policy(c.mode);
        vertex out;
        // The returned reference has to be the caller's own vertex, so the address is compared as
        // well as the coordinates.
        EXPECT_EQ(&policy.apply(out, vertex{1, 2, 3}, c.height_only), &out);
        EXPECT_EQ(std::isnan(out.x), c.nan_xy) << c.mode;
        EXPECT_EQ(std::isnan(out.y), c.nan_xy) << c.mode;
        EXPECT_EQ(std::isnan(out.z), c.nan_z) << c.mode;
        // NaN compares unequal to everything, itself included, so x is compared only where a
        // number is expected. In mode 2 with height_only set, x stays 1 while z becomes NaN.
        if (!c.nan_xy) {
            EXPECT_EQ(out.x, 1.0);
        }
    }
}

TEST(ErrorPolicy, ThrowsTheMessageOrUnknownError)
{
    error_policy policy(3);
    policy.set_message_text("bad point");
    vertex out;
    try {
        policy.apply(out, vertex{}, false);
        FAIL();
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(), "bad point");
    }
    // Setting the mode it already has still clears the text, so the next apply has no message and
    // throws "Unknown error". A caller therefore has to set the text after the mode.
    policy.set_mode(3);
    EXPECT_TRUE(policy.message().empty()) << "set_mode clears the message";
    try {
        policy.apply(out, vertex{}, false);
        FAIL();
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(), "Unknown error");
    }
}

TEST(ErrorPolicy, ComposedMessage)
{
    error_policy policy;
    const null_transformation_operation op(0x1011, "", "");
    // The rejected point comes first and the expected one second. The default-constructed second
    // point supplies the zeros in the text, and each coordinate is printed with 15 decimals.
    policy.set_message(coordinate_point("", 0x1011, vertex{1, 2, 3}), coordinate_point(), op);
    EXPECT_EQ(policy.message(),
              "Invalid Input in operation: operation_null, input: "
              "(1.000000000000000,2.000000000000000,3.000000000000000), expected: "
              "(0.000000000000000,0.000000000000000,0.000000000000000)");
}

// --- operation_builder ----------------------------------------------------------

class counting_builder : public operation_builder {
public:
    explicit counting_builder(bool builds = true) : builds_(builds) {}
    std::unique_ptr<operation> create_operation() const override
    {
        // Counted before the early return, so attempts that build nothing are counted too. The
        // member is mutable because create_operation is const.
        ++creations;
        if (!builds_)
            return nullptr;
        return std::make_unique<null_transformation_operation>(0x1011, "src", "dst");
    }
    int operation_type() const override { return operation_null; }
    mutable int creations = 0;

private:
    bool builds_;
};

TEST(OperationBuilder, CreatesOnce)
{
    counting_builder builder;
    EXPECT_EQ(builder.current_operation(), nullptr);
    operation* first = builder.get_operation();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(builder.get_operation(), first);
    EXPECT_EQ(builder.creations, 1);
    builder.reset();
    EXPECT_EQ(builder.current_operation(), nullptr);
    // Checked for non-null only, since the allocator may hand out the address of the released
    // operation again. The creation count of 2 is what proves a second build.
    EXPECT_NE(builder.get_operation(), nullptr);
    EXPECT_EQ(builder.creations, 2);
}

TEST(OperationBuilder, NullIsNotCached)
{
    counting_builder builder(false);
    EXPECT_EQ(builder.get_operation(), nullptr);
    EXPECT_EQ(builder.get_operation(), nullptr);
    EXPECT_EQ(builder.creations, 2) << "nothing cached, so asked again";
}

TEST(OperationBuilder, CopyMoveSwap)
{
    counting_builder a;
    operation* original = a.get_operation();
    counting_builder b;
    // Fills b's cache first, so the assignment has to replace an existing operation and not just
    // fill an empty slot.
    b.get_operation();
    b = a;
    ASSERT_NE(b.current_operation(), nullptr);
    EXPECT_NE(b.current_operation(), original) << "copy assignment holds a clone";
    EXPECT_EQ(b.current_operation()->system_name(), "src");

    counting_builder c(std::move(a));
    // Pointer equality shows that the operation itself changed hands. A clone would have the same
    // contents but another address.
    EXPECT_EQ(c.current_operation(), original) << "moving takes it over";
    EXPECT_EQ(a.current_operation(), nullptr);  // NOLINT(bugprone-use-after-move): the moved-from state is the point

    counting_builder d;
    d = std::move(c);
    EXPECT_EQ(d.current_operation(), original);
    EXPECT_EQ(c.current_operation(), nullptr);  // NOLINT(bugprone-use-after-move)

    counting_builder e;
    // One side holds an operation and the other none, so the swap has to carry the empty state
    // across too.
    d.swap(e);
    EXPECT_EQ(e.current_operation(), original);
    EXPECT_EQ(d.current_operation(), nullptr);

    const counting_builder copied(e);
    EXPECT_NE(copied.current_operation(), nullptr);
    EXPECT_NE(copied.current_operation(), original);
}

TEST(OperationBuilder, DeletedThroughItsBase)
{
    // ASan reports a leak or a mismatched delete if the destructor is not
    // virtual: the derived member and the cached operation must both go.
    struct definition : counting_builder {
        // Heap storage that only the derived destructor releases; without it, skipping that
        // destructor might go unnoticed.
        std::vector<int> payload = std::vector<int>(100, 1);
    };
    std::unique_ptr<operation_builder> held = std::make_unique<definition>();
    // Creates the cached operation before deletion, so the base class has something to release as
    // well.
    held->get_operation();
    held.reset();
}

// --- shift_list ---------------------------------------------------------------------

TEST(ShiftList, SingleEntryIsTestedLikeAnyOther)
{
    shift_list list;
    rect_shift parent("parent", 0, 0, 10, 10);
    list.add(parent);
    list.add(rect_shift("dense", 2, 2, 4, 4), "parent");
    // The size counts roots only: "dense" was hung under "parent" and does not add to it.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(name_of(list.find_for(vertex{20, 20, 0})), "(null)") << "outside the only grid: no shift";
    EXPECT_EQ(name_of(list.find_for(vertex{3, 3, 0})), "dense") << "inside: its innermost shift";
    EXPECT_EQ(name_of(list.find_for(vertex{5, 5, 0})), "parent");
    EXPECT_EQ(shift_list().find_for(vertex{}), nullptr) << "empty list";
}

TEST(ShiftList, OverlappingRoots)
{
    shift_list list;
    list.add(rect_shift("west", 0, 0, 10, 10));
    list.add(rect_shift("east", 5, 0, 15, 10));
    EXPECT_EQ(name_of(list.find_for(vertex{7, 5, 0})), "west") << "both strictly inside: the first";
    // West comes first in the list, but x = 10 is its edge while east spans 5 to 15. Lying
    // strictly inside a later root beats lying on the border of an earlier one.
    EXPECT_EQ(name_of(list.find_for(vertex{10, 5, 0})), "east") << "on west's border, inside east";
    // The point is on west's lower edge and on east's corner. With no root strictly containing it,
    // list order decides.
    EXPECT_EQ(name_of(list.find_for(vertex{5, 0, 0})), "west") << "on both borders: the first";
    EXPECT_EQ(name_of(list.find_for(vertex{12, 5, 0})), "east");
    EXPECT_EQ(list.find_for(vertex{20, 5, 0}), nullptr);
    EXPECT_EQ(list.find_for(vertex{std::nan(""), 5, 0}), nullptr);
}

TEST(ShiftList, TreesNamesAndCopies)
{
    shift_list list;
    list.add(rect_shift("a", 0, 0, 10, 10));
    list.add(rect_shift("b", 20, 0, 30, 10));
    list.add(rect_shift("b1", 21, 1, 25, 5), "b");
    list.add(rect_shift("b1x", 22, 2, 24, 4), "b1");
    list.add(rect_shift("loose", 40, 0, 50, 10), "no such parent");
    // The roots are "a", "b" and "loose". An entry whose parent name is not found becomes a root
    // instead of being dropped, while "b1" and "b1x" sit below "b".
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(name_of(list.find("b1x")), "b1x");
    EXPECT_EQ(list.find(""), nullptr);
    EXPECT_EQ(list.find("zzz"), nullptr);
    EXPECT_EQ(name_of(list.at(2)), "loose");
    EXPECT_EQ(list.at(3), nullptr);
    EXPECT_EQ(name_of(list.find_for(vertex{23, 3, 0})), "b1x");

    auto copy = std::make_unique<shift_list>(list);
    EXPECT_NE(copy->at(0), list.at(0)) << "copies hold clones";
    shift_list assigned;
    // An entry present before the assignment; the size of 3 afterwards shows it was replaced and
    // not kept as a fourth root.
    assigned.add(rect_shift("old", 0, 0, 1, 1));
    assigned = *copy;
    // Destroys the source before the look-up, so an assigned list that still pointed into it would
    // be caught, most clearly under ASan.
    copy.reset();
    EXPECT_EQ(assigned.size(), 3u);
    EXPECT_EQ(name_of(assigned.find_for(vertex{23, 3, 0})), "b1x");
    EXPECT_EQ(name_of(list.find_for(vertex{23, 3, 0})), "b1x");
}

}  // namespace
