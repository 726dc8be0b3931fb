// The texts of the operation types.
#include "geo2/engine/operations/operation_type.h"

#include <array>

namespace Zav::geo2 {

// Turns an operation type number into its text by using the number as a position in a fixed table,
// so 8 gives "operation_map_projection".
std::string operation_type_name(int type)
{
    static constexpr std::array<const char*, 15> kNames = {
        "operation_null",
        "operation_geodetic_datum",
        "operation_vertical_datum",
        "operation_engineering_datum",
        "operation_transformation_matrix",
        "operation_transformation_poly",
        "operation_transformation_grid",
        "operation_transformation_geo",
        "operation_map_projection",
        "operation_grid_position",
        "operation_grid_height",
        "operation_tin_position",
        "operation_tin_height",
        "operation_fixed_shift",
        "operation_norway_offshore",
    };
    if (type < 0 || type >= static_cast<int>(kNames.size()))
        return "??";
    return kNames[static_cast<std::size_t>(type)];
}

}  // namespace Zav::geo2
