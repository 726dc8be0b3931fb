// Grid model parameters whose whole-earth area can be given a name: the
// model records name the area their definition text gives, and the parameter
// class has no public setter for it.
#pragma once

#include <numbers>
#include <string>

#include "geo2/engine/models/grid_model_parameters.h"

namespace Zav::geo2::wkt {

class named_area_parameters : public grid_model_parameters {
public:
    /// The whole earth (radians) under `name`, then the area check.
    void name_area(const std::string& name)
    {
        area_ = area_of_use<double>(name, -std::numbers::pi, std::numbers::pi, -std::numbers::pi / 2,
                                    std::numbers::pi / 2);
        check_area();
    }
};

}  // namespace Zav::geo2::wkt
