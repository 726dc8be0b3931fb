// The parameters of a datum transformation definition: the method item data
// (name, status, authority, method, units, area of use) and 25 numbered
// parameters, each readable and writable as a number or as text with a flag
// telling whether it was set. The WKT reader and writer use the numbered
// access; the transformation classes read the typed members.
#pragma once

#include <cstdint>
#include <string>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/base/items/geodetic_item.h"
#include "geo2/base/items/parameter_item.h"
#include "geo2/engine/operations/coordinate_kind.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

enum class transformation_parameter_id_t : std::int32_t {
    name = 0,
    status = 1,
    authority_name = 2,
    authority_code = 3,
    method_authority_name = 4,
    method_code = 5,
    source_ellipsoid = 6,
    unused_7 = 7,
    target_ellipsoid = 8,
    unused_9 = 9,
    transformation_type = 10,
    working_kind = 11,
    offset_x = 12,
    offset_y = 13,
    offset_z = 14,
    scale = 15,
    linear_unit_name = 16,
    linear_unit_factor = 17,
    angular_unit_name = 18,
    angular_unit_factor = 19,
    scale_unit_name = 20,
    scale_unit_factor = 21,
    accuracy = 22,
    variant = 23,
    spare_value = 24,
};

inline constexpr std::int32_t kTransformationParameterCount = 25;

class transformation_item : public geodetic_method_item, public parameter_item<transformation_parameter_id_t> {
public:
    using id = transformation_parameter_id_t;

    /// Default ellipsoids, type and kind 0, zero offsets, scale 1, no flags.
    transformation_item();
    /// The defaults, then type and kind (no flags), the offsets (flags 12 to
    /// 14) and the scale by the rule of set_scale.
    transformation_item(int type, coordinate_kind kind, double x, double y, double z, double scale);
    /// As above, and both ellipsoids (flags 6 and 8).
    transformation_item(int type, coordinate_kind kind, const datum_ellipsoid& source, const datum_ellipsoid& target,
                        double x, double y, double z, double scale);
    /// Everything with the flags; inverse scale from the scale; flag 15 set.
    transformation_item(const transformation_item& other);
    /// The item part, the flags and every field, the scale by the rule of
    /// set_scale, then parameters_changed().
    transformation_item& operator=(const transformation_item& other);
    ~transformation_item() override = default;

    // --- typed access (each setter sets its flag; ids 6 and 8 announce) ---
    const datum_ellipsoid& source_ellipsoid() const noexcept { return source_ellipsoid_; }
    void set_source_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify);
    const datum_ellipsoid& target_ellipsoid() const noexcept { return target_ellipsoid_; }
    void set_target_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify);
    int transformation_type() const noexcept { return transformation_type_; }
    void set_transformation_type(int type, bool notify);
    coordinate_kind working_kind() const noexcept { return static_cast<coordinate_kind>(working_kind_); }
    void set_working_kind(coordinate_kind kind, bool notify);
    const vertex& offsets() const noexcept { return offsets_; }
    /// Flags 12, 13, 14; announces at most once, with the greatest id.
    void set_offsets(double x, double y, double z, bool notify);
    double scale() const noexcept { return scale_; }
    double inverse_scale() const noexcept { return inverse_scale_; }
    /// Ignores |value| ≤ 2^−52 and non-finite values (nothing changes);
    /// otherwise scale, 1/scale and flag 15.
    void set_scale(double value, bool notify);
    double accuracy() const noexcept { return accuracy_; }
    void set_accuracy(double value, bool notify);
    int variant() const noexcept { return variant_; }
    /// The stored value changes nothing (no flag).
    void set_variant(int value, bool notify);
    int spare_value() const noexcept { return spare_value_; }
    void set_spare_value(int value, bool notify);

    // --- numbered access ---
    /// Ids 12 to 15 and 22; 0 otherwise.
    double get_parameter_value(id parameter) const override;
    /// Ids 12 to 15 and 22; others ignored.
    void set_parameter_value(id parameter, double value, bool notify) override;
    /// Lengths and angles read with default 0, scales and unit factors with
    /// default 1.0 (a non-finite number counts as none); texts and integers
    /// for the other settable ids; the rest ignored.
    void set_parameter_text(id parameter, const std::string& text, bool notify) override;
    /// 6 and 8 always; 2/3 and 4/5 by their authorities; 16 to 21 when the
    /// unit is defined; the others by flag; false outside 0 to 24.
    bool is_parameter_set(id parameter) const override;
    /// Offsets and accuracy with 4 decimals, scale and unit factors with 15;
    /// "unknown parameter" for 7, 9 and ids outside 0 to 24.
    std::string get_parameter_text(id parameter) const override;
    /// 12, 13 angle (2), 14 and 22 length (1), 15 scale (3), else 0.
    std::int32_t parameter_value_kind(id parameter) const override;
    /// Nothing here; definitions that derive values from their units
    /// override it.
    void parameters_changed() override {}
    /// True for 6 and 8.
    bool notifies_change(id parameter) const override;
    /// A transformation names its method by the method authority's name.
    method_text_field method_name_field() const override { return method_text_field::method_authority_name; }

    /// Sets one unit from the unit byte of the working kind (0x0100 radian,
    /// 0x0200 degree, 0x0400 grad, 0x1000 metre, 0x2000 foot, 0x4000 US survey
    /// foot, 0x8000 survey unit); any other byte changes nothing.
    void units_from_kind() override;
    /// "World", EPSG 1262, then check_area().
    void reset_area() override;

    friend bool operator==(const transformation_item& a, const transformation_item& b) noexcept;
    friend bool operator!=(const transformation_item& a, const transformation_item& b) noexcept { return !(a == b); }

protected:
    datum_ellipsoid source_ellipsoid_;
    datum_ellipsoid target_ellipsoid_;
    std::int32_t transformation_type_ = 0;
    std::int32_t working_kind_ = 0;
    vertex offsets_;
    double scale_ = 1.0;
    double inverse_scale_ = 1.0;
    double accuracy_ = 0;
    std::int32_t variant_ = 0;
    std::int32_t spare_value_ = 0;
};

}  // namespace Zav::geo2
