// Projection definitions: deep copies, owned or cloned projections and the
// projection operation they build, with the grid correction when a shift
// grid is held.
#include "geo2/engine/projections/projection.h"

#include <utility>

#include "geo2/base/items/world_area.h"
#include "geo2/engine/operations/operation_type.h"
#include "geo2/engine/operations/projection_operation.h"

namespace Zav::geo2 {

namespace {

// Holds a map projection and an optional shift grid as sole owner and builds an operation from
// them on request. Copies clone both parts, so two definitions share neither. The setters, clear
// and assignment end a change with reset, which drops the cached operation so that the next one is
// built from the new parts. The clone comes back as a transform and is cast down, which relies on
// a map projection's clone being a map projection too.
std::unique_ptr<map_projection> clone_projection(const map_projection* p)
{
    if (p == nullptr)
        return nullptr;
    std::unique_ptr<transform> copy = p->clone();
    return std::unique_ptr<map_projection>(static_cast<map_projection*>(copy.release()));
}

std::unique_ptr<shift_grid> copy_shift_grid(const shift_grid* g)
{
    return g != nullptr ? std::make_unique<shift_grid>(*g) : nullptr;
}

}  // namespace

// The builder base starts fresh instead of being copied, so the new object does not take over an
// operation made for the other.
projection::projection(const projection& other)
    : operation_builder(),
      geodetic_item(other),
      map_projection_(clone_projection(other.map_projection_.get())),
      shift_grid_(copy_shift_grid(other.shift_grid_.get()))
{
}

// Each base constructor takes its own part of `other`, so moving from it twice leaves the two
// members below still intact to be moved.
projection::projection(projection&& other) noexcept
    : operation_builder(std::move(other)),
      geodetic_item(std::move(other)),
      map_projection_(std::move(other.map_projection_)),
      shift_grid_(std::move(other.shift_grid_))
{
}

projection& projection::operator=(const projection& other)
{
    if (this == &other)
        return *this;
    set_name(other.name());
    set_status(other.status());
    set_authority(other.get_authority());
    set_unit(other.unit());
    area_ = other.area();
    map_projection_ = clone_projection(other.map_projection_.get());
    shift_grid_ = copy_shift_grid(other.shift_grid_.get());
    // Needed last: a cached operation would still describe the projection and grid just replaced.
    reset();
    return *this;
}

namespace {

// A concrete holder of a geodetic item's values while two are exchanged.
struct item_values : geodetic_item {
    explicit item_values(const geodetic_item& item) : geodetic_item(item) {}
    void reset_unit() override {}
    void reset_area() override {}
};

}  // namespace

void projection::swap(projection& other)
{
    operation_builder::swap(other);
    // The item's values are set aside before the first assignment overwrites them. The casts limit
    // both assignments to the item part, so the projections and grids are left for the swaps
    // below.
    const item_values mine(*this);
    static_cast<geodetic_item&>(*this) = static_cast<const geodetic_item&>(other);
    static_cast<geodetic_item&>(other) = static_cast<const geodetic_item&>(mine);
    std::swap(map_projection_, other.map_projection_);
    std::swap(shift_grid_, other.shift_grid_);
}

void projection::set_map_projection(std::unique_ptr<map_projection> value)
{
    if (value.get() == map_projection_.get())
        return;
    map_projection_ = std::move(value);
    reset();
}

void projection::set_map_projection(const map_projection& value)
{
    // The clone comes first: `value` may be the projection held.
    std::unique_ptr<map_projection> copy = clone_projection(&value);
    map_projection_ = std::move(copy);
    reset();
}

void projection::set_shift_grid(std::unique_ptr<shift_grid> grid)
{
    // Without the release, the parameter would delete on return the very grid that shift_grid_
    // still points to. The null test lets a null argument go on and remove the grid.
    if (grid != nullptr && grid.get() == shift_grid_.get()) {
        (void)grid.release();  // already ours
        return;
    }
    shift_grid_ = std::move(grid);
    reset();
}

void projection::set_shift_grid(const shift_grid& grid)
{
    // The copy comes first: `grid` may be the grid held.
    std::unique_ptr<shift_grid> copy = copy_shift_grid(&grid);
    shift_grid_ = std::move(copy);
    reset();
}

void projection::clear()
{
    map_projection_.reset();
    shift_grid_.reset();
    reset();
}

// The name is read through a reference into the held projection, which stays in place for the
// whole call. A shift grid may yield no operation; the null is then passed on and the projection
// stands alone. The grid's operation is named before it is handed over, because the projection
// operation keeps a clone and a later name would not reach it.
std::unique_ptr<operation> projection::create_operation() const
{
    if (!map_projection_)
        return nullptr;
    const std::string& name = map_projection_->ellipsoid().name();
    std::unique_ptr<operation> grid = shift_grid_ ? shift_grid_->create_operation() : nullptr;
    if (grid)
        grid->set_name(name);
    auto op = std::make_unique<projection_operation>(map_projection_.get(), grid.get());
    op->set_name(name);
    return op;
}

// Depends on the projection alone; a shift grid without one still reports the null type, in step
// with create_operation returning null.
int projection::operation_type() const { return map_projection_ ? operation_map_projection : operation_null; }

void projection::reset_unit() { set_unit(unit_of_measure::metre()); }

void projection::reset_area()
{
    area_ = world_area();
    check_area();
}

}  // namespace Zav::geo2
