// Local and engineering grids: transforms that place a plane engineering
// system (site, construction or survey grid) over a map grid by a shift, a
// rotation and scales, with the height shifted and scaled separately. The
// two families (local grid, engineering grid) differ only in name, tag and
// constructors; each has a reverse twin applying the inverse formulas. The
// rotation turns map axes counter-clockwise into local axes, so a direction
// of map azimuth α has local azimuth α − θ.
#pragma once

#include <memory>

#include "geo2/engine/operations/transform.h"
#include "geo2/engine/projections/local_grid_item.h"

namespace Zav::geo2 {

class local_grid_base : public transform, public local_grid_item {
public:
    ~local_grid_base() override = default;

    coordinate_kind source_kind() const override { return 0; }
    coordinate_kind target_kind() const override { return 0; }
    std::int32_t epsg_code() const override { return 0; }
    std::string name() const override { return {}; }
    std::uint32_t tag() const override { return make_tag("null"); }

    /// Method "TWO POINTS" from two points known in both systems.
    virtual void define_by_two_points(const vertex& local_point, const vertex& local_point_2,
                                      const vertex& map_point, const vertex& map_point_2);
    /// Method "ONE POINT": a point known in both systems, a scale triple and
    /// an azimuth (radians) on each side.
    virtual void define_by_one_point(const vertex& local_point, const vertex& map_point, const vertex& local_scales,
                                     const vertex& map_scales, double local_azimuth, double map_azimuth);
    /// The map origin, a scale triple and an azimuth; the method and
    /// local_point stay.
    virtual void define_by_scale_vector(const vertex& map_point, const vertex& scales, double azimuth);
    /// The map origin, one scale and a rotation; the method and local_point
    /// stay.
    virtual void define_by_scale(const vertex& map_point, double scale, double rotation);

    /// The changed hook: scales normalised, sine and cosine of rotation().
    void parameters_changed() override;

    double rotation_sin() const noexcept { return rotation_sin_; }
    double rotation_cos() const noexcept { return rotation_cos_; }

protected:
    local_grid_base() = default;
    local_grid_base(const local_grid_base&) = default;
    local_grid_base& operator=(const local_grid_base&) = default;

    /// Map to local: x = (cΔE − sΔN)·sx + x0, y = (cΔN + sΔE)·sy + y0,
    /// z = (H − H0)·sz + z0.
    vertex& map_to_local(vertex& out, const vertex& in) const noexcept;
    /// Local to map, dividing by the normalised scales (a scale left zero by
    /// a write without notification never yields infinite coordinates).
    vertex& local_to_map(vertex& out, const vertex& in) const noexcept;

private:
    double rotation_sin_ = 0;
    double rotation_cos_ = 1;
};

/// Map (0x1014) to local grid (0x1018); EPSG 9621, "Local Grid", 'floc'.
class local_grid : public local_grid_base {
public:
    local_grid() = default;
    explicit local_grid(const local_grid_base& other);
    local_grid(const local_grid& other) : local_grid(static_cast<const local_grid_base&>(other)) {}
    local_grid(const vertex& map_point, double scale, double rotation);
    local_grid(const vertex& map_point, const vertex& scales, double rotation);
    vertex& apply(vertex& out, const vertex& in) const override { return map_to_local(out, in); }
    std::unique_ptr<transform> clone() const override;
    /// A reverse_local_grid with the same parameters.
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(local_grid); }
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_engineering_metres; }
    std::int32_t epsg_code() const override { return 9621; }
    std::string name() const override { return "Local Grid"; }
    std::uint32_t tag() const override { return make_tag("floc"); }
};

/// Local grid to map; −9621, "Local Grid", 'rloc'.
class reverse_local_grid : public local_grid_base {
public:
    reverse_local_grid() = default;
    explicit reverse_local_grid(const local_grid_base& other);
    reverse_local_grid(const reverse_local_grid& other)
        : reverse_local_grid(static_cast<const local_grid_base&>(other))
    {
    }
    reverse_local_grid(const vertex& map_point, double scale, double rotation);
    reverse_local_grid(const vertex& map_point, const vertex& scales, double rotation);
    vertex& apply(vertex& out, const vertex& in) const override { return local_to_map(out, in); }
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(reverse_local_grid); }
    coordinate_kind source_kind() const override { return kind_engineering_metres; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    std::int32_t epsg_code() const override { return -9621; }
    std::string name() const override { return "Local Grid"; }
    std::uint32_t tag() const override { return make_tag("rloc"); }
};

/// Map to engineering grid, the grid an engineering datum owns; 9621,
/// "Engineering Grid", 'feng'.
class engineering_grid : public local_grid_base {
public:
    engineering_grid() = default;
    explicit engineering_grid(const local_grid_base& other);
    engineering_grid(const engineering_grid& other) : engineering_grid(static_cast<const local_grid_base&>(other)) {}
    /// define_by_one_point with the arguments unchanged.
    engineering_grid(const vertex& local_point, const vertex& map_point, const vertex& local_scales,
                     const vertex& map_scales, double local_azimuth, double map_azimuth);
    /// define_by_two_points.
    engineering_grid(const vertex& local_point, const vertex& local_point_2, const vertex& map_point,
                     const vertex& map_point_2);
    vertex& apply(vertex& out, const vertex& in) const override { return map_to_local(out, in); }
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(engineering_grid); }
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_engineering_metres; }
    std::int32_t epsg_code() const override { return 9621; }
    std::string name() const override { return "Engineering Grid"; }
    std::uint32_t tag() const override { return make_tag("feng"); }
};

/// Engineering grid to map; −9621, "Engineering Grid", 'reng'.
class reverse_engineering_grid : public local_grid_base {
public:
    reverse_engineering_grid() = default;
    explicit reverse_engineering_grid(const local_grid_base& other);
    reverse_engineering_grid(const reverse_engineering_grid& other)
        : reverse_engineering_grid(static_cast<const local_grid_base&>(other))
    {
    }
    /// The reciprocals of both scale triples, then define_by_one_point with
    /// them and the other arguments.
    reverse_engineering_grid(const vertex& local_point, const vertex& map_point, const vertex& local_scales,
                             const vertex& map_scales, double local_azimuth, double map_azimuth);
    reverse_engineering_grid(const vertex& local_point, const vertex& local_point_2, const vertex& map_point,
                             const vertex& map_point_2);
    vertex& apply(vertex& out, const vertex& in) const override { return local_to_map(out, in); }
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(reverse_engineering_grid); }
    coordinate_kind source_kind() const override { return kind_engineering_metres; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    std::int32_t epsg_code() const override { return -9621; }
    std::string name() const override { return "Engineering Grid"; }
    std::uint32_t tag() const override { return make_tag("reng"); }
};

}  // namespace Zav::geo2
