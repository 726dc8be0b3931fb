// The fixed shift operation (type 13): three constant offsets added forward
// and subtracted in reverse, for points of any kind of its system. A fixed
// vertical offset model builds it with (0, 0, minus the offset), so that the
// vertical datum operation reads the offset as a separation.
#pragma once

#include <memory>
#include <string>

#include "geo2/engine/operations/operation.h"

namespace Zav::geo2 {

class fixed_shift_operation : public operation {
public:
    /// Type 13, any kind on both sides; both sides get the name and index.
    fixed_shift_operation(const vertex& offsets, const std::string& name, int index);
    fixed_shift_operation(const vertex& offsets, const std::string& source_name, const std::string& target_name,
                          int source_index, int target_index);
    fixed_shift_operation(const fixed_shift_operation&) = default;
    fixed_shift_operation& operator=(const fixed_shift_operation&) = delete;
    ~fixed_shift_operation() override = default;

    const vertex& offsets() const noexcept { return offsets_; }

    /// Sets the offsets to 0.
    void release() override;
    std::unique_ptr<operation> clone() const override;
    /// This operation for type 13 and the source or target point's index
    /// (name); else null.
    operation* match_type_kind_index(int type, coordinate_kind kind, int index) override;
    operation* match_type_kind_name(int type, coordinate_kind kind, const std::string& name) override;
    operation* match_type_index(int type, int index) override;
    /// p + offsets, computed anew each time; kinds unchanged. A foreign
    /// point follows the input policy (marked 0x100).
    coordinate_point forward(const coordinate_point& point) override;
    /// p − offsets.
    coordinate_point reverse(const coordinate_point& point) override;
    /// Of the source's (target's) datum; the kind is not looked at.
    bool accepts_source(const coordinate_point& point) const override;
    bool accepts_target(const coordinate_point& point) const override;

private:
    coordinate_point run(const coordinate_point& point, bool forward);

    vertex offsets_;
};

}  // namespace Zav::geo2
