// Chains of operations: the conversion chain of one datum (geographic,
// geocentric, projected, vertical steps) that a point walks along until it
// reaches the wanted kind, and the datum transformation between two datums.
// Linking inserts the missing geographic/geocentric or projection steps.
//
// Threads: the chains are built and linked before they are shared; walks
// take no lock, since every step's cached points belong to the calling
// thread and the intermediate points are locals of the walk.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "geo2/base/geo_error.h"
#include "geo2/engine/operations/operation.h"

namespace Zav::geo2 {

/// Two operations that cannot be joined.
class invalid_sequence : public geo_error {
public:
    /// The operations are not kept; the message is always "geo2::error:
    /// Cannot link two unrelated operations".
    invalid_sequence(const operation* previous, const operation* current);
};

/// An ordered list of operations it does not own.
class operation_sequence_container {
public:
    operation_sequence_container() = default;
    /// The other's pointers, null entries skipped.
    operation_sequence_container(const operation_sequence_container& other);
    operation_sequence_container& operator=(const operation_sequence_container& other);
    /// Leaves the operations alone.
    virtual ~operation_sequence_container() = default;

    /// Empties the list.
    virtual void clear();
    /// Appends the pointer (null too).
    void add(operation* op) { operations_.push_back(op); }
    /// Null for a position outside the list.
    operation* at(int i) const noexcept;
    int size() const noexcept { return static_cast<int>(operations_.size()); }
    bool empty() const noexcept { return operations_.empty(); }
    /// The first operation of that type whose datum index is `index`.
    operation* find_operation_by_type(int type, int index) const;
    /// The first non-null operation serving (index, kind).
    operation* find_operation(coordinate_kind kind, int index) const;
    /// The first non-null operation of that type serving (index, kind).
    operation* find_operation_by_type_and_kind(int type, coordinate_kind kind, int index) const;

protected:
    std::vector<operation*> operations_;
};

/// Whether the walk from kind `from` to `wanted` goes forward through `op`:
/// the bits op adds (g = ~source & target & 0x3C) are not yet in `from` and
/// are wanted. False for null or when `from` equals `wanted`.
bool can_walk_forward(coordinate_kind from, coordinate_kind wanted, const operation* op);
/// Backward: g is in `from` and not wanted.
bool can_walk_backward(coordinate_kind from, coordinate_kind wanted, const operation* op);
/// With m = 0x0F when the low four bits of `from` and `to` differ, else
/// 0xF0: (to & m) − (from & 0xFF & m).
int kind_step(coordinate_kind from, coordinate_kind to);

/// The conversion chain of one datum. The bridging operations that linking
/// clones belong to the conversion: freed on clear, relink and destruction,
/// cloned by copies.
class datum_conversion : public operation_sequence_container {
public:
    explicit datum_conversion(int datum_index = -1) : datum_index_(datum_index) {}
    /// The other's list with clones of its bridges in their places.
    datum_conversion(const datum_conversion& other);
    datum_conversion& operator=(const datum_conversion& other);
    ~datum_conversion() override = default;

    /// Empties the list and frees the bridges.
    void clear() override;
    int datum_index() const noexcept { return datum_index_; }

    /// Walks the point along the chain towards `wanted`: forward when the
    /// wanted kind has the higher bits of the compared group (projection and
    /// engineering first, else the heights), backward otherwise; a geocentric
    /// point or an empty chain is left alone. Throws nothing of its own.
    /// Failure marks (high byte of the validity) that a step sets stay on the
    /// point through the later steps.
    void convert(coordinate_point& point, coordinate_kind wanted) const;
    /// The point (empty name, index, kind, the vertex, valid) walked.
    coordinate_point convert(const vertex& position, int index, coordinate_kind kind, coordinate_kind wanted) const;
    /// Only the forward (backward) pass, whatever the kinds say.
    void convert_forward(coordinate_point& point, coordinate_kind wanted) const;
    void convert_backward(coordinate_point& point, coordinate_kind wanted) const;

    /// Joins every pair that neither shares a point nor has equal kinds with
    /// a clone of this chain's geodetic datum (type 1) or map projection
    /// (type 8) operation; throws invalid_sequence when it cannot, and for a
    /// null entry after a non-null one. Bridges of an earlier link are
    /// removed first.
    void link();
    /// link(), then numbers the points from 0; true when the counter ends
    /// above 0.
    bool link_and_number();

    /// For a point of this datum: invalidate and set_point on every
    /// operation.
    void set_point(const coordinate_point& point) const;
    void set_point(const vertex& position, int index, coordinate_kind kind) const;
    void invalidate() const;

    /// The bridging rule for one pair, without throwing: true when the kinds
    /// join or a bridge was found (its clone inserted before `second` when
    /// `second` is in the list).
    bool connect(operation* first, operation* second);
    /// Inserts `added` before the first `existing`; nothing when absent.
    void insert_before(const operation* existing, operation* added);

private:
    void walk_forward(coordinate_point& point, coordinate_kind wanted) const;
    void walk_backward(coordinate_point& point, coordinate_kind wanted) const;
    // The bridge type for a pair whose kinds differ; 0 when none fits.
    static int bridge_type(const operation& previous, const operation& current);
    operation* insert_bridge(const operation& bridge, std::size_t position);
    void drop_bridges();

    int datum_index_;
    std::vector<std::unique_ptr<operation>> bridges_;
};

/// The operations of one datum transformation, from a source to a target
/// datum.
class datum_transformation : public operation_sequence_container {
public:
    datum_transformation(int source_index = -1, int target_index = -1)
        : source_index_(source_index), target_index_(target_index)
    {
    }
    int source_index() const noexcept { return source_index_; }
    int target_index() const noexcept { return target_index_; }

    /// Applies each operation in turn and stops at the first that holds a
    /// valid point of (index, kind), or, when `kind` is not geocentric, a
    /// geographic 0x0112 point of the index, taking that point. Failure
    /// marks a step sets stay on the point, as in a conversion walk.
    void apply(coordinate_point& point, int index, coordinate_kind kind) const;
    /// A point of the first operation's source index with the kind and the
    /// vertex (valid), walked towards (index, wanted). Throws undefined_result
    /// with the vertex on an empty sequence.
    coordinate_point apply(const vertex& position, coordinate_kind kind, int index, coordinate_kind wanted) const;

private:
    int source_index_;
    int target_index_;
};

/// The conversion chains by datum index, in ascending index.
class datum_conversion_table {
public:
    /// Appends to the chain of `index` (created on first use); nothing for a
    /// negative index or a null operation.
    void add_operation(int index, operation* op);
    /// The chain of `index`, or null.
    const datum_conversion* conversion(int index) const;
    operation* find_operation(coordinate_kind kind, int index) const;
    operation* find_operation_by_type(int type, int index) const;
    operation* find_operation_by_type_and_kind(int type, coordinate_kind kind, int index) const;
    /// set_point on the chain of the point's index.
    void set_point(const coordinate_point& point) const;
    void set_point(const vertex& position, int index, coordinate_kind kind) const;
    /// invalidate_all, then set_point, in one pass: the chain of the point's
    /// index is invalidated once, by its own set_point.
    void invalidate_and_set(const coordinate_point& point) const;
    /// convert on the chain of the point's index; nothing without one.
    void convert(coordinate_point& point, coordinate_kind wanted) const;
    /// Links every chain and numbers its points; false for an empty chain or
    /// a counter not above 0; true for an empty table. invalid_sequence
    /// passes through.
    bool link_all();
    void invalidate_all() const;
    void clear();
    std::size_t size() const noexcept { return conversions_.size(); }

private:
    std::map<int, datum_conversion> conversions_;
};

/// The datum transformations by source datum index, in insertion order.
class datum_transformation_table {
public:
    /// Appends a copy; nothing for a negative source.
    void add(int source, const datum_transformation& transformation);
    /// The first transformation from `source` to `target`, or null.
    const datum_transformation* find(int source, int target) const;
    void clear();

private:
    std::map<int, std::vector<datum_transformation>> transformations_;
};

}  // namespace Zav::geo2
