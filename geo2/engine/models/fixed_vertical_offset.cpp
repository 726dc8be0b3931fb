// fixed_vertical_offset: the constant-offset model and its fixed shift
// operation.
#include "geo2/engine/models/fixed_vertical_offset.h"

#include <cmath>
#include <limits>

#include "geo2/engine/operations/fixed_shift_operation.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

namespace {
}

// NaN marks the offset as unset: is_valid then fails, and no operation is created.
fixed_vertical_offset::fixed_vertical_offset()
    : vertical_model(kFixedOffset), offset_(std::numeric_limits<double>::quiet_NaN()) {}

fixed_vertical_offset::fixed_vertical_offset(double metres, const std::string& datum_name, int datum_index)
    : vertical_model(kFixedOffset, datum_name, datum_index), offset_(metres) {
    set_value_unit(unit_of_measure::metre());
}

// The value is converted before it is stored, so the given unit is not kept: 10 with a factor of
// 0.3048 is held as 3.048 metres.
fixed_vertical_offset::fixed_vertical_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                                             int datum_index)
    : fixed_vertical_offset(value * unit.factor(), datum_name, datum_index) {}

fixed_vertical_offset& fixed_vertical_offset::operator=(const fixed_vertical_offset& other) {
    if (this == &other) return *this;
    vertical_model::operator=(other);
    offset_ = other.offset_;
    return *this;
}

void fixed_vertical_offset::clear() {
    offset_ = std::numeric_limits<double>::quiet_NaN();
    reset_datum();
}

std::unique_ptr<operation> fixed_vertical_offset::create_operation() const {
    if (!is_valid()) return nullptr;
    // The sign flips here: an offset of 45 gives a shift of (0, 0, -45).
    return std::make_unique<fixed_shift_operation>(vertex{0, 0, -offset_}, datum_.name(), datum_.index());
}

// This tests the same condition as create_operation, so type 0 goes together with a null
// operation.
int fixed_vertical_offset::operation_type() const { return is_valid() ? operation_fixed_shift : 0; }

bool fixed_vertical_offset::matches(const vertical_model& other) const {
    const auto* offset = dynamic_cast<const fixed_vertical_offset*>(&other);
    // The null test must come first, because the cast gives null for another kind of model. As NaN
    // differs from itself, an unset offset does not even match its own object.
    return offset != nullptr && vertical_model::matches(other) && offset_ == offset->offset_;
}

std::unique_ptr<vertical_model> fixed_vertical_offset::clone() const {
    return std::make_unique<fixed_vertical_offset>(*this);
}

// This also catches a unit conversion that overflowed to infinity in the constructor.
bool fixed_vertical_offset::is_valid() const { return std::isfinite(offset_); }

}  // namespace Zav::geo2
