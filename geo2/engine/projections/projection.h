// The definition of a projected system's conversion: a named geodetic item
// that owns one map projection and, optionally, a shift grid applied to the
// projected coordinates after it (a national grid correction), and, as an
// operation builder, creates the projection operation the conversion chains
// walk through. Copies are deep.
#pragma once

#include <memory>
#include <string>

#include "geo2/base/items/geodetic_item.h"
#include "geo2/engine/models/shift_grid.h"
#include "geo2/engine/operations/operation_builder.h"
#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class projection : public operation_builder, public geodetic_item {
public:
    /// Empty name, no projection.
    projection() = default;
    explicit projection(const std::string& name) : geodetic_item(name) {}
    /// The item, a clone of the other's projection and a copy of its shift
    /// grid; no cached operation.
    projection(const projection& other);
    /// Takes the other's projection, shift grid and cached operation over.
    projection(projection&& other) noexcept;
    /// The item (the unit's type only when the other's is set), a clone of
    /// the other's projection and a copy of its shift grid; the cached
    /// operation is dropped.
    projection& operator=(const projection& other);
    ~projection() override = default;

    /// Exchanges the cached operations, the items, the projections and the
    /// shift grids.
    void swap(projection& other);

    const map_projection* get_map_projection() const noexcept { return map_projection_.get(); }
    /// Takes the projection over (null clears it); the cached operation is
    /// dropped when the projection changes.
    void set_map_projection(std::unique_ptr<map_projection> value);
    /// Stores a clone of `value`; a clone of the projection already held is
    /// taken before the old one goes.
    void set_map_projection(const map_projection& value);
    const shift_grid* get_shift_grid() const noexcept { return shift_grid_.get(); }
    /// Takes the grid over (null removes it); nothing when it is the grid
    /// held. The cached operation is dropped when the grid changes.
    void set_shift_grid(std::unique_ptr<shift_grid> grid);
    /// Stores a copy of `grid`; a copy of the grid already held is taken
    /// before the old one goes, so the definition stays whole.
    void set_shift_grid(const shift_grid& grid);
    /// Drops the projection, the shift grid and the cached operation.
    void clear();

    /// A projection operation named as the projection's ellipsoid; null
    /// without a projection. With a shift grid the grid's operation, given
    /// the same name, follows the projection (the projection operation keeps
    /// a clone; the one made here is dropped).
    std::unique_ptr<operation> create_operation() const override;
    /// 8 with a projection, else 0.
    int operation_type() const override;

    /// The metre.
    void reset_unit() override;
    /// "World", EPSG 1262.
    void reset_area() override;

private:
    std::unique_ptr<map_projection> map_projection_;
    std::unique_ptr<shift_grid> shift_grid_;
};

}  // namespace Zav::geo2
