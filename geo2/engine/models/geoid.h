// geoid, the abstract height model object: a grid model parameter set that
// builds its shift definition (grid or triangle network) on first need and,
// through it, its operation. The concrete kinds supply build_shift and clone.
#pragma once

#include <memory>

#include "geo2/engine/models/grid_model_item.h"
#include "geo2/engine/models/shift.h"
#include "geo2/engine/operations/operation_builder.h"

namespace Zav::geo2 {

class geoid : public operation_builder, public grid_model_item {
public:
    /// Default parameters, no shift object.
    geoid() = default;
    /// The parameters only: the copy builds its own shift object when needed.
    geoid(const geoid& other);
    /// Deletes the shift object, then assigns the parameters (the change hook
    /// runs with no shift object). Nothing on self-assignment.
    geoid& operator=(const geoid& other);
    ~geoid() override = default;

    /// Builds the shift object when there is none (build_shift, then
    /// parameters_changed), then gives its create_operation(); null when no
    /// shift object can be built. The caller owns the operation.
    std::unique_ptr<operation> create_operation() const override;
    /// The shift object's operation type, 0 without one.
    int operation_type() const override;
    /// The parameter sets are equal.
    virtual bool equals(const geoid& other) const;
    /// A copy of the concrete kind, owned by the caller.
    virtual std::unique_ptr<geoid> clone() const = 0;
    /// A new shift definition of the kind's type.
    virtual std::unique_ptr<shift> build_shift() const = 0;

    /// The change hook: update_coordinate_kind(); kinds extend it.
    void parameters_changed() override { update_coordinate_kind(); }
    /// With a shift object: its coordinate kind from the grid units: 0
    /// (radians) 0x0112, 1 and 2 (degrees, seconds) 0x0212, 3 and 4 (metres,
    /// units) 0x1014, any other code 0.
    void update_coordinate_kind();

    /// A new shift object replaces the old one, then parameters_changed().
    void rebuild_shift();
    /// Deletes the shift object.
    void release_shift() noexcept { shift_.reset(); }
    shift* shift_object() const noexcept { return shift_.get(); }

private:
    // Built lazily by create_operation, which the builder calls under its
    // own lock.
    mutable std::unique_ptr<shift> shift_;
};

}  // namespace Zav::geo2
