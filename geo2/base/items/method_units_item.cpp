// Setting and completing the unit set of methods.
#include "geo2/base/items/method_units_item.h"

namespace Zav::geo2 {
namespace {

// A factor too small to be accepted leaves the previous one in place, so the completion that
// follows works with the old factor under the new name.
void set_named(unit_of_measure& unit, const std::string& name, double factor, std::int32_t type)
{
    unit.set_name(name);
    unit.set_factor(factor);
    unit.set_type(type);
}

template <typename Reset>
void complete(unit_of_measure& unit, std::int32_t type, Reset reset)
{
    // The test is signed, unlike the setter's test on the magnitude: a factor of -2 is stored and
    // then leads to a reset here. NaN resets as well.
    if (!(unit.factor() > kFactorThreshold)) {
        reset();
        return;
    }
    // A named unit is kept even if its factor matches nothing in the catalogue; only an empty name
    // asks for a lookup by factor and type.
    if (unit.name().empty())
        unit = unit_of_measure::find_catalogue_unit(unit, type);
}

}  // namespace

void method_units_item::set_length_unit(const std::string& name, double factor)
{
    set_named(length_unit_, name, factor, unit_of_measure::length);
    complete_length_unit();
}

void method_units_item::set_length_unit(const unit_of_measure& unit)
{
    // The type is copied only when non-zero, but the lookup in the completion is given the length
    // type explicitly, so a unit with type 0 is still looked up as a length.
    assign_unit_keeping_type(length_unit_, unit);
    complete_length_unit();
}

void method_units_item::set_angle_unit(const std::string& name, double factor)
{
    set_named(angle_unit_, name, factor, unit_of_measure::angle);
    complete_angle_unit();
}

void method_units_item::set_angle_unit(const unit_of_measure& unit)
{
    assign_unit_keeping_type(angle_unit_, unit);
    complete_angle_unit();
}

void method_units_item::set_scale_unit(const std::string& name, double factor)
{
    set_named(scale_unit_, name, factor, unit_of_measure::scale);
    complete_scale_unit();
}

void method_units_item::set_scale_unit(const unit_of_measure& unit)
{
    assign_unit_keeping_type(scale_unit_, unit);
    complete_scale_unit();
}

void method_units_item::complete_units()
{
    // Each step is a virtual call, so a method that overrides one completion has its version used
    // here too.
    complete_length_unit();
    complete_angle_unit();
    complete_scale_unit();
}

void method_units_item::complete_length_unit()
{
    // The lambda calls the virtual reset, so a derived class can replace metre as the fallback
    // without touching the completion.
    complete(length_unit_, unit_of_measure::length, [this] { reset_length_unit(); });
}

void method_units_item::complete_angle_unit()
{
    complete(angle_unit_, unit_of_measure::angle, [this] { reset_angle_unit(); });
}

void method_units_item::complete_scale_unit()
{
    complete(scale_unit_, unit_of_measure::scale, [this] { reset_scale_unit(); });
}

// Assigns the member directly; going through set_length_unit would re-enter the completion that
// calls this reset.
void method_units_item::reset_length_unit() { length_unit_ = unit_of_measure::metre(); }
void method_units_item::reset_angle_unit() { angle_unit_ = unit_of_measure::degree(); }
void method_units_item::reset_scale_unit() { scale_unit_ = unit_of_measure::unity(); }

}  // namespace Zav::geo2
