// The polynomial transformation operation.
#include "geo2/engine/operations/transformation_poly_operation.h"

#include <cmath>

#include "geo2/engine/operations/operation_owner.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

namespace {

// Carries a point between two geocentric systems by way of geographic coordinates, where a
// polynomial shift is added or, in reverse, removed by iteration. convert drives the work: it
// resolves private copies of the two datum operations, leaves the geocentric system through one,
// calls apply_polynomial, optionally replaces the height, and enters the other system through the
// second. The datum copies are owned through atomic raw pointers, filled on first use and deleted
// by release or the destructor. The setters and invalidate pass their change on to the owned
// operations they concern.
constexpr int kMaxEvaluations = 20;

std::unique_ptr<transform> clone_transform(const std::unique_ptr<transform>& t)
{
    return t ? t->clone() : nullptr;
}

}  // namespace

transformation_poly_operation::transformation_poly_operation(std::unique_ptr<transform> polynomial,
                                                             std::unique_ptr<transform> evaluation_offset,
                                                             double source_scale, double target_scale,
                                                             const area_of_use<double>& area,
                                                             std::unique_ptr<operation> height_operation)
    : transformation_operation(operation_transformation_poly, kind_geocentric_metres, std::string(), std::string()),
      polynomial_(std::move(polynomial)),
      evaluation_offset_(std::move(evaluation_offset)),
      source_scale_(source_scale),
      target_scale_(target_scale),
      area_(area),
      height_operation_(std::move(height_operation))
{
    // Sets the tolerance along with the kind. Left at its initial 0, the tolerance could never
    // exceed a difference, and each reverse would run through all 20 passes.
    set_working_kind(kind_geographic_radians);
}

// Written out because the mutex, the atomics and the unique pointers cannot be copied. The datum
// slots start null: copying the raw pointers would make two objects delete the same operations. A
// new member has to be added to this list too.
transformation_poly_operation::transformation_poly_operation(const transformation_poly_operation& other)
    : transformation_operation(other),
      working_kind_(other.working_kind_),
      polynomial_(clone_transform(other.polynomial_)),
      evaluation_offset_(clone_transform(other.evaluation_offset_)),
      source_scale_(other.source_scale_),
      target_scale_(other.target_scale_),
      working_tolerance_(other.working_tolerance_),
      area_(other.area_),
      height_operation_(other.height_operation_ ? other.height_operation_->clone() : nullptr)
{
}

transformation_poly_operation::~transformation_poly_operation()
{
    drop_datum_operations();
}

void transformation_poly_operation::drop_datum_operations() noexcept
{
    // The exchange empties the slot before the delete, so release followed by the destructor
    // deletes nothing twice. convert works through raw pointers it has loaded, so no conversion
    // may be running at this point.
    delete source_datum_.exchange(nullptr);
    delete target_datum_.exchange(nullptr);
}

void transformation_poly_operation::release()
{
    polynomial_.reset();
    evaluation_offset_.reset();
    height_operation_.reset();
    drop_datum_operations();
}

std::unique_ptr<operation> transformation_poly_operation::clone() const
{
    return std::make_unique<transformation_poly_operation>(*this);
}

void transformation_poly_operation::set_transforms(std::unique_ptr<transform> polynomial,
                                                   std::unique_ptr<transform> evaluation_offset)
{
    polynomial_ = std::move(polynomial);
    evaluation_offset_ = std::move(evaluation_offset);
}

void transformation_poly_operation::set_height_operation(std::unique_ptr<operation> height_operation)
{
    height_operation_ = std::move(height_operation);
}

void transformation_poly_operation::set_working_kind(coordinate_kind kind)
{
    working_kind_ = kind;
    // The tolerance ends the iteration in apply_polynomial, which compares it with differences in
    // the working kind, so the two must change together.
    working_tolerance_ = coordinate_point::tolerance_for(kind);
}

void transformation_poly_operation::resolve_datum_operations()
{
    if (owner() == nullptr)
        return;
    // Quick exit without the lock once both slots are filled. Acquire pairs with the release store
    // below, so a thread that sees a pointer also sees the finished clone. While one slot is still
    // null, each call takes the lock and searches again.
    if (source_datum_.load(std::memory_order_acquire) != nullptr &&
        target_datum_.load(std::memory_order_acquire) != nullptr)
        return;
    const std::lock_guard<std::mutex> hold(resolve_lock_);
    auto find = [this](std::atomic<operation*>& slot, const std::string& name) {
        // Checked again under the lock, as another thread may have filled the slot during the
        // wait; a second store would leak its clone.
        if (slot.load(std::memory_order_acquire) != nullptr)
            return;
        operation* found = owner()->find_operation(operation_geodetic_datum, kind_geographic_radians, name);
        // A clone is kept so that renaming, reindexing or invalidating it leaves the owner's
        // operation alone. If nothing is found the slot stays null and convert throws.
        if (found != nullptr)
            slot.store(found->clone().release(), std::memory_order_release);
    };
    // The search uses the system names as they are now. A later set_source_name or set_target_name
    // renames the clone already held and starts no new search.
    find(source_datum_, source_system().name());
    find(target_datum_, target_system().name());
}

bool transformation_poly_operation::area_is_clamping() const noexcept
{
    // Reversed bounds switch clamping off: an area from west 170 to east -170 would otherwise push
    // each point onto one of its edges.
    return area_.west() <= area_.east() && area_.south() <= area_.north() && !area_.name().empty();
}

vertex transformation_poly_operation::apply_shift(const vertex& v) const
{
    vertex p = v;
    // The bounds are compared with v unconverted, so the area must be in the unit of the working
    // kind. Clamping comes before the evaluation offset because the bounds are absolute
    // coordinates, not distances from the evaluation point.
    if (area_is_clamping()) {
        p.x = v.x < area_.west() ? area_.west() : std::min(area_.east(), v.x);
        p.y = v.y < area_.south() ? area_.south() : std::min(area_.north(), v.y);
    }
    if (evaluation_offset_)
        evaluation_offset_->apply(p, p);
    // A scale of practically zero counts as no scaling. The same test on the target scale below
    // avoids a division by zero.
    if (std::fabs(source_scale_) > kNegligible)
        p.x *= source_scale_, p.y *= source_scale_;
    if (!polynomial_)
        throw invalid_transformation(*this, v);
    // An identity stands for a definition without usable coefficients: it
    // shifts nothing.
    if (polynomial_->tag() == make_tag("iden"))
        return v;
    double dx, dy;
    vertex r;
    if (has_kind_bits(working_kind_, kind_geographic)) {
        // The first polynomial coordinate is the latitude difference; A
        // gives the latitude shift.
        polynomial_->apply(r, vertex{p.y, p.x, p.z});
        // Swaps back what was swapped on the way in: r = (0.2, 0.5) means 0.2 in latitude and 0.5
        // in longitude, hence dx = 0.5 and dy = 0.2.
        dx = r.y, dy = r.x;
    } else {
        polynomial_->apply(r, p);
        dx = r.x, dy = r.y;
    }
    if (std::fabs(target_scale_) > kNegligible)
        dx /= target_scale_, dy /= target_scale_;
    // Adds to v, not to the clamped p, so a point outside the area keeps its place and receives
    // the shift found at the edge.
    return {v.x + dx, v.y + dy, v.z};
}

coordinate_point transformation_poly_operation::apply_polynomial(const coordinate_point& point, bool forward)
{
    // This is a reference into the operation's own points, overwritten by each call. The argument
    // must not be that same object, because its kind is read again at the end to convert the
    // result back.
    coordinate_point& work = points().work_first;
    work = point;
    if (!work.convert_angle_unit(working_kind_))
        throw invalid_transformation(*this, point.position());
    const vertex q = work.position();
    const vertex f = apply_shift(q);
    vertex result = f;
    if (!forward) {
        vertex x = q;
        // Solves apply_shift(x) = q by subtracting the remaining error from x in each pass. With a
        // shift of 0.1x and q = 1.1, x runs 1.1, 0.99, 1.001, 0.9999 towards 1. The z difference
        // is 0, since apply_shift hands z through.
        vertex d{f.x - q.x, f.y - q.y, f.z - q.z};
        for (int n = 0; n < kMaxEvaluations; ++n) {
            x = {x.x - d.x, x.y - d.y, x.z - d.z};
            const vertex e = apply_shift(x);
            d = {e.x - q.x, e.y - q.y, e.z - q.z};
            // Both horizontal errors must be below the tolerance. If that does not happen within
            // the 20 passes, the last x becomes the result without an error.
            if (working_tolerance_ > std::fabs(d.x) && working_tolerance_ > std::fabs(d.y))
                break;
        }
        result = x;
    }
    // The shifted point now belongs to the other datum, so it takes the name and index from that
    // datum's operation, which receives it next in convert. Before the datum operations are
    // resolved the point keeps its own.
    const operation* datum = forward ? target_datum_.load() : source_datum_.load();
    if (datum != nullptr) {
        work.set_name(datum->target_system().name());
        work.set_index(datum->target_system().index());
    }
    work.store(result);
    work.convert_angle_unit(point.kind());
    return work;
}

// Sends the original geocentric point through the matrix and reads the height on the arrival
// datum; the matrix's horizontal result is dropped in favour of the polynomial's. near_datum is
// the arrival side and far_datum the starting side, in either direction.
double transformation_poly_operation::height_from_matrix(coordinate_point reference, const coordinate_point& w,
                                                         bool forward)
{
    operation* source_datum = source_datum_.load();
    operation* target_datum = target_datum_.load();
    operation* near_datum = forward ? target_datum : source_datum;
    operation* far_datum = forward ? source_datum : target_datum;
    coordinate_point h_point =
        forward ? height_operation_->forward(reference) : height_operation_->reverse(reference);
    h_point.set_name(near_datum->target_system().name());
    h_point.set_index(near_datum->target_system().index());
    h_point = near_datum->reverse(h_point);
    const double h = h_point.position().z;

    if (!area_is_clamping())
        return h;
    coordinate_point in_degrees = w;
    // Converts a copy, because the area is tested in degrees here while w itself is still needed
    // in its own unit.
    in_degrees.convert_angle_unit(kind_geographic_degrees);
    const vertex& d = in_degrees.position();
    if (d.x >= area_.west() && d.x <= area_.east() && d.y >= area_.south() && d.y <= area_.north())
        return h;
    // Outside the area the matrix height and the polynomial path disagree:
    // take the mean of the two over a round trip through the matrix.
    h_point.store({w.position().x, w.position().y, h});
    h_point = near_datum->forward(h_point);
    h_point = forward ? height_operation_->reverse(h_point) : height_operation_->forward(h_point);
    h_point.set_name(far_datum->target_system().name());
    h_point.set_index(far_datum->target_system().index());
    h_point = far_datum->reverse(h_point);
    // w still has the starting height, as the shift leaves z alone. With w at 100, h = 52 and a
    // round trip that returns 101, the result is 52 + (100 - 101) * 0.5 = 51.5.
    return h + (w.position().z - h_point.position().z) * 0.5;
}

coordinate_point transformation_poly_operation::convert(const coordinate_point& point, bool forward)
{
    resolve_datum_operations();
    operation* source_datum = source_datum_.load();
    operation* target_datum = target_datum_.load();
    // An operation without an owner also ends here, since resolve_datum_operations then returns
    // without filling the slots.
    if (source_datum == nullptr || target_datum == nullptr)
        throw invalid_transformation(*this, point.position());
    return step(point, forward, [&] {
        operation* from = forward ? source_datum : target_datum;
        operation* to = forward ? target_datum : source_datum;
        coordinate_point w = from->reverse(point);
        points().work_second = w;
        w = apply_polynomial(w, forward);
        if (height_operation_) {
            vertex with_height = w.position();
            // Runs after the polynomial because the area test and the round trip need the shifted
            // position. It relies on step having stored the input on its side before this lambda
            // runs. Without a height operation, the height found on the starting datum is carried
            // over unchanged.
            with_height.z = height_from_matrix(forward ? points().source : points().target, w, forward);
            w.store(with_height);
        }
        w = to->forward(w);
        return w.position();
    });
}

coordinate_point transformation_poly_operation::forward(const coordinate_point& point)
{
    return convert(point, true);
}

coordinate_point transformation_poly_operation::reverse(const coordinate_point& point)
{
    return convert(point, false);
}

void transformation_poly_operation::invalidate()
{
    transformation_operation::invalidate();
    if (height_operation_)
        height_operation_->invalidate();
    // The slots are null until the first conversion has resolved them, so each is tested here and
    // in the setters below.
    if (operation* s = source_datum_.load())
        s->invalidate();
    if (operation* t = target_datum_.load())
        t->invalidate();
}

void transformation_poly_operation::set_source_index(int index)
{
    transformation_operation::set_source_index(index);
    // The height operation spans both systems and follows changes on either side, while each datum
    // operation follows just its own side.
    if (height_operation_)
        height_operation_->set_source_index(index);
    if (operation* s = source_datum_.load())
        s->set_source_index(index);
}

void transformation_poly_operation::set_source_name(const std::string& name)
{
    transformation_operation::set_source_name(name);
    if (height_operation_)
        height_operation_->set_source_name(name);
    if (operation* s = source_datum_.load())
        s->set_source_name(name);
}

void transformation_poly_operation::set_target_index(int index)
{
    transformation_operation::set_target_index(index);
    if (height_operation_)
        height_operation_->set_target_index(index);
    if (operation* t = target_datum_.load())
        t->set_target_index(index);
}

void transformation_poly_operation::set_target_name(const std::string& name)
{
    transformation_operation::set_target_name(name);
    if (height_operation_)
        height_operation_->set_target_name(name);
    if (operation* t = target_datum_.load())
        t->set_target_name(name);
}

}  // namespace Zav::geo2
