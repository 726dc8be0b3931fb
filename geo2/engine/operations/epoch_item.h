// The epochs of a time-dependent transformation definition: how it is tied
// to time, the epoch of its reference values, the coordinate epoch and the
// epoch at which the parameters in use were evaluated (decimal years).
#pragma once

#include <cstdint>

namespace Zav::geo2 {

class epoch_item {
public:
    virtual ~epoch_item() = default;

    /// 0 none; 1 time-dependent at a given coordinate epoch; 2 time-dependent
    /// at the current date; 3 time-specific.
    std::int32_t epoch_mode() const noexcept { return epoch_mode_; }
    /// t0, 0 for none.
    double reference_epoch() const noexcept { return reference_epoch_; }
    /// 0 for none.
    double coordinate_epoch() const noexcept { return coordinate_epoch_; }
    double epoch_of_use() const noexcept { return epoch_of_use_; }

protected:
    epoch_item() = default;
    epoch_item(const epoch_item&) = default;
    epoch_item& operator=(const epoch_item&) = default;

    std::int32_t epoch_mode_ = 0;
    double reference_epoch_ = 0;
    double coordinate_epoch_ = 0;
    double epoch_of_use_ = 0;
};

}  // namespace Zav::geo2
