// The operation: one executable step of a coordinate conversion. It joins a
// source and a target system, owns the transforms of a derived class, and
// applies them to a coordinate point in whichever direction the point's
// system asks for, keeping the last point of each side so a point already
// converted is not computed again.
//
// Threads: an operation's configuration (type, kinds, names, indices,
// numbers, owner, policies, transforms) is set while chains are built and
// only read while converting. The cached points (source, target and the two
// work points: positions and validity) live in thread-local scratch per
// operation: each thread that converts through an operation gets its own
// record of them, found without a lock, so the display's worker and UI
// threads may convert through the same operations at once. A step finds what
// the previous step of the same conversion on the same thread left; another
// thread never sees it. Results leave by value.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geo2/engine/operations/coordinate_point.h"
#include "geo2/engine/operations/error_policy.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

class geodetic_datum;
class operation_owner;
class transform;

/// The points an operation caches for one thread.
struct operation_points {
    coordinate_point source;
    coordinate_point target;
    coordinate_point work_first;
    coordinate_point work_second;
    std::uint64_t configuration = 0;  // the configuration generation these points follow
    std::uint64_t assignment = 0;     // the assignment generation their positions belong to
};

/// A record the calling thread used recently: an operation's id (0 for an
/// empty slot) and its points.
struct operation_points_slot {
    std::uint64_t id = 0;
    operation_points* points = nullptr;
};
inline constexpr std::size_t kRecentPointSlots = 16;
/// The calling thread's recent records, indexed by the id's low bits; kept
/// by operation.cpp's per-thread registry (emptied with it), read inline by
/// operation::points() so a step finds its points without a call.
inline thread_local constinit std::array<operation_points_slot, kRecentPointSlots> operation_recent_points{};

class operation {
public:
    /// Source and target get the names and kinds (index -1, tolerance from
    /// the kind, not valid); both numbers -1; policies in mode 1; no owner.
    operation(coordinate_kind source_kind, coordinate_kind target_kind, std::string source_name,
              std::string target_name, int type);
    /// Type, owner, numbers, source and target systems, both policies, and
    /// the calling thread's source and target points; the work points start
    /// empty.
    operation(const operation& other);
    /// As the copy constructor; the calling thread's work points stay.
    operation& operator=(const operation& other);
    virtual ~operation();

    // --- slots 0 to 47 ---------------------------------------------------

    /// Drops what a derived operation holds; nothing in the base.
    virtual void release();
    /// A new copy of the concrete operation.
    virtual std::unique_ptr<operation> clone() const = 0;
    /// Stores the position on the source side when the point belongs there,
    /// then on the target side when it belongs there (validity 0x0F, earlier
    /// failure marks cleared); returns whether it belongs to the target side.
    virtual bool set_point(const coordinate_point& point);
    /// set_point of a point (empty name, index, kind, position).
    virtual bool set_point(const vertex& position, int index, coordinate_kind kind);
    /// set_point of a point (name, index -1, kind, position).
    virtual bool set_point(const vertex& position, const std::string& name, coordinate_kind kind);
    /// The position of the side matching (index, kind), source side first,
    /// computed from the other side when missing. Throws undefined_result
    /// ("geo2::error: result not defined", zero vertex) when no side can
    /// supply it.
    virtual vertex coordinate(int index, coordinate_kind kind);
    /// The same matching by name.
    virtual vertex coordinate_named(const std::string& name, coordinate_kind kind);
    /// Stores the owner (not owned; null detaches).
    virtual void set_owner(operation_owner* owner);
    /// This operation when the type equals and serves(index, kind); else null.
    virtual operation* match_type_kind_index(int type, coordinate_kind kind, int index);
    virtual operation* match_type_kind_name(int type, coordinate_kind kind, const std::string& name);
    /// This operation when serves(index, kind); else null.
    virtual operation* match_kind_index(coordinate_kind kind, int index);
    virtual operation* match_kind_name(coordinate_kind kind, const std::string& name);
    /// This operation when `number` is its source or target number.
    virtual operation* match_point_number(int number);
    /// This operation when the type equals and `index` equals datum_index().
    virtual operation* match_type_index(int type, int index);
    /// Whether `other` accepts this operation's target, then its source, as
    /// its source or target; false for null.
    virtual bool is_linked(const operation* other) const;
    /// Numbers the source `first` and the target first + 1; returns first + 2.
    virtual int number_points(int first);
    /// Appends the source number when the source matches, then the target
    /// number when the target does; returns the list's length.
    virtual std::size_t collect_numbers(int index, coordinate_kind kind, std::vector<int>& list) const;
    virtual std::size_t collect_numbers_named(const std::string& name, coordinate_kind kind,
                                              std::vector<int>& list) const;
    /// forward for a source-side point, else reverse for a target-side
    /// point, else the point unchanged (no policy).
    virtual coordinate_point apply(const coordinate_point& point);
    /// False when both numbers are below `number`; else the point's values
    /// (not its name) become apply(point) and the result tells whether it now
    /// matches (index, kind).
    virtual bool advance(coordinate_point& point, int number, int index, coordinate_kind kind);
    /// The same copying the whole result (name included), matching by name.
    virtual bool advance_named(coordinate_point& point, int number, const std::string& name, coordinate_kind kind);
    /// The target computed from a source-side point (see run_forward).
    virtual coordinate_point forward(const coordinate_point& point) = 0;
    /// False when `number` is below both numbers; else as advance.
    virtual bool retreat(coordinate_point& point, int number, int index, coordinate_kind kind);
    virtual bool retreat_named(coordinate_point& point, int number, const std::string& name, coordinate_kind kind);
    /// The source computed from a target-side point (see run_reverse).
    virtual coordinate_point reverse(const coordinate_point& point) = 0;
    /// A valid side matching (index, kind). Never true where serves(index,
    /// kind) is false: a class that looks further (into operations it
    /// holds) makes serves look as far.
    virtual bool has_result(int index, coordinate_kind kind) const;
    virtual bool has_result_named(const std::string& name, coordinate_kind kind) const;
    /// Either side valid.
    virtual bool has_any_result() const;
    /// Either side's system matches (index, kind).
    virtual bool serves(int index, coordinate_kind kind) const;
    virtual bool serves_named(const std::string& name, coordinate_kind kind) const;
    /// Invalidates the calling thread's source and target.
    virtual void invalidate();
    /// Appends the number of each valid side; returns how many (0 to 2).
    virtual std::size_t collect_valid_numbers(std::vector<int>& list) const;
    /// The valid side matching (index, kind), source first; else throws
    /// undefined_result.
    virtual coordinate_point result(int index, coordinate_kind kind) const;
    /// False when both sides are valid and `v` equals the source position
    /// within the source tolerance; true otherwise. A side left invalid by a
    /// failed step keeps its position, so the position alone never vouches
    /// for the other side.
    virtual bool source_changed(const vertex& v) const;
    /// False when both sides are valid and `v` equals the target position.
    virtual bool target_changed(const vertex& v) const;
    /// Whether the operation runs in its own direction between the datums;
    /// true in the base.
    virtual bool keeps_direction(const geodetic_datum& first, const geodetic_datum& second) const;
    /// Whether it runs against its direction; false in the base.
    virtual bool reverses_direction(const geodetic_datum& first, const geodetic_datum& second) const;
    /// Names (indexes) both sides.
    virtual void set_name(const std::string& name);
    virtual void set_index(int index);
    virtual void set_source_index(int index);
    virtual void set_source_name(const std::string& name);
    virtual void set_target_index(int index);
    virtual void set_target_name(const std::string& name);
    /// The point is of the source (target) system: same_system.
    virtual bool accepts_source(const coordinate_point& point) const;
    virtual bool accepts_target(const coordinate_point& point) const;
    /// reference.same_system(point); the operation's state is not used.
    virtual bool same_system(const coordinate_point& point, const coordinate_point& reference) const;
    /// Brings `point` into the reference's form: true at once when already of
    /// its system; for a geographic reference through the reverse of the
    /// datum's geodetic datum operation (owner slot 0 by index, 1 by name,
    /// type 1), for a geocentric one through its forward; false without an
    /// owner, without that operation, or for other kinds.
    virtual bool resolve(coordinate_point& point, const coordinate_point& reference);

    // --- non-virtual members ----------------------------------------------

    int type() const noexcept { return type_; }
    operation_owner* owner() const noexcept { return owner_; }
    int source_number() const noexcept { return source_number_; }
    int target_number() const noexcept { return target_number_; }
    /// The source index when >= 0, else the target index when >= 0, else -1.
    int datum_index() const noexcept;
    /// The source name when not empty, else the target name.
    const std::string& system_name() const noexcept;
    /// The configured systems (name, index, kind, tolerance; no position).
    const coordinate_point& source_system() const noexcept { return source_system_; }
    const coordinate_point& target_system() const noexcept { return target_system_; }
    /// The calling thread's cached source (target) point.
    coordinate_point source() const { return points().source; }
    coordinate_point target() const { return points().target; }
    /// The cached source (target) when valid; else throws undefined_result.
    coordinate_point source_result() const;
    coordinate_point target_result() const;
    /// As resolve, for a geographic (geocentric) reference only; true at once
    /// when the point is already of the reference's system or the reference
    /// is not of that kind.
    bool to_geographic(coordinate_point& point, const coordinate_point& reference);
    bool to_geocentric(coordinate_point& point, const coordinate_point& reference);
    /// The owner's result (input) policy when there is an owner whose policy
    /// mode is not 0, else the operation's own, applied to `v` into `out`.
    vertex& apply_result_policy(vertex& out, const vertex& v, bool height_only) const;
    vertex& apply_input_policy(vertex& out, const vertex& v, bool height_only) const;
    /// The operation's own policies (configured while chains are built).
    error_policy& result_policy() noexcept { return result_policy_; }
    error_policy& input_policy() noexcept { return input_policy_; }
    const error_policy& result_policy() const noexcept { return result_policy_; }
    const error_policy& input_policy() const noexcept { return input_policy_; }

protected:
    /// The calling thread's cached points of this operation, created on the
    /// thread's first use and brought up to date with the configuration.
    /// The record keeps its address for as long as the operation lives, so
    /// a step may hold it while other operations work on their own.
    [[gnu::always_inline]] operation_points& points() const
    {
        const operation_points_slot& recent = operation_recent_points[id_ & (kRecentPointSlots - 1)];
        if (recent.id == id_ && recent.points->configuration == configuration_.load(std::memory_order_acquire))
            [[likely]]
            return *recent.points;
        return find_points();
    }

    /// What a step's formula gives for the result side: the position and
    /// its validity (kStored for a fresh result, failure marks beside it).
    struct step_result {
        vertex position;
        std::uint16_t validity = coordinate_point::kStored;
    };
    /// The one step of every operation's forward (`forward` true: source to
    /// target) and reverse, around the operation's own formula. The entry
    /// is start_step's: a foreign point goes through the input policy and
    /// an unchanged one is answered from the cached pair; otherwise the
    /// input is stored, the old result cleared, and `formula()` computes the
    /// result (a vertex, stored as a fresh result, or a step_result), which
    /// is stored on the result side and returned. When anything throws, the
    /// calling thread's source, target and work points are invalidated on
    /// the way out, so an input stored before the throw never pairs with a
    /// result from an earlier input. A step that succeeds pays nothing for
    /// this (a handler, no guard object).
    template <class Formula>
    coordinate_point step(const coordinate_point& point, bool forward, Formula&& formula);
    /// The same with the operation's own entry in place of start_step's:
    /// `entry(points)` gets the calling thread's points and returns the
    /// answer to give at once, or nothing once it has stored the input and
    /// cleared the result.
    template <class Entry, class Formula>
    coordinate_point step_with_entry(bool forward, Entry&& entry, Formula&& formula);

    /// The forward pattern of the concrete operations: a missing transform
    /// throws invalid_transformation first; a foreign point goes through the
    /// input policy (reject_input); a source point whose position did not
    /// change returns the cached target; otherwise the source is stored, the
    /// target computed through `t` and stored, and returned.
    coordinate_point run_forward(const coordinate_point& point, const transform* t);
    /// The same from a target-side point to the source.
    coordinate_point run_reverse(const coordinate_point& point, const transform* t);
    /// A foreign point: the effective input policy, with the message built
    /// from the point (input) and the cached target (expected), applied to
    /// its position; the outcome is stored on `result_side` marked failed
    /// (0x100) and returned. Mode 3 throws geo_error with the message.
    coordinate_point reject_input(const coordinate_point& point, coordinate_point& result_side) const;
    /// The entry of the pattern (forward: from source to target, else from
    /// target to source): the answer to return at once for a foreign point
    /// (reject_input) or an unchanged one (the cached result); nothing when
    /// the caller must compute, the input then stored and the old result
    /// cleared first, so a step that throws leaves no stale result behind.
    std::optional<coordinate_point> start_step(const coordinate_point& point, bool forward);
    /// The same on the calling thread's points, already looked up.
    std::optional<coordinate_point> start_step(operation_points& cached, const coordinate_point& point, bool forward);
    /// The policy apply_result_policy (apply_input_policy) uses, as a copy a
    /// caller may compose a message into.
    error_policy effective_result_policy() const;
    error_policy effective_input_policy() const;
    /// Stores a position as a fresh result: failure marks cleared, 0x0F set.
    static void store_fresh(coordinate_point& side, const vertex& position) noexcept;
    /// Throws undefined_result with a zero vertex.
    [[noreturn]] static void throw_undefined();
    /// Invalidates the calling thread's four points (nothing when they
    /// cannot be reached).
    void forget_points() const noexcept;
    /// Gives both configured systems a new kind (and its tolerance); names,
    /// indices and cached positions stay.
    void set_system_kinds(coordinate_kind source_kind, coordinate_kind target_kind);
    /// Sets both point numbers (operations that number sub-operations
    /// between their own two sides).
    void set_point_numbers(int source, int target) noexcept
    {
        source_number_ = source;
        target_number_ = target;
    }

private:
    static void store_result(coordinate_point& side, const vertex& position) noexcept { store_fresh(side, position); }
    static void store_result(coordinate_point& side, const step_result& result) noexcept
    {
        side.set_position(result.position);
        side.set_validity(result.validity);
    }
    void configuration_changed() noexcept { configuration_.fetch_add(1, std::memory_order_release); }
    void sync(operation_points& cached) const;
    // points() past the recent slot: the registry's record, made or synced.
    operation_points& find_points() const;
    bool resolve_through_datum(coordinate_point& point, const coordinate_point& reference, bool geographic);
    // run_forward and run_reverse: `forward` picks the direction.
    coordinate_point run_step(const coordinate_point& point, const transform* t, bool forward);
    // coordinate and coordinate_named: the side `key` (index or name) names.
    template <class Key>
    vertex coordinate_for(const Key& key, coordinate_kind kind);

    int type_;
    operation_owner* owner_ = nullptr;
    int source_number_ = -1;
    int target_number_ = -1;
    coordinate_point source_system_;
    coordinate_point target_system_;
    error_policy result_policy_;
    error_policy input_policy_;
    // Key of this operation's per-thread records: never reused, and a token
    // whose expiry lets each thread drop the records of deleted operations.
    std::uint64_t id_;
    std::shared_ptr<const int> alive_;
    std::atomic<std::uint64_t> configuration_{1};
    // Bumped by copy assignment: other threads' positions belonged to the
    // operation as it was and are dropped at their next use.
    std::atomic<std::uint64_t> assignment_{0};
};

template <class Entry, class Formula>
coordinate_point operation::step_with_entry(bool forward, Entry&& entry, Formula&& formula)
{
    try {
        operation_points& cached = points();
        if (std::optional<coordinate_point> answer = entry(cached))
            return std::move(*answer);
        coordinate_point& result = forward ? cached.target : cached.source;
        store_result(result, formula());
        return result;
    } catch (...) {
        forget_points();
        throw;
    }
}

template <class Formula>
coordinate_point operation::step(const coordinate_point& point, bool forward, Formula&& formula)
{
    return step_with_entry(
        forward, [&](operation_points& cached) { return start_step(cached, point, forward); },
        std::forward<Formula>(formula));
}

}  // namespace Zav::geo2
