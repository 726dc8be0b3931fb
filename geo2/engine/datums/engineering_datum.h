// engineering_datum, a local engineering system defined over projected
// coordinates by an engineering grid transform, which may be defined from one
// or two points known in both systems in any length unit. Its operation
// (type 3) follows the grid: every change of the grid reaches an operation
// already built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "geo2/engine/datums/datum_item.h"
#include "geo2/engine/datums/datums_item.h"
#include "geo2/base/items/geodetic_item.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/engine/operations/local_grid.h"
#include "geo2/engine/operations/operation_builder.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

class engineering_datum : public operation_builder, public geodetic_item, public datum_item, public datums_item {
public:
    /// Default items, kind 1, no grid, unit metre.
    engineering_datum();
    /// The name as item name and datum name.
    explicit engineering_datum(const std::string& name);
    /// And a clone of the transform as grid when it is an engineering grid
    /// (otherwise no grid).
    engineering_datum(const std::string& name, const transform& grid);
    /// Named after the transform, with the grid as above.
    explicit engineering_datum(const transform& grid);
    /// The items, the kind and a clone of the grid; the three reference items
    /// start at their defaults; no built operation.
    engineering_datum(const engineering_datum& other);
    /// Every part, the reference items and the built operation included; the
    /// other is left without grid.
    engineering_datum(engineering_datum&& other) noexcept;
    /// A clone of the other's built operation, the items, the kind and a clone
    /// of the grid; the reference items stay. Nothing on self-assignment.
    engineering_datum& operator=(const engineering_datum& other);
    /// Exchanges built operations, grids and kinds; takes the other's names,
    /// items and reference items.
    engineering_datum& operator=(engineering_datum&& other) noexcept;
    ~engineering_datum() override = default;

    /// A new engineering_datum_operation over a clone of the grid.
    std::unique_ptr<operation> create_operation() const override;
    /// 3.
    int operation_type() const override;

    /// The metre, then normalize_unit().
    void reset_unit() override;
    /// The World area, then check_area().
    void reset_area() override;

    using geodetic_item::set_authority;
    using datum_item::set_authority;

    /// The flag byte (1 by default); 0 puts the engineering step after the
    /// projection.
    std::uint8_t kind() const noexcept { return kind_; }
    void set_kind(std::uint8_t kind) noexcept { kind_ = kind; }

    const engineering_grid* grid() const noexcept { return grid_.get(); }
    /// The datum takes the grid (none for null).
    void set_engineering_grid(std::unique_ptr<engineering_grid> grid);
    /// With `clone` false and the grid already held: nothing. Otherwise the
    /// grid becomes a clone of the transform when it is an engineering grid,
    /// else none.
    void set_engineering_grid(const transform* grid, bool clone);
    /// No grid.
    void clear_engineering_grid();

    /// A default grid when none; the unit assigned (with its hook); every
    /// coordinate of both points times the unit's factor; then the grid's
    /// one-point definition with the arguments in the given order.
    void define_by_one_point(const vertex& local_point, const vertex& map_point, const vertex& local_scales,
                             const vertex& map_scales, double local_rotation, double map_rotation,
                             const unit_of_measure& unit);
    /// The same with the grid's two-point definition over the four points.
    void define_by_two_points(const vertex& local_point, const vertex& local_point_2, const vertex& map_point,
                              const vertex& map_point_2, const unit_of_measure& unit);

private:
    // Hands the grid (or none) to an operation already built.
    void grid_changed();

    std::uint8_t kind_ = 1;
    std::unique_ptr<engineering_grid> grid_;
};

}  // namespace Zav::geo2
