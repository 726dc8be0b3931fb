// engineering_datum: copies and moves of its parts, the grid it owns and the
// one- and two-point definitions in any length unit.
#include "geo2/engine/datums/engineering_datum.h"

#include <utility>

#include "geo2/base/items/world_area.h"
#include "geo2/engine/operations/engineering_datum_operation.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

namespace {

// Keeps a local engineering grid together with the coordinate operation built from it. Grids
// passed in by pointer or reference are cloned through a dynamic cast, which yields no grid for
// null or for another kind of transform; a grid passed in a unique_ptr is taken over as it is. The
// setters and the point definitions first change the grid and then notify the cached operation, if
// there is one. Point definitions convert coordinates by the unit's factor before the grid sees
// them.
std::unique_ptr<engineering_grid> grid_clone(const transform* grid) {
    const auto* engineering = dynamic_cast<const engineering_grid*>(grid);
    return engineering ? std::make_unique<engineering_grid>(*engineering) : nullptr;
}

vertex scaled(const vertex& v, double factor) { return vertex{v.x * factor, v.y * factor, v.z * factor}; }

}  // namespace

engineering_datum::engineering_datum() { reset_unit(); }

engineering_datum::engineering_datum(const std::string& name) : geodetic_item(name), datum_item(name) {
    reset_unit();
}

// The delegated constructor has finished the names and the unit before the grid is cloned. No
// notification is needed, because a new datum has no built operation.
engineering_datum::engineering_datum(const std::string& name, const transform& grid) : engineering_datum(name) {
    grid_ = grid_clone(&grid);
}

engineering_datum::engineering_datum(const transform& grid) : engineering_datum(grid.name(), grid) {}

// The operation base is default-built on purpose: the copy owns a different grid and creates its
// own operation from it when one is asked for.
engineering_datum::engineering_datum(const engineering_datum& other)
    : operation_builder(),
      geodetic_item(other),
      datum_item(other),
      datums_item(),
      kind_(other.kind_),
      grid_(grid_clone(other.grid_.get())) {}

// Each base constructor takes only its own part of the other object, so reading the kind and the
// grid after the earlier moves is still valid.
engineering_datum::engineering_datum(engineering_datum&& other) noexcept
    : operation_builder(std::move(other)),
      geodetic_item(std::move(other)),
      datum_item(std::move(other)),
      datums_item(std::move(other)),
      kind_(other.kind_),
      grid_(std::move(other.grid_)) {}

engineering_datum& engineering_datum::operator=(const engineering_datum& other) {
    if (this == &other) return *this;
    operation_builder::operator=(other);
    geodetic_item::operator=(other);
    datum_item::operator=(other);
    kind_ = other.kind_;
    grid_ = grid_clone(other.grid_.get());
    return *this;
}

engineering_datum& engineering_datum::operator=(engineering_datum&& other) noexcept {
    if (this == &other) return *this;
    // Operations and grids are both swapped, so each built operation stays with the grid it was
    // made for and no notification is needed. The other datum ends up holding this one's former
    // grid and operation.
    operation_builder::swap(other);
    geodetic_item::operator=(other);
    datum_item::operator=(other);
    datums_item::operator=(other);
    std::swap(grid_, other.grid_);
    std::swap(kind_, other.kind_);
    return *this;
}

std::unique_ptr<operation> engineering_datum::create_operation() const {
    return std::make_unique<engineering_datum_operation>(grid_.get());
}

int engineering_datum::operation_type() const { return operation_engineering_datum; }

// The constructors call this too; during construction the call resolves to this class's version,
// even when a derived class overrides it.
void engineering_datum::reset_unit() {
    unit_ = unit_of_measure::metre();
    normalize_unit();
}

void engineering_datum::reset_area() {
    area_ = world_area();
    check_area();
}

void engineering_datum::grid_changed() {
    // The static_cast relies on the cached operation being of the type create_operation() makes.
    // Nothing happens when none has been built, since a later one starts from the current grid.
    // After a clear, the operation is handed null.
    if (auto* built = static_cast<engineering_datum_operation*>(current_operation())) {
        built->set_transform(grid_.get());
        // Its cached points were converted through the old grid.
        built->invalidate();
    }
}

void engineering_datum::set_engineering_grid(std::unique_ptr<engineering_grid> grid) {
    grid_ = std::move(grid);
    grid_changed();
}

void engineering_datum::set_engineering_grid(const transform* grid, bool clone) {
    // Handing back the held grid without asking for a clone changes nothing, so the operation's
    // cached points survive. A different pointer is cloned even when `clone` is false, so the
    // caller keeps ownership of what it passed.
    if (!clone && grid != nullptr && grid == grid_.get()) return;
    grid_ = grid_clone(grid);
    grid_changed();
}

void engineering_datum::clear_engineering_grid() {
    grid_.reset();
    grid_changed();
}

void engineering_datum::define_by_one_point(const vertex& local_point, const vertex& map_point,
                                            const vertex& local_scales, const vertex& map_scales,
                                            double local_rotation, double map_rotation, const unit_of_measure& unit) {
    if (!grid_) grid_ = std::make_unique<engineering_grid>();
    set_unit(unit);
    const double factor = unit.factor();
    // Only the points are lengths and get scaled; scales and rotations pass through unchanged.
    // With a foot of factor 0.3048, a local x of 100 reaches the grid as 30.48.
    grid_->define_by_one_point(scaled(local_point, factor), scaled(map_point, factor), local_scales, map_scales,
                               local_rotation, map_rotation);
    // An existing grid is redefined in place, so its pointer stays the same and the built
    // operation has to be told explicitly.
    grid_changed();
}

void engineering_datum::define_by_two_points(const vertex& local_point, const vertex& local_point_2,
                                             const vertex& map_point, const vertex& map_point_2,
                                             const unit_of_measure& unit) {
    if (!grid_) grid_ = std::make_unique<engineering_grid>();
    set_unit(unit);
    const double factor = unit.factor();
    // Both local points come first, then both map points, whereas the one-point form alternates
    // local and map. All four share one type, so the compiler will not catch a swapped pair.
    grid_->define_by_two_points(scaled(local_point, factor), scaled(local_point_2, factor), scaled(map_point, factor),
                                scaled(map_point_2, factor));
    grid_changed();
}

}  // namespace Zav::geo2
