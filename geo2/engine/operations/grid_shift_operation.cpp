// The grid operation base: value flags and point kinds, the look-up of the
// covering shift, the shift and its iterated inverse under the shift's cache
// lock, and the forward and reverse steps with their failure marks.
#include "geo2/engine/operations/grid_shift_operation.h"

#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/loaders/grid_loader.h"
#include "geo2/engine/models/grid_height_shift.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "geo2/engine/loaders/loader_registry.h"

namespace Zav::geo2 {

namespace {

constexpr double kEllipsoidTolerance = 0.001;

}  // namespace

grid_shift_operation::grid_shift_operation(int type, coordinate_kind kind, std::uint16_t value_flags,
                                           int interpolation, int fallback, std::string format_name,
                                           const scale_triple& scales, double no_data)
    : operation(point_kind(kind), point_kind(kind), {}, {}, type),
      value_flags_(value_flags),
      interpolation_(interpolation),
      fallback_(fallback),
      format_name_(std::move(format_name)),
      scales_(scales),
      no_data_(no_data)
{
}

grid_shift_operation::grid_shift_operation(const grid_shift_operation& other)
    : operation(other),
      value_flags_(other.value_flags_),
      interpolation_(other.interpolation_),
      fallback_(other.fallback_),
      format_name_(other.format_name_),
      scales_(other.scales_),
      no_data_(other.no_data_)
{
}

grid_shift_operation::~grid_shift_operation() = default;

// --- kinds, flags and modes -----------------------------------------------------

coordinate_kind grid_shift_operation::point_kind(coordinate_kind kind) noexcept
{
    if (kind & unit_degree)
        kind = static_cast<coordinate_kind>((kind & ~unit_degree) | unit_radian);
    return kind;
}

std::uint16_t grid_shift_operation::position_flags(coordinate_kind kind) noexcept
{
    return static_cast<std::uint16_t>(kind | 0x0F);
}

std::uint16_t grid_shift_operation::height_flags(coordinate_kind kind) noexcept
{
    return static_cast<std::uint16_t>((kind & ~0x0F) | 0xF0);
}

int grid_shift_operation::interpolation_mode(int code) noexcept
{
    return code == 1 || code == 0 ? code : -1;
}

int grid_shift_operation::fallback_mode(int interpolation, int fallback) noexcept
{
    const int mapped = interpolation_mode(fallback);
    return interpolation_mode(interpolation) == 1 && mapped != 1 ? mapped : -1;
}

void grid_shift_operation::set_coordinate_kind(coordinate_kind kind)
{
    value_flags_ = gives_heights() && !gives_positions() ? height_flags(kind) : position_flags(kind);
    set_system_kinds(point_kind(kind), point_kind(kind));
}

// --- loaders --------------------------------------------------------------------

std::unique_ptr<grid_loader> grid_shift_operation::create_loader() const
{
    return loader_registry::clone_grid_loader(format_name_);
}

bool grid_shift_operation::prepare_loader(const std::string& file, double scale, double no_data,
                                          grid_loader& loader) const
{
    loader.reset();
    loader.set_value_settings(value_flags_, scale, no_data);
    loader.set_file(file);
    return loader.read_header_and_size();
}

// --- look-up ----------------------------------------------------------------------

bounded_shift* grid_shift_operation::shift(std::size_t index) const noexcept
{
    if (shifts_.size() == 0)
        return nullptr;
    return shifts_.at(index < shifts_.size() ? index : 0);
}

namespace {

// The file extent of a grid shift (a windowed shift's rectangle is only its
// current window); false for shifts without a loader.
bool file_extent_contains(const bounded_shift& shift, const vertex& v, bool strictly)
{
    const grid_loader* loader = shift.loader();
    if (loader == nullptr)
        if (const auto* position = dynamic_cast<const grid_position_shift*>(&shift))
            loader = position->first_loader();
    if (loader == nullptr || !loader->header_read())
        return false;
    const grid_limits x = loader->x_limits();
    const grid_limits y = loader->y_limits();
    // A grid round the globe holds every longitude (prepare takes it modulo
    // the turn).
    if (loader->spans_full_turn() && std::isfinite(v.x))
        return strictly ? v.y > y.min && v.y < y.max : v.y >= y.min && v.y <= y.max;
    if (strictly)
        return v.x > x.min && v.x < x.max && v.y > y.min && v.y < y.max;
    return v.x >= x.min && v.x <= x.max && v.y >= y.min && v.y <= y.max;
}

bounded_shift* innermost_by_extent(bounded_shift& shift, const vertex& v)
{
    for (const auto& child : shift.children())
        if (child && (child->strictly_inside(v) || file_extent_contains(*child, v, true)))
            return innermost_by_extent(*child, v);
    return &shift;
}

// The two grid shift classes themselves (not a class derived from them).
bool is_grid_shift_itself(const bounded_shift& shift)
{
    const std::type_info& type = typeid(shift);
    return type == typeid(grid_position_shift) || type == typeid(grid_height_shift);
}

}  // namespace

bounded_shift* grid_shift_operation::find_shift(const vertex& position) const
{
    bounded_shift* root = shifts_.size() == 1 ? shifts_.at(0) : nullptr;
    if (root != nullptr && root->children().empty() && is_grid_shift_itself(*root)) {
        // The list's look-up for one grid without sub-grids, whose class
        // keeps the rectangle tests of bounded_shift: the grid when its
        // rectangle holds the position.
        if (root->bounded_shift::contains(position))
            return root;
    } else if (bounded_shift* found = shifts_.find_for(position)) {
        return found;
    }
    // A windowed grid's rectangle is its current window: a point elsewhere
    // in the file is found by the file's extent, and prepare loads its
    // window.
    for (std::size_t i = 0; i < shifts_.size(); ++i) {
        bounded_shift* root = shifts_.at(i);
        if (root != nullptr && file_extent_contains(*root, position, false))
            return innermost_by_extent(*root, position);
    }
    return nullptr;
}

bool grid_shift_operation::covers(const vertex& position, coordinate_kind kind) const
{
    bounded_shift* found = find_shift(position);
    if (found == nullptr)
        return false;
    vertex prepared = position;
    auto lock = lock_shift(found);
    return found->prepare(prepared, kind);
}

std::unique_lock<std::recursive_mutex> grid_shift_operation::lock_shift(const bounded_shift* shift)
{
    if (const auto* height = dynamic_cast<const grid_height_shift*>(shift))
        return height->cache_lock();
    if (const auto* position = dynamic_cast<const grid_position_shift*>(shift))
        return position->cache_lock();
    return {};
}

void grid_shift_operation::release()
{
    shifts_.clear();
}

// --- direction ----------------------------------------------------------------------

bool grid_shift_operation::keeps_direction(const geodetic_datum& first, const geodetic_datum& second) const
{
    return !reverses_direction(first, second);
}

bool grid_shift_operation::reverses_direction(const geodetic_datum& first, const geodetic_datum& second) const
{
    return to_ellipsoid_matches(first.get_ellipsoid(), kEllipsoidTolerance) &&
           from_ellipsoid_matches(second.get_ellipsoid(), kEllipsoidTolerance);
}

// --- the shift and its inverse ----------------------------------------------------------

std::uint16_t grid_shift_operation::failure_marks() const noexcept
{
    std::uint16_t marks = 0;
    if (gives_positions())
        marks |= kPositionFailed;
    if (gives_heights())
        marks |= kHeightFailed;
    return marks;
}

void grid_shift_operation::fail(coordinate_point& work, const coordinate_point& input) const
{
    // The input leaves unchanged (mode 1), as NaN (2: the height only for a
    // height grid) or as an exception (3).
    error_policy policy = effective_result_policy();
    policy.set_message(input, points().target, *this);
    vertex out = input.position();
    if (gives_positions())
        policy.apply(out, out, false);
    if (gives_heights())
        policy.apply(out, out, true);
    work.set_position(out);
    work.set_validity(static_cast<std::uint16_t>(coordinate_point::kStored | failure_marks()));
}

namespace {

// prepare and apply of a grid shift whose cache lock the caller holds: the
// exact grid shift classes, which override neither.
template <class Shift>
struct held_steps {
    Shift& shift;
    bool prepare(vertex& p, coordinate_kind kind) const { return shift.prepare_held(p, kind); }
    void apply(vertex& out, const vertex& in) const { shift.apply_held(out, in); }
};

// prepare and apply through the virtual slots, for any other shift.
struct virtual_steps {
    bounded_shift& shift;
    bool prepare(vertex& p, coordinate_kind kind) const { return shift.prepare(p, kind); }
    void apply(vertex& out, const vertex& in) const { shift.apply(out, in); }
};

// Runs `use(steps)` with the steps that suit the shift, under its cache
// lock: the held steps for the two grid shift classes themselves, the
// virtual slots (locked as lock_shift does) for anything derived or else.
template <class Use>
bool with_steps(bounded_shift& shift, const Use& use)
{
    const std::type_info& type = typeid(shift);
    if (type == typeid(grid_position_shift)) {
        auto& grid = static_cast<grid_position_shift&>(shift);
        const auto lock = grid.cache_lock();
        return use(held_steps<grid_position_shift>{grid});
    }
    if (type == typeid(grid_height_shift)) {
        auto& grid = static_cast<grid_height_shift&>(shift);
        const auto lock = grid.cache_lock();
        return use(held_steps<grid_height_shift>{grid});
    }
    std::unique_lock<std::recursive_mutex> lock;
    if (const auto* height = dynamic_cast<const grid_height_shift*>(&shift))
        lock = height->cache_lock();
    else if (const auto* position = dynamic_cast<const grid_position_shift*>(&shift))
        lock = position->cache_lock();
    return use(virtual_steps{shift});
}

// The shifted position of `in` into `out`: the shift's transform of the
// prepared position plus what preparing moved it by. False where the shift
// refuses the position or its transform throws.
template <class Steps>
bool shifted_position(const Steps& steps, const vertex& in, coordinate_kind kind, vertex& out)
{
    vertex prepared = in;
    if (!steps.prepare(prepared, kind))
        return false;
    const vertex d{in.x - prepared.x, in.y - prepared.y, in.z - prepared.z};
    try {
        vertex r;
        steps.apply(r, prepared);
        out = {r.x + d.x, r.y + d.y, r.z + d.z};
        return true;
    } catch (const std::exception&) {
        // No answer in this cell.
        return false;
    }
}

// The position whose shifted image is `in` into `out` (input height kept):
// S(e) = p solved by correcting e with the residual until both components
// are within `tolerance` or kMaxInverseCorrections corrections are made.
// False where the shift refuses the position, the iteration leaves the grid
// or meets a cell without values, or the answer is not finite.
template <class Steps>
bool unshifted_position(const Steps& steps, const vertex& in, coordinate_kind kind, double tolerance, vertex& out)
{
    vertex p = in;
    if (!steps.prepare(p, kind))
        return false;
    const vertex d{in.x - p.x, in.y - p.y, in.z - p.z};
    try {
        const auto image = [&](const vertex& e) {
            vertex at = e;
            if (!steps.prepare(at, kind))
                throw std::range_error("outside the grid");
            vertex r;
            steps.apply(r, at);
            return vertex{r.x - (at.x - e.x), r.y - (at.y - e.y), r.z};
        };
        vertex e = p;
        vertex r = image(e);
        double rx = r.x - p.x;
        double ry = r.y - p.y;
        for (int corrections = 0; (std::fabs(rx) > tolerance || std::fabs(ry) > tolerance) &&
                                  corrections < grid_shift_operation::kMaxInverseCorrections;
             ++corrections) {
            e.x -= rx;
            e.y -= ry;
            r = image(e);
            rx = r.x - p.x;
            ry = r.y - p.y;
        }
        if (std::isfinite(e.x) && std::isfinite(e.y)) {
            out = {e.x + d.x, e.y + d.y, in.z};
            return true;
        }
    } catch (const std::exception&) {
        // The iteration left the grid or met a cell without values.
    }
    return false;
}

}  // namespace

void grid_shift_operation::apply_shift(coordinate_point& point, bounded_shift* shift) const
{
    vertex out;
    if (shift != nullptr && with_steps(*shift, [&](const auto& steps) {
            return shifted_position(steps, point.position(), point.kind(), out);
        })) {
        point.set_position(out);
        point.set_validity(coordinate_point::kStored);
        return;
    }
    const coordinate_point input = point;
    fail(point, input);
}

void grid_shift_operation::inverse_shift(coordinate_point& point, bounded_shift* shift) const
{
    vertex out;
    if (shift != nullptr && with_steps(*shift, [&](const auto& steps) {
            return unshifted_position(steps, point.position(), point.kind(), point.tolerance(), out);
        })) {
        point.set_position(out);
        point.set_validity(coordinate_point::kStored);
        return;
    }
    const coordinate_point input = point;
    fail(point, input);
}

// --- forward and reverse -------------------------------------------------------------------

coordinate_point grid_shift_operation::reject(const coordinate_point& point, bool forward)
{
    error_policy policy = effective_input_policy();
    policy.set_message(point, points().target, *this);
    vertex out;
    policy.apply(out, point.position(), false);
    operation_points& cached = points();
    coordinate_point& side = forward ? cached.target : cached.source;
    side.set_position(out);
    side.set_validity(static_cast<std::uint16_t>(coordinate_point::kStored | failure_marks()));
    return side;
}

coordinate_point grid_shift_operation::forward(const coordinate_point& point)
{
    // The step works on the point brought to the source's system; a cached
    // pair is reused only when both sides hold results.
    coordinate_point work = point;
    const auto entry = [&](operation_points& cached) -> std::optional<coordinate_point> {
        if (!resolve(work, cached.source))
            return reject(point, true);
        if (cached.source.valid() && !source_changed(work.position()))
            return cached.target;
        store_fresh(cached.source, work.position());
        cached.target.invalidate();
        return std::nullopt;
    };
    return step_with_entry(true, entry, [&] {
        apply_shift(work, find_shift(work.position()));
        operation_points& after = points();
        after.work_first = std::move(work);
        return step_result{after.work_first.position(), after.work_first.validity()};
    });
}

coordinate_point grid_shift_operation::reverse(const coordinate_point& point)
{
    coordinate_point work = point;
    const auto entry = [&](operation_points& cached) -> std::optional<coordinate_point> {
        if (!resolve(work, cached.target))
            return reject(point, false);
        if (cached.target.valid() && !target_changed(work.position()))
            return cached.source;
        store_fresh(cached.target, work.position());
        cached.source.invalidate();
        return std::nullopt;
    };
    return step_with_entry(false, entry, [&] {
        bounded_shift* found = find_shift(work.position());
        if (gives_positions()) {
            inverse_shift(work, found);
        } else {
            const vertex in = work.position();
            apply_shift(work, found);
            if (work.valid()) {
                // The height value the forward step adds is taken off.
                const vertex s = work.position();
                work.set_position({in.x - (s.x - in.x), in.y - (s.y - in.y), in.z - (s.z - in.z)});
            }
        }
        operation_points& after = points();
        after.work_first = std::move(work);
        const coordinate_point& done = after.work_first;
        return step_result{done.position(),
                           static_cast<std::uint16_t>(coordinate_point::kStored | (done.validity() & 0xFF00))};
    });
}

}  // namespace Zav::geo2
