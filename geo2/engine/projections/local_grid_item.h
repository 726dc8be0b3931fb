// The parameters of a local grid: a plane engineering system laid over a map
// grid by a shift, a rotation and scale factors, with a separate height scale
// and offset. It keeps the defining values (reference points in both
// systems, scale triples, axis angles, the definition method) and the
// effective values the local grid transforms apply, works the effective ones
// out by the "ONE POINT" and "TWO POINTS" methods, and reads and writes
// every value by a numbered id, as a number or as text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "geo2/base/items/geodetic_item.h"
#include "geo2/base/items/parameter_item.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

enum class local_grid_parameter_id_t : std::int32_t {
    item_name = 0,
    item_status = 1,
    authority_name = 2,
    authority_code = 3,
    method_alias = 4,
    method_code = 5,
    local_x = 8,
    local_y = 9,
    local_z = 10,
    local_x_2 = 11,
    local_y_2 = 12,
    local_z_2 = 13,
    local_scale_x = 14,
    local_scale_y = 15,
    local_scale = 16,
    local_x_axis = 17,
    local_y_axis = 18,
    local_azimuth = 19,
    map_x = 20,
    map_y = 21,
    map_z = 22,
    map_x_2 = 23,
    map_y_2 = 24,
    map_z_2 = 25,
    map_scale_x = 26,
    map_scale_y = 27,
    map_scale = 28,
    map_x_axis = 29,
    map_y_axis = 30,
    map_azimuth = 31,
    scale_x = 32,
    scale_y = 33,
    scale = 34,
    x_axis = 35,
    y_axis = 36,
    rotation = 37,
    aux_factor_x = 38,
    aux_factor_y = 39,
    aux_factor = 40,
    vertical_offset = 41,
    length_unit_name = 42,
    length_unit_factor = 43,
    angle_unit_name = 44,
    angle_unit_factor = 45,
    scale_unit_name = 46,
    scale_unit_factor = 47,
    aux_length = 48,
    method = 49,
};

inline constexpr std::int32_t kLocalGridParameterCount = 50;

/// Definition methods.
enum local_grid_method : std::int32_t {
    local_grid_default = 0,
    local_grid_one_point = 1,
    local_grid_two_points = 2,
    local_grid_p6_right = 11,
    local_grid_p6_left = 12,
};

/// A pair of axis angles (radians): the x axis first, the y axis second.
using axis_pair = std::pair<double, double>;

/// Scale defaults: a zero (|s| ≤ 2^−52) x becomes 1, a zero y the defaulted
/// x, a zero z 1.
vertex normalised_scales(const vertex& s) noexcept;
/// 1 for a zero scale, else the scale.
double normalised_scale(double s) noexcept;
/// (1/sx or 1 for zero, 1/sy or the first result for zero, 1/sz or 1).
vertex reciprocal_scales(const vertex& s) noexcept;
double reciprocal_scale(double s) noexcept;
/// √((sx² + sy²)/2) after the defaults of sx and sy.
double mean_scale_of(const vertex& s) noexcept;
/// The pair of a single angle v: (v in degrees and back + π/2, v).
axis_pair axis_pair_of(double v) noexcept;
/// The smaller member, the first when they compare equal or unordered.
double smaller_of(const axis_pair& pair) noexcept;

class local_grid_item : public geodetic_method_item, public parameter_item<local_grid_parameter_id_t> {
public:
    using id = local_grid_parameter_id_t;

    /// Points 0, scale triples (1, 1, 1), axes 0, method 0; no id given.
    local_grid_item();
    local_grid_item(const local_grid_item&) = default;
    /// Every field and the given bits, then parameters_changed().
    local_grid_item& operator=(const local_grid_item& other);
    ~local_grid_item() override = default;

    // --- typed access: setters store, mark their ids and, with `notify`,
    //     call the hook when a marked id is an angle or scale ---
    const vertex& local_origin() const noexcept { return local_point_; }
    void set_local_origin(const vertex& point, bool notify);
    const vertex& local_point_2() const noexcept { return local_point_2_; }
    void set_local_point_2(const vertex& point, bool notify);
    const vertex& map_origin() const noexcept { return map_point_; }
    void set_map_origin(const vertex& point, bool notify);
    const vertex& map_point_2() const noexcept { return map_point_2_; }
    void set_map_point_2(const vertex& point, bool notify);
    /// Raw; the setter stores a normalised copy.
    const vertex& local_scales() const noexcept { return local_scales_; }
    void set_local_scales(const vertex& scales, bool notify);
    double mean_local_scale() const noexcept { return mean_scale_of(local_scales_); }
    /// (s, s, 1).
    void set_local_scale(double s, bool notify);
    const vertex& map_scales() const noexcept { return map_scales_; }
    void set_map_scales(const vertex& scales, bool notify);
    double mean_map_scale() const noexcept { return mean_scale_of(map_scales_); }
    void set_map_scale(double s, bool notify);
    /// The effective scales, normalised.
    vertex scales() const noexcept { return normalised_scales(scales_); }
    double mean_scale() const noexcept { return mean_scale_of(scales_); }
    /// Raw copy into local_scales and scales; map_scales (1, 1, 1).
    void set_scale_vector(const vertex& scales, bool notify);
    /// local_scales = scales = (s, s, 1); map_scales (1, 1, 1).
    void set_uniform_scale(double s, bool notify);
    const axis_pair& local_axes() const noexcept { return local_axes_; }
    void set_local_axes(const axis_pair& axes, bool notify);
    double local_azimuth() const noexcept { return smaller_of(local_axes_); }
    void set_local_azimuth(double angle, bool notify);
    const axis_pair& map_axes() const noexcept { return map_axes_; }
    void set_map_axes(const axis_pair& axes, bool notify);
    double map_azimuth() const noexcept { return smaller_of(map_axes_); }
    void set_map_azimuth(double angle, bool notify);
    const axis_pair& axes() const noexcept { return axes_; }
    void set_axes(const axis_pair& axes, bool notify);
    /// The smaller member of axes: the angle the transforms rotate by.
    double rotation() const noexcept { return smaller_of(axes_); }
    /// local_axes (π/2, 0), map_axes the angle's pair, axes (angle, angle).
    void set_rotation(double angle, bool notify);
    const axis_pair& aux_factors() const noexcept { return aux_factors_; }
    void set_aux_factors(const axis_pair& factors, bool notify);
    double aux_factor() const noexcept { return smaller_of(aux_factors_); }
    void set_aux_factor(double value, bool notify);
    double vertical_offset() const noexcept { return vertical_offset_; }
    /// z of local_point = offset, z of map_point = 0 (marks 10 and 22).
    void set_vertical_offset(double offset, bool notify);
    double aux_length() const noexcept { return aux_length_; }
    void set_aux_length(double value, bool notify);
    std::int32_t method() const noexcept { return method_code_; }
    /// Nothing when equal to the current method.
    void set_method(std::int32_t method, bool notify);

    /// Stores a non-zero method that differs (marking 49), works the
    /// effective values out by the stored method (1 one point, 2 two points,
    /// others leave them), then calls parameters_changed().
    virtual void solve_parameters(std::int32_t method);

    // --- numbered access ---
    double get_parameter_value(id parameter) const override;
    /// Ids 8 to 41 and 48 as their writes; others ignored. A non-finite
    /// scale is ignored.
    void set_parameter_value(id parameter, double value, bool notify) override;
    /// Lengths and angles read with default 0, scales with 1 (a non-finite
    /// number counts as none); texts, integers and unit factors for 0 to 5
    /// and 42 to 47; others ignored.
    void set_parameter_text(id parameter, const std::string& text, bool notify) override;
    /// Always true for 8, 9, 20, 21; 2/3, 4/5 and 42 to 47 by their values;
    /// the others by their bit; false outside 0 to 49.
    bool is_parameter_set(id parameter) const override;
    /// Lengths 4 decimals, angles 10, scales 15 (the aux factors 4); texts
    /// for 0 to 5, 42 to 47 and 49; "unknown parameter" for 6, 7 and ids
    /// outside 0 to 49.
    std::string get_parameter_text(id parameter) const override;
    /// 1 length, 2 angle, 3 scale, 0 other.
    std::int32_t parameter_value_kind(id parameter) const override;
    /// Angles and scales.
    bool notifies_change(id parameter) const override;

    /// Metre, degree and unity.
    void units_from_kind() override;
    /// "World", EPSG 1262.
    void reset_area() override;

    /// Identity, units, area and every field exactly (the method included);
    /// the given bits are not compared.
    friend bool operator==(const local_grid_item& a, const local_grid_item& b) noexcept;
    friend bool operator!=(const local_grid_item& a, const local_grid_item& b) noexcept { return !(a == b); }

protected:
    // Marks the ids; with `notify` calls the hook through the highest marked
    // id when one of them is an angle or scale.
    void mark(std::initializer_list<id> ids, bool notify);
    void solve_one_point();
    void solve_two_points();

    vertex local_point_;
    vertex local_point_2_;
    vertex map_point_;
    vertex map_point_2_;
    vertex local_scales_{1, 1, 1};
    vertex map_scales_{1, 1, 1};
    vertex scales_{1, 1, 1};
    axis_pair local_axes_{0, 0};
    axis_pair map_axes_{0, 0};
    axis_pair axes_{0, 0};
    axis_pair aux_factors_{0, 0};
    double vertical_offset_ = 0;
    double aux_length_ = 0;
    std::int32_t method_code_ = 0;
};

}  // namespace Zav::geo2
