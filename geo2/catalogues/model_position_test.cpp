// Position test of the model finders over the EPSG dataset's areas of use.
#include "geo2/catalogues/model_position_test.h"

#include "geo2/base/items/area_of_use.h"
#include "geo2/epsg/epsg_dataset.h"

namespace Zav::geo2::wkt {

bool passes_position_test(epsg_dataset& dataset, const std::string& area_name, double longitude, double latitude)
{
    if (longitude == kNoPosition || latitude == kNoPosition)
        return true;
    area_of_use<double> area;
    return dataset.area_contains(area_name, area, longitude, latitude);
}

}  // namespace Zav::geo2::wkt
