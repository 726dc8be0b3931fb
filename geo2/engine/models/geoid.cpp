// geoid: the lazily built shift object and the coordinate kind it works in.
#include "geo2/engine/models/geoid.h"

namespace Zav::geo2 {

geoid::geoid(const geoid& other) : operation_builder(), grid_model_item(other) {}

geoid& geoid::operator=(const geoid& other) {
    if (this == &other) return *this;
    shift_.reset();
    grid_model_item::operator=(other);
    return *this;
}

std::unique_ptr<operation> geoid::create_operation() const {
    if (!shift_) {
        shift_ = build_shift();
        if (!shift_) return nullptr;
        // The hook hands the parameters to the new shift object; it changes
        // only that object, which this const call may build.
        const_cast<geoid*>(this)->parameters_changed();
    }
    return shift_ ? shift_->create_operation() : nullptr;
}

int geoid::operation_type() const { return shift_ ? shift_->operation_type() : 0; }

bool geoid::equals(const geoid& other) const {
    return static_cast<const grid_model_item&>(*this) == static_cast<const grid_model_item&>(other);
}

void geoid::update_coordinate_kind() {
    if (!shift_) return;
    std::uint16_t kind = 0;
    switch (grid_units()) {
        case 0: kind = 0x0112; break;
        case 1:
        case 2: kind = 0x0212; break;
        case 3:
        case 4: kind = 0x1014; break;
        default: kind = 0; break;
    }
    shift_->set_coordinate_kind(kind);
}

void geoid::rebuild_shift() {
    // The new object is built before the old one goes, so it never takes
    // the old one's address.
    std::unique_ptr<shift> fresh = build_shift();
    shift_ = std::move(fresh);
    parameters_changed();
}

}  // namespace Zav::geo2
