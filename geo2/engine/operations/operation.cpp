// The operation base: matching of points to sides, the per-thread cache of
// the last points, the coordinate look-up, resolution through the owner and
// the forward/reverse pattern the concrete operations share.
#include "geo2/engine/operations/operation.h"

#include <array>
#include <exception>
#include <unordered_map>
#include <utility>

#include "geo2/engine/operations/operation_owner.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

namespace {

// Gives operations their two-sided behaviour: a point in the source system is converted forward,
// one in the target system in reverse, and the last pair is kept for reuse. The pair lives in a
// per-thread record found through the operation's id, so threads do not overwrite each other's
// points. Configuration changes are counted, and a record with an old count is synchronised when
// next fetched. A conversion passes through start_step, which rejects the input, returns the
// cached result or clears the way for a new computation. Ids start at 1 because 0 marks an empty
// slot.
std::atomic<std::uint64_t> next_operation_id{1};

class thread_points;

// This thread's points once made, and null again once the thread's objects
// are destroyed at its end (a plain pointer, so it can still be read then).
thread_local thread_points* t_points = nullptr;

// The cached points of every operation the thread has converted through,
// keyed by operation id. A small table indexed by the id's low bits
// remembers recent records (a conversion walks a few operations made one
// after another, so their ids fall in different slots), sparing the map's
// look-up on every step. An operation deleted on this thread
// drops its record at once; records it left on other threads are dropped
// when their map has grown to twice its size after the last sweep.
class thread_points {
public:
    thread_points() { t_points = this; }
    ~thread_points()
    {
        // The records go with this object: no slot may name them after it.
        operation_recent_points = {};
        // Operations destroyed later in the thread's shutdown see null and skip the erase.
        t_points = nullptr;
    }
    thread_points(const thread_points&) = delete;
    thread_points& operator=(const thread_points&) = delete;

    void erase(std::uint64_t id)
    {
        // Ids that differ by a multiple of kRecentPointSlots share a slot, so it is cleared only
        // if it still names this operation. The map entry goes in either case.
        slot& recent = slot_of(id);
        if (recent.id == id)
            recent = {};
        entries_.erase(id);
    }

    operation_points* find(std::uint64_t id)
    {
        const slot& recent = slot_of(id);
        if (recent.id == id)
            return recent.points;
        auto it = entries_.find(id);
        if (it == entries_.end())
            return nullptr;
        // A map hit displaces whatever operation held the slot, so the next look-up of this id
        // skips the map.
        return remember(id, &it->second.points);
    }

    operation_points& insert(std::uint64_t id, std::weak_ptr<const int> alive)
    {
        // Sweeping comes before the insertion, since a sweep empties the slots and would drop the
        // one filled below.
        if (entries_.size() >= sweep_at_)
            sweep();
        auto& entry = entries_[id];
        entry.alive = std::move(alive);
        remember(id, &entry.points);
        return entry.points;
    }

private:
    struct entry {
        // Weak, so that a record does not keep a deleted operation's token alive; its expiry is
        // what marks the record as removable.
        std::weak_ptr<const int> alive;
        operation_points points;
    };

    // A recent record lives in operation_recent_points, where points() reads
    // it inline; id 0 (no operation has it) marks an empty slot. The map's
    // elements keep their addresses until erased.
    using slot = operation_points_slot;

    // The mask picks the low bits, which covers all slots only while kRecentPointSlots is a power
    // of two.
    static slot& slot_of(std::uint64_t id) noexcept { return operation_recent_points[id & (kRecentPointSlots - 1)]; }

    operation_points* remember(std::uint64_t id, operation_points* points)
    {
        slot_of(id) = {id, points};
        return points;
    }

    void sweep()
    {
        std::erase_if(entries_, [](const auto& item) { return item.second.alive.expired(); });
        // A slot may point to a record just erased, so all are emptied; find() refills them from
        // the map.
        operation_recent_points = {};
        // With 100 survivors the next sweep waits for 200 entries; with 10 it waits for the
        // minimum of 64.
        sweep_at_ = std::max<std::size_t>(64, 2 * entries_.size());
    }

    std::unordered_map<std::uint64_t, entry> entries_;
    std::size_t sweep_at_ = 64;
};

thread_points& this_thread_points()
{
    // Built on the thread's first call, and its constructor then sets t_points.
    thread_local thread_points points;
    return points;
}

}  // namespace

operation::operation(coordinate_kind source_kind, coordinate_kind target_kind, std::string source_name,
                     std::string target_name, int type)
    : type_(type),
      source_system_(std::move(source_name), -1, source_kind),
      target_system_(std::move(target_name), -1, target_kind),
      result_policy_(error_policy::kPassThrough),
      input_policy_(error_policy::kPassThrough),
      id_(next_operation_id.fetch_add(1, std::memory_order_relaxed)),
      alive_(std::make_shared<const int>(0))
{
}

// The copy gets its own id and token, so its records and their lifetime are separate from the
// original's. Only the calling thread's source and target points are carried over, not the work
// points.
operation::operation(const operation& other)
    : type_(other.type_),
      owner_(other.owner_),
      source_number_(other.source_number_),
      target_number_(other.target_number_),
      source_system_(other.source_system_),
      target_system_(other.target_system_),
      result_policy_(other.result_policy_),
      input_policy_(other.input_policy_),
      id_(next_operation_id.fetch_add(1, std::memory_order_relaxed)),
      alive_(std::make_shared<const int>(0))
{
    const operation_points& theirs = other.points();
    // This call may insert a record, yet the reference above stays good: map elements do not move,
    // and a sweep spares the other operation because its token is alive.
    operation_points& mine = points();
    mine.source = theirs.source;
    mine.target = theirs.target;
}

operation& operation::operator=(const operation& other)
{
    // Self-assignment must stop here, or the steps below would invalidate the very points they are
    // about to copy.
    if (this == &other)
        return *this;
    // This thread's work points stay; every thread's source and target
    // positions belonged to the operation as it was.
    const operation_points& before = points();
    // Copied out by value, because the next synchronisation invalidates the work points in the
    // record.
    const coordinate_point work_first = before.work_first;
    const coordinate_point work_second = before.work_second;
    type_ = other.type_;
    owner_ = other.owner_;
    source_system_ = other.source_system_;
    target_system_ = other.target_system_;
    result_policy_ = other.result_policy_;
    input_policy_ = other.input_policy_;
    source_number_ = other.source_number_;
    target_number_ = other.target_number_;
    // Raised before configuration_changed(), so that a thread led to synchronise by the new
    // configuration also finds the new assignment and drops its old positions. id_ and alive_ stay
    // as they are.
    assignment_.fetch_add(1, std::memory_order_release);
    configuration_changed();
    const operation_points& theirs = other.points();
    // Fetching the record synchronises it and invalidates its points, so the copies must follow
    // this line.
    operation_points& mine = points();
    mine.source = theirs.source;
    mine.target = theirs.target;
    mine.work_first = work_first;
    mine.work_second = work_second;
    return *this;
}

operation::~operation()
{
    // Reads the plain pointer instead of this_thread_points(), which would build a table just to
    // erase from it. Records on other threads are left to expire with alive_.
    if (t_points != nullptr)
        t_points->erase(id_);
}

// --- the per-thread points ---------------------------------------------------

operation_points& operation::find_points() const
{
    auto& registry = this_thread_points();
    operation_points* cached = registry.find(id_);
    if (cached == nullptr)
        cached = &registry.insert(id_, alive_);
    // Comparing one counter keeps the usual path short; names, indices and kinds are copied only
    // after a change.
    if (cached->configuration != configuration_.load(std::memory_order_acquire))
        sync(*cached);
    return *cached;
}

void operation::sync(operation_points& cached) const
{
    // The systems come from the configuration; positions and validity stay.
    auto follow = [](coordinate_point& side, const coordinate_point& system) {
        // Starts from the configured system and puts the old position, second value and validity
        // back, so renaming a side does not cost its cached result.
        coordinate_point updated = system;
        updated.set_position(side.position());
        updated.set_second(side.second());
        updated.set_validity(side.validity());
        side = std::move(updated);
    };
    follow(cached.source, source_system_);
    follow(cached.target, target_system_);
    const std::uint64_t assignment = assignment_.load(std::memory_order_acquire);
    // Only an assignment makes the positions meaningless, as they belonged to the previous
    // contents. A changed name or index alone leaves them valid.
    if (cached.assignment != assignment) {
        cached.source.invalidate();
        cached.target.invalidate();
        cached.work_first.invalidate();
        cached.work_second.invalidate();
        cached.assignment = assignment;
    }
    // Recorded last, so a synchronisation cut short by an exception is repeated at the next fetch.
    cached.configuration = configuration_.load(std::memory_order_acquire);
}

void operation::store_fresh(coordinate_point& side, const vertex& position) noexcept
{
    // Invalidating first drops the state of the earlier value before the new position goes in.
    side.invalidate();
    side.store(position);
}

void operation::set_system_kinds(coordinate_kind source_kind, coordinate_kind target_kind)
{
    source_system_.set(source_system_.name(), source_system_.index(), source_kind);
    target_system_.set(target_system_.name(), target_system_.index(), target_kind);
    configuration_changed();
}

// Must not return: coordinate_for and result end with this call and have no value to give after
// it.
void operation::throw_undefined()
{
    throw undefined_result(vertex{}, kResultNotDefined);
}

// Also clears the work points, which invalidate() leaves alone.
void operation::forget_points() const noexcept
{
    try {
        // Fetching the record may allocate one and throw, which must not leave a noexcept method.
        operation_points& cached = points();
        cached.source.invalidate();
        cached.target.invalidate();
        cached.work_first.invalidate();
        cached.work_second.invalidate();
    } catch (...) {
        // No record to reach (no memory for one): nothing of this thread's
        // is left to mislead.
    }
}

// --- slots --------------------------------------------------------------------

void operation::release() {}

// A point that fits both systems is stored on both sides. The return value speaks for the target
// alone, so false can also mean that the source was stored.
bool operation::set_point(const coordinate_point& point)
{
    operation_points& cached = points();
    if (accepts_source(point))
        store_fresh(cached.source, point.position());
    const bool target_side = accepts_target(point);
    if (target_side)
        store_fresh(cached.target, point.position());
    return target_side;
}

bool operation::set_point(const vertex& position, int index, coordinate_kind kind)
{
    // The empty name leaves the index to identify the system; the overload by name passes index -1
    // instead.
    return set_point(coordinate_point(std::string(), index, kind, position));
}

bool operation::set_point(const vertex& position, const std::string& name, coordinate_kind kind)
{
    return set_point(coordinate_point(name, -1, kind, position));
}

// Looks at the source side first, so it wins when both sides match. A matching side without a
// value is computed from the other one, and the call throws if neither has a value.
template <class Key>
vertex operation::coordinate_for(const Key& key, coordinate_kind kind)
{
    operation_points& cached = points();
    if (cached.source.matches(key, kind)) {
        if (!cached.source.valid()) {
            if (!cached.target.valid())
                throw_undefined();
            // Passes a copy, because reverse() writes to the cached sides while it still reads its
            // argument.
            reverse(coordinate_point(cached.target));
        }
        return points().source.position();
    }
    if (cached.target.matches(key, kind)) {
        if (!cached.target.valid()) {
            if (!cached.source.valid())
                throw_undefined();
            forward(coordinate_point(cached.source));
        }
        return points().target.position();
    }
    throw_undefined();
}

vertex operation::coordinate(int index, coordinate_kind kind)
{
    return coordinate_for(index, kind);
}

vertex operation::coordinate_named(const std::string& name, coordinate_kind kind)
{
    return coordinate_for(name, kind);
}

void operation::set_owner(operation_owner* owner)
{
    // A plain pointer that is not deleted here; null means there is no owner, and the look-ups
    // then fall back or fail.
    owner_ = owner;
}

operation* operation::match_type_kind_index(int type, coordinate_kind kind, int index)
{
    return type == type_ && serves(index, kind) ? this : nullptr;
}

operation* operation::match_type_kind_name(int type, coordinate_kind kind, const std::string& name)
{
    return type == type_ && serves_named(name, kind) ? this : nullptr;
}

operation* operation::match_kind_index(coordinate_kind kind, int index)
{
    return serves(index, kind) ? this : nullptr;
}

operation* operation::match_kind_name(coordinate_kind kind, const std::string& name)
{
    return serves_named(name, kind) ? this : nullptr;
}

operation* operation::match_point_number(int number)
{
    return number == source_number_ || number == target_number_ ? this : nullptr;
}

operation* operation::match_type_index(int type, int index)
{
    // The kind plays no part. An index of -1 matches an operation in which neither side has an
    // index, since datum_index() then returns -1.
    return type == type_ && index == datum_index() ? this : nullptr;
}

// Linked means that either side of this operation is a system the other one accepts on either of
// its sides, so a point could pass from one to the other.
bool operation::is_linked(const operation* other) const
{
    if (other == nullptr)
        return false;
    return other->accepts_source(target_system_) || other->accepts_target(target_system_) ||
           other->accepts_source(source_system_) || other->accepts_target(source_system_);
}

// Takes two consecutive numbers and returns the next free one: first = 5 numbers the sides 5 and 6
// and returns 7 for the next operation.
int operation::number_points(int first)
{
    source_number_ = first;
    target_number_ = first + 1;
    return first + 2;
}

std::size_t operation::collect_numbers(int index, coordinate_kind kind, std::vector<int>& list) const
{
    if (source_system_.matches(index, kind))
        list.push_back(source_number_);
    if (target_system_.matches(index, kind))
        list.push_back(target_number_);
    // The size of the whole list, not the number appended here: a list that came with 3 entries
    // and gained one gives 4.
    return list.size();
}

std::size_t operation::collect_numbers_named(const std::string& name, coordinate_kind kind,
                                             std::vector<int>& list) const
{
    if (source_system_.matches(name, kind))
        list.push_back(source_number_);
    if (target_system_.matches(name, kind))
        list.push_back(target_number_);
    return list.size();
}

// The source side is tried first, so a point that fits both systems goes forward. A point that
// fits neither comes back unchanged.
coordinate_point operation::apply(const coordinate_point& point)
{
    if (accepts_source(point))
        return forward(point);
    if (accepts_target(point))
        return reverse(point);
    return point;
}

bool operation::advance(coordinate_point& point, int number, int index, coordinate_kind kind)
{
    // Skips an operation that lies wholly before the given number: with sides 5 and 6, number 7
    // skips it and number 6 does not.
    if (source_number_ < number && target_number_ < number)
        return false;
    point.assign_values(apply(point));
    // True once the point has reached the wanted system. False may mean a skipped operation or a
    // step that ended in another system.
    return point.matches(index, kind);
}

bool operation::advance_named(coordinate_point& point, int number, const std::string& name, coordinate_kind kind)
{
    if (source_number_ < number && target_number_ < number)
        return false;
    point = apply(point);
    return point.matches(name, kind);
}

bool operation::retreat(coordinate_point& point, int number, int index, coordinate_kind kind)
{
    // The mirror of advance(): with sides 5 and 6, number 4 skips the operation and number 5 does
    // not.
    if (number < source_number_ && number < target_number_)
        return false;
    point.assign_values(apply(point));
    return point.matches(index, kind);
}

bool operation::retreat_named(coordinate_point& point, int number, const std::string& name, coordinate_kind kind)
{
    if (number < source_number_ && number < target_number_)
        return false;
    point = apply(point);
    return point.matches(name, kind);
}

bool operation::has_result(int index, coordinate_kind kind) const
{
    // Sees the calling thread's record alone; a result computed on another thread does not count.
    const operation_points& cached = points();
    return (cached.source.valid() && cached.source.matches(index, kind)) ||
           (cached.target.valid() && cached.target.matches(index, kind));
}

bool operation::has_result_named(const std::string& name, coordinate_kind kind) const
{
    const operation_points& cached = points();
    return (cached.source.valid() && cached.source.matches(name, kind)) ||
           (cached.target.valid() && cached.target.matches(name, kind));
}

bool operation::has_any_result() const
{
    const operation_points& cached = points();
    return cached.source.valid() || cached.target.valid();
}

// Tests the configured systems, not the cached points, so it needs no per-thread record and
// ignores whether a result exists.
bool operation::serves(int index, coordinate_kind kind) const
{
    return source_system_.matches(index, kind) || target_system_.matches(index, kind);
}

bool operation::serves_named(const std::string& name, coordinate_kind kind) const
{
    return source_system_.matches(name, kind) || target_system_.matches(name, kind);
}

// Affects the calling thread's source and target; records on other threads keep theirs.
void operation::invalidate()
{
    operation_points& cached = points();
    cached.source.invalidate();
    cached.target.invalidate();
}

std::size_t operation::collect_valid_numbers(std::vector<int>& list) const
{
    const operation_points& cached = points();
    std::size_t appended = 0;
    if (cached.source.valid()) {
        list.push_back(source_number_);
        ++appended;
    }
    if (cached.target.valid()) {
        list.push_back(target_number_);
        ++appended;
    }
    // Counts what was appended here, from 0 to 2, unlike collect_numbers.
    return appended;
}

// Reports what is already cached and converts nothing, so it throws where coordinate() might still
// compute the value.
coordinate_point operation::result(int index, coordinate_kind kind) const
{
    const operation_points& cached = points();
    if (cached.source.valid() && cached.source.matches(index, kind))
        return cached.source;
    if (cached.target.valid() && cached.target.matches(index, kind))
        return cached.target;
    throw_undefined();
}

bool operation::source_changed(const vertex& v) const
{
    const operation_points& cached = points();
    // False only when both sides are valid and the position is the stored one, which lets
    // start_step reuse the result. An invalid side counts as a change.
    return !(cached.source.valid() && cached.target.valid() && cached.source.position_equals(v));
}

bool operation::target_changed(const vertex& v) const
{
    const operation_points& cached = points();
    return !(cached.source.valid() && cached.target.valid() && cached.target.position_equals(v));
}

// By default the order of the datums does not matter: the direction is kept, and
// reverses_direction() agrees by returning false.
bool operation::keeps_direction(const geodetic_datum&, const geodetic_datum&) const
{
    return true;
}

bool operation::reverses_direction(const geodetic_datum&, const geodetic_datum&) const
{
    return false;
}

void operation::set_name(const std::string& name)
{
    set_source_name(name);
    set_target_name(name);
}

void operation::set_index(int index)
{
    set_source_index(index);
    set_target_index(index);
}

void operation::set_source_index(int index)
{
    source_system_.set_index(index);
    // Cached records still carry the old index; this makes each thread refresh its own at the next
    // fetch.
    configuration_changed();
}

void operation::set_source_name(const std::string& name)
{
    source_system_.set_name(name);
    configuration_changed();
}

void operation::set_target_index(int index)
{
    target_system_.set_index(index);
    configuration_changed();
}

void operation::set_target_name(const std::string& name)
{
    target_system_.set_name(name);
    configuration_changed();
}

bool operation::accepts_source(const coordinate_point& point) const
{
    return source_system_.same_system(point);
}

bool operation::accepts_target(const coordinate_point& point) const
{
    return target_system_.same_system(point);
}

bool operation::same_system(const coordinate_point& point, const coordinate_point& reference) const
{
    return reference.same_system(point);
}

bool operation::resolve(coordinate_point& point, const coordinate_point& reference)
{
    if (same_system(point, reference))
        return true;
    // The kind is tested as bit flags, geographic before geocentric. A reference of any other kind
    // cannot be reached through a datum and gives false.
    if (reference.kind() & kind_geographic)
        return resolve_through_datum(point, reference, true);
    if (reference.kind() & kind_geocentric)
        return resolve_through_datum(point, reference, false);
    return false;
}

// Asks the owner for the geodetic datum operation of the reference system and converts through it.
// Without an owner or a matching datum it returns false and leaves the point untouched.
bool operation::resolve_through_datum(coordinate_point& point, const coordinate_point& reference, bool geographic)
{
    if (owner_ == nullptr)
        return false;
    // Index 0 is a real index; only a negative one means that the system is identified by name.
    operation* datum = reference.index() >= 0
                           ? owner_->find_operation(operation_geodetic_datum, reference.kind(), reference.index())
                           : owner_->find_operation(operation_geodetic_datum, reference.kind(), reference.name());
    if (datum == nullptr)
        return false;
    // The datum operation has its geographic side as source and its geocentric side as target, so
    // geographic values come from reverse().
    point.assign_values(geographic ? datum->reverse(point) : datum->forward(point));
    return true;
}

// --- non-virtual members -------------------------------------------------------

int operation::datum_index() const noexcept
{
    // The source index takes precedence; the target's is used when the source has none.
    if (source_system_.index() >= 0)
        return source_system_.index();
    if (target_system_.index() >= 0)
        return target_system_.index();
    return -1;
}

const std::string& operation::system_name() const noexcept
{
    // Returns a reference to a member, so it follows later renaming and must not outlive the
    // operation.
    return source_system_.name().empty() ? target_system_.name() : source_system_.name();
}

coordinate_point operation::source_result() const
{
    const operation_points& cached = points();
    if (!cached.source.valid())
        throw_undefined();
    return cached.source;
}

coordinate_point operation::target_result() const
{
    const operation_points& cached = points();
    if (!cached.target.valid())
        throw_undefined();
    return cached.target;
}

bool operation::to_geographic(coordinate_point& point, const coordinate_point& reference)
{
    // True means nothing is left to do, which includes a reference that is not geographic;
    // resolve() returns false for a kind it cannot handle.
    if (reference.same_system(point) || !(reference.kind() & kind_geographic))
        return true;
    return resolve_through_datum(point, reference, true);
}

bool operation::to_geocentric(coordinate_point& point, const coordinate_point& reference)
{
    if (reference.same_system(point) || !(reference.kind() & kind_geocentric))
        return true;
    return resolve_through_datum(point, reference, false);
}

error_policy operation::effective_result_policy() const
{
    // The owner's policy overrides the operation's own unless its mode is kNotSet.
    if (owner_ != nullptr && owner_->result_policy().mode() != error_policy::kNotSet)
        return owner_->result_policy();
    return result_policy_;
}

error_policy operation::effective_input_policy() const
{
    if (owner_ != nullptr && owner_->input_policy().mode() != error_policy::kNotSet)
        return owner_->input_policy();
    return input_policy_;
}

vertex& operation::apply_result_policy(vertex& out, const vertex& v, bool height_only) const
{
    return effective_result_policy().apply(out, v, height_only);
}

vertex& operation::apply_input_policy(vertex& out, const vertex& v, bool height_only) const
{
    return effective_input_policy().apply(out, v, height_only);
}

// --- the forward/reverse pattern -------------------------------------------------

coordinate_point operation::reject_input(const coordinate_point& point, coordinate_point& result_side) const
{
    // Works on a copy, so the message set for this point does not stay in the stored policy.
    error_policy policy = effective_input_policy();
    policy.set_message(point, points().target, *this);
    vertex outcome;
    policy.apply(outcome, point.position(), false);
    // Reached only if the policy returns instead of throwing; its outcome then becomes the result.
    store_fresh(result_side, outcome);
    // Has to follow the store, which first invalidates the side and its earlier state.
    result_side.mark(coordinate_point::kFailed);
    return result_side;
}

std::optional<coordinate_point> operation::start_step(const coordinate_point& point, bool forward)
{
    return start_step(points(), point, forward);
}

// A returned point is final, either a rejected input or a cached result. An empty optional means
// the input is stored and the caller must compute the other side.
std::optional<coordinate_point> operation::start_step(operation_points& cached, const coordinate_point& point,
                                                      bool forward)
{
    coordinate_point& input = forward ? cached.source : cached.target;
    coordinate_point& result = forward ? cached.target : cached.source;
    if (!(forward ? accepts_source(point) : accepts_target(point)))
        return reject_input(point, result);
    // Converting the same position twice in a row ends here the second time, without running the
    // transform.
    if (!(forward ? source_changed(point.position()) : target_changed(point.position())))
        return result;
    store_fresh(input, point.position());
    // The old result goes first, so a step that throws leaves no stale
    // result behind a stored input.
    result.invalidate();
    return std::nullopt;
}

coordinate_point operation::run_step(const coordinate_point& point, const transform* t, bool forward)
{
    // Checked before any cached point is touched, so a missing transform leaves the previous pair
    // intact.
    if (t == nullptr)
        throw invalid_transformation(*this, point.position());
    // The computation is handed over as a lambda, so this method adds just the null check and the
    // call to the transform.
    return step(point, forward, [&] {
        vertex out;
        t->apply(out, point.position());
        return out;
    });
}

coordinate_point operation::run_forward(const coordinate_point& point, const transform* t)
{
    // The flag names the side that receives the input, not the kind of transform: the Norway
    // operations pass their reverse class here.
    return run_step(point, t, true);
}

coordinate_point operation::run_reverse(const coordinate_point& point, const transform* t)
{
    return run_step(point, t, false);
}

}  // namespace Zav::geo2
