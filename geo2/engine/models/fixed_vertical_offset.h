// fixed_vertical_offset, the vertical model of kind 2: a constant height
// offset in metres between a vertical datum and ellipsoidal heights. Its
// operation is a fixed shift of (0, 0, -offset).
#pragma once

#include <memory>
#include <string>

#include "geo2/base/items/unit_of_measure.h"
#include "geo2/engine/models/vertical_model.h"

namespace Zav::geo2 {

class fixed_vertical_offset : public vertical_model {
public:
    /// Kind 2, default reference, offset NaN (not valid).
    fixed_vertical_offset();
    /// The offset in metres; value unit metre.
    fixed_vertical_offset(double metres, const std::string& datum_name, int datum_index);
    /// The value times the unit's factor to metres; value unit metre.
    fixed_vertical_offset(double value, const unit_of_measure& unit, const std::string& datum_name, int datum_index);
    fixed_vertical_offset(const fixed_vertical_offset& other) = default;
    /// The vertical model and the offset; nothing on self-assignment.
    fixed_vertical_offset& operator=(const fixed_vertical_offset& other);
    ~fixed_vertical_offset() override = default;

    double offset() const noexcept { return offset_; }

    /// Offset back to NaN, then reset_datum (model kind 0).
    void clear();

    /// Null when not valid; else a fixed_shift_operation with the offsets
    /// (0, 0, -offset), the datum name as system name and the datum index.
    std::unique_ptr<operation> create_operation() const override;
    /// 13 (fixed shift) when valid, else 0.
    int operation_type() const override;
    /// Another fixed_vertical_offset for which vertical_model::matches holds
    /// and whose offset is exactly equal (NaN never matches).
    bool matches(const vertical_model& other) const override;
    std::unique_ptr<vertical_model> clone() const override;
    /// The offset is finite: an infinite offset would make every height
    /// infinite, so it is refused like an unset one.
    bool is_valid() const override;

    void parameters_changed() override {}

private:
    double offset_;
};

}  // namespace Zav::geo2
