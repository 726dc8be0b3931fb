// Projection parameters by id: kinds, texts, flags, axis factors and the
// change notification.
#include "geo2/engine/projections/projection_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zav::geo2 {
namespace {

using id = projection_parameter_id_t;

// A concrete item that counts its change notifications.
class counting_item : public projection_item {
public:
    using projection_item::projection_item;
    // Inherited constructors do not include the default one, and declaring the copy constructor
    // below suppresses the implicit one, so it is requested here.
    counting_item() = default;
    // Copy construction takes over the source's count, unlike the assignment below.
    counting_item(const counting_item&) = default;
    // The count stays this object's own.
    counting_item& operator=(const counting_item& other)
    {
        // The base assignment reports the change through the virtual call, which raises this
        // object's count by one.
        projection_item::operator=(other);
        return *this;
    }
    void parameters_changed() override { ++changes; }
    // Only these two ids lead to a notification; the other parameters change silently even when
    // the setter is asked to notify.
    bool notifies_change(id parameter) const override
    {
        return parameter == id::ellipsoid || parameter == id::latitude_of_origin;
    }
    int changes = 0;
};

TEST(projection_item, kinds_and_texts_by_id)
{
    counting_item item;
    item.set_natural_origin({0.25, 0.5, 0}, false);
    item.set_false_origin({500000, 10, 0}, false);
    item.set_scale_factor(0.9996, false);
    // Ids 7 and 8 read the natural origin as y then x, hence 0.5 before 0.25, while 9 and 10 read
    // the false origin as x then y. Kind 1 prints 4 decimals, kind 2 prints 16, kind 3 prints 15,
    // and kind 0 is plain text. Ids 28 and -1 lie outside the known range.
    const struct {
        int parameter;
        int kind;
        const char* text;
    } cases[] = {{7, 2, "0.5000000000000000"},  {8, 2, "0.2500000000000000"}, {9, 1, "500000.0000"},
                 {10, 1, "10.0000"},            {11, 3, "0.999600000000000"},  {12, 2, "0.0000000000000000"},
                 {17, 1, "0.0000"},             {25, 1, "0.0000"},             {6, 0, "WGS 84"},
                 {26, 0, "default"},            {27, 0, "default"},            {28, 0, "unknown parameter"},
                 {-1, 0, "unknown parameter"}};
    for (const auto& c : cases) {
        const id p = static_cast<id>(c.parameter);
        EXPECT_EQ(item.parameter_value_kind(p), c.kind) << c.parameter;
        EXPECT_EQ(item.get_parameter_text(p), c.text) << c.parameter;
    }
    // Values on both sides of 1 to 3 fall back to the default text.
    const std::pair<int, const char*> variants[] = {{1, "A"}, {2, "B"}, {3, "C"}, {0, "default"}, {4, "default"}};
    for (const auto& [value, text] : variants) {
        item.set_variant(value, false);
        EXPECT_EQ(item.get_parameter_text(id::variant), text);
    }
    const std::pair<int, const char*> orientations[] = {{1, "E N"}, {2, "W S"}, {3, "W N"}, {0, "default"}};
    for (const auto& [value, text] : orientations) {
        item.set_orientation(value, false);
        EXPECT_EQ(item.get_parameter_text(id::orientation), text);
    }
}

TEST(projection_item, scale_and_axis_factors)
{
    counting_item item;
    // Zero is refused: the factor stays 1 and the parameter is not marked as set.
    item.set_scale_factor(0, true);
    EXPECT_EQ(item.scale_factor(), 1);
    EXPECT_FALSE(item.is_parameter_set(id::scale_factor));
    item.set_scale_factor(std::numeric_limits<double>::infinity(), true);
    EXPECT_EQ(item.scale_factor(), 1);
    // A scale of 2 goes into x and y but not z, and the inverse factors follow as 1/2. The flag is
    // set even though notification is off.
    item.set_scale_factor(2, false);
    EXPECT_EQ(item.axis_factors(), (vertex{2, 2, 1}));
    EXPECT_EQ(item.inverse_axis_factors(), (vertex{0.5, 0.5, 1}));
    EXPECT_TRUE(item.is_parameter_set(id::scale_factor));

    // The zeros are not taken over as factors, which would leave no finite inverse.
    item.set_axis_factors(2, 0, 0);
    EXPECT_EQ(item.axis_factors(), (vertex{2, 2, 1}));
    EXPECT_EQ(item.inverse_axis_factors(), (vertex{0.5, 0.5, 1}));

    // The constructor stores a zero scale that the setter would refuse, but the axis factors then
    // stay at 1.
    const counting_item zero_k(datum_ellipsoid(), {}, {}, 0);
    EXPECT_EQ(zero_k.scale_factor(), 0);
    EXPECT_EQ(zero_k.axis_factors(), (vertex{1, 1, 1}));
}

TEST(projection_item, flags_and_notification)
{
    counting_item item;
    // Latitude and longitude belong to one origin, so setting either marks both as set, while the
    // longitude keeps its value of 0.
    item.set_parameter_value(id::latitude_of_origin, 0.3, true);
    EXPECT_EQ(item.natural_origin().y, 0.3);
    EXPECT_EQ(item.natural_origin().x, 0);
    EXPECT_TRUE(item.is_parameter_set(id::latitude_of_origin));
    EXPECT_TRUE(item.is_parameter_set(id::longitude_of_origin));
    EXPECT_EQ(item.changes, 1);

    item.set_parameter_value(id::false_easting, 7, true);
    EXPECT_TRUE(item.is_parameter_set(id::false_northing));
    EXPECT_EQ(item.changes, 1);  // not a declared id

    // Variant 0 means none chosen, so it does not count as set.
    item.set_variant(0, true);
    EXPECT_FALSE(item.is_parameter_set(id::variant));
    item.set_ellipsoid(datum_ellipsoid(), true);
    EXPECT_EQ(item.changes, 2);
    // The false suppresses the notification, even for an id that is declared.
    item.set_ellipsoid(datum_ellipsoid(), false);
    EXPECT_EQ(item.changes, 2);

    // An unknown id is ignored on writing and reads as 0.
    item.set_parameter_value(static_cast<id>(28), 5, true);
    EXPECT_EQ(item.get_parameter_value(static_cast<id>(28)), 0);

    // Replaces the whole set of flags, so the latitude marked earlier is cleared. The out-of-range
    // id 40 must do no harm.
    item.set_given_parameters({id::azimuth, static_cast<id>(40)});
    EXPECT_TRUE(item.is_parameter_set(id::azimuth));
    EXPECT_FALSE(item.is_parameter_set(id::latitude_of_origin));
}

TEST(projection_item, authority_and_unit_given_rules)
{
    counting_item item;
    // The code counts as given only once the authority name is known too.
    item.set_parameter_text(id::authority_code, "4326", false);
    EXPECT_FALSE(item.is_parameter_set(id::authority_code));
    item.set_parameter_text(id::authority_name, "EPSG", false);
    EXPECT_TRUE(item.is_parameter_set(id::authority_code));
    item.set_parameter_text(id::length_unit_name, "metre", false);
    // The factor 0 is refused and stays 1, yet the parameter is marked as set.
    item.set_parameter_text(id::length_unit_factor, "0", false);
    EXPECT_EQ(item.length_unit().factor(), 1);
    EXPECT_TRUE(item.is_parameter_set(id::length_unit_factor));
}

TEST(projection_item, texts_without_numbers)
{
    counting_item item;
    // Text that is no number, or that reads as a non-finite one, leaves the present value in
    // place.
    item.set_parameter_text(id::false_easting, "abc", false);
    EXPECT_EQ(item.false_origin().x, 0);
    item.set_parameter_text(id::latitude_of_origin, "nan", false);
    EXPECT_EQ(item.natural_origin().y, 0);
    item.set_parameter_text(id::scale_factor, "inf", false);
    EXPECT_EQ(item.scale_factor(), 1);
    item.set_parameter_text(id::scale_factor, "0.5", false);
    EXPECT_EQ(item.scale_factor(), 0.5);
}

TEST(projection_item, equality_ignores_flags_and_assignment_rebuilds)
{
    counting_item a;
    counting_item b;
    a.set_azimuth(0.1, false);
    b.set_parameter_value(id::azimuth, 0.1, false);
    // Clears the flags that setting the azimuth raised, so a and b now differ in flags but not in
    // values.
    b.set_given_parameters({});
    EXPECT_EQ(a, b);
    b.set_azimuth(0.2, false);
    EXPECT_NE(a, b);
    // Taken just before the assignment, so the check below counts that one notification alone.
    const int before = a.changes;
    a = b;
    EXPECT_EQ(a.changes, before + 1);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace Zav::geo2
