// The grid shift transformation's operation: the chain of its projection and
// shift operations in both directions, staged steps, and the answers it
// gathers from the operations it holds.
#include "geo2/engine/operations/transformation_grid_operation.h"

#include <string>
#include <type_traits>
#include <utility>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

namespace {

// The result of a sub-operation taken into the walking point: its values,
// and its name too when the walk matches by name.
void take(coordinate_point& point, const coordinate_point& result, bool named)
{
    // The full copy replaces the name as well, which later matching by name compares; a walk by
    // index leaves the name of the walking point alone.
    if (named)
        point = result;
    else
        point.assign_values(result);
}

bool matches(const coordinate_point& point, int index, coordinate_kind kind) { return point.matches(index, kind); }
bool matches(const coordinate_point& point, const std::string& name, coordinate_kind kind)
{
    return point.matches(name, kind);
}

// Keeps the high byte of the validity and drops the low one, so 0x0101 gives 0x0100. Callers OR
// the marks of several steps together and add kStored themselves.
std::uint16_t marks_of(const coordinate_point& point) noexcept
{
    return static_cast<std::uint16_t>(point.validity() & 0xFF00);
}

}  // namespace

// Both sides start as geocentric metres. A null shift is accepted here; run() refuses to work
// until set_shift_operation() supplies one.
transformation_grid_operation::transformation_grid_operation(std::unique_ptr<operation> shift)
    : transformation_operation(operation_transformation_grid, kind_geocentric_metres, {}, {}),
      shift_(std::move(shift))
{
}

// The shift is in place before the projections are set, so the owner that
// set_projection_operations() hands round reaches all three operations.
transformation_grid_operation::transformation_grid_operation(std::unique_ptr<operation> source_projection,
                                                             std::unique_ptr<operation> shift,
                                                             std::unique_ptr<operation> target_projection)
    : transformation_grid_operation(std::move(shift))
{
    set_projection_operations(std::move(source_projection), std::move(target_projection));
}

// Each held operation is cloned, so the copy owns its own chain and later changes to one chain do
// not reach the other. An empty slot stays empty.
transformation_grid_operation::transformation_grid_operation(const transformation_grid_operation& other)
    : transformation_operation(other),
      source_projection_(other.source_projection_ ? other.source_projection_->clone() : nullptr),
      shift_(other.shift_ ? other.shift_->clone() : nullptr),
      target_projection_(other.target_projection_ ? other.target_projection_->clone() : nullptr)
{
}

transformation_grid_operation::~transformation_grid_operation() = default;

// Although the method is const, f receives a modifiable operation, because a const unique_ptr does
// not make its target const. The order of the list matters: number_points() hands out numbers in
// it, and the first-match searches and result() prefer the earlier operation.
template <class F>
void transformation_grid_operation::each_held(F&& f) const
{
    for (operation* op : {source_projection_.get(), shift_.get(), target_projection_.get()})
        if (op != nullptr)
            f(*op);
}

// The previous shift is destroyed here, so pointers obtained from shift_operation() before the
// call must not be used afterwards. Null is allowed and leaves the operation without a shift.
void transformation_grid_operation::set_shift_operation(std::unique_ptr<operation> shift)
{
    shift_ = std::move(shift);
    if (shift_)
        shift_->set_owner(owner());
}

// Both slots are emptied first, so calling this with one null argument removes an existing pair,
// and the single operation that was given is destroyed on return. This keeps the rule that
// projections are present as a pair or not at all, on which keeps_direction() relies.
void transformation_grid_operation::set_projection_operations(std::unique_ptr<operation> source,
                                                              std::unique_ptr<operation> target)
{
    source_projection_.reset();
    target_projection_.reset();
    if (source && target) {
        source_projection_ = std::move(source);
        target_projection_ = std::move(target);
    }
    // Goes through the override, which hands the owner to the new projections and again to the
    // shift.
    set_owner(owner());
}

// Afterwards the object can still be used as an empty chain: each_held() visits nothing and run()
// throws for want of a shift.
void transformation_grid_operation::release()
{
    source_projection_.reset();
    shift_.reset();
    target_projection_.reset();
}

std::unique_ptr<operation> transformation_grid_operation::clone() const
{
    return std::make_unique<transformation_grid_operation>(*this);
}

// The answer is the one of this operation's own sides; what the held operations return for the
// point is dropped.
bool transformation_grid_operation::set_point(const coordinate_point& point)
{
    const bool target_side = operation::set_point(point);
    each_held([&](operation& op) { op.set_point(point); });
    return target_side;
}

void transformation_grid_operation::set_owner(operation_owner* owner)
{
    operation::set_owner(owner);
    each_held([&](operation& op) { op.set_owner(owner); });
}

// --- self-tests: this operation, else the first held one that answers -------

#define ZAV_FIRST_MATCH(call)                                \
    if (operation* own = transformation_operation::call)     \
        return own;                                          \
    operation* found = nullptr;                              \
    each_held([&](operation& op) {                           \
        if (found == nullptr)                                \
            found = op.call;                                 \
    });                                                      \
    return found

// The macro calls the base version by its qualified name, since an unqualified call would come
// back to this override without end. Held operations are asked through the virtual call, and once
// one has answered the later ones are skipped. The macro declares locals and returns, so it has to
// be the whole body of the method.
operation* transformation_grid_operation::match_type_kind_index(int type, coordinate_kind kind, int index)
{
    ZAV_FIRST_MATCH(match_type_kind_index(type, kind, index));
}

operation* transformation_grid_operation::match_type_kind_name(int type, coordinate_kind kind, const std::string& name)
{
    ZAV_FIRST_MATCH(match_type_kind_name(type, kind, name));
}

operation* transformation_grid_operation::match_kind_index(coordinate_kind kind, int index)
{
    ZAV_FIRST_MATCH(match_kind_index(kind, index));
}

operation* transformation_grid_operation::match_kind_name(coordinate_kind kind, const std::string& name)
{
    ZAV_FIRST_MATCH(match_kind_name(kind, name));
}

operation* transformation_grid_operation::match_point_number(int number)
{
    ZAV_FIRST_MATCH(match_point_number(number));
}

operation* transformation_grid_operation::match_type_index(int type, int index)
{
    ZAV_FIRST_MATCH(match_type_index(type, index));
}

#undef ZAV_FIRST_MATCH

// Numbers grow along the chain, which the range tests in advance_by() and retreat_by() depend on.
// With first = 10 and nothing held, the source gets 10, the target 11 and 12 is returned. If a
// single held operation is given 11 and returns 13, the target gets 13 and 14 is returned.
int transformation_grid_operation::number_points(int first)
{
    int counter = first + 1;
    each_held([&](operation& op) { counter = op.number_points(counter); });
    set_point_numbers(first, counter);
    return counter + 1;
}

// --- whole steps -------------------------------------------------------------------

coordinate_point transformation_grid_operation::run(const coordinate_point& point, bool forward)
{
    // Checked before the step begins, so that the error leaves the stored points as they were. The
    // projections are optional, the shift is not.
    if (!shift_)
        throw invalid_transformation(*this, point.position());
    return step(point, forward, [&] {
        // The walk starts from the stored side, not from the argument, and works on a copy, so
        // that side keeps its value while the conversions below change the point.
        coordinate_point work = forward ? points().source : points().target;
        std::uint16_t marks = 0;
        // Each step's result carries its system (name, index, kind) on.
        const auto walk = [&](const coordinate_point& result) {
            work = result;
            // Marks are gathered with OR because each result replaces the whole point: a failure
            // reported by the shift would otherwise be lost when the next projection returns a
            // point without marks.
            marks |= marks_of(work);
        };
        // A side the owner cannot reach is not passed on as a result.
        const auto reach = [&](bool reached) {
            if (!reached)
                marks |= coordinate_point::kFailed;
        };
        // Forward order is source projection forward, shift forward, target projection in reverse.
        // The shift thus works on projected coordinates when projections are held, and directly on
        // the source side's coordinates when they are not.
        if (forward) {
            if (source_projection_) {
                // The outer side is geocentric while the projection starts from its own geographic
                // source system, so the point is converted before it is projected.
                reach(to_geographic(work, source_projection_->source_system()));
                walk(source_projection_->forward(work));
            }
            walk(shift_->forward(work));
            if (target_projection_)
                walk(target_projection_->reverse(work));
            // Brings the walk back to the geocentric target side; without projections this also
            // gives the shift's result the system of that side.
            reach(to_geocentric(work, target_system()));
        } else {
            // The mirror of the forward branch: the target projection now runs forward, the shift
            // in reverse and the source projection in reverse, ending on the source side.
            if (target_projection_) {
                reach(to_geographic(work, target_projection_->source_system()));
                walk(target_projection_->forward(work));
            }
            walk(shift_->reverse(work));
            if (source_projection_)
                walk(source_projection_->reverse(work));
            reach(to_geocentric(work, source_system()));
        }
        // The sub-operations have their own scratch.
        points().work_first = work;
        // A result with failure marks is still stored, with kStored and the marks side by side, so
        // a caller has to look at the high byte to notice a failed shift. The cast is needed
        // because the OR yields an int, which braces would not narrow.
        return step_result{work.position(), static_cast<std::uint16_t>(coordinate_point::kStored | marks)};
    });
}

coordinate_point transformation_grid_operation::forward(const coordinate_point& point)
{
    return run(point, true);
}

coordinate_point transformation_grid_operation::reverse(const coordinate_point& point)
{
    return run(point, false);
}

// --- staged steps --------------------------------------------------------------------

template <class Key>
bool transformation_grid_operation::advance_by(coordinate_point& point, int number, const Key& key,
                                               coordinate_kind kind)
{
    // The target has the highest number of the chain, so a larger number lies beyond this
    // operation and the point is left unchanged.
    if (target_number() < number)
        return false;
    // The key type settles at compile time whether whole points or only values are taken over: a
    // string key needs the names carried along, an int key does not.
    constexpr bool named = std::is_same_v<Key, std::string>;
    std::uint16_t marks = 0;
    // Steps that lie before the requested number are skipped, since the point has already passed
    // them. If the source projection holds 11 and 12 and the shift 13 and 14, a start at 13 skips
    // the projection and begins with the shift.
    if (source_projection_ && source_projection_->source_number() >= number) {
        to_geographic(point, source_projection_->source_system());
        take(point, source_projection_->forward(point), named);
        if (matches(point, key, kind))
            return true;
    }
    if (shift_ && shift_->source_number() >= number) {
        take(point, shift_->forward(point), named);
        // The marks are copied aside at once, because the projection that follows may overwrite
        // the validity of the point. They are put on the target side at the end.
        marks |= marks_of(point);
        if (matches(point, key, kind))
            return true;
    }
    // This projection is walked in reverse and so entered by its target side, which is why the
    // target number is compared here and the source number in the steps above.
    if (target_projection_ && target_projection_->target_number() >= number) {
        take(point, target_projection_->reverse(point), named);
        to_geocentric(point, target_projection_->source_system());
    }
    // With projections absent or skipped the point can arrive in another kind than the target's,
    // so it is converted to geocentric or geographic as the target asks. A target kind with
    // neither bit leaves the point as it is.
    const coordinate_point target = target_system();
    if (point.kind() != target.kind()) {
        if (target.kind() & kind_geocentric)
            to_geocentric(point, target);
        else if (target.kind() & kind_geographic)
            to_geographic(point, target);
    }
    // Reached only when no earlier step matched; a match on the way returns before this
    // operation's own target side is written.
    operation_points& after = points();
    after.target.set_position(point.position());
    after.target.set_validity(static_cast<std::uint16_t>(coordinate_point::kStored | marks));
    return matches(point, key, kind);
}

template <class Key>
bool transformation_grid_operation::retreat_by(coordinate_point& point, int number, const Key& key,
                                               coordinate_kind kind)
{
    // Going back, numbers fall towards the source, which has the lowest one. Anything below it
    // lies before this operation.
    if (number < source_number())
        return false;
    constexpr bool named = std::is_same_v<Key, std::string>;
    std::uint16_t marks = 0;
    // The comparisons are turned round from advance_by(): a step is taken when its entry number is
    // at or below the requested one. The target projection is entered by its source side here, as
    // it runs forward on the way back.
    if (target_projection_ && number >= target_projection_->source_number()) {
        to_geographic(point, target_projection_->source_system());
        take(point, target_projection_->forward(point), named);
        if (matches(point, key, kind))
            return true;
    }
    // The shift runs in reverse and is therefore entered by its target side.
    if (shift_ && number >= shift_->target_number()) {
        take(point, shift_->reverse(point), named);
        marks |= marks_of(point);
        if (matches(point, key, kind))
            return true;
    }
    if (source_projection_ && number >= source_projection_->target_number()) {
        take(point, source_projection_->reverse(point), named);
        // The projection's reverse ends in geographic coordinates, and the source side is
        // geocentric, so the match below is tried on the converted point.
        to_geocentric(point, source_projection_->source_system());
        if (matches(point, key, kind))
            return true;
    }
    const coordinate_point source = source_system();
    if (point.kind() != source.kind()) {
        if (source.kind() & kind_geocentric)
            to_geocentric(point, source);
        else if (source.kind() & kind_geographic)
            to_geographic(point, source);
    }
    // The position reached goes to the source side together with the marks of the shift, so a
    // point that the grid could not shift remains recognisable there.
    operation_points& after = points();
    after.source.set_position(point.position());
    after.source.set_validity(static_cast<std::uint16_t>(coordinate_point::kStored | marks));
    return matches(point, key, kind);
}

bool transformation_grid_operation::advance(coordinate_point& point, int number, int index, coordinate_kind kind)
{
    return advance_by(point, number, index, kind);
}

// The string key makes the shared walk copy whole points, names included, so that each
// intermediate point can be compared by name.
bool transformation_grid_operation::advance_named(coordinate_point& point, int number, const std::string& name,
                                                  coordinate_kind kind)
{
    return advance_by(point, number, name, kind);
}

bool transformation_grid_operation::retreat(coordinate_point& point, int number, int index, coordinate_kind kind)
{
    return retreat_by(point, number, index, kind);
}

bool transformation_grid_operation::retreat_named(coordinate_point& point, int number, const std::string& name,
                                                  coordinate_kind kind)
{
    return retreat_by(point, number, name, kind);
}

// --- answers gathered from the held operations ----------------------------------------

bool transformation_grid_operation::has_result(int index, coordinate_kind kind) const
{
    bool any = operation::has_result(index, kind);
    // Once one answer is true, the remaining operations are not asked.
    each_held([&](operation& op) { any = any || op.has_result(index, kind); });
    return any;
}

bool transformation_grid_operation::has_result_named(const std::string& name, coordinate_kind kind) const
{
    bool any = operation::has_result_named(name, kind);
    each_held([&](operation& op) { any = any || op.has_result_named(name, kind); });
    return any;
}

bool transformation_grid_operation::serves(int index, coordinate_kind kind) const
{
    bool any = operation::serves(index, kind);
    each_held([&](operation& op) { any = any || op.serves(index, kind); });
    return any;
}

bool transformation_grid_operation::serves_named(const std::string& name, coordinate_kind kind) const
{
    bool any = operation::serves_named(name, kind);
    each_held([&](operation& op) { any = any || op.serves_named(name, kind); });
    return any;
}

// The held operations have to be cleared too, because has_result() and result() look into them and
// would go on offering their old points.
void transformation_grid_operation::invalidate()
{
    operation::invalidate();
    each_held([](operation& op) { op.invalidate(); });
}

std::size_t transformation_grid_operation::collect_valid_numbers(std::vector<int>& list) const
{
    // The same list passes through this operation and then the held ones in chain order, and the
    // count is the sum of what they report.
    std::size_t count = operation::collect_valid_numbers(list);
    each_held([&](operation& op) { count += op.collect_valid_numbers(list); });
    return count;
}

coordinate_point transformation_grid_operation::result(int index, coordinate_kind kind) const
{
    // The base version is called on purpose. The override is also true for a result that only a
    // held operation has, and operation::result() would then be asked for a point its own sides
    // lack.
    if (operation::has_result(index, kind))
        return operation::result(index, kind);
    const operation* holder = nullptr;
    each_held([&](operation& op) {
        if (holder == nullptr && op.has_result(index, kind))
            holder = &op;
    });
    // throw_undefined() must not return, since the holder is used right after it.
    if (holder == nullptr)
        throw_undefined();
    return holder->result(index, kind);
}

// Projections come in pairs, so the first test separates a chain with projections from a bare
// shift. With neither projections nor shift the answer is true, and reverses_direction() gives the
// matching false.
bool transformation_grid_operation::keeps_direction(const geodetic_datum& first, const geodetic_datum& second) const
{
    if (source_projection_ && target_projection_)
        return true;
    return shift_ ? shift_->keeps_direction(first, second) : true;
}

bool transformation_grid_operation::reverses_direction(const geodetic_datum& first,
                                                       const geodetic_datum& second) const
{
    if (source_projection_ && target_projection_)
        return false;
    return shift_ ? shift_->reverses_direction(first, second) : false;
}

// The source projection lies wholly on the source side, so both its ends take the index, while the
// shift takes it on its source end only. The target projection is left alone.
void transformation_grid_operation::set_source_index(int index)
{
    operation::set_source_index(index);
    if (source_projection_)
        source_projection_->set_index(index);
    if (shift_)
        shift_->set_source_index(index);
}

void transformation_grid_operation::set_source_name(const std::string& name)
{
    operation::set_source_name(name);
    if (source_projection_) {
        // Both ends of the projection are named, for the same reason that set_source_index() gives
        // both the index.
        source_projection_->set_source_name(name);
        source_projection_->set_target_name(name);
    }
    if (shift_)
        shift_->set_source_name(name);
}

// The counterpart for the other side: the shift's target end and the whole target projection
// change, the source projection does not.
void transformation_grid_operation::set_target_index(int index)
{
    operation::set_target_index(index);
    if (shift_)
        shift_->set_target_index(index);
    if (target_projection_)
        target_projection_->set_index(index);
}

void transformation_grid_operation::set_target_name(const std::string& name)
{
    operation::set_target_name(name);
    if (shift_)
        shift_->set_target_name(name);
    if (target_projection_) {
        target_projection_->set_source_name(name);
        target_projection_->set_target_name(name);
    }
}

}  // namespace Zav::geo2
