// The fixed mixin groups on which the concrete geodetic definitions are
// built: plain definitions, grid models and methods.
#pragma once

#include <optional>
#include <string>

#include "geo2/base/items/area_item.h"
#include "geo2/base/items/method_item.h"
#include "geo2/base/items/method_units_item.h"
#include "geo2/base/items/model_units_item.h"
#include "geo2/base/items/status_item.h"
#include "geo2/base/items/unit_item.h"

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

/// The fields that every method definition numbers among its parameters,
/// whatever its own numbering: read, written and tested for "given" in one
/// place. The method is named by its alias (projections, local grids) or by
/// its authority's name (transformations).
enum class method_text_field {
    name,
    status,
    authority_name,
    authority_code,
    method_alias,
    method_authority_name,
    method_code,
    length_unit_name,
    angle_unit_name,
    scale_unit_name,
    length_unit_factor,
    angle_unit_factor,
    scale_unit_factor
};

/// The shared field a parameter id stands for, for definitions whose ids
/// name the method by its alias with these enumerators (projections, local
/// grids); nullopt for the definition's own parameters.
template <typename E>
std::optional<method_text_field> alias_method_field(E parameter) noexcept
{
    switch (parameter) {
    case E::item_name: return method_text_field::name;
    case E::item_status: return method_text_field::status;
    case E::authority_name: return method_text_field::authority_name;
    case E::authority_code: return method_text_field::authority_code;
    case E::method_alias: return method_text_field::method_alias;
    case E::method_code: return method_text_field::method_code;
    case E::length_unit_name: return method_text_field::length_unit_name;
    case E::angle_unit_name: return method_text_field::angle_unit_name;
    case E::scale_unit_name: return method_text_field::scale_unit_name;
    case E::length_unit_factor: return method_text_field::length_unit_factor;
    case E::angle_unit_factor: return method_text_field::angle_unit_factor;
    case E::scale_unit_factor: return method_text_field::scale_unit_factor;
    default: return std::nullopt;
    }
}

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

    /// Sets a shared field from its text: integers and numbers as the text
    /// conversion reads them (code -1, status 0 and factor 1.0 when the text
    /// holds none); a unit factor at or below the unit threshold is ignored.
    void set_method_text(method_text_field field, const std::string& text);
    /// The text of a shared field; unit factors with 15 decimals.
    std::string method_text(method_text_field field) const;
    /// Whether a shared field counts as given: the authority and the method
    /// (its name and code) when the code is not negative and the name not
    /// empty, a unit when it is defined; nullopt for the name and status,
    /// whose flags the definition keeps itself.
    std::optional<bool> method_text_given(method_text_field field) const;
    /// The field that names the method: its alias unless a definition says
    /// otherwise.
    virtual method_text_field method_name_field() const { return method_text_field::method_alias; }

    /// Name, status, authority, method, units and area alike.
    friend bool same_method_fields(const geodetic_method_item& a, const geodetic_method_item& b) noexcept;
};

}  // namespace Zav::geo2
