// The item mixins and their groups, through small concrete test items that
// supply the resets a real definition supplies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "geo2/base/items/angle_unit_value.h"
#include "geo2/base/items/area_of_use.h"
#include "geo2/base/items/geodetic_item.h"
#include "geo2/base/items/index_item.h"
#include "geo2/base/items/parameter_item.h"
#include "geo2/base/items/world_area.h"

namespace {
using namespace Zav::geo2;
// Exercises the item mixins through small derived classes that fill in the virtual functions and
// count or record the calls they receive. A setter stores a unit or an area, the mixin then checks
// or completes it, and a value it rejects leads back into the derived reset, which stores a
// default. The parameter tests follow the same pattern with notifications in place of resets.
// Angles and area bounds inside the items are in radians, which is why pi appears throughout.
constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A definition with the metre as default unit and the World area.
class length_definition : public geodetic_item {
public:
    using geodetic_item::geodetic_item;
    // Both counters record how often the mixin called back into the derived class, so a test can
    // tell a repaired value from an accepted one.
    int unit_resets = 0;
    int area_resets = 0;

    // The default stored here must be one that normalize_unit accepts, because a rejected unit
    // leads back into this function. The metre with its factor of 1 passes.
    void reset_unit() override
    {
        ++unit_resets;
        unit_ = unit_of_measure::metre();
        normalize_unit();
    }
    // The same condition applies as for the unit: the World bounds are in order, so the check at
    // the end does not ask for another reset.
    void reset_area() override
    {
        ++area_resets;
        area_ = world_area();
        check_area();
    }
    // Writes the bounds without checking them, so that a test can store a bad area and call
    // check_area itself.
    void set_bounds(double west, double east, double south, double north) { area_.set_bounds(west, east, south, north); }
    // Stores first and normalises afterwards, since normalize_unit works on the stored unit and
    // may replace it.
    void set_unit(const unit_of_measure& unit)
    {
        unit_ = unit;
        normalize_unit();
    }
};

TEST(AreaItem, CheckAreaRepairsBoundsOutOfOrder)
{
    struct area_case {
        const char* name;
        double west, east, south, north;
        bool reset;
    };
    // The reset flag shows where the limit lies: equal west and east are accepted, and only a
    // bound above its partner is out of order. A NaN in either position must count as out of order
    // too, although it compares false with everything.
    const std::vector<area_case> cases = {
        {"in order", -1, 1, -0.5, 0.5, false},
        {"west equals east", 0.3, 0.3, -0.5, 0.5, false},
        {"west above east", 1, -1, -0.5, 0.5, true},
        {"south above north", -1, 1, 0.5, -0.5, true},
        {"NaN bound", nan, 1, -0.5, 0.5, true},
        {"NaN north", -1, 1, -0.5, nan, true},
    };
    for (const auto& c : cases) {
        length_definition item("x");
        item.set_bounds(c.west, c.east, c.south, c.north);
        item.check_area();
        // A count of exactly 1 also shows that the World area passes the check that runs inside
        // the reset.
        EXPECT_EQ(item.area_resets, c.reset ? 1 : 0) << c.name;
        if (c.reset) {
            EXPECT_EQ(item.area().name(), "World") << c.name;
            EXPECT_EQ(item.area().authority_code(), 1262);
            EXPECT_EQ(item.area().west(), -pi);
        } else {
            EXPECT_EQ(item.area().west(), c.west) << c.name;
        }
    }
}

TEST(AreaItem, EqualityWithinTolerance)
{
    length_definition a("a");
    length_definition b("b");
    a.set_bounds(0.1, 0.2, 0.3, 0.4);
    b.set_bounds(0.1 + 1e-5, 0.2 + 1e-5, 0.3 + 1e-5, 0.4 + 1e-5);
    // The casts select the comparison of the area mixin, so the differing item names play no part.
    EXPECT_TRUE(static_cast<const area_item&>(a) == static_cast<const area_item&>(b));
    // The tolerance lies between the two offsets: 1e-5 on all four bounds is still equal, 2e-5 on
    // the north bound alone is not.
    b.set_bounds(0.1, 0.2, 0.3, 0.4 + 2e-5);
    EXPECT_FALSE(static_cast<const area_item&>(a) == static_cast<const area_item&>(b));
}

TEST(AreaOfUse, StoresWestSouthEastNorthAndContainsInclusive)
{
    const area_of_use<double> area("A", -10, 20, -5, 15);  // west, east, south, north
    EXPECT_EQ(area.west(), -10);
    EXPECT_EQ(area.south(), -5);
    EXPECT_EQ(area.east(), 20);
    EXPECT_EQ(area.north(), 15);
    // The arguments are longitude, then latitude. Both points are corners of the area, so they
    // test two inclusive bounds at a time.
    EXPECT_TRUE(area.contains(-10, 15));
    EXPECT_TRUE(area.contains(20, -5));
    EXPECT_FALSE(area.contains(20.0001, 0));
    const area_of_use<double> wrapping(170, -170, -5, 5);  // west above east: no wrap-around
    // 175 passes the west bound of 170 but not the east bound of -170, and -175 already fails in
    // the west.
    EXPECT_FALSE(wrapping.contains(175, 0));
    EXPECT_FALSE(wrapping.contains(-175, 0));
}

TEST(AreaOfUse, TaggedDegreesScaleToRadians)
{
    using Zav::unit::degrees;
    area_of_use<degrees> area("Europe", degrees(-10), degrees(40), degrees(35), degrees(70));
    area.set_authority(authority("EPSG", 1298));
    area.set_alias("EU");
    EXPECT_TRUE(area.contains(degrees(0), degrees(50)));
    EXPECT_FALSE(area.contains(degrees(0), degrees(71)));
    // Scaling multiplies the bounds and gives an area of plain doubles. It keeps the name, but the
    // alias and the authority code are not carried over: EU becomes empty and 1298 becomes -1.
    const area_of_use<double> radians = area.scaled(pi / 180);
    EXPECT_EQ(radians.name(), "Europe");
    EXPECT_EQ(radians.alias(), "");
    EXPECT_EQ(radians.authority_code(), -1);
    EXPECT_DOUBLE_EQ(radians.north(), 70 * pi / 180);
    EXPECT_DOUBLE_EQ(radians.west(), -10 * pi / 180);
    const area_of_use<Zav::unit::radians> tagged(Zav::unit::radians(-1), Zav::unit::radians(1),
                                                 Zav::unit::radians(-0.5), Zav::unit::radians(0.5));
    EXPECT_TRUE(tagged.contains(Zav::unit::radians(1), Zav::unit::radians(0.5)));
}

TEST(UnitItem, NormalizeUnit)
{
    length_definition item("x");
    item.set_unit(unit_of_measure(0.3048, 1));  // unnamed: the catalogue foot
    EXPECT_EQ(item.unit().name(), "foot");
    EXPECT_EQ(item.unit_resets, 0);

    item.set_unit(unit_of_measure(-0.3048, 1));  // negative: reset
    EXPECT_EQ(item.unit().name(), "meter");
    EXPECT_EQ(item.unit_resets, 1);

    unit_of_measure zero(1.0, 1);
    zero = unit_of_measure("z", "", 1, 0.0, authority());
    // A factor of zero is rejected like a negative one, which takes the count from 1 to 2.
    item.set_unit(zero);
    EXPECT_EQ(item.unit_resets, 2);

    item.set_unit(unit_of_measure("my foot", "", 1, 0.3048, authority()));  // named: unchanged
    EXPECT_EQ(item.unit().name(), "my foot");
}

// A grid model whose units follow the rules of the mixin.
class model : public geodetic_model_item {
public:
    using geodetic_model_item::geodetic_model_item;
    void reset_units() override
    {
        reset_angular_unit();
        reset_linear_unit();
    }
    void reset_area() override
    {
        area_ = world_area();
        check_area();
    }
};

TEST(ModelUnitsItem, SettersAndNormalisation)
{
    model m("grid");
    // A new model holds bare units with factor 1 and type 0. Construction picks no degree or
    // metre; those arrive only through a setter or a reset.
    EXPECT_EQ(m.angular_unit().factor(), 1.0);
    EXPECT_EQ(m.angular_unit().type(), 0);
    EXPECT_EQ(m.linear_unit().name(), "");

    m.set_angular_unit(unit_of_measure("my degree", "", 2, pi / 180, authority()));
    EXPECT_EQ(m.angular_unit().name(), "my degree");  // named: kept with type 0
    m.normalize_angular_unit(2);
    EXPECT_EQ(m.angular_unit().name(), "degree");  // a type argument replaces even a named unit

    m.set_linear_unit("", 0.3048);  // unnamed, type 0: no catalogue match for type 0
    EXPECT_EQ(m.linear_unit().factor(), 0.3048);
    EXPECT_EQ(m.linear_unit().name(), "");
    // The factor is the same as before, but with type 1 the catalogue has a match and supplies the
    // name.
    m.set_linear_unit(unit_of_measure(0.3048, 1));
    EXPECT_EQ(m.linear_unit().name(), "foot");
    m.set_linear_unit(unit_of_measure(0.5, 0));  // type 0 given: the old type stays
    EXPECT_EQ(m.linear_unit().type(), 1);
    // A factor this small is refused, so the 0.5 of the previous call remains.
    m.set_linear_unit("bad", 1e-20);  // factor kept, name taken
    EXPECT_EQ(m.linear_unit().factor(), 0.5);
    m.set_angular_unit(unit_of_measure("negative", "", 2, -1.0, authority()));
    EXPECT_EQ(m.angular_unit().name(), "degree");  // reset
}

TEST(MethodItem, NamesAndEquality)
{
    model a("a");
    model b("b");
    // Neither model has a method yet, so the method parts are equal even though the items have
    // different names.
    EXPECT_TRUE(static_cast<const method_item&>(a) == static_cast<const method_item&>(b));
    EXPECT_EQ(a.method_name(), "");
    EXPECT_EQ(a.get_method_authority().code(), -1);
}

// A method whose unit set completes like a projection's.
class method : public geodetic_method_item {
public:
    using geodetic_method_item::geodetic_method_item;
    // Left empty, so the results below come from the setters and the mixin's resets alone.
    void units_from_kind() override {}
    void reset_area() override
    {
        area_ = world_area();
        check_area();
    }
};

TEST(MethodUnitsItem, CompletionAndResets)
{
    method m("tm");
    // The same arguments leave a model's linear unit unnamed. Here the setter fixes the type to 1
    // before completing the unit, so the foot is found.
    m.set_length_unit("", 0.3048);
    EXPECT_EQ(m.length_unit().name(), "foot");
    EXPECT_EQ(m.length_unit().type(), 1);
    // One arc-second is π / 180 / 3600 radians, about 4.848e-6, and this factor alone identifies
    // the unit.
    m.set_angle_unit("", 4.84813681109536e-06);
    EXPECT_EQ(m.angle_unit().name(), "arcsecond");
    m.set_scale_unit("scale", 1e-6);
    EXPECT_EQ(m.scale_unit().name(), "scale");  // named: kept
    EXPECT_EQ(m.scale_unit().type(), 3);
    // A negative factor resets each unit to the default of its own kind: unity for scale, degree
    // for angle and meter for length.
    m.set_scale_unit(unit_of_measure(-1.0, 0));
    EXPECT_EQ(m.scale_unit().name(), "unity");
    m.set_angle_unit(unit_of_measure(-1.0, 0));
    EXPECT_EQ(m.angle_unit().name(), "degree");
    m.set_length_unit(unit_of_measure(-1.0, 0));
    EXPECT_EQ(m.length_unit().name(), "meter");
}

TEST(StatusItem, HasStatus)
{
    authorized_status_item item("x");
    EXPECT_EQ(item.status(), 0);
    // Neither 0 nor a negative code counts as a status; 11 does, and it has a query of its own.
    EXPECT_FALSE(item.has_status());
    item.set_status(-3);
    EXPECT_FALSE(item.has_status());
    item.set_status(11);
    EXPECT_TRUE(item.has_status());
    EXPECT_TRUE(item.is_status_11());
    EXPECT_EQ(item.authority_code(), -1);
}

TEST(IndexItem, AuthorizedIndexCopies)
{
    authorized_index_item datum("WGS 84", 3, authority("EPSG", 6326));
    authorized_index_item copy(datum);
    EXPECT_EQ(copy.name(), "WGS 84");
    EXPECT_EQ(copy.index(), 3);
    EXPECT_EQ(copy.authority_code(), 6326);
    authorized_index_item moved;
    EXPECT_EQ(moved.index(), -1);
    // The move comes last because datum must not be relied on afterwards; the copy taken earlier
    // is independent of it.
    moved = std::move(datum);
    EXPECT_EQ(moved.authority_name(), "EPSG");
    copy.set_index_value(9);
    EXPECT_EQ(copy.index(), 9);
}

TEST(AuthorizedAliasItem, CopyAndAuthority)
{
    authorized_alias_item item("metre", "m");
    item.set_authority(authority("EPSG", 9001));
    // Replaces only the name of the authority; the code 9001 set just before stays.
    item.set_authority_name("ZAV");
    const authorized_alias_item copy(item);
    EXPECT_EQ(copy.alias(), "m");
    EXPECT_EQ(copy.authority_name(), "ZAV");
    EXPECT_EQ(copy.authority_code(), 9001);
}

// The fixed underlying type makes it valid to cast any int to this enum, so the tests can pass ids
// such as -1 and 1000 without enumerators for them.
enum class test_parameter_id : int {};

// Parameters where only id 9 asks for a rebuild.
class parameters : public parameter_item<test_parameter_id> {
public:
    // With 28 parameters the valid ids run from 0 to 27.
    parameters() : parameter_item(28) {}
    std::vector<int> notified;
    int changes = 0;

    double get_parameter_value(test_parameter_id) const override { return 0; }
    void set_parameter_value(test_parameter_id, double, bool) override {}
    void set_parameter_text(test_parameter_id, const std::string&, bool) override {}
    std::string get_parameter_text(test_parameter_id) const override { return {}; }
    // Id 5 has kind 12 and the others kind 1, which gives the kind queries one angle and one
    // length to tell apart.
    std::int32_t parameter_value_kind(test_parameter_id id) const override { return static_cast<int>(id) == 5 ? 12 : 1; }
    void parameters_changed() override { ++changes; }
    // Records the id and then forwards it; without the forward, this override would replace the
    // base behaviour instead of observing it.
    void notify_parameter(test_parameter_id id) override
    {
        notified.push_back(static_cast<int>(id));
        parameter_item::notify_parameter(id);
    }
    bool notifies_change(test_parameter_id id) const override { return static_cast<int>(id) == 9; }
};

test_parameter_id id(int i) { return static_cast<test_parameter_id>(i); }

TEST(ParameterItem, SetGivenNotifiesOnceWithTheHighestId)
{
    parameters p;
    // Id 9 is the only one of the three that asks for a change, and that is enough. The single
    // notification carries 27, the highest id, not the one that asked.
    p.set_given(id(3), id(27), id(9), true);
    EXPECT_EQ(p.notified, std::vector<int>{27});
    EXPECT_EQ(p.changes, 1);
    EXPECT_TRUE(p.is_parameter_set(id(3)));
    EXPECT_TRUE(p.is_parameter_set(id(27)));
    EXPECT_TRUE(p.is_parameter_set(id(9)));
    EXPECT_FALSE(p.is_parameter_set(id(4)));

    parameters quiet;
    // The last argument switches notification off, even with id 9 in the set.
    quiet.set_given(id(3), id(27), id(9), false);
    EXPECT_TRUE(quiet.notified.empty());
    // Notification is on here, but none of 1, 2 and 4 asks for a change, so nothing is sent.
    quiet.set_given(id(1), id(2), id(4), true);
    EXPECT_TRUE(quiet.notified.empty());
}

TEST(ParameterItem, IdsOutOfRangeTouchNothing)
{
    parameters p;
    // 28 is the first id past the end, and 1000 lies far beyond it.
    p.set_given(id(-1), id(28), id(1000), true);
    p.mark_parameter_set(id(-1), true);
    p.mark_parameter_set(id(28), true);
    EXPECT_FALSE(p.is_parameter_set(id(-1)));
    EXPECT_FALSE(p.is_parameter_set(id(28)));
    // Walks the whole valid range to show that no bad id was wrapped or shifted onto a valid one.
    for (int i = 0; i < 28; ++i)
        EXPECT_FALSE(p.is_parameter_set(id(i))) << i;
    p.notify_parameter(id(-1));
    p.notify_parameter(id(28));
    // The override still records the two bad ids, so the check is on changes: they must not reach
    // parameters_changed.
    EXPECT_EQ(p.changes, 0);
    // A valid id that asks for a change does get through, which shows that the zero above is due
    // to the range check.
    p.mark_parameter_set(id(9), true);
    EXPECT_EQ(p.changes, 1);
    EXPECT_TRUE(p.is_length_parameter(id(0)));
    EXPECT_TRUE(p.is_angle_parameter(id(5)));
    EXPECT_TRUE(p.is_kind_above_10(id(5)));
    EXPECT_FALSE(p.is_kind_above_10(id(0)));
}

TEST(GeodeticItem, Construction)
{
    const length_definition item("WGS 84");
    EXPECT_EQ(item.name(), "WGS 84");
    EXPECT_EQ(item.status(), 0);
    EXPECT_EQ(item.authority_code(), -1);
    EXPECT_EQ(item.unit().factor(), 1.0);
    EXPECT_EQ(item.unit().type(), 0);
    // The area of a new item has world-wide bounds but no name. The derived reset_area cannot have
    // supplied it, since a virtual call made in a base constructor does not reach the derived
    // class.
    EXPECT_EQ(item.area().name(), "");
    EXPECT_EQ(item.area().east(), pi);
    EXPECT_EQ(item.area().south(), -pi / 2);
    const area_of_use<double> world = world_area();
    EXPECT_EQ(world.name(), "World");
    EXPECT_EQ(world.authority_name(), "EPSG");
    EXPECT_EQ(world.authority_code(), 1262);
    EXPECT_EQ(world.north(), pi / 2);
}

}  // namespace
