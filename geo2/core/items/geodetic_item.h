// The fixed mixin groups on which the concrete geodetic definitions are
// built: plain definitions, grid models and methods.
#pragma once

#include <string>

#include "geo2/core/items/area_item.h"
#include "geo2/core/items/method_item.h"
#include "geo2/core/items/method_units_item.h"
#include "geo2/core/items/model_units_item.h"
#include "geo2/core/items/status_item.h"
#include "geo2/core/items/unit_item.h"

namespace Zav::geo2 {

/// Ellipsoids, meridians, spheres, datums, transformation definitions and
/// projections: name, status, authority, one unit and an area.
class geodetic_item : public authorized_status_item, public unit_item, public area_item {
public:
    /// Status 0, no authority, unnamed unit (factor 1.0, type 0), unnamed
    /// world area in radians.
    explicit geodetic_item(std::string name = {}) : authorized_status_item(std::move(name)) {}
    geodetic_item(const geodetic_item&) = default;
    geodetic_item(geodetic_item&&) noexcept = default;
    geodetic_item& operator=(const geodetic_item&) = default;
    geodetic_item& operator=(geodetic_item&&) noexcept = default;
    ~geodetic_item() override = default;
};

/// Grid, geoid and vertical models: name, status, authority, method, the
/// model unit pair and an area.
class geodetic_model_item : public authorized_status_item,
                            public method_item,
                            public model_units_item,
                            public area_item {
public:
    explicit geodetic_model_item(std::string name = {}) : authorized_status_item(std::move(name)) {}
    geodetic_model_item(const geodetic_model_item&) = default;
    geodetic_model_item(geodetic_model_item&&) noexcept = default;
    geodetic_model_item& operator=(const geodetic_model_item&) = default;
    geodetic_model_item& operator=(geodetic_model_item&&) noexcept = default;
    ~geodetic_model_item() override = default;
};

/// Transformation, projection and local grid items: name, status, authority,
/// method, the method unit set and an area.
class geodetic_method_item : public authorized_status_item,
                             public method_item,
                             public method_units_item,
                             public area_item {
public:
    explicit geodetic_method_item(std::string name = {}) : authorized_status_item(std::move(name)) {}
    geodetic_method_item(const geodetic_method_item&) = default;
    geodetic_method_item(geodetic_method_item&&) noexcept = default;
    geodetic_method_item& operator=(const geodetic_method_item&) = default;
    geodetic_method_item& operator=(geodetic_method_item&&) noexcept = default;
    ~geodetic_method_item() override = default;
};

}  // namespace Zav::geo2
