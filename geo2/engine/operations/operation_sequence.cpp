// Conversion walks, datum transformation walks, linking and the tables.
#include "geo2/engine/operations/operation_sequence.h"

#include <algorithm>

#include "geo2/engine/operations/operation_errors.h"

namespace Zav::geo2 {

namespace {

// Walks points along chains of operations, changing their kind within one datum, or carrying them
// to another datum. A conversion first picks a direction from the kind bits, then passes the list
// once, feeding each step's result into the next fitting operation. Chains must be linked before
// use: linking clones a geodetic datum or projection operation into each gap, and the conversion
// owns those clones while every other pointer stays borrowed. The tables at the end keep
// conversion chains by datum index and transformations by source index, and pass calls on to the
// chain that matches.
constexpr coordinate_kind kAddedBits = 0x3C;

// The bits an operation contributes when run forward, limited to the mask 0x3C. Source bits 0x10
// and target bits 0x14 give 0x04; an operation that adds none gives 0, and both step tests then
// refuse it.
coordinate_kind added_bits(const operation& op)
{
    return static_cast<coordinate_kind>(~op.source_system().kind() & op.target_system().kind() & kAddedBits);
}

}  // namespace

invalid_sequence::invalid_sequence(const operation* /*previous*/, const operation* /*current*/)
    : geo_error("geo2::error: Cannot link two unrelated operations")
{
}

// --- container -------------------------------------------------------------------

operation_sequence_container::operation_sequence_container(const operation_sequence_container& other)
{
    // Dropping nulls shifts positions: [a, null, b] is copied as [a, b], so an index into the
    // source need not fit the copy.
    std::copy_if(other.operations_.begin(), other.operations_.end(), std::back_inserter(operations_),
                 [](const operation* op) { return op != nullptr; });
}

operation_sequence_container& operation_sequence_container::operator=(const operation_sequence_container& other)
{
    // Without this test a self-assignment would clear the list it is about to copy from.
    if (this != &other) {
        operations_.clear();
        std::copy_if(other.operations_.begin(), other.operations_.end(), std::back_inserter(operations_),
                     [](const operation* op) { return op != nullptr; });
    }
    return *this;
}

void operation_sequence_container::clear()
{
    operations_.clear();
}

operation* operation_sequence_container::at(int i) const noexcept
{
    // The sign is tested before the cast, which would turn -1 into a huge position.
    return i < 0 || i >= size() ? nullptr : operations_[static_cast<std::size_t>(i)];
}

operation* operation_sequence_container::find_operation_by_type(int type, int index) const
{
    // List order decides between several matches. In a linked conversion chain the match can be a
    // bridge clone, which lives only until the next link or clear.
    for (operation* op : operations_)
        if (op != nullptr && op->type() == type && op->datum_index() == index)
            return op;
    return nullptr;
}

operation* operation_sequence_container::find_operation(coordinate_kind kind, int index) const
{
    for (operation* op : operations_)
        if (op != nullptr && op->match_kind_index(kind, index) != nullptr)
            return op;
    return nullptr;
}

operation* operation_sequence_container::find_operation_by_type_and_kind(int type, coordinate_kind kind,
                                                                         int index) const
{
    for (operation* op : operations_)
        if (op != nullptr && op->match_type_kind_index(type, kind, index) != nullptr)
            return op;
    return nullptr;
}

// --- step tests --------------------------------------------------------------------

bool can_walk_forward(coordinate_kind from, coordinate_kind wanted, const operation* op)
{
    if (op == nullptr || from == wanted)
        return false;
    // With g = 0x04, a point at 0x10 that wants 0x14 steps forward; one already at 0x14, or one
    // that wants 0x20, does not.
    const coordinate_kind g = added_bits(*op);
    return g != 0 && (g & from) == 0 && (g & wanted) != 0;
}

bool can_walk_backward(coordinate_kind from, coordinate_kind wanted, const operation* op)
{
    if (op == nullptr || from == wanted)
        return false;
    // The mirror case: with g = 0x04, a point at 0x14 that wants 0x10 steps back, while one that
    // wants 0x04 keeps the bit and passes the operation by.
    const coordinate_kind g = added_bits(*op);
    return g != 0 && (g & from) != 0 && (g & wanted) == 0;
}

int kind_step(coordinate_kind from, coordinate_kind to)
{
    // Only one nibble counts, the low one first. From 0x12 to 0x14 the result is 4 - 2 = 2; from
    // 0x12 to 0x22 the low nibbles agree, so it is 0x20 - 0x10 = 16. Equal low bytes give 0.
    const int m = ((from ^ to) & 0x0F) != 0 ? 0x0F : 0xF0;
    return (to & m) - (from & 0xFF & m);
}

// --- datum conversion ----------------------------------------------------------------

datum_conversion::datum_conversion(const datum_conversion& other)
    : operation_sequence_container(other), datum_index_(other.datum_index_)
{
    // The base copy still holds pointers to the other's bridges. Each is exchanged for this
    // object's own clone, otherwise the list would dangle once the other frees its bridges.
    for (const auto& bridge : other.bridges_) {
        bridges_.push_back(bridge->clone());
        std::replace(operations_.begin(), operations_.end(), bridge.get(), bridges_.back().get());
    }
}

datum_conversion& datum_conversion::operator=(const datum_conversion& other)
{
    if (this != &other) {
        // The copy is completed first, so a clone that throws leaves this chain as it was. Moving
        // the vectors does not move the cloned operations, and the pointers in the list stay
        // valid.
        datum_conversion copy(other);
        operations_ = std::move(copy.operations_);
        bridges_ = std::move(copy.bridges_);
        datum_index_ = copy.datum_index_;
    }
    return *this;
}

void datum_conversion::clear()
{
    // The list goes first, so it never holds a pointer to a freed bridge. The datum index is kept.
    operation_sequence_container::clear();
    bridges_.clear();
}

void datum_conversion::convert(coordinate_point& point, coordinate_kind wanted) const
{
    const coordinate_kind k = point.kind();
    // No error is raised here or when a walk finds no fitting step, so the caller must read the
    // point's kind to learn how far it came.
    if ((k & kind_geocentric) != 0 || operations_.empty())
        return;
    // The 0x0C bits decide when they differ, and the 0x30 bits only when they agree. From 0x10 to
    // 0x14 the mask is 0x0C and d = 4, forward; from 0x14 to 0x20 it is 0x0C again and d = -4,
    // backward, although the 0x30 bits rise. When both groups agree d is 0 and the point stays.
    const coordinate_kind mask = (k & 0x0C) == (wanted & 0x0C) ? 0x30 : 0x0C;
    const int d = static_cast<int>(static_cast<std::uint16_t>(wanted & mask)) -
                  static_cast<int>(static_cast<std::uint16_t>(k & mask));
    if (d > 0)
        walk_forward(point, wanted);
    else if (d < 0)
        walk_backward(point, wanted);
}

coordinate_point datum_conversion::convert(const vertex& position, int index, coordinate_kind kind,
                                           coordinate_kind wanted) const
{
    coordinate_point point(std::string(), index, kind, position);
    convert(point, wanted);
    return point;
}

void datum_conversion::convert_forward(coordinate_point& point, coordinate_kind wanted) const
{
    // Skips the direction choice and the geocentric test of convert(), but each operation must
    // still pass can_walk_forward.
    walk_forward(point, wanted);
}

void datum_conversion::convert_backward(coordinate_point& point, coordinate_kind wanted) const
{
    walk_backward(point, wanted);
}

namespace {

// A step's result taken over (not the name) with the failure marks the point
// already carried: a later step that computes from a value an earlier one
// could not give does not make it good.
void take_step(coordinate_point& point, const coordinate_point& result) noexcept
{
    // Read before the values are replaced, since the result brings its own validity. A validity of
    // 0x0201 keeps 0x0200 here.
    const auto marks = static_cast<std::uint16_t>(point.validity() & 0xFF00);
    point.assign_values(result);
    point.mark(marks);
}

}  // namespace

void datum_conversion::walk_forward(coordinate_point& point, coordinate_kind wanted) const
{
    // One pass only: an operation that was passed over is not tried again, so the list must be in
    // the order in which the bits are added.
    for (operation* op : operations_) {
        if (op == nullptr || point.kind() == wanted)
            continue;
        // Tested against the kind the previous step left, not the kind the walk began with.
        if (!can_walk_forward(point.kind(), wanted, op))
            continue;
        take_step(point, op->forward(point));
        if (point.matches(datum_index_, wanted))
            return;
    }
}

void datum_conversion::walk_backward(coordinate_point& point, coordinate_kind wanted) const
{
    // Runs from the end, so the bits added last are taken off first.
    for (auto it = operations_.rbegin(); it != operations_.rend(); ++it) {
        operation* op = *it;
        if (op == nullptr || point.kind() == wanted)
            continue;
        if (!can_walk_backward(point.kind(), wanted, op))
            continue;
        take_step(point, op->reverse(point));
        if (point.matches(datum_index_, wanted))
            return;
    }
}

// Picks the operation type able to close the gap between two kinds. A successor with 0x0100 needs
// a predecessor with 0x1000, whose geocentric or projected bit then decides; a successor with
// 0x1000 decides by its own bits, whatever the predecessor is. The two branches test geocentric
// and projected in opposite order.
int datum_conversion::bridge_type(const operation& previous, const operation& current)
{
    const coordinate_kind from = previous.target_system().kind();
    const coordinate_kind to = current.source_system().kind();
    if ((to & 0x0100) != 0) {
        if ((from & 0x1000) == 0)
            return 0;
        if ((from & kind_geocentric) != 0)
            return operation_geodetic_datum;
        return (from & kind_projected) != 0 ? operation_map_projection : 0;
    }
    if ((to & 0x1000) == 0)
        return 0;
    if ((to & kind_projected) != 0)
        return operation_map_projection;
    return (to & kind_geocentric) != 0 ? operation_geodetic_datum : 0;
}

operation* datum_conversion::insert_bridge(const operation& bridge, std::size_t position)
{
    // Ownership is settled before the raw pointer enters the list. The clone is a separate heap
    // object, so the returned pointer survives later growth of either vector.
    bridges_.push_back(bridge.clone());
    operation* clone = bridges_.back().get();
    operations_.insert(operations_.begin() + static_cast<std::ptrdiff_t>(position), clone);
    return clone;
}

void datum_conversion::drop_bridges()
{
    // The pointers leave the list before their operations are freed.
    for (const auto& bridge : bridges_)
        std::erase(operations_, bridge.get());
    bridges_.clear();
}

void datum_conversion::link()
{
    // Old bridges must go first, or they would count as chain members and could be picked as the
    // pattern for new ones.
    drop_bridges();
    std::size_t i = 0;
    // Leading nulls are tolerated; a list of nothing else counts as linked.
    while (i < operations_.size() && operations_[i] == nullptr)
        ++i;
    if (i == operations_.size())
        return;
    operation* previous = operations_[i];
    bool previous_is_bridge = false;
    for (++i; i < operations_.size(); ++i) {
        operation* current = operations_[i];
        if (current == nullptr)
            throw invalid_sequence(previous, current);
        // A shared point is enough to join two operations, even when their kinds differ.
        if (previous->is_linked(current) || previous->target_system().kind() == current->source_system().kind()) {
            previous = current;
            previous_is_bridge = false;
            continue;
        }
        // A bridge that does not join its successor would be bridged again
        // and again.
        const int type = previous_is_bridge ? 0 : bridge_type(*previous, *current);
        // The pattern must already be somewhere in this chain, before or after the gap, and carry
        // the successor's datum index.
        const operation* bridge = type != 0 ? find_operation_by_type(type, current->datum_index()) : nullptr;
        // Bridges inserted before the throw stay in the list until the next link or clear.
        if (bridge == nullptr)
            throw invalid_sequence(previous, current);
        // The bridge takes position i and pushes current to i + 1, so the next round tests the
        // bridge against the same current. For [a, b] the list becomes [a, bridge, b], and the
        // bridge must then join b.
        previous = insert_bridge(*bridge, i);
        previous_is_bridge = true;
    }
}

bool datum_conversion::link_and_number()
{
    link();
    // Each operation continues from the number the one before it returned, so numbering runs
    // through the whole chain. A list of nulls leaves 0 and gives false.
    int counter = 0;
    for (operation* op : operations_)
        if (op != nullptr)
            counter = op->number_points(counter);
    return counter > 0;
}

void datum_conversion::set_point(const coordinate_point& point) const
{
    // A point of another datum is ignored without a sign, and the old cached points stay.
    if (point.index() != datum_index_)
        return;
    for (operation* op : operations_)
        if (op != nullptr) {
            // Clears the earlier position's results before the operation takes the new point.
            op->invalidate();
            op->set_point(point);
        }
}

void datum_conversion::set_point(const vertex& position, int index, coordinate_kind kind) const
{
    // Tested here too, which spares building a point that would be turned down.
    if (index == datum_index_)
        set_point(coordinate_point(std::string(), index, kind, position));
}

void datum_conversion::invalidate() const
{
    for (operation* op : operations_)
        if (op != nullptr)
            op->invalidate();
}

bool datum_conversion::connect(operation* first, operation* second)
{
    if (first == nullptr || second == nullptr)
        return false;
    if (first->target_system().kind() == second->source_system().kind())
        return true;
    const int type = bridge_type(*first, *second);
    const operation* bridge = type != 0 ? find_operation_by_type(type, second->datum_index()) : nullptr;
    if (bridge == nullptr)
        return false;
    // When `second` is not in the list nothing is inserted, yet the answer is still true: it says
    // that a bridge exists, not that one was placed.
    const auto it = std::find(operations_.begin(), operations_.end(), second);
    if (it != operations_.end())
        insert_bridge(*bridge, static_cast<std::size_t>(it - operations_.begin()));
    return true;
}

void datum_conversion::insert_before(const operation* existing, operation* added)
{
    const auto it = std::find(operations_.begin(), operations_.end(), existing);
    // The added operation stays borrowed. It is not entered among the bridges, so a later link()
    // keeps it in the list.
    if (it != operations_.end())
        operations_.insert(it, added);
}

// --- datum transformation ------------------------------------------------------------

void datum_transformation::apply(coordinate_point& point, int index, coordinate_kind kind) const
{
    // An operation holds no result for a system it does not serve, and
    // whether it serves one is a question of its configuration alone: the
    // cheap question goes first, and the cached sides are only read for
    // the systems an operation serves.
    for (operation* op : operations_) {
        if (op == nullptr)
            continue;
        // Each operation works on what the one before it produced. When none holds the wanted
        // result, the point leaves with the last operation's output and no error.
        take_step(point, op->apply(point));
        if (op->serves(index, kind) && op->has_result(index, kind)) {
            take_step(point, op->result(index, kind));
            return;
        }
        // The fallback to geographic radians means the point can come back in a kind other than
        // the one asked for; the caller has to convert it further within the target datum.
        if ((kind & kind_geocentric) == 0 && op->serves(index, kind_geographic_radians) &&
            op->has_result(index, kind_geographic_radians)) {
            take_step(point, op->result(index, kind_geographic_radians));
            return;
        }
    }
}

coordinate_point datum_transformation::apply(const vertex& position, coordinate_kind kind, int index,
                                             coordinate_kind wanted) const
{
    // The first operation supplies the source index, so a null first entry throws just as an empty
    // list does.
    if (operations_.empty() || operations_.front() == nullptr)
        throw undefined_result(position, kResultNotDefined);
    coordinate_point point(std::string(), operations_.front()->source_system().index(), kind, position);
    apply(point, index, wanted);
    return point;
}

// --- tables ----------------------------------------------------------------------------

void datum_conversion_table::add_operation(int index, operation* op)
{
    if (index < 0 || op == nullptr)
        return;
    // The index is passed twice, as map key and as the chain's own datum index. Without the second
    // the chain would hold -1 and its set_point would ignore every point of that datum.
    conversions_.try_emplace(index, index).first->second.add(op);
}

const datum_conversion* datum_conversion_table::conversion(int index) const
{
    // Map nodes do not move, so the pointer stays good while other chains are added and ends with
    // clear().
    const auto it = conversions_.find(index);
    return it == conversions_.end() ? nullptr : &it->second;
}

operation* datum_conversion_table::find_operation(coordinate_kind kind, int index) const
{
    const datum_conversion* c = conversion(index);
    return c != nullptr ? c->find_operation(kind, index) : nullptr;
}

operation* datum_conversion_table::find_operation_by_type(int type, int index) const
{
    const datum_conversion* c = conversion(index);
    return c != nullptr ? c->find_operation_by_type(type, index) : nullptr;
}

operation* datum_conversion_table::find_operation_by_type_and_kind(int type, coordinate_kind kind, int index) const
{
    const datum_conversion* c = conversion(index);
    return c != nullptr ? c->find_operation_by_type_and_kind(type, kind, index) : nullptr;
}

void datum_conversion_table::set_point(const coordinate_point& point) const
{
    if (const datum_conversion* c = conversion(point.index()))
        c->set_point(point);
}

void datum_conversion_table::set_point(const vertex& position, int index, coordinate_kind kind) const
{
    if (const datum_conversion* c = conversion(index))
        c->set_point(position, index, kind);
}

void datum_conversion_table::convert(coordinate_point& point, coordinate_kind wanted) const
{
    if (const datum_conversion* c = conversion(point.index()))
        c->convert(point, wanted);
}

bool datum_conversion_table::link_all()
{
    // Stops at the first chain that fails, leaving those with higher indexes unlinked.
    for (auto& [index, c] : conversions_) {
        if (c.empty())
            return false;
        if (!c.link_and_number())
            return false;
    }
    return true;
}

void datum_conversion_table::invalidate_and_set(const coordinate_point& point) const
{
    for (const auto& [index, c] : conversions_) {
        // The chain's datum index equals its key, so its set_point accepts the point. When the
        // point's datum has no chain, every chain is just invalidated.
        if (index == point.index())
            c.set_point(point);
        else
            c.invalidate();
    }
}

void datum_conversion_table::invalidate_all() const
{
    for (const auto& entry : conversions_)
        entry.second.invalidate();
}

void datum_conversion_table::clear()
{
    // Frees the bridges the chains own; operations handed to add_operation are not deleted.
    for (auto& entry : conversions_)
        entry.second.clear();
    conversions_.clear();
}

void datum_transformation_table::add(int source, const datum_transformation& transformation)
{
    // The copy shares the operations, which must outlive the table. Growth of the vector can move
    // its entries, so a pointer from an earlier find() for this source may no longer hold.
    if (source >= 0)
        transformations_[source].push_back(transformation);
}

const datum_transformation* datum_transformation_table::find(int source, int target) const
{
    if (source < 0 || target < 0)
        return nullptr;
    const auto it = transformations_.find(source);
    if (it == transformations_.end())
        return nullptr;
    // With two entries for the same pair, the one added first wins.
    for (const datum_transformation& t : it->second)
        if (t.target_index() == target)
            return &t;
    return nullptr;
}

void datum_transformation_table::clear()
{
    for (auto& entry : transformations_)
        for (datum_transformation& t : entry.second)
            t.clear();
    transformations_.clear();
}

}  // namespace Zav::geo2
