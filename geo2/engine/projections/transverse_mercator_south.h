// The transverse Mercator with west and south grid axes (EPSG 9808): the
// transverse Mercator mathematics with the grid offsets negated while the
// orientation is 2, and its reverse twin.
// Its refusals and round-trip bounds are the transverse Mercator's.
//
// Axes are applied once: an orientation-2 object yields westing and
// southing itself and stores its false origin negated (parameters 9 and 10
// read back the negated values); an orientation-1 object (the WKT form)
// yields easting and northing, and the coordinate system's west/south axes
// turn them.
#pragma once

#include <memory>

#include "geo2/engine/projections/transverse_mercator.h"

namespace Zav::geo2 {

class transverse_mercator_south : public transverse_mercator {
public:
    /// Orientation 0, nothing negated.
    transverse_mercator_south();
    /// Orientation 2 (without notification), the false origin stored as
    /// (−FE, −FN): E = FE − fx·x, N = FN − fy·y.
    transverse_mercator_south(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                              const vertex& false_origin, double k);
    /// Orientation 1 and the false origin as given: the transverse Mercator
    /// under this method's identity (the WKT factory's form).
    transverse_mercator_south(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, double false_easting,
                              double false_northing, double k);
    transverse_mercator_south(const transverse_mercator_south&) = default;
    /// The parameters as stored (the false origin already signed), so the
    /// copy projects exactly as its source.
    transverse_mercator_south& operator=(const transverse_mercator_south&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(transverse_mercator_south); }
    std::int32_t epsg_code() const override { return 9808; }
    std::string name() const override { return "Transverse Mercator South Orientated"; }
    std::uint32_t tag() const override { return make_tag("ftms"); }

    /// The transverse Mercator constants, then north = (φ0 > 0). Never
    /// negates: copy assignment calls this with the false origin already
    /// in its stored sign.
    void parameters_changed() override;
    /// Id 27 negates the stored false origin (once per change); the others
    /// rebuild the constants. North follows φ0 either way.
    void notify_parameter(id parameter) override;
    /// Ids 6, 7 and 27.
    bool notifies_change(id parameter) const override;

protected:
    vertex project_south(const vertex& in) const;
    /// The height handed in comes back unchanged (no z axis factor).
    vertex unproject_south(const vertex& in) const;

private:
    /// North from φ0 and the signs of the false origin's image.
    void orientation_changed() noexcept;
};

class reverse_transverse_mercator_south : public transverse_mercator_south {
public:
    reverse_transverse_mercator_south() = default;
    using transverse_mercator_south::transverse_mercator_south;
    reverse_transverse_mercator_south(const reverse_transverse_mercator_south&) = default;
    explicit reverse_transverse_mercator_south(const transverse_mercator_south& forward)
        : transverse_mercator_south(forward)
    {
    }
    reverse_transverse_mercator_south& operator=(const reverse_transverse_mercator_south&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_transverse_mercator_south); }
    std::int32_t epsg_code() const override { return -9808; }
    std::string name() const override { return "Transverse Mercator South"; }
    std::uint32_t tag() const override { return make_tag("rtms"); }
};

}  // namespace Zav::geo2
