// A lazily loaded list of shared, immutable records: a loader fills it the
// first time it is loaded, a reader/writer lock guards it, and clear lets the
// next load read the files again. The model lists and the predefined list of
// the geodesy library are such lists.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace Zav::geo2::wkt {

template <typename T>
class info_list {
public:
    using pointer = std::shared_ptr<T>;
    using vector = std::vector<pointer>;
    using loader_type = std::function<vector()>;

    /// Not loaded and empty; the loader is kept for every later load.
    explicit info_list(loader_type loader) : loader_(std::move(loader)) {}
    info_list(const info_list&) = delete;
    info_list& operator=(const info_list&) = delete;

    /// Under the exclusive lock: when not loaded, marks the list loaded and
    /// then replaces the items with what the loader returns. The mark comes
    /// first, so a loader that throws leaves the list loaded (with the items
    /// it had) until clear; the exception reaches the caller after the lock
    /// is released, and a second call does not retry.
    void ensure_loaded()
    {
        std::unique_lock lock(mutex_);
        if (loaded_)
            return;
        loaded_ = true;
        items_ = loader_();
    }

    /// A copy of the items (shared lock); never loads.
    vector copy() const
    {
        std::shared_lock lock(mutex_);
        return items_;
    }

    /// The first item, in list order, that the predicate accepts, or an
    /// empty pointer (shared lock; never loads). The predicate runs under the
    /// lock and must not take this list's lock again.
    template <typename Predicate>
    pointer find_if(Predicate&& predicate) const
    {
        std::shared_lock lock(mutex_);
        for (const pointer& item : items_)
            if (predicate(static_cast<const T&>(*item)))
                return item;
        return {};
    }

    /// Every item the predicate accepts, in list order (shared lock; never
    /// loads).
    template <typename Predicate>
    vector find_all(Predicate&& predicate) const
    {
        std::shared_lock lock(mutex_);
        vector found;
        for (const pointer& item : items_)
            if (predicate(static_cast<const T&>(*item)))
                found.push_back(item);
        return found;
    }

    /// Under the exclusive lock: not loaded, no items. Records that callers
    /// still hold stay alive.
    void clear()
    {
        std::unique_lock lock(mutex_);
        loaded_ = false;
        items_.clear();
    }

private:
    mutable std::shared_mutex mutex_;
    bool loaded_ = false;
    const loader_type loader_;
    vector items_;
};

}  // namespace Zav::geo2::wkt
