// The operation that converts between a geographic system and a projected
// one through a map projection, optionally followed by a grid correction of
// the projected coordinates (a national grid correction, for example). It
// owns a clone of the projection, its reverse twin and a clone of the grid
// operation. Its cached sides are the framework's per-thread points and it
// takes no lock on the conversion path.
#pragma once

#include <memory>

#include "geo2/engine/operations/operation.h"

namespace Zav::geo2 {

class map_projection;

class projection_operation : public operation {
public:
    /// Kinds 0x112 → 0x1014, empty names, type 8; a clone of the projection
    /// and its inverse (nothing when null).
    explicit projection_operation(const map_projection* projection);
    /// The same, with a clone of the grid operation (nothing when null).
    projection_operation(const map_projection* projection, const operation* grid);
    projection_operation(const projection_operation& other);
    projection_operation& operator=(const projection_operation&) = delete;
    ~projection_operation() override;

    /// Nothing when `projection` is the one held; otherwise both projections
    /// are replaced by a clone of it and its inverse (or dropped for null).
    void set_projection(const map_projection* projection);
    /// Nothing when it is the one held; otherwise a clone replaces the old.
    void set_grid_operation(const operation* grid);
    const map_projection* projection() const noexcept { return forward_projection_.get(); }
    const transform* reverse_projection() const noexcept { return reverse_projection_.get(); }
    const operation* grid_operation() const noexcept { return grid_operation_.get(); }

    /// Drops both projections and the grid operation.
    void release() override;
    std::unique_ptr<operation> clone() const override;
    /// Stores the owner and hands it to the grid operation.
    void set_owner(operation_owner* owner) override;
    /// Projects, then applies the grid correction. Throws
    /// invalid_transformation without a projection (before anything
    /// changes), undefined_result when a finite input gives a non-finite
    /// result; a foreign point follows the input policy.
    coordinate_point forward(const coordinate_point& point) override;
    /// Undoes the grid correction, then unprojects; failures as forward.
    coordinate_point reverse(const coordinate_point& point) override;
    /// Both sides, and the grid operation's.
    void invalidate() override;
    void set_name(const std::string& name) override;
    void set_index(int index) override;
    /// A geographic kind of the source system.
    bool accepts_source(const coordinate_point& point) const override;
    /// A projected kind of the target system.
    bool accepts_target(const coordinate_point& point) const override;

private:
    std::unique_ptr<map_projection> forward_projection_;
    std::unique_ptr<transform> reverse_projection_;
    std::unique_ptr<operation> grid_operation_;
};

}  // namespace Zav::geo2
