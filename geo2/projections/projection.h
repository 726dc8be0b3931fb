// The definition of a projected system's conversion: a named geodetic item
// that owns one map projection and, as an operation builder, creates the
// projection operation the conversion chains walk through. Copies are deep.
#pragma once

#include <memory>
#include <string>

#include "geo2/core/items/geodetic_item.h"
#include "geo2/operations/operation_builder.h"
#include "geo2/projections/map_projection.h"

namespace Zav::geo2 {

class projection : public operation_builder, public geodetic_item {
public:
    /// Empty name, no projection.
    projection() = default;
    explicit projection(const std::string& name) : geodetic_item(name) {}
    /// The item and a clone of the other's projection; no cached operation.
    projection(const projection& other);
    /// Takes the other's projection and cached operation over.
    projection(projection&& other) noexcept;
    /// The item (the unit's type only when the other's is set) and a clone
    /// of the other's projection; the cached operation is dropped.
    projection& operator=(const projection& other);
    ~projection() override = default;

    /// Exchanges the cached operations, the items and the projections.
    void swap(projection& other);

    const map_projection* get_map_projection() const noexcept { return map_projection_.get(); }
    /// Takes the projection over (null clears it); the cached operation is
    /// dropped when the projection changes.
    void set_map_projection(std::unique_ptr<map_projection> value);
    /// Stores a clone of `value`; a clone of the projection already held is
    /// taken before the old one goes.
    void set_map_projection(const map_projection& value);
    /// Drops the projection and the cached operation.
    void clear();

    /// A projection operation named as the projection's ellipsoid; null
    /// without a projection.
    std::unique_ptr<operation> create_operation() const override;
    /// 8 with a projection, else 0.
    int operation_type() const override;

    /// The metre.
    void reset_unit() override;
    /// "World", EPSG 1262.
    void reset_area() override;

private:
    std::unique_ptr<map_projection> map_projection_;
};

}  // namespace Zav::geo2
