// Setting and normalising the unit pair of grid models.
#include "geo2/base/items/model_units_item.h"

namespace Zav::geo2 {
namespace {

// The type is left as it was, so an unnamed unit that never received a type is looked up with type
// 0 in normalize.
void set_name_and_factor(unit_of_measure& unit, const std::string& name, double factor)
{
    unit.set_name(name);
    unit.set_factor(factor);
}

// Shared by both units: reset, catalogue lookup by the given or own type.
template <typename Reset>
void normalize(unit_of_measure& unit, std::int32_t type, Reset reset)
{
    // Checked before any lookup, so a zero, negative or NaN factor never reaches the catalogue.
    // The negated form is what catches NaN.
    if (!(unit.factor() > kFactorThreshold)) {
        reset();
        return;
    }
    // A non-zero type overrides even a given name, whereas type 0 respects it. The setters below
    // pass 0, so a name supplied by the caller survives them.
    if (type != 0)
        unit = unit_of_measure::find_catalogue_unit(unit, type);
    else if (unit.name().empty())
        unit = unit_of_measure::find_catalogue_unit(unit, unit.type());
}

}  // namespace

void model_units_item::set_angular_unit(const std::string& name, double factor)
{
    set_name_and_factor(angular_unit_, name, factor);
    normalize_angular_unit(0);
}

void model_units_item::set_angular_unit(const unit_of_measure& unit)
{
    // Must come before the normalisation, which reads the factor, name and type just copied.
    assign_unit_keeping_type(angular_unit_, unit);
    normalize_angular_unit(0);
}

void model_units_item::set_linear_unit(const std::string& name, double factor)
{
    set_name_and_factor(linear_unit_, name, factor);
    normalize_linear_unit(0);
}

void model_units_item::set_linear_unit(const unit_of_measure& unit)
{
    assign_unit_keeping_type(linear_unit_, unit);
    normalize_linear_unit(0);
}

void model_units_item::normalize_units()
{
    normalize_angular_unit(0);
    normalize_linear_unit(0);
}

void model_units_item::normalize_angular_unit(std::int32_t type)
{
    // The reset is called through the virtual function, so a model that overrides
    // reset_angular_unit decides what an unusable factor falls back to.
    normalize(angular_unit_, type, [this] { reset_angular_unit(); });
}

void model_units_item::normalize_linear_unit(std::int32_t type)
{
    normalize(linear_unit_, type, [this] { reset_linear_unit(); });
}

// Writes the member directly, because set_angular_unit would normalise again from within a
// normalisation.
void model_units_item::reset_angular_unit() { angular_unit_ = unit_of_measure::degree(); }
void model_units_item::reset_linear_unit() { linear_unit_ = unit_of_measure::metre(); }

}  // namespace Zav::geo2
