// The coordinate manager's operation network: one operation per datum, per
// transformation definition and per conversion step of a datum, and the
// shortest chain of definitions between every ordered pair of datums, found
// by breadth-first search over the datums joined by the definitions.
#include <deque>
#include <utility>
#include <vector>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/engineering_datum_operation.h"
#include "geo2/engine/operations/transformation.h"

namespace Zav::geo2 {

// The result can still be negative when no main datum is set, so callers have to check it.
int coordinate_manager::map_or_main(const std::string& name) const
{
    const int index = name_map_index(name);
    return index >= 0 ? index : main_datum_index_;
}

// The two lists are the only record of a finished build. A build that returns early leaves them
// empty, so build_if_not_built will try again.
bool coordinate_manager::is_built() const
{
    lock_t guard(lock_);
    return !datum_operations_.empty() || !transformation_operations_.empty();
}

// Refreshes a network that is in use but does not start one. The nested calls lock again, which
// the recursive mutex allows.
void coordinate_manager::rebuild_if_built()
{
    lock_t guard(lock_);
    if (is_built())
        build();
}

void coordinate_manager::build_if_not_built()
{
    lock_t guard(lock_);
    if (!is_built())
        build();
}

void coordinate_manager::rebuild_name_map()
{
    lock_t guard(lock_);
    datum_name_map_.clear();
    // When two datums share a name, the later one holds the entry.
    for (std::size_t i = 0; i < geodetic_datums_.size(); ++i)
        datum_name_map_[geodetic_datums_[i]->name()] = static_cast<int>(i);
    // A system name that matches no datum leaves the earlier main index in place.
    const int main = name_map_index(geodetic_system_.name());
    if (main >= 0)
        main_datum_index_ = main;
}

// Keeps both lists parallel to the datums and definitions, with null where there is no operation.
// The null entries must stay, because search_paths uses datum and definition indices directly as
// positions in these lists.
void coordinate_manager::fill_operation_lists()
{
    lock_t guard(lock_);
    datum_operations_.assign(geodetic_datums_.size(), nullptr);
    transformation_operations_.assign(transformation_definitions_.size(), nullptr);
    for (std::size_t i = 0; i < geodetic_datums_.size(); ++i)
        datum_operations_[i] = geodetic_datums_[i]->current_operation();
    for (std::size_t i = 0; i < transformation_definitions_.size(); ++i)
        transformation_operations_[i] = transformation_definitions_[i]->current_operation();
}

// Names the operation, ties it to this manager and files it under the datum's index, which selects
// the conversion it belongs to. A null operation is skipped.
void coordinate_manager::add_conversion_step(operation* op, const std::string& name, int index)
{
    if (op == nullptr)
        return;
    op->set_name(name);
    op->set_index(index);
    op->set_owner(this);
    datum_conversions_.add_operation(index, op);
}

// Rebuilds the whole network from the current datums and definitions. Datum indices are positions
// in geodetic_datums_, so that list has to be complete before the numbering starts, and a later
// change to it calls for another build. Pointers to chains from an earlier build must not be used
// after this.
void coordinate_manager::build()
{
    lock_t guard(lock_);
    ensure_wgs84_datum(true);
    prepare();
    // Everything old goes before the early returns below, so a build that stops there leaves no
    // chains from the previous network.
    datum_operations_.clear();
    transformation_operations_.clear();
    datum_transformations_.clear();
    datum_conversions_.clear();
    rebuild_name_map();
    if (geodetic_datums_.empty())
        return;

    for (std::size_t i = 0; i < geodetic_datums_.size(); ++i) {
        operation* op = geodetic_datums_[i]->get_operation();
        if (op == nullptr)
            continue;
        op->set_name(geodetic_datums_[i]->name());
        op->set_index(static_cast<int>(i));
        op->set_owner(this);
    }

    // A definition's names resolve as prepare resolves them (case ignored);
    // a name that finds no datum leaves the definition without an operation
    // rather than wiring its shift to the main datum.
    for (auto& definition : transformation_definitions_) {
        int source = find_datum_index(definition->source_datum().name());
        int target = find_datum_index(definition->target_datum().name());
        // The indices are stored even when negative: search_paths reads them and skips a
        // definition whose ends are out of range.
        definition->set_datum_indices(source, target);
        if (source < 0 || target < 0)
            continue;
        operation* op = definition->get_operation();
        if (op == nullptr)
            continue;
        if (op->reverses_direction(*geodetic_datums_[static_cast<std::size_t>(source)],
                                   *geodetic_datums_[static_cast<std::size_t>(target)])) {
            // Reversing swaps the definition's two ends, so the local indices are swapped and
            // stored again to match. The operation is then fetched anew, and the names and indices
            // set below describe the reversed direction.
            definition->reverse();
            std::swap(source, target);
            definition->set_datum_indices(source, target);
            op = definition->get_operation();
            if (op == nullptr)
                continue;
        }
        op->set_source_name(definition->source_datum().name());
        op->set_source_index(source);
        op->set_target_name(definition->target_datum().name());
        op->set_target_index(target);
        op->set_owner(this);
    }

    if (main_datum_index_ == -1)
        main_datum_index_ = name_map_index(geodetic_system_.name());
    // Without a main datum there is nothing to attach the projection, grid or vertical steps to.
    // The return comes before the lists are filled, so is_built stays false.
    if (main_datum_index_ < 0 || !in_range(main_datum_index_)) {
        ready_ = false;
        return;
    }
    const int main = main_datum_index_;
    const std::string main_name = geodetic_datums_[static_cast<std::size_t>(main)]->name();

    // The steps for the main datum are added in a fixed order: projection, a grid of kind 0,
    // vertical datums, then a grid of another kind.
    if (main_projection_.get_map_projection() != nullptr)
        add_conversion_step(main_projection_.get_operation(), main_name, main);
    if (main_engineering_datum_.kind() == 0)
        add_conversion_step(main_engineering_datum_.get_operation(), main_name, main);
    for (auto& v : vertical_datums_) {
        // A reference name that finds no datum attaches the vertical step to the main datum. One
        // that names another datum puts the step into that datum's conversion instead.
        const int m = map_or_main(v->reference_datum_name());
        v->set_reference_datum_index(m);
        if (m >= 0)
            add_conversion_step(v->get_operation(), v->reference_datum_name(), m);
    }
    if (main_engineering_datum_.kind() != 0) {
        // The cast gives null for a missing operation or one of another class, and then no grid
        // step is added.
        if (auto* op = dynamic_cast<engineering_datum_operation*>(main_engineering_datum_.get_operation())) {
            // After the vertical step the grid carries the height kind of
            // that step along.
            bool vertical_on_main = false;
            for (const auto& v : vertical_datums_)
                vertical_on_main = vertical_on_main || v->reference_datum_index() == main;
            // Sets or clears bit 0x20 on both ends of the grid step so that they agree. Kind
            // 0x100C becomes 0x102C when a vertical datum refers to the main one, and 0x102C
            // becomes 0x100C when none does.
            const auto with = [&](coordinate_kind k) {
                return static_cast<coordinate_kind>(vertical_on_main ? (k | 0x20) : (k & ~0x20));
            };
            op->set_kinds(with(op->source_system().kind()), with(op->target_system().kind()));
            add_conversion_step(op, main_name, main);
        }
    }

    // The lists must be filled first, since search_paths takes its operations from them. Linking
    // comes last, once every conversion has all its steps.
    fill_operation_lists();
    search_paths();
    try {
        (void)datum_conversions_.link_all();
    } catch (const invalid_sequence&) {
        // A chain that cannot be linked converts only as far as its steps join.
    }
}

// Runs one breadth-first search from each datum and stores a chain for each target it reaches. The
// shortest chain is the one with the fewest definitions; neither accuracy nor distance is weighed.
// Between chains of equal length, the order of the definitions decides.
void coordinate_manager::search_paths()
{
    const int n = static_cast<int>(geodetic_datums_.size());
    std::vector<std::vector<int>> adjacent(static_cast<std::size_t>(n));
    for (const auto& definition : transformation_definitions_) {
        const int u = definition->source_datum().index();
        const int v = definition->target_datum().index();
        if (!in_range(u) || !in_range(v))
            continue;
        // Each definition is entered from both ends, so a path may run through it in either
        // direction.
        adjacent[static_cast<std::size_t>(u)].push_back(v);
        adjacent[static_cast<std::size_t>(v)].push_back(u);
    }
    datum_transformations_.clear();

    enum class colour { white, grey, black };
    using path_t = std::vector<std::pair<int, int>>;
    for (int s = 0; s < n; ++s) {
        std::vector<colour> colours(static_cast<std::size_t>(n), colour::white);
        std::vector<path_t> paths(static_cast<std::size_t>(n));
        std::deque<int> queue;
        colours[static_cast<std::size_t>(s)] = colour::grey;
        queue.push_back(s);
        while (!queue.empty()) {
            const int u = queue.front();
            queue.pop_front();
            for (const int v : adjacent[static_cast<std::size_t>(u)]) {
                // A datum is coloured when it is queued, not when it is taken out, so it keeps the
                // first path found. A second definition between the same two datums or a loop adds
                // nothing.
                if (colours[static_cast<std::size_t>(v)] != colour::white)
                    continue;
                // The path to v is the path to u plus one more pair. With definitions joining 0 to
                // 1 and 1 to 2, the search from 0 gives datum 2 the path (0,1), (1,2).
                paths[static_cast<std::size_t>(v)] = paths[static_cast<std::size_t>(u)];
                paths[static_cast<std::size_t>(v)].emplace_back(u, v);
                colours[static_cast<std::size_t>(v)] = colour::grey;
                queue.push_back(v);
            }
            colours[static_cast<std::size_t>(u)] = colour::black;
        }
        // The table answers with the first transformation to a target. A
        // path to an unreachable datum ends at the source, and one with a
        // step that was not built ends short: storing such a chain again
        // under a target already held would never be found and would grow
        // the table with the square of the datums.
        std::vector<bool> stored(static_cast<std::size_t>(n), false);
        for (int t = 0; t < n; ++t) {
            int target = s;
            // A chain alternates datum and definition operations, starting with the source datum's
            // own. The path (0,1), (1,2) gives five steps: datum 0, the first definition, datum 1,
            // the second definition, datum 2.
            std::vector<operation*> steps{datum_operations_[static_cast<std::size_t>(s)]};
            for (const auto& [u, v] : paths[static_cast<std::size_t>(t)]) {
                const int d = find_definition_index(u, v);
                if (d < 0 || transformation_operations_[static_cast<std::size_t>(d)] == nullptr)
                    continue;
                steps.push_back(transformation_operations_[static_cast<std::size_t>(d)]);
                steps.push_back(datum_operations_[static_cast<std::size_t>(v)]);
                target = v;
            }
            // For s = 2 with datum 0 unreachable, t = 0 has an empty path and stores the chain
            // from 2 to itself; t = 2 would build the same chain and is skipped.
            if (stored[static_cast<std::size_t>(target)])
                continue;
            stored[static_cast<std::size_t>(target)] = true;
            datum_transformation result(s, target);
            for (operation* op : steps)
                result.add(op);
            datum_transformations_.add(s, result);
        }
    }
}

// The chain belongs to the table, which build and search_paths clear, so the pointer must not be
// kept across either. The lock ends with the call and does not protect later use.
const datum_transformation* coordinate_manager::find_datum_transformation(int source, int target) const
{
    lock_t guard(lock_);
    return datum_transformations_.find(source, target);
}

// Gives the conversion steps filed under one datum index. As with the chains, build clears them,
// so look the conversion up again after a rebuild.
const datum_conversion* coordinate_manager::find_datum_conversion(int index) const
{
    lock_t guard(lock_);
    return datum_conversions_.conversion(index);
}

}  // namespace Zav::geo2
