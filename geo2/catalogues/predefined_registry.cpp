// Indexing the predefined list and answering look-ups through the index.

#include "geo2/catalogues/predefined_registry.h"

#include <mutex>
#include <stdexcept>

namespace Zav::geo2::wkt {

// The maps hold positions, not records: load takes a snapshot of the list into indexed_ and
// numbers its entries, and the find methods go from key to position to record under a shared lock.
// The size, position and enumeration methods bypass this index and ask the list itself. A list
// filled elsewhere can therefore be non-empty while look-ups find nothing until load has run.
predefined_registry::predefined_registry(epsg_dataset* dataset, const geoid_model_finder* geoids,
                                         const shift_model_finder* shifts, list_type* list)
    : dataset_(dataset), geoids_(geoids), shifts_(shifts), list_(list)
{
}

void predefined_registry::load()
{
    // Held exclusively over the whole rebuild, so no look-up sees new positions paired with an old
    // snapshot.
    std::unique_lock lock(mutex_);
    list_->ensure_loaded();
    indexed_ = list_->copy();
    by_code_.clear();
    by_name_.clear();
    for (std::size_t i = 0; i < indexed_.size(); ++i) {
        // Assignment instead of insertion lets the later of two equal codes win. The earlier
        // record stays in indexed_ and can still be found by its name if that is unique.
        by_code_[indexed_[i]->code] = i;
        by_name_[indexed_[i]->name] = i;
    }
}

void predefined_registry::clear()
{
    std::unique_lock lock(mutex_);
    list_->clear();
    by_code_.clear();
    by_name_.clear();
    indexed_.clear();
}

bool predefined_registry::empty() const { return list_->copy().empty(); }

std::size_t predefined_registry::size() const { return list_->copy().size(); }

std::vector<predefined_registry::pointer> predefined_registry::all() const { return list_->copy(); }

predefined_registry::pointer predefined_registry::at(std::size_t index) const
{
    // Works on a copy, so the bounds check and the access see the same list even if it is cleared
    // meanwhile.
    const auto items = list_->copy();
    return items.at(index);
}

predefined_registry::pointer predefined_registry::find_by_code(int code) const
{
    std::shared_lock lock(mutex_);
    const auto found = by_code_.find(code);
    return found == by_code_.end() ? pointer() : indexed_[found->second];
}

predefined_registry::pointer predefined_registry::find_by_name(const std::string& name) const
{
    std::shared_lock lock(mutex_);
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? pointer() : indexed_[found->second];
}

std::string predefined_registry::wkt_by_code(int code) const
{
    // The lock is released when find_by_code returns, so the slow text building does not block a
    // reload. The shared pointer keeps the record alive even if clear runs in between.
    const pointer record = find_by_code(code);
    return record ? record->to_wkt(*dataset_, *geoids_, *shifts_) : std::string();
}

std::string predefined_registry::wkt_by_name(const std::string& name) const
{
    const pointer record = find_by_name(name);
    return record ? record->to_wkt(*dataset_, *geoids_, *shifts_) : std::string();
}

}  // namespace Zav::geo2::wkt
