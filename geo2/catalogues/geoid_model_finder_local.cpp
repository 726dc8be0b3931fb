// Local models of the geoid model finder: a model defined only by a grid
// file the user names, over the WGS 84 geographic CRS and the mean sea level
// height of the EPSG dataset.
#include "geo2/catalogues/geoid_model_finder.h"

#include "foundation/files/path_text.h"
#include "geo2/epsg/epsg_dataset.h"

namespace Zav::geo2::wkt {

namespace {

// The horizontal and vertical CRS every local model is defined over.
constexpr int kLocalHorizontalCrs = 4326;
constexpr int kLocalVerticalCrs = 5714;

}  // namespace

std::string geoid_model_finder::local_model_wkt(epsg_dataset& dataset, const std::string& file, int id,
                                                int horizontal_code, int vertical_code)
{
    if (id != kLocalGeoidHeightId && id != kLocalHeightLevelId)
        return {};
    std::string error;
    const std::string horizontal = dataset.crs_wkt(horizontal_code, false, 0, error);
    const std::string vertical = dataset.crs_wkt(vertical_code, false, 0, error);
    return local_model_wkt_from_texts(file, id, horizontal, vertical);
}

geoid_model_finder::pointer geoid_model_finder::find_or_create(const model_id& id, const std::string& path,
                                                               epsg_dataset& dataset) const
{
    if (!is_local_model_id(id))
        return find_by_id(id);
    auto record = std::make_shared<geoid_model_info>();
    const std::string generic = path_to_generic(path, false);
    const std::string file = generic.substr(generic.rfind('/') + 1);
    record->parse_text(local_model_wkt(dataset, file, id_to_int(id), kLocalHorizontalCrs, kLocalVerticalCrs));
    return record;
}

}  // namespace Zav::geo2::wkt
