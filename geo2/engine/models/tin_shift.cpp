// The TIN shift: plane heights of the current triangle, the triangle search
// through the spatial index, and the triangulation and pruning of
// point-only meshes.
#include "geo2/engine/models/tin_shift.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geo2/base/geo_error.h"
#include "geo2/engine/models/model_settings.h"
#include "geo2/base/settings.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/tolerances.h"
#include "geometry/cg/area_measures.h"
#include "geometry/cg/delaunay_triangulation.h"

namespace Zav::geo2 {

// Corrects heights by the plane of the mesh triangle under a point. Data enters through set_model,
// or prepare_mesh triangulates bare vertices, and rebuild then derives the bounds, the starting
// triangle and the grid index. For a point, prepare must run first: it leaves the triangle it
// found in current_, which apply reads without testing containment. The grid points into mesh_ and
// current_ holds copied corners, so a change of the mesh has to end in rebuild. The reverse twin
// runs the same code over negated heights.
tin_shift::tin_shift() = default;

// The index is not copied, because the other's grid points at the other's mesh; rebuild makes one
// over this mesh_ and starts again at triangle 0.
tin_shift::tin_shift(const tin_shift& other)
    : bounded_shift(other), mesh_(other.mesh_), areas_(other.areas_), brute_force_(other.brute_force_)
{
    rebuild();
}

tin_shift::~tin_shift()
{
    areas_.clear();
    index_.reset();
}

vertex& tin_shift::apply(vertex& out, const vertex& in) const
{
    const auto& p0 = current_[0];
    const auto& p1 = current_[1];
    const auto& p2 = current_[2];
    double nx = (p1.y - p0.y) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.y - p0.y);
    double ny = (p1.z - p0.z) * (p2.x - p0.x) - (p1.x - p0.x) * (p2.z - p0.z);
    double nz = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A triangle collinear in plan has no height at a point: refuse it
    // rather than hand out an infinite or NaN correction.
    if (!(length > 0) || !std::isfinite(length))
        throw undefined_result(in, kResultNotDefined);
    nx /= length;
    ny /= length;
    nz /= length;
    // The normal has unit length here, so nz near 0 means a plane that is almost vertical, and the
    // division below would blow up.
    if (!(std::fabs(nz) >= 1e-12))
        throw undefined_result(in, kResultNotDefined);
    // Solves n . (x, y, h) = n . p0 for h. With corners (0,0,0), (1,0,1), (0,1,0) the height at
    // (0.5, 0.2) is 0.5, so z 10 becomes 9.5.
    const double h = (nx * p0.x + ny * p0.y + nz * p0.z - nx * in.x - ny * in.y) / nz;
    out = vertex{in.x, in.y, in.z - h};
    return out;
}

std::unique_ptr<transform> tin_shift::clone() const { return std::make_unique<tin_shift>(*this); }

std::unique_ptr<transform> tin_shift::inverse() const { return std::make_unique<reverse_tin_shift>(*this); }

double tin_shift::kind_tolerance(coordinate_kind kind)
{
    // Tested first, so this bit decides for mixed kinds: 0x1014, the kind of this shift, gets the
    // length tolerance.
    if (kind & 0x1000)
        return kLengthTolerance;
    if (kind & 0x100)
        return kAngleTolerance;
    if (kind & 0x200)
        return kDegreeTolerance;
    return kLengthTolerance;
}

// Each s is positive when the point lies to the left of its edge. For (0,0), (4,0), (0,3) at equal
// heights and the point (1,1) the values are 1, 1, 1; the opposite winding gives -1, -1, -1, so
// both orders are accepted.
bool tin_shift::triangle_contains(const triangle& c, double x, double y, double t)
{
    double s[3];
    for (int k = 0; k < 3; ++k) {
        const auto& a = c[k];
        const auto& b = c[(k + 1) % 3];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double dz = b.z - a.z;
        // An edge of length 0 gives NaN, which fails both comparisons below, so a triangle with
        // two coinciding corners never matches.
        s[k] = (dx * (y - a.y) - dy * (x - a.x)) / std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return (s[0] >= -t && s[1] >= -t && s[2] >= -t) || (s[0] <= t && s[1] <= t && s[2] <= t);
}

void tin_shift::set_current(std::size_t index)
{
    const auto& t = mesh_.triangles[index];
    for (int k = 0; k < 3; ++k)
        current_[k] = mesh_.vertices[t[k]];
    current_index_ = static_cast<int>(index);
}

bool tin_shift::test_triangle(std::size_t index, double x, double y, double t)
{
    set_current(index);
    return triangle_contains(current_, x, y, t);
}

bool tin_shift::prepare(vertex& point, coordinate_kind kind)
{
    if (mesh_.triangles.empty() || !contains(point))
        return false;
    const double t = kind_tolerance(kind);
    if (current_index_ >= 0 && triangle_contains(current_, point.x, point.y, t))
        return true;
    if (index_ && !brute_force_) {
        for (const unsigned i : index_->cell_triangles(Zav::vertex<double>(point.x, point.y)))
            if (test_triangle(i, point.x, point.y, t))
                return true;
    } else {
        for (std::size_t i = 0; i < mesh_.triangles.size(); ++i)
            if (test_triangle(i, point.x, point.y, t))
                return true;
    }
    // The failed tests have left the last candidate in current_; triangle 0 gives a state that
    // does not depend on the search.
    set_current(0);
    return false;
}

bool tin_shift::contains(const vertex& v) const
{
    if (!bounded_shift::contains(v))
        return false;
    if (areas_.empty())
        return true;
    const Zav::vertex<double> p(v.x, v.y);
    return std::any_of(areas_.begin(), areas_.end(),
                       [&](const Zav::cg::area& a) { return Zav::cg::point_in_area(p, a, false, false); });
}

bool tin_shift::strictly_inside(const vertex& v) const
{
    if (!bounded_shift::strictly_inside(v))
        return false;
    if (areas_.empty())
        return true;
    const Zav::vertex<double> p(v.x, v.y);
    return std::any_of(areas_.begin(), areas_.end(),
                       [&](const Zav::cg::area& a) { return Zav::cg::point_in_area(p, a, true, true); });
}

void tin_shift::set_model(const mesh& triangles, const area_list& areas)
{
    const std::size_t count = triangles.vertices.size();
    // Both checks run before anything is assigned, so a rejected mesh changes nothing. Vertices
    // without triangles pass and are stored for prepare_mesh.
    for (const auto& v : triangles.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            throw geo_error("tin_shift::set_model - invalid mesh");
    for (const auto& t : triangles.triangles)
        if (t[0] >= count || t[1] >= count || t[2] >= count)
            throw geo_error("tin_shift::set_model - invalid mesh");
    if (&triangles != &mesh_)
        mesh_ = triangles;
    if (&areas != &areas_)
        areas_ = areas;
    rebuild();
}

void tin_shift::rebuild()
{
    index_.reset();
    // Vertices alone do not count: until there are triangles the bounds stay zero and prepare
    // answers false.
    if (mesh_.triangles.empty()) {
        current_index_ = -1;
        current_ = triangle{};
        set_bounds(0, 0, 0, 0, 0, 0);
        return;
    }
    set_current(0);
    double west = mesh_.vertices.front().x, east = west;
    double south = mesh_.vertices.front().y, north = south;
    for (const auto& v : mesh_.vertices) {
        west = std::min(west, v.x);
        east = std::max(east, v.x);
        south = std::min(south, v.y);
        north = std::max(north, v.y);
    }
    set_bounds(west, east, 0, south, north, 0);

    double fill = 0.75;
    if (!areas_.empty()) {
        double covered = 0;
        for (const auto& a : areas_)
            covered += Zav::cg::area_size(a);
        fill = covered / ((north - south) * (east - west));
        // Areas of no size or an empty rectangle give no usable ratio.
        if (!(fill > 0) || !std::isfinite(fill))
            fill = 0.75;
    }
    const double triangles = static_cast<double>(mesh_.triangles.size());
    const double limit = std::floor(std::sqrt(triangles)) + 1;
    // 1000 triangles at fill 0.75 give floor(sqrt(133.3)) = 11, hence 12 intervals. At fill 0.01
    // the result of 100 is cut to the limit 32, hence 33 intervals, so small areas cannot inflate
    // the grid.
    const double n = std::min(std::floor(std::sqrt(triangles / (fill * 10))), limit);
    const auto intervals = static_cast<unsigned>(n) + 1;
    // The margin of 1 on each side gives the grid an extent even when the vertices share one x or
    // y, where a zero stride would make its constructor throw.
    index_ = std::make_unique<spatial_grid<>>(mesh_, west - 1, south - 1, east + 1, north + 1, intervals, intervals);
}

void tin_shift::triangulate()
{
    if (mesh_.vertices.size() < 3)
        return;
    std::vector<Zav::vertex<double>> points;
    points.reserve(mesh_.vertices.size());
    for (const auto& v : mesh_.vertices)
        points.emplace_back(v.x, v.y);
    // The points keep the vertex order, so the corner numbers serve directly as vertex indices.
    const Zav::cg::delaunay_triangulation delaunay(points);
    const auto& corners = delaunay.triangle_corners();
    mesh_.triangles.clear();
    mesh_.triangles.reserve(corners.size() / 3);
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
        mesh_.triangles.push_back({corners[i], corners[i + 1], corners[i + 2]});
}

namespace {

// Removes every triangle `bad` names: the last one moves into its slot and
// the slot is tested again.
template <class Bad>
void remove_triangles(std::vector<std::array<unsigned, 3>>& triangles, Bad bad)
{
    for (std::size_t i = 0; i < triangles.size();) {
        if (bad(triangles[i])) {
            // With A and C bad in [A, B, C], C moves into slot 0, is tested there and is replaced
            // by B, leaving [B]. Advancing i here would let C stay.
            triangles[i] = triangles.back();
            triangles.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace

void tin_shift::prepare_mesh(bool prune)
{
    try {
        triangulate();
    } catch (...) {
        mesh_.triangles.clear();
        areas_.clear();
        rebuild();
        throw;
    }
    if (prune && !mesh_.triangles.empty()) {
        const double distance = settings::get_double("tin_link_distance_m", tin_link_distance());
        const double angle = settings::get_double("tin_link_angle_deg", tin_link_angle());
        const auto& v = mesh_.vertices;
        if (distance > 0) {
            // Lengths are compared squared and in plan only, since z is the correction and no part
            // of the distance.
            const double limit = distance * distance;
            const auto longer = [&](unsigned a, unsigned b) {
                const double dx = v[b].x - v[a].x;
                const double dy = v[b].y - v[a].y;
                return dx * dx + dy * dy > limit;
            };
            remove_triangles(mesh_.triangles, [&](const std::array<unsigned, 3>& t) {
                return longer(t[0], t[1]) || longer(t[1], t[2]) || longer(t[2], t[0]);
            });
            // Nothing short enough: keep the whole triangulation and let the
            // angle test alone thin it.
            if (mesh_.triangles.empty())
                triangulate();
        }
        if (angle > 0 && angle < 180) {
            // The cosine falls as the angle grows, so c >= cosine means a corner of at least the
            // limit. At 170 degrees c is about -0.985, and a corner of 175 degrees (-0.996)
            // removes its triangle. A limit below 60 would remove every proper triangle, since one
            // corner always has at least 60 degrees.
            const double c = std::cos(angle / kDegreesPerRadian);
            const auto corner_cosine = [&](unsigned at, unsigned b, unsigned d) {
                double ux = v[b].x - v[at].x, uy = v[b].y - v[at].y;
                double wx = v[d].x - v[at].x, wy = v[d].y - v[at].y;
                const double lu = std::sqrt(ux * ux + uy * uy);
                const double lw = std::sqrt(wx * wx + wy * wy);
                ux /= lu;
                uy /= lu;
                wx /= lw;
                wy /= lw;
                return ux * wx + uy * wy;
            };
            remove_triangles(mesh_.triangles, [&](const std::array<unsigned, 3>& t) {
                return c >= corner_cosine(t[0], t[1], t[2]) || c >= corner_cosine(t[1], t[2], t[0]) ||
                       c >= corner_cosine(t[2], t[0], t[1]);
            });
        }
    }
    areas_.clear();
    rebuild();
}

void tin_shift::negate_heights()
{
    for (auto& v : mesh_.vertices)
        v.z = -v.z;
    // The plan is unchanged, but current_ is a copy of the corners and would keep the old sign
    // without this.
    rebuild();
}

reverse_tin_shift::reverse_tin_shift(const tin_shift& forward) : tin_shift(forward)
{
    negate_heights();
}

// The argument is already a reverse_tin_shift, so the copy constructor is chosen and the heights
// are not negated a second time.
std::unique_ptr<transform> reverse_tin_shift::clone() const { return std::make_unique<reverse_tin_shift>(*this); }

std::unique_ptr<transform> reverse_tin_shift::inverse() const
{
    // The cast copies only the tin_shift part, heights still negated; the second negation restores
    // the forward ones.
    auto forward = std::make_unique<tin_shift>(static_cast<const tin_shift&>(*this));
    forward->negate_heights();
    return forward;
}

}  // namespace Zav::geo2
