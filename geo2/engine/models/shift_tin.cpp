// The TIN shift definition: its operation type, the operation it builds and
// its comparison.
#include "geo2/engine/models/shift_tin.h"

#include "geo2/engine/models/model_keys.h"
#include "geo2/engine/models/tin_shift_operation.h"

namespace Zav::geo2 {

// Describes a height correction read from a TIN file and turns that description into an operation
// that can run. The constructor presets height values, and while that value kind is kept,
// operation_type and create_operation yield the TIN height operation.
shift_tin::shift_tin() : shift("TIN shift", 1)
{
    value_kind_ = kHeightValues;
    coordinate_kind_ = 0x1014;
}

// Tests the same value kind as create_operation, so a type of 0 goes together with a null
// operation.
std::int32_t shift_tin::operation_type() const { return value_kind_ == kHeightValues ? kTinHeightOperation : 0; }

std::unique_ptr<operation> shift_tin::create_operation() const
{
    if (value_kind_ != kHeightValues)
        return nullptr;
    return std::make_unique<tin_height_operation>(coordinate_kind_, grid_format_name(grid_format_), scales_,
                                                  mask_value_, file_name_);
}

std::unique_ptr<shift> shift_tin::clone() const { return std::make_unique<shift_tin>(*this); }

bool shift_tin::equals(const shift& other) const
{
    if (!shift::equals(other))
        return false;
    const auto* tin = dynamic_cast<const shift_tin*>(&other);
    return tin == nullptr || tin->file_name_ == file_name_;
}

}  // namespace Zav::geo2
