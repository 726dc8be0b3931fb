// The transformation item: flags, numbered texts, bad texts, scale rules,
// units from the working kind and the change announcements.
#include <gtest/gtest.h>

#include "geo2/engine/operations/transformation_item.h"

namespace Zav::geo2 {
namespace {

using id = transformation_parameter_id_t;

// Counts the announcements of changes.
class counting_item final : public transformation_item {
public:
    using transformation_item::transformation_item;
    // Replaces the base class's reaction to a change with a bare count, so a test can tell which
    // calls announce and which stay silent.
    void parameters_changed() override { ++changes; }
    int changes = 0;
};

TEST(TransformationItem, NewItem)
{
    const transformation_item item;
    // Both ellipsoids count as set although no setter has run, while the scale reads 1.0 with its
    // flag still clear. A readable value therefore doesn't prove that the parameter was set.
    EXPECT_TRUE(item.is_parameter_set(id::source_ellipsoid));
    EXPECT_TRUE(item.is_parameter_set(id::target_ellipsoid));
    EXPECT_FALSE(item.is_parameter_set(id::scale));
    EXPECT_EQ(item.get_parameter_value(id::scale), 1.0);
    EXPECT_EQ(item.get_parameter_text(id::scale), "1.000000000000000");
    EXPECT_EQ(item.get_parameter_text(id::unused_7), "unknown parameter");
    // An id outside the known range gets the same fixed text as an unused one, and kind 0 below,
    // instead of an exception.
    EXPECT_EQ(item.get_parameter_text(static_cast<id>(99)), "unknown parameter");
    EXPECT_EQ(item.parameter_value_kind(static_cast<id>(99)), 0);
    // The ids fail at both ends of the range, so the flag lookup has to reject negative numbers as
    // well as large ones.
    EXPECT_FALSE(item.is_parameter_set(static_cast<id>(-1)));
    EXPECT_FALSE(item.is_parameter_set(static_cast<id>(25)));
}

TEST(TransformationItem, TextsWithoutANumberTakeTheDefault)
{
    struct row {
        id parameter;
        const char* text;
        double expected;
    };
    // The fallback depends on the parameter: "abc" becomes 1.0 for a scale but 0.0 for an offset.
    // The C library's number parser accepts "nan" and "inf", so they need a check of their own
    // after parsing. The last row shows that a proper number still passes.
    for (const row& r : {row{id::scale, "abc", 1.0}, row{id::offset_x, "abc", 0.0}, row{id::offset_x, "nan", 0.0},
                         row{id::offset_z, "inf", 0.0}, row{id::accuracy, "2.5", 2.5}}) {
        // The 7s and the 3.0 differ from the defaults, so a bad text that was merely ignored would
        // leave an old value behind and fail.
        transformation_item item(1, 0x1011, 7, 7, 7, 3.0);
        item.set_parameter_text(r.parameter, r.text, false);
        EXPECT_EQ(item.get_parameter_value(r.parameter), r.expected) << r.text;
    }
    transformation_item item;
    item.set_parameter_text(id::scale, "nan", false);
    EXPECT_EQ(item.scale(), 1.0);
    item.set_parameter_text(id::linear_unit_factor, "nan", false);
    EXPECT_EQ(item.length_unit().factor(), 1.0);
    item.set_parameter_text(id::linear_unit_name, "foot", false);
    item.set_parameter_text(id::linear_unit_factor, "0.3048", false);
    EXPECT_TRUE(item.is_parameter_set(id::linear_unit_factor));
    EXPECT_EQ(item.get_parameter_text(id::linear_unit_factor), "0.304800000000000");
    // No expectation follows; the call only has to return without throwing.
    item.set_parameter_text(static_cast<id>(40), "1", false);  // ignored
}

TEST(TransformationItem, ScaleRules)
{
    transformation_item item;
    // A scale of zero would have no inverse. The item reads 1.0 instead, and the flag stays clear
    // as if nothing had been set.
    item.set_scale(0, false);
    EXPECT_EQ(item.scale(), 1.0);
    EXPECT_FALSE(item.is_parameter_set(id::scale));
    // This is the machine epsilon of double, so the limit itself still counts as zero.
    item.set_scale(2.220446049250313e-16, false);
    EXPECT_EQ(item.scale(), 1.0);
    item.set_scale(2, false);
    EXPECT_EQ(item.inverse_scale(), 0.5);
    EXPECT_TRUE(item.is_parameter_set(id::scale));
    const transformation_item fresh;
    // Copying is not neutral for the flags: a new item has the scale flag clear, yet its copy has
    // it set.
    const transformation_item copy(fresh);
    EXPECT_TRUE(copy.is_parameter_set(id::scale));
}

TEST(TransformationItem, VariantAndSpareValueSetFlagsOnlyOnChange)
{
    transformation_item item;
    // Zero is what a new item already holds, so the flag stays clear; the 2 below differs and sets
    // it.
    item.set_variant(0, false);
    item.set_spare_value(0, false);
    EXPECT_FALSE(item.is_parameter_set(id::variant));
    EXPECT_FALSE(item.is_parameter_set(id::spare_value));
    item.set_variant(2, false);
    EXPECT_TRUE(item.is_parameter_set(id::variant));
}

TEST(TransformationItem, OffsetTextsAndAnnouncements)
{
    counting_item item;
    // The last argument asks for an announcement, but changing offsets makes none, as the count of
    // 0 shows. For the ellipsoids below the same argument does matter: true adds one and false
    // adds nothing.
    item.set_offsets(0.123456, 1, 2, true);
    EXPECT_EQ(item.get_parameter_text(id::offset_x), "0.1235");
    EXPECT_EQ(item.changes, 0);
    item.set_source_ellipsoid(datum_ellipsoid(), true);
    item.set_target_ellipsoid(datum_ellipsoid(), false);
    EXPECT_EQ(item.changes, 1);
    counting_item other;
    // The implicit assignment copies the base part first and the counter after it, so other ends
    // with item's count of 1 whatever the base part announced on the way.
    other = item;
    EXPECT_EQ(other.changes, 1);
    EXPECT_TRUE(other == item);
}

TEST(TransformationItem, UnitsFromKind)
{
    struct row {
        int kind;
        const char* length;
        const char* angle;
    };
    for (const row& r : {row{0x1011, "meter", ""}, row{0x0112, "", "radian"}, row{0x0000, "", ""},
                         row{0x1100, "", ""}, row{0x2014, "foot", ""}, row{0x0412, "", "grad"}}) {
        // A new item for each row keeps the units of one kind from showing up in the next.
        transformation_item item;
        item.set_working_kind(static_cast<coordinate_kind>(r.kind), false);
        // The units are derived from the stored kind, so the kind has to be set first.
        item.units_from_kind();
        EXPECT_EQ(item.length_unit().name(), r.length) << r.kind;
        EXPECT_EQ(item.angle_unit().name(), r.angle) << r.kind;
    }
}

TEST(TransformationItem, AreaResetIsTheWorld)
{
    transformation_item item;
    // 1262 is the EPSG code of the World extent, so a reset area covers everything.
    item.reset_area();
    EXPECT_EQ(item.area().name(), "World");
    EXPECT_EQ(item.area().authority_code(), 1262);
}

}  // namespace
}  // namespace Zav::geo2
