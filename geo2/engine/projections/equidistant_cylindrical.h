// The ellipsoidal equidistant cylindrical projection (EPSG 1028) and its
// reverse twin: easting along the standard parallel's radius, northing the
// meridian arc from the equator. The arc and its footpoint use the long
// series (through e¹⁰), which agree with each other to well under a
// micrometre; the short series would leave forward and reverse millimetres
// apart.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class equidistant_cylindrical : public map_projection {
public:
    equidistant_cylindrical();
    /// Marks 7 to 10 (and 11 when k is not exactly 1); φ0 is copied into
    /// the standard parallel without marking.
    equidistant_cylindrical(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                            const vertex& false_origin, double k);
    /// Origin (λ0, 0), k 1, the standard parallel φ1. Marks 8, 9, 10, 12.
    equidistant_cylindrical(const datum_ellipsoid& ellipsoid, double lambda0, double phi1,
                            const vertex& false_origin);
    equidistant_cylindrical(const equidistant_cylindrical&) = default;
    equidistant_cylindrical& operator=(const equidistant_cylindrical&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(equidistant_cylindrical); }
    std::int32_t epsg_code() const override { return 1028; }
    std::string name() const override { return "Equidistant Cylindrical"; }
    std::uint32_t tag() const override { return make_tag("fedc"); }
    double meridian_convergence(const vertex&) const override { return 0; }
    bool is_conformal() const override { return false; }

    /// ν1·cos φ1; φ1 is φ0 unless φ0 is exactly 0, then the standard
    /// parallel. 0 for a parallel at a pole (the reverse then has no finite
    /// longitude and refuses every point).
    double standard_parallel_radius() const noexcept { return standard_parallel_radius_; }

    void parameters_changed() override;
    /// Ids 6, 7 and 12.
    bool notifies_change(id parameter) const override;

protected:
    vertex project(const vertex& in) const;
    vertex unproject(const vertex& in) const;

    double standard_parallel_radius_ = 0;
};

class reverse_equidistant_cylindrical : public equidistant_cylindrical {
public:
    reverse_equidistant_cylindrical() = default;
    using equidistant_cylindrical::equidistant_cylindrical;
    reverse_equidistant_cylindrical(const reverse_equidistant_cylindrical&) = default;
    explicit reverse_equidistant_cylindrical(const equidistant_cylindrical& forward) : equidistant_cylindrical(forward)
    {
    }
    reverse_equidistant_cylindrical& operator=(const reverse_equidistant_cylindrical&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_equidistant_cylindrical); }
    std::int32_t epsg_code() const override { return -1028; }
    std::uint32_t tag() const override { return make_tag("redc"); }
};

}  // namespace Zav::geo2
