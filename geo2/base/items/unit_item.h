// The unit aspect of a definition: one unit of measure, normalised after
// every change and reset to the definition's default when unusable.
#pragma once

#include "geo2/base/items/unit_of_measure.h"

namespace Zav::geo2 {

class unit_item {
public:
    /// Unnamed unit, no authority, factor 1.0, type 0.
    unit_item() = default;
    unit_item(const unit_item&) = default;
    unit_item(unit_item&&) noexcept = default;
    unit_item& operator=(const unit_item&) = default;
    unit_item& operator=(unit_item&&) noexcept = default;
    virtual ~unit_item() = default;

    const unit_of_measure& unit() const noexcept { return unit_; }
    /// Unless given its own unit: copies name, alias, authority and factor,
    /// and the type only when the given type is non-zero; then
    /// normalize_unit().
    void set_unit(const unit_of_measure& unit);

    /// Hook after the unit changed: a factor not above kFactorThreshold
    /// (negative included) resets the unit; an unnamed unit becomes the
    /// catalogue unit of its type and factor; a named unit stays.
    virtual void normalize_unit();
    /// Assigns the definition's default unit and normalises it.
    virtual void reset_unit() = 0;

protected:
    unit_of_measure unit_;
};

}  // namespace Zav::geo2
