// Look-ups of the shift model finder: one list, one shared lock per look-up.
#include "geo2/catalogues/shift_model_finder.h"

#include "geo2/catalogues/model_position_test.h"

namespace Zav::geo2::wkt {

// Turns each question about grid shifts into a predicate over a borrowed list of shared records.
// The single-key look-ups return the first record that matches, while the two CRS look-ups collect
// their candidates and let best_match choose one. The finder keeps no state besides the list
// pointer. Only load() asks for the records to be read, so it has to run before the look-ups can
// find anything, and again after clear().
void shift_model_finder::load()
{
    shifts_->ensure_loaded();
}

void shift_model_finder::clear()
{
    shifts_->clear();
}

bool shift_model_finder::empty() const
{
    // The predicate accepts the first record it is shown, so a null result means that there is
    // none.
    return shifts_->find_if([](const shift_model_info&) { return true; }) == nullptr;
}

std::vector<shift_model_finder::pointer> shift_model_finder::all() const
{
    return shifts_->copy();
}

shift_model_finder::pointer shift_model_finder::find_by_id(const model_id& id) const
{
    return shifts_->find_if([&id](const shift_model_info& r) { return r.id == id; });
}

shift_model_finder::pointer shift_model_finder::find_by_name(const std::string& name) const
{
    return shifts_->find_if([&name](const shift_model_info& r) { return r.name == name; });
}

shift_model_finder::pointer shift_model_finder::find_by_epsg_code(int code) const
{
    return shifts_->find_if([code](const shift_model_info& r) { return r.transform_code == code; });
}

shift_model_finder::pointer shift_model_finder::find_by_file(const std::string& file) const
{
    return shifts_->find_if([&file](const shift_model_info& r) { return r.grid_file == file; });
}

shift_model_finder::pointer shift_model_finder::find_by_geographic_crs(epsg_dataset& dataset, int a, int b,
                                                                       double longitude, double latitude) const
{
    return best_match(shifts_->find_all([&](const shift_model_info& r) {
        // A shift serves both directions: asking for (4267, 4269) also finds a record stored as
        // 4269 to 4267. The caller has to compare the record's source code with its own to know
        // which way to apply the grid.
        const bool pair = (r.source_crs_code == a && r.target_crs_code == b) ||
                          (r.source_crs_code == b && r.target_crs_code == a);
        // The codes are compared first, so the dataset is asked about the area only for records
        // that connect the pair.
        return pair && passes_position_test(dataset, r.area_name, longitude, latitude);
    }));
}

shift_model_finder::pointer shift_model_finder::find_by_projected_crs(epsg_dataset& dataset, int c, double longitude,
                                                                      double latitude) const
{
    return best_match(shifts_->find_all([&](const shift_model_info& r) {
        return (r.projected_crs_code == c || r.target_projected_crs_code == c) &&
               passes_position_test(dataset, r.area_name, longitude, latitude);
    }));
}

std::string shift_model_finder::file_by_id(const model_id& id) const
{
    // The shared pointer keeps the record alive while its file name is copied.
    const pointer record = find_by_id(id);
    return record ? record->grid_file : std::string();
}

}  // namespace Zav::geo2::wkt
