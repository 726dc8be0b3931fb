// The unit pair of grid models: an angular unit for grid coordinates
// (degree by default) and a linear unit for the values (metre by default).
#pragma once

#include <string>

#include "geo2/base/items/unit_of_measure.h"

namespace Zav::geo2 {

class model_units_item {
public:
    /// Two unnamed units with factor 1.0 and type 0.
    model_units_item() = default;
    model_units_item(const model_units_item&) = default;
    model_units_item(model_units_item&&) noexcept = default;
    model_units_item& operator=(const model_units_item&) = default;
    model_units_item& operator=(model_units_item&&) noexcept = default;
    virtual ~model_units_item() = default;

    const unit_of_measure& angular_unit() const noexcept { return angular_unit_; }
    const unit_of_measure& linear_unit() const noexcept { return linear_unit_; }

    /// Replaces the name (unless its own) and the factor when |factor| is above
    /// kFactorThreshold, keeps the type, then normalize_angular_unit(0).
    virtual void set_angular_unit(const std::string& name, double factor);
    /// Copies the unit (the type only when non-zero), then normalize_angular_unit(0).
    virtual void set_angular_unit(const unit_of_measure& unit);
    virtual void set_linear_unit(const std::string& name, double factor);
    virtual void set_linear_unit(const unit_of_measure& unit);
    /// normalize_angular_unit(0), then normalize_linear_unit(0).
    virtual void normalize_units();
    /// A factor not above the threshold resets the unit. A non-zero type makes
    /// the unit the catalogue unit of that type and its factor (named or not);
    /// type 0 does so for an unnamed unit with its own type only.
    virtual void normalize_angular_unit(std::int32_t type);
    virtual void normalize_linear_unit(std::int32_t type);
    /// Derives both units from the model's own parameters.
    virtual void reset_units() = 0;
    /// Degree.
    virtual void reset_angular_unit();
    /// Metre.
    virtual void reset_linear_unit();

protected:
    unit_of_measure angular_unit_;
    unit_of_measure linear_unit_;
};

}  // namespace Zav::geo2
