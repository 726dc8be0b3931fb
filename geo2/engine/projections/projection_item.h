// The parameters of a map projection: the method definition (name, status,
// authority, method, units, area of use), the ellipsoid, natural and false
// origins, the scale factor with the axis factors it sets, and the method's
// further parameters, each readable and writable by id, as a number or text,
// with a "given" flag per id. The WKT reader and writer use the numbered
// access, the projection methods the typed members.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_sphere.h"
#include "geo2/base/items/geodetic_item.h"
#include "geo2/base/items/parameter_item.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

enum class projection_parameter_id_t : std::int32_t {
    item_name = 0,
    item_status = 1,
    authority_name = 2,
    authority_code = 3,
    method_alias = 4,
    method_code = 5,
    ellipsoid = 6,
    latitude_of_origin = 7,
    longitude_of_origin = 8,
    false_easting = 9,
    false_northing = 10,
    scale_factor = 11,
    standard_parallel_1 = 12,
    standard_parallel_2 = 13,
    azimuth = 14,
    rectified_grid_angle = 15,
    extra_angle = 16,
    auxiliary_sphere_radius = 17,
    origin_height = 18,
    length_unit_name = 19,
    length_unit_factor = 20,
    angle_unit_name = 21,
    angle_unit_factor = 22,
    scale_unit_name = 23,
    scale_unit_factor = 24,
    extra_length = 25,
    variant = 26,
    orientation = 27,
};

inline constexpr std::int32_t kProjectionParameterCount = 28;

class projection_item : public geodetic_method_item, public parameter_item<projection_parameter_id_t> {
public:
    using id = projection_parameter_id_t;

    /// WGS 84, origins 0, scale 1, axis factors (1, 1, 1), no flag.
    projection_item();
    /// The ellipsoid, origins and k stored, then set_axis_factors(k, k, 1)
    /// (so k = 0 keeps the factors at 1); no flag.
    projection_item(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                    double k);
    /// As above on the ellipsoid named as the sphere with a = radius, 1/f 0.
    projection_item(const datum_sphere& sphere, const vertex& natural_origin, const vertex& false_origin, double k);
    projection_item(const projection_item&) = default;
    /// Every field and the flags, then parameters_changed() (the derived
    /// constants of the method are rebuilt).
    projection_item& operator=(const projection_item& other);
    ~projection_item() override = default;

    // --- typed access; each setter marks its ids and, with `notify`,
    //     announces the change when notifies_change says it matters ---
    const datum_ellipsoid& ellipsoid() const noexcept { return ellipsoid_; }
    void set_ellipsoid(const datum_ellipsoid& value, bool notify);
    /// x longitude (id 8), y latitude (id 7), radians.
    vertex natural_origin() const noexcept { return natural_origin_; }
    /// Marks 7 and 8; announces with id 8.
    void set_natural_origin(const vertex& value, bool notify);
    /// x easting (id 9), y northing (id 10).
    vertex false_origin() const noexcept { return false_origin_; }
    void set_false_origin(const vertex& value, bool notify);
    double scale_factor() const noexcept { return scale_factor_; }
    /// Ignored when |k| ≤ 2^−52 or k is not finite; otherwise the axis
    /// factors become (k, k, 1), k is stored and 11 marked.
    void set_scale_factor(double k, bool notify);
    double standard_parallel_1() const noexcept { return standard_parallel_1_; }
    void set_standard_parallel_1(double value, bool notify);
    double standard_parallel_2() const noexcept { return standard_parallel_2_; }
    void set_standard_parallel_2(double value, bool notify);
    /// x first, y second parallel.
    vertex standard_parallels() const noexcept { return {standard_parallel_1_, standard_parallel_2_, 0}; }
    void set_standard_parallels(const vertex& value, bool notify);
    double azimuth() const noexcept { return azimuth_; }
    void set_azimuth(double value, bool notify);
    double rectified_grid_angle() const noexcept { return rectified_grid_angle_; }
    void set_rectified_grid_angle(double value, bool notify);
    double extra_angle() const noexcept { return extra_angle_; }
    void set_extra_angle(double value, bool notify);
    double auxiliary_sphere_radius() const noexcept { return auxiliary_sphere_radius_; }
    void set_auxiliary_sphere_radius(double value, bool notify);
    double origin_height() const noexcept { return origin_height_; }
    void set_origin_height(double value, bool notify);
    double extra_length() const noexcept { return extra_length_; }
    void set_extra_length(double value, bool notify);
    /// 1 "A", 2 "B", 3 "C"; the transverse Mercator uses 4 (UTM zone) and 5
    /// (zoned grid system). The current value changes and marks nothing.
    std::int32_t variant() const noexcept { return variant_; }
    void set_variant(std::int32_t value, bool notify);
    /// 1 east-north, 2 west-south, 3 west-north. Only stored here: a method
    /// that honours it says so.
    std::int32_t orientation() const noexcept { return orientation_; }
    void set_orientation(std::int32_t value, bool notify);

    const vertex& axis_factors() const noexcept { return axis_factors_; }
    const vertex& inverse_axis_factors() const noexcept { return inverse_axis_factors_; }
    /// A zero (|v| ≤ 2^−52) x becomes 1, y becomes x, z becomes 1; the
    /// inverse factors are the reciprocals.
    virtual void set_axis_factors(const vertex& factors);
    virtual void set_axis_factors(double fx, double fy, double fz);
    /// (k, k, 1).
    virtual void set_uniform_axis_factor(double k);

    /// Clears every flag, then marks the listed ids in range.
    void set_given_parameters(std::initializer_list<id> ids);

    // --- numbered access ---
    /// Ids 7 to 18 and 25; 0 otherwise.
    double get_parameter_value(id parameter) const override;
    /// 7/8 through set_natural_origin, 9/10 through set_false_origin, 11 as
    /// set_scale_factor, 12 to 18 and 25 by their setters; others ignored.
    void set_parameter_value(id parameter, double value, bool notify) override;
    /// Lengths and angles with default 0, scales with default 1 (a non-finite
    /// number counts as none); names, status, authority, method and unit
    /// texts; unit factors only above 1.5696105811844188e-11; 6, 26, 27 and
    /// the rest ignored.
    void set_parameter_text(id parameter, const std::string& text, bool notify) override;
    /// 2/3 and 4/5 by their authorities, 19 to 24 by their unit, the others
    /// by flag.
    bool is_parameter_set(id parameter) const override;
    /// Angles with 16 decimals, lengths 4, scale and unit factors 15;
    /// variant and orientation texts; "unknown parameter" outside 0 to 27.
    std::string get_parameter_text(id parameter) const override;
    /// 0 none, 1 length, 2 angle, 3 scale.
    std::int32_t parameter_value_kind(id parameter) const override;
    /// True for id 6 here; methods add the ids their constants use.
    bool notifies_change(id parameter) const override;

    /// Metre, degree and unity.
    void units_from_kind() override;
    /// "World", EPSG 1262, then check_area().
    void reset_area() override;

    /// Identity, units, area and ellipsoid by their own tests, every other
    /// field exactly; the flags are not compared.
    friend bool operator==(const projection_item& a, const projection_item& b) noexcept;
    friend bool operator!=(const projection_item& a, const projection_item& b) noexcept { return !(a == b); }

protected:
    datum_ellipsoid ellipsoid_;
    vertex natural_origin_;
    vertex false_origin_;
    double scale_factor_ = 1.0;
    vertex axis_factors_{1, 1, 1};
    vertex inverse_axis_factors_{1, 1, 1};
    double standard_parallel_1_ = 0;
    double standard_parallel_2_ = 0;
    double azimuth_ = 0;
    double rectified_grid_angle_ = 0;
    double extra_angle_ = 0;
    double auxiliary_sphere_radius_ = 0;
    double origin_height_ = 0;
    double extra_length_ = 0;
    std::int32_t variant_ = 0;
    std::int32_t orientation_ = 0;

private:
    void store_marked(double& field, double value, id parameter, bool notify);
};

}  // namespace Zav::geo2
