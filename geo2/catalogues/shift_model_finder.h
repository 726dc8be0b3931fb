// The shift model finder: answers which grid shift has an id, a name, an
// EPSG code or a grid file, and which one connects two geographic CRS or
// serves a projected CRS at a position, over the lazily loaded list of shift
// records. It owns no records and hands out shared pointers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geo2/base/info_list.h"
#include "geo2/catalogues/model_id.h"
#include "geo2/catalogues/shift_model_info.h"

namespace Zav::geo2 {
class epsg_dataset;
}

namespace Zav::geo2::wkt {

class shift_model_finder {
public:
    using list_type = info_list<shift_model_info>;
    using pointer = std::shared_ptr<shift_model_info>;

    /// Searches the list, which must outlive the finder.
    explicit shift_model_finder(list_type* shifts) : shifts_(shifts) {}

    /// Loads the list once (what the loader throws reaches the caller).
    void load();
    /// The process-wide finder over the shift list, created on first use
    /// (race-free; a creation that throws is tried again on the next call).
    static shift_model_finder* instance();
    /// The list not loaded and empty.
    void clear();
    /// Whether the list holds no record; does not load.
    bool empty() const;
    /// A copy of the list as loaded; does not load.
    std::vector<pointer> all() const;

    /// The first record, as loaded, whose id (all 128 bits), name, transform
    /// code or grid file (exact texts) equals the argument; empty otherwise.
    pointer find_by_id(const model_id& id) const;
    pointer find_by_name(const std::string& name) const;
    pointer find_by_epsg_code(int code) const;
    pointer find_by_file(const std::string& file) const;

    /// The best record (first of the greatest reference year) whose
    /// (source, target) codes are (a, b) or (b, a) and which passes the
    /// position test: longitude or latitude exactly -999 passes, otherwise
    /// the dataset's area_contains with the record's area name decides.
    pointer find_by_geographic_crs(epsg_dataset& dataset, int a, int b, double longitude, double latitude) const;
    /// The best record whose projected or target projected code is c and
    /// which passes the position test.
    pointer find_by_projected_crs(epsg_dataset& dataset, int c, double longitude, double latitude) const;
    /// The grid file of find_by_id, or the empty text.
    std::string file_by_id(const model_id& id) const;

private:
    list_type* shifts_;
};

}  // namespace Zav::geo2::wkt
