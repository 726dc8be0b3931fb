// The base of every map projection method: a transform from geographic
// positions (radians) to grid coordinates, or back in the reverse twin,
// carrying its parameters as a projection_item. It adds the survey
// quantities at a point or along a line (direction correction, meridian
// convergence, point and line scale factors) with numeric defaults that any
// method whose forward and reverse exist can use; methods with closed
// formulas override them. Projections are not changed while applied: the
// defaults work on per-call temporaries, so threads may share one. Every
// method's apply hands its formulas to forward_checked or reverse_checked,
// the one place of the contract: the domain of projection_domain.h (NaN
// stays NaN, no position beyond a pole in or out, longitudes modulo whole
// turns) and the round trip (an answer maps back to its input, or the input
// is refused).
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "geo2/engine/operations/transform.h"
#include "geo2/engine/projections/projection_domain.h"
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
        round_trip_ = other.round_trip_;
        false_origin_signs_ = other.false_origin_signs_;
        own_central_ = other.own_central_;
        central_longitude_ = other.central_longitude_;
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

    /// λ0 of the domain: a longitude is reduced by whole turns to within
    /// half a turn of it. The natural origin's unless the method set its
    /// own (Hotine's λ0, plate carrée's 0).
    double central_longitude() const noexcept { return own_central_ ? central_longitude_ : natural_origin_.x; }

    /// A forward answer reverses to its input within this angle (radians,
    /// under 1 m on the Earth), or the input is refused.
    static constexpr double kForwardRoundTrip = 1.5e-7;
    /// A reverse answer maps forward to within this many metres of its
    /// input, or kReverseRoundTripRelative of the input's distance from the
    /// false origin where that is more (doubles run out), or the input is
    /// refused.
    static constexpr double kReverseRoundTrip = 1;
    static constexpr double kReverseRoundTripRelative = 1e-6;

protected:
    /// Where a method's forward and reverse are known to be each other's
    /// inverse within the round-trip tolerances, so that no round trip is
    /// run there, and the one direction along which its grid repeats. Each
    /// direction judges by its own input, never by its answer (a wrong
    /// answer could land where right ones lie): the forward by the position
    /// it is handed, the reverse by the grid position. The default knows no
    /// such region: every answer is confirmed.
    struct round_trip_region {
        /// A forward whose latitude lies in [south, north] and whose
        /// longitude lies within half_width_lambda of central_longitude()
        /// (radians, the position as the domain ranges it).
        double south = 1;
        double north = -1;
        double half_width_lambda = std::numeric_limits<double>::infinity();
        /// A reverse whose grid position lies within these half-widths of
        /// the false origin, in the method's metres before the axis factors
        /// (|E − FE|/|fx|, |N − FN|/|fy|).
        double half_width_x = 0;
        double half_width_y = 0;
        /// One turn of the grid along its periodic direction, before the
        /// axis factors; (0, 0) when the grid does not repeat. A reverse
        /// answer whose forward lies a whole number of turns from the input
        /// is kept.
        double period_x = 0;
        double period_y = 0;
    };

    /// The contract around a method's forward formulas: a missing position
    /// gives (NaN, NaN, h); an infinite coordinate or height, or a latitude
    /// beyond a pole, is refused; `project` (a vertex from a vertex) sees a
    /// position of the domain, λ within half a turn of central_longitude()
    /// and |φ| at most π/2; a non-finite result is refused; for a position
    /// outside the forward's round-trip region (judged by the position, not
    /// by the result) the result goes through `unproject` and is refused
    /// unless it comes back within kForwardRoundTrip and the reverse's own
    /// checks pass on it (confirm_image), so the reverse answers every
    /// image the forward gives. Every refusal is
    /// undefined_result carrying `in`.
    template <typename Project, typename Unproject>
    vertex forward_checked(const vertex& in, const Project& project, const Unproject& unproject) const
    {
        if (is_missing_position(in))
            return missing_position(in);
        const vertex p = geographic_in_domain(in, central_longitude());
        const vertex g = finite_grid_result(carrying_input(in, p, project), in);
        confirm_image(in, p, g, project, unproject);
        return g;
    }

    /// The contract around a method's reverse formulas: a missing position
    /// gives (NaN, NaN, h); an infinite coordinate or height is refused; a
    /// result that is not finite or lies beyond a pole is refused, its
    /// longitude ranged within ±π; for a grid position outside the reverse's
    /// round-trip region the answer goes through `project` and is refused
    /// unless it comes back within the reverse tolerance (or whole turns of
    /// the grid's period from it) and the forward's checks pass on the
    /// answer (confirm_image): an answer the forward would refuse means the
    /// input has no position.
    template <typename Unproject, typename Project>
    vertex reverse_checked(const vertex& in, const Unproject& unproject, const Project& project) const
    {
        if (is_missing_position(in))
            return missing_position(in);
        const vertex q = geographic_result(carrying_input(in, grid_in_domain(in), unproject), in);
        if (in_reverse_region(in))
            return q;
        // The answer maps forward to the input, and that forward stands: a
        // forward that refuses the answer leaves the input no position.
        const vertex p = geographic_in_domain(q, central_longitude());
        const vertex again = reversed(in, p, project);
        confirm_reverse(in, in, again);
        confirm_image(in, p, again, project, unproject);
        return q;
    }

    /// The region of a method whose round trip holds everywhere.
    static constexpr round_trip_region everywhere() noexcept
    {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {-inf, inf, inf, inf, inf, 0, 0};
    }
    /// The round-trip region, set by each method with its constants. The
    /// methods' regions are shown for figures whose third flattening n lies
    /// in [0, kRegionThirdFlattening]; on any other figure (a flatter or a
    /// prolate spheroid, which a WKT text may give) only the grid's period
    /// is kept, and every answer is confirmed.
    void set_round_trip_region(const round_trip_region& region) noexcept;
    /// The region of a method of closed formulas without series, which hold
    /// on every figure: kept as given.
    void set_exact_round_trip_region(const round_trip_region& region) noexcept { round_trip_ = region; }
    /// The largest third flattening for which the round-trip regions are
    /// left unchecked: 1/f = 50, six times the Earth's flattening (the
    /// transverse Mercator's and the oblique stereographic's regions, swept
    /// there, hold; flatter, they fail).
    static constexpr double kRegionThirdFlattening = 1.0 / 99;

    /// Whether, near the position `p` of the domain (whose image is `g`),
    /// the forward refuses by no threshold and its image is no seam's: the
    /// positions the round trip passes through within its tolerance of `p`
    /// are then all answered alike, and one pass of the round trip decides.
    /// Where a method answers false the passes go on (confirm_image), so
    /// that the two directions decide alike on a threshold however near it a
    /// position lies. By default true.
    virtual bool clear_of_thresholds(const vertex& /*p*/, const vertex& /*g*/) const noexcept { return true; }

    /// Where the image of the false origin lies: (sx·FE, sy·FN). A method
    /// that turns its axes after the false origin is added (south- or
    /// west-orientated grids) sets the signs of the turned axes to −1.
    vertex false_origin_signs_{1, 1, 1};

    /// A method whose λ0 is not the natural origin's sets it here, again
    /// whenever its constants change.
    void set_central_longitude(double lambda0) noexcept
    {
        own_central_ = true;
        central_longitude_ = lambda0;
    }


    /// (fx·x, fy·y, fz·z), or with the inverse factors.
    vertex apply_axis_factors(const vertex& v, bool inverse) const noexcept;
    /// (FE + x, FN + y, z), or (x − FE, y − FN, z).
    vertex apply_false_origin(const vertex& v, bool inverse) const noexcept;

private:
    // Whether the forward's input, a position of the domain, lies where the
    // round trip is known to hold.
    bool in_forward_region(const vertex& p) const noexcept
    {
        return p.y >= round_trip_.south && p.y <= round_trip_.north &&
               std::fabs(p.x - central_longitude()) <= round_trip_.half_width_lambda;
    }
    // Whether the reverse's input, a grid position, lies where the round
    // trip is known to hold.
    bool in_reverse_region(const vertex& g) const noexcept
    {
        const double dx = g.x - false_origin_signs_.x * false_origin_.x;
        const double dy = g.y - false_origin_signs_.y * false_origin_.y;
        return std::fabs(dx * inverse_axis_factors_.x) <= round_trip_.half_width_x &&
               std::fabs(dy * inverse_axis_factors_.y) <= round_trip_.half_width_y;
    }
    // The other direction's formulas on an answer; their refusal is the
    // input's.
    template <typename Formulas>
    static vertex reversed(const vertex& in, const vertex& answer, const Formulas& formulas)
    {
        try {
            return formulas(answer);
        } catch (const undefined_result&) {
            refuse_position(in);
        }
    }
    // The forward's confirmation of the image `g` of the domain position
    // `p`, refusing `in`, which the reverse runs on its answer as well: for
    // `p` outside the forward's round-trip region, `g` reverses to `p`
    // within kForwardRoundTrip and the reverse of `g` stands by its own
    // checks (its answer maps forward to `g`, and that image reverses to the
    // answer), so that every image the forward gives is one the reverse
    // answers and every answer of the reverse one the forward gives. Clear
    // of the method's thresholds (clear_of_thresholds) that is one pass. Near
    // one, the reverse's answer may lie on the other side of it: the pass is
    // repeated on that answer and its image, as the forward of it would run,
    // until a pass lies clear of the thresholds or brings back a position or
    // an image met before (the passes from there repeat); after kConfirmingPasses
    // without either the input is refused. A forward and the reverse of its
    // image thus run the same passes, and decide alike.
    template <typename Project, typename Unproject>
    void confirm_image(const vertex& in, vertex p, vertex g, const Project& project, const Unproject& unproject) const
    {
        vertex before = p;
        for (int pass = 0; !in_forward_region(p); ++pass) {
            const vertex back = geographic_result(reversed(in, g, unproject), in);
            confirm_forward(in, p, back);
            const vertex answer = geographic_in_domain(back, central_longitude());
            const vertex again = reversed(in, answer, project);
            confirm_reverse(in, g, again);
            // The next pass would repeat this one or the one before (the
            // image of a point on a cone's seam is that of every longitude
            // there, so the image tells).
            const bool repeats =
                same_position(again, g) || same_position(answer, p) || same_position(answer, before);
            if (clear_of_thresholds(p, g)) {
                // A pass from a repeated position has passed already.
                if (!repeats)
                    confirm_forward(in, answer, geographic_result(reversed(in, again, unproject), in));
                return;
            }
            if (repeats)
                return;
            if (pass + 1 == kConfirmingPasses)
                refuse_position(in);
            before = p;
            p = answer;
            g = again;
        }
    }
    // The passes near a threshold after which a round trip that never comes
    // back to a position is refused.
    static constexpr int kConfirmingPasses = 8;
    static bool same_position(const vertex& a, const vertex& b) noexcept
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    // Refuse `in` unless `back` is the position `p` within kForwardRoundTrip.
    void confirm_forward(const vertex& in, const vertex& p, const vertex& back) const;
    // Refuse `in` unless `again` is the grid position `g` within the reverse
    // tolerance, whole turns of the period aside.
    void confirm_reverse(const vertex& in, const vertex& g, const vertex& again) const;

    round_trip_region round_trip_;
    bool own_central_ = false;
    double central_longitude_ = 0;

    // The forward projection of this object: itself, a temporary forward
    // twin held by `twin`, or null for other kinds.
    const map_projection* forward_projection(std::unique_ptr<transform>& twin) const;
    scale_factors geodesic_scale(const map_projection& forward, const vertex& p, bool shortcut) const;
    double line_scale(const map_projection& forward, const vertex& p1, const vertex& p2) const;
    double convergence(const map_projection& forward, const vertex& p) const;
};

}  // namespace Zav::geo2
