// The transform manager: the list of coordinate managers of a program, one
// per set of coordinate reference systems read (for example one per WKT
// document). Each manager lives at a fixed address, so the operations of a
// built manager, which point back to it, and pointers handed out stay valid
// while further managers are appended.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "geo2/crs/coordinate_manager.h"

namespace Zav::geo2 {

/// The list is guarded by the manager's own mutex (appends, look-ups and the
/// whole-list calls), since a display's worker and its user-interface thread
/// may both reach it. A manager obtained by index is the caller's to use
/// under that manager's own lock.
class transform_manager {
public:
    /// An empty list.
    transform_manager() = default;
    /// Copies every manager of `other` in order with the coordinate manager's
    /// copy constructor (a copy of a built manager is built again, any other
    /// copy prepared).
    transform_manager(const transform_manager& other);
    transform_manager& operator=(const transform_manager&) = delete;
    virtual ~transform_manager();

    /// Nothing when `other` is this list; otherwise appends copies of
    /// `other`'s managers after the existing ones. `other` is copied under
    /// its own lock first, so the two locks are never held together.
    transform_manager& append_all(const transform_manager& other);
    /// Appends a copy; its index (the new size minus one).
    int add_coordinate_manager(const geo2::coordinate_manager& manager);
    /// The manager at `index`, or null for a negative index or one not below
    /// the size. The pointer stays valid for the list's life.
    geo2::coordinate_manager* coordinate_manager(int index);
    const geo2::coordinate_manager* coordinate_manager(int index) const;
    std::size_t size() const;

    /// build() on every manager in order (what a build throws passes on).
    void build_all();
    /// rebuild_if_built() / build_if_not_built() on every manager.
    void rebuild_built();
    void build_unbuilt();
    /// False for an empty list; else whether every manager is ready.
    bool all_ready() const;

private:
    using lock_t = std::lock_guard<std::mutex>;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<geo2::coordinate_manager>> managers_;
};

}  // namespace Zav::geo2
