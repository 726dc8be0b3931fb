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

    /// Like find_if, but loads the list first when it is not loaded, in the
    /// same lock section as the search: a clear by another thread between a
    /// load and the search cannot make a listed item look absent.
    template <typename Predicate>
    pointer find_if_loaded(Predicate&& predicate)
    {
        return visit_loaded([&](const vector& items) {
            for (const pointer& item : items)
                if (predicate(static_cast<const T&>(*item)))
                    return item;
            return pointer{};
        });
    }

    /// Like find_all, loading first as find_if_loaded does.
    template <typename Predicate>
    vector find_all_loaded(Predicate&& predicate)
    {
        return visit_loaded([&](const vector& items) {
            vector found;
            for (const pointer& item : items)
                if (predicate(static_cast<const T&>(*item)))
                    found.push_back(item);
            return found;
        });
    }

    /// Like copy, loading first as find_if_loaded does.
    vector copy_loaded()
    {
        return visit_loaded([](const vector& items) { return items; });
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
    // Runs visit over the items of a loaded list: under the shared lock when
    // the list is loaded already, else under the exclusive lock that loads it
    // (the loader's exception reaches the caller, as in ensure_loaded).
    template <typename Visit>
    auto visit_loaded(Visit&& visit)
    {
        {
            std::shared_lock lock(mutex_);
            if (loaded_)
                return visit(items_);
        }
        std::unique_lock lock(mutex_);
        if (!loaded_) {
            loaded_ = true;
            items_ = loader_();
        }
        return visit(items_);
    }

    mutable std::shared_mutex mutex_;
    bool loaded_ = false;
    const loader_type loader_;
    vector items_;
};

}  // namespace Zav::geo2::wkt
