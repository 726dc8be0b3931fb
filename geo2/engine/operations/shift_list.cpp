// Copying, extending and searching the list of shift trees.
#include "geo2/engine/operations/shift_list.h"

#include <stdexcept>
#include <utility>

namespace Zav::geo2 {

namespace {

// Every bounded shift clones into its own class, so the clone is a shift.
std::unique_ptr<bounded_shift> clone_shift(const bounded_shift& shift)
{
    std::unique_ptr<transform> copy = shift.clone();
    auto* as_shift = dynamic_cast<bounded_shift*>(copy.get());
    // The cast is tested while `copy` still owns the object, so throwing here frees the clone.
    if (as_shift == nullptr)
        throw std::logic_error("geo2::shift_list: a shift cloned into another class");
    // Ownership moves only now: release gives up the base pointer and the next line takes over the
    // same object under its shift type.
    copy.release();
    return std::unique_ptr<bounded_shift>(as_shift);
}

}  // namespace

shift_list::shift_list(const shift_list& other)
{
    entries_.reserve(other.entries_.size());
    for (const auto& entry : other.entries_)
        if (entry)
            entries_.push_back(clone_shift(*entry));
}

shift_list& shift_list::operator=(const shift_list& other)
{
    if (this != &other) {
        // The clones are made before the own entries are touched, so a failing clone leaves this
        // list as it was.
        shift_list copy(other);
        entries_ = std::move(copy.entries_);
    }
    return *this;
}

void shift_list::add(const bounded_shift& shift)
{
    entries_.push_back(clone_shift(shift));
}

void shift_list::add(const bounded_shift& shift, const std::string& parent_name)
{
    // find returns null both for an empty name and for an unknown one, so the two cases end alike,
    // in a new root.
    if (bounded_shift* parent = find(parent_name)) {
        parent->add_child(shift);
        return;
    }
    add(shift);
}

bounded_shift* shift_list::at(std::size_t position) const noexcept
{
    return position < entries_.size() ? entries_[position].get() : nullptr;
}

bounded_shift* shift_list::find(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    // Each root searches its own tree, so with duplicate names a match anywhere in an earlier tree
    // wins over a later root.
    for (const auto& entry : entries_)
        if (entry)
            if (bounded_shift* found = entry->find_by_name(name))
                return found;
    return nullptr;
}

bounded_shift* shift_list::find_for(const vertex& v) const
{
    // Two candidates are kept because roots may touch or overlap. A position on the edge of the
    // first root but inside the second takes the second; on an edge shared by both, with no root
    // holding it strictly inside, the first in list order wins.
    bounded_shift* first_containing = nullptr;
    bounded_shift* chosen = nullptr;
    for (const auto& entry : entries_) {
        if (!entry || !entry->contains(v))
            continue;
        if (first_containing == nullptr)
            first_containing = entry.get();
        if (entry->strictly_inside(v)) {
            chosen = entry.get();
            // The first strict hit is final, so the order of the entries decides between
            // overlapping roots.
            break;
        }
    }
    if (chosen == nullptr)
        chosen = first_containing;
    // Only the chosen root's tree is descended; the other roots are not consulted again.
    return chosen != nullptr ? chosen->find_innermost(v) : nullptr;
}

}  // namespace Zav::geo2
