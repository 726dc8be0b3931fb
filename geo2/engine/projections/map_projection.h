// The base of every map projection method: a transform from geographic
// positions (radians) to grid coordinates, or back in the reverse twin,
// carrying its parameters as a projection_item. It adds the survey
// quantities at a point or along a line (direction correction, meridian
// convergence, point and line scale factors) with numeric defaults that any
// method whose forward and reverse exist can use; methods with closed
// formulas override them. Projections are not changed while applied: the
// defaults work on per-call temporaries, so threads may share one. Every
// method's apply keeps the domain of projection_domain.h (NaN stays NaN,
// no position beyond a pole in or out, longitudes modulo whole turns).
#pragma once

#include <memory>
#include <utility>

#include "geo2/engine/operations/transform.h"
#include "geo2/engine/projections/projection_item.h"

namespace Zav::geo2 {

/// Point scale pair: k along the parallel, h along the meridian.
struct scale_factors {
    double k = 1;
    double h = 1;
};

class map_projection : public transform, public projection_item {
public:
    map_projection() = default;
    map_projection(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                   double k)
        : projection_item(ellipsoid, natural_origin, false_origin, k)
    {
    }
    map_projection(const datum_sphere& sphere, const vertex& natural_origin, const vertex& false_origin, double k)
        : projection_item(sphere, natural_origin, false_origin, k)
    {
    }
    map_projection(const map_projection&) = default;
    /// The parameters (flags included), then the derived constants rebuilt.
    map_projection& operator=(const map_projection& other)
    {
        projection_item::operator=(other);
        return *this;
    }
    ~map_projection() override = default;

    // Slots 10 to 16. The points are geographic (longitude, latitude,
    // radians) in forward and reverse classes alike. A projection whose
    // kinds are neither (0x112, 0x1014) nor (0x1014, 0x112) answers the
    // neutral values (0, 0, (1, 1), 1).

    /// t − T: geodesic azimuth minus grid bearing, in [−π, π); the
    /// meridian_convergence(p1) when the points are equal.
    virtual double direction_correction(const vertex& p1, const vertex& p2) const;
    /// Grid north from true north by a 6 m northward step.
    virtual double meridian_convergence(const vertex& p) const;
    /// Conformal methods by geodesic differencing over 100 m (k = h); other
    /// methods by grid differencing over ±100 grid units.
    virtual scale_factors point_scale_factors(const vertex& p) const;
    /// Grid distance over geodesic distance; k (geodesic differencing) when
    /// the points are equal.
    virtual double line_scale_factor(const vertex& p1, const vertex& p2) const;
    virtual bool is_conformal() const = 0;
    virtual bool is_utm() const { return false; }
    virtual bool is_ups() const { return false; }

protected:
    /// (fx·x, fy·y, fz·z), or with the inverse factors.
    vertex apply_axis_factors(const vertex& v, bool inverse) const noexcept;
    /// (FE + x, FN + y, z), or (x − FE, y − FN, z).
    vertex apply_false_origin(const vertex& v, bool inverse) const noexcept;

private:
    // The forward projection of this object: itself, a temporary forward
    // twin held by `twin`, or null for other kinds.
    const map_projection* forward_projection(std::unique_ptr<transform>& twin) const;
    scale_factors geodesic_scale(const map_projection& forward, const vertex& p, bool shortcut) const;
    double line_scale(const map_projection& forward, const vertex& p1, const vertex& p2) const;
    double convergence(const map_projection& forward, const vertex& p) const;
};

}  // namespace Zav::geo2
