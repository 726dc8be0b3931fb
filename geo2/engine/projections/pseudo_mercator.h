// The popular visualisation pseudo-Mercator (EPSG 1024): the spherical
// Mercator formulas on ellipsoidal latitude and longitude with the sphere
// radius R = a, and its reverse twin. The method is not conformal; it also
// reports its scale in a direction and its maximum angular distortion.
// Latitudes within 1e-8 rad of a pole (from the origin's latitude) are
// refused, as the Mercator's are, and so is a northing whose latitude lies
// there: the reverse answers to 19.1 R (1.22e8 m on the Earth). The round
// trip is exact to 89° from the origin's latitude; beyond, every answer is
// confirmed both ways. Eastings repeat every 2πR.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class pseudo_mercator : public map_projection {
public:
    /// WGS 84, R = a; no flag, variant 0.
    pseudo_mercator();
    /// Marks 7 to 10 (and 11 when k is not exactly 1), variant 1 (marks
    /// 26); φ0 is copied into the standard parallel without marking.
    pseudo_mercator(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                    double k);
    pseudo_mercator(const datum_sphere& sphere, const vertex& natural_origin, const vertex& false_origin, double k);
    /// Variant 2 with a standard parallel (stored, marked, unused).
    pseudo_mercator(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, double phi1,
                    const vertex& false_origin, double k);
    pseudo_mercator(const datum_sphere& sphere, const vertex& natural_origin, double phi1, const vertex& false_origin,
                    double k);
    pseudo_mercator(const pseudo_mercator&) = default;
    pseudo_mercator& operator=(const pseudo_mercator&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(pseudo_mercator); }
    std::int32_t epsg_code() const override { return 1024; }
    std::string name() const override { return "Popular Visualisation Pseudo Mercator"; }
    std::uint32_t tag() const override { return make_tag("fweb"); }

    /// Always 0.
    double meridian_convergence(const vertex&) const override { return 0; }
    /// (R/(N cos φ)·fx, R/(M cos φ)·fy), k first; (0, 0) within 2e-5 rad of
    /// a pole.
    scale_factors point_scale_factors(const vertex& p) const override;
    bool is_conformal() const override { return false; }
    /// Unscaled scale along the azimuth α (radians from north):
    /// sqrt((h·cos α)² + (k·sin α)²), the principal directions being the
    /// meridian and the parallel; 0 near a pole.
    virtual double scale_factor_in_direction(const vertex& p, double azimuth) const;
    /// 2·asin(|N − M|/(N + M)), radians; 0 near a pole.
    virtual double maximum_angular_distortion(const vertex& p) const;

    /// R = a.
    void parameters_changed() override;

protected:
    /// undefined_result when φ − φ0 is within 1e-8 rad of ±90° or beyond,
    /// where the northing is infinite.
    vertex project(const vertex& in) const;
    vertex unproject(const vertex& in) const;
};

class reverse_pseudo_mercator : public pseudo_mercator {
public:
    reverse_pseudo_mercator() = default;
    using pseudo_mercator::pseudo_mercator;
    reverse_pseudo_mercator(const reverse_pseudo_mercator&) = default;
    explicit reverse_pseudo_mercator(const pseudo_mercator& forward) : pseudo_mercator(forward) {}
    reverse_pseudo_mercator& operator=(const reverse_pseudo_mercator&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_pseudo_mercator); }
    std::int32_t epsg_code() const override { return -1024; }
    std::uint32_t tag() const override { return make_tag("rweb"); }
};

}  // namespace Zav::geo2
