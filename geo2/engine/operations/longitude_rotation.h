// The longitude rotation of EPSG method 9601: moves longitudes between a
// datum's prime meridian and Greenwich by adding a fixed offset, without
// wrapping them into any range.
#pragma once

#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

class longitude_rotation final : public transform {
public:
    /// A rotation by `offset` radians (added to the longitude).
    explicit longitude_rotation(double offset);
    /// A rotation by the vertex, added component by component.
    explicit longitude_rotation(const vertex& offset);

    /// in + offset, component by component; the longitude is not wrapped.
    /// A position outside the geographic domain (geographic_domain.h) or
    /// with an infinite height is refused (undefined_result); NaN passes.
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    /// The rotation by (−x, 0, 0).
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(longitude_rotation); }
    std::int32_t epsg_code() const override { return 9601; }
    std::string name() const override { return "Longitude Rotation"; }
    std::uint32_t tag() const override { return make_tag("long"); }

    const vertex& rotation_offset() const noexcept { return rotation_offset_; }

private:
    vertex rotation_offset_;
};

}  // namespace Zav::geo2
