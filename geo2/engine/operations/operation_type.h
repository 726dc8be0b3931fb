// The operation types and their texts, as messages and the WKT writer name
// them.
#pragma once

#include <string>

namespace Zav::geo2 {

enum operation_type : int {
    operation_null = 0,
    operation_geodetic_datum = 1,
    operation_vertical_datum = 2,
    operation_engineering_datum = 3,
    operation_transformation_matrix = 4,
    operation_transformation_poly = 5,
    operation_transformation_grid = 6,
    operation_transformation_geo = 7,
    operation_map_projection = 8,
    operation_grid_position = 9,
    operation_grid_height = 10,
    operation_tin_position = 11,
    operation_tin_height = 12,
    operation_fixed_shift = 13,
    operation_norway_offshore = 14,
};

/// "operation_null" .. "operation_norway_offshore" for types 0 to 14, "??"
/// otherwise.
std::string operation_type_name(int type);

}  // namespace Zav::geo2
