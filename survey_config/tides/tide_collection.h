// The collection rule of a tide model, written once for its sources and its
// strategies: owned objects in the order they were added, each with an id
// unique in the collection, handed out by NewId when the object has none or
// one already taken.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Zav::Tides {

// Item: a class with get_id() and set_id(std::uint32_t).
template <class Item>
class CTideCollection {
public:
    using Items = std::vector<std::unique_ptr<Item>>;

    CTideCollection() = default;
    CTideCollection(const CTideCollection&) = delete;
    CTideCollection& operator=(const CTideCollection&) = delete;
    virtual ~CTideCollection() = default;

    // A nonzero id that no object of the collection has: one above the
    // largest, or the smallest free one when the largest is the last id.
    virtual std::uint32_t NewId() const
    {
        std::uint32_t largest = 0;
        for (const auto& item : items_) {
            largest = std::max(largest, item->get_id());
        }
        if (largest < std::numeric_limits<std::uint32_t>::max()) {
            return largest + 1;
        }
        for (std::uint32_t id = 1;; ++id) {
            if (!HasId(id)) {
                return id;
            }
        }
    }

    // Takes the object over: an id of 0 or one already taken becomes
    // NewId() (stored in the object); appends it and returns its id. Null:
    // nothing, 0.
    std::uint32_t Add(std::unique_ptr<Item> item)
    {
        if (item == nullptr) {
            return 0;
        }
        std::uint32_t id = item->get_id();
        if (id == 0 || HasId(id)) {
            id = NewId();
            item->set_id(id);
        }
        items_.push_back(std::move(item));
        return id;
    }

    // The owned objects in the order they were added.
    const Items& GetItems() const { return items_; }
    std::size_t GetCount() const { return items_.size(); }

protected:
    bool HasId(std::uint32_t id) const
    {
        for (const auto& item : items_) {
            if (item->get_id() == id) {
                return true;
            }
        }
        return false;
    }

private:
    Items items_;
};

} // namespace Zav::Tides
