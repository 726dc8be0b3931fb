// The index of the predefined set-ups by code and by name over the
// predefined list, and their WKT texts through the dataset and the finders.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "geo2/base/info_list.h"
#include "geo2/catalogues/predefined_info.h"

namespace Zav::geo2::wkt {

/// Does not own the objects it points to; they must outlive it. The maps have
/// a reader/writer lock of their own, so look-ups may run while start-up or
/// release reloads them (lock order: the maps, then the list).
class predefined_registry {
public:
    using list_type = info_list<predefined_info>;
    using pointer = std::shared_ptr<predefined_info>;

    predefined_registry(epsg_dataset* dataset, const geoid_model_finder* geoids, const shift_model_finder* shifts,
                        list_type* list);

    /// The process-wide registry over the process-wide list, finders and
    /// dataset, created on first use.
    static predefined_registry* instance();

    /// Loads the list when it is not loaded, then indexes every record by
    /// code and by name in list order (a later record replaces an earlier one).
    void load();
    /// Clears the list (not loaded, no records), then both maps.
    void clear();

    /// The list as it is, never loading it.
    bool empty() const;
    std::size_t size() const;
    std::vector<pointer> all() const;
    /// The record at an index; std::out_of_range at or past the size.
    pointer at(std::size_t index) const;

    /// The indexed record, or an empty pointer.
    pointer find_by_code(int code) const;
    pointer find_by_name(const std::string& name) const;
    /// to_wkt of the indexed record, or the empty text.
    std::string wkt_by_code(int code) const;
    std::string wkt_by_name(const std::string& name) const;

private:
    epsg_dataset* dataset_;
    const geoid_model_finder* geoids_;
    const shift_model_finder* shifts_;
    list_type* list_;
    mutable std::shared_mutex mutex_;
    std::map<int, std::size_t> by_code_;
    std::map<std::string, std::size_t> by_name_;
    // The list as indexed, so that a map's index always names its record.
    std::vector<pointer> indexed_;
};

}  // namespace Zav::geo2::wkt
