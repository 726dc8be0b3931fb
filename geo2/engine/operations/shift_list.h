// The owned list of grid and triangle-network shift trees through which the
// grid operations find the shift that covers a position. Look-ups keep their
// candidates local to the call, so several threads may search one list.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/models/bounded_shift.h"

namespace Zav::geo2 {

class shift_list {
public:
    /// Empty.
    shift_list() = default;
    /// A clone of each non-null entry of the other list.
    shift_list(const shift_list& other);
    shift_list(shift_list&&) noexcept = default;
    /// Drops the own entries, then holds clones of the other's.
    shift_list& operator=(const shift_list& other);
    shift_list& operator=(shift_list&&) noexcept = default;
    ~shift_list() = default;

    /// Appends a clone of the shift as a new root.
    void add(const bounded_shift& shift);
    /// Hands the shift to the add_child of the first shift named
    /// `parent_name` in the entries' trees (entries in order, depth first);
    /// appends a clone as a new root when the name is empty or not found.
    void add(const bounded_shift& shift, const std::string& parent_name);
    /// Drops every entry.
    void clear() noexcept { entries_.clear(); }
    std::size_t size() const noexcept { return entries_.size(); }

    /// The entry at `position`; null beyond the end.
    bounded_shift* at(std::size_t position) const noexcept;
    /// Null for an empty name; else the first shift of that name in the
    /// entries' trees, in entry order.
    bounded_shift* find(const std::string& name) const;
    /// The shift to use at `v`: among the roots containing it the first
    /// holding it strictly inside (or else the first containing it), then
    /// that root's innermost shift at `v`; null when no root contains it. A
    /// single root is tested like any other.
    bounded_shift* find_for(const vertex& v) const;

private:
    std::vector<std::unique_ptr<bounded_shift>> entries_;
};

}  // namespace Zav::geo2
