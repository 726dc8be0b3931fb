// The unit set of transformation and projection methods: a length, an angle
// and a scale unit, completed from the catalogue when given without a name.
#pragma once

#include <string>

#include "geo2/base/items/unit_of_measure.h"

namespace Zav::geo2 {

class method_units_item {
public:
    /// Three unnamed units with factor 1.0 and type 0.
    method_units_item() = default;
    method_units_item(const method_units_item&) = default;
    method_units_item(method_units_item&&) noexcept = default;
    method_units_item& operator=(const method_units_item&) = default;
    method_units_item& operator=(method_units_item&&) noexcept = default;
    virtual ~method_units_item() = default;

    const unit_of_measure& length_unit() const noexcept { return length_unit_; }
    const unit_of_measure& angle_unit() const noexcept { return angle_unit_; }
    const unit_of_measure& scale_unit() const noexcept { return scale_unit_; }

    /// Replaces the name (unless its own), the factor when |factor| is above
    /// kFactorThreshold, sets type 1, then complete_length_unit().
    virtual void set_length_unit(const std::string& name, double factor);
    /// Copies the unit (the type only when non-zero), then complete_length_unit().
    virtual void set_length_unit(const unit_of_measure& unit);
    /// As set_length_unit with type 2 and complete_angle_unit().
    virtual void set_angle_unit(const std::string& name, double factor);
    virtual void set_angle_unit(const unit_of_measure& unit);
    /// As set_length_unit with type 3 and complete_scale_unit().
    virtual void set_scale_unit(const std::string& name, double factor);
    virtual void set_scale_unit(const unit_of_measure& unit);
    /// complete_length_unit(), complete_angle_unit(), complete_scale_unit().
    virtual void complete_units();
    /// A factor not above the threshold resets the unit; an unnamed unit
    /// becomes the catalogue unit of type 1 and its factor; a named one stays.
    virtual void complete_length_unit();
    /// The same with type 2.
    virtual void complete_angle_unit();
    /// The same with type 3.
    virtual void complete_scale_unit();
    /// Sets the units from the working coordinate kind of the concrete method.
    virtual void units_from_kind() = 0;
    /// Metre, without the completion hook.
    virtual void reset_length_unit();
    /// Degree, without the completion hook.
    virtual void reset_angle_unit();
    /// Unity, without the completion hook.
    virtual void reset_scale_unit();

protected:
    unit_of_measure length_unit_;
    unit_of_measure angle_unit_;
    unit_of_measure scale_unit_;
};

}  // namespace Zav::geo2
