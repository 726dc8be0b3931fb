// The coordinate manager as the owner its operations call back: lookups of
// neighbouring operations by type, kind, datum index or name, and point
// conversion between any two datums and kinds over the built network. These
// take no manager lock: operations call them while the manager that runs
// them holds it, and they only read the built network.
#include "geo2/crs/coordinate_manager.h"

namespace Zav::geo2 {

namespace {

// The operation types a transformation definition builds.
bool is_definition_type(int type) noexcept
{
    return type == 0 || type == 4 || type == 5 || type == 6 || type == 7 || type == 14;
}

operation* first_match(const std::vector<operation*>& list, int type, coordinate_kind kind, int index)
{
    for (operation* op : list)
        if (op != nullptr)
            if (operation* found = op->match_type_kind_index(type, kind, index))
                return found;
    return nullptr;
}

operation* first_match(const std::vector<operation*>& list, coordinate_kind kind, int index)
{
    for (operation* op : list)
        if (op != nullptr)
            if (operation* found = op->match_kind_index(kind, index))
                return found;
    return nullptr;
}

operation* first_match_type(const std::vector<operation*>& list, int type, int index)
{
    for (operation* op : list)
        if (op != nullptr)
            if (operation* found = op->match_type_index(type, index))
                return found;
    return nullptr;
}

}  // namespace

operation* coordinate_manager::find_operation(int type, coordinate_kind kind, int index)
{
    if (is_definition_type(type))
        return first_match(transformation_operations_, type, kind, index);
    if (type == 1)
        return first_match(datum_operations_, type, kind, index);
    return datum_conversions_.find_operation_by_type_and_kind(type, kind, index);
}

operation* coordinate_manager::find_operation(int type, coordinate_kind kind, const std::string& name)
{
    const int index = map_or_main(name);
    return index < 0 ? nullptr : find_operation(type, kind, index);
}

operation* coordinate_manager::find_operation(coordinate_kind kind, int index)
{
    if (operation* op = first_match(datum_operations_, kind, index))
        return op;
    if (operation* op = first_match(transformation_operations_, kind, index))
        return op;
    return datum_conversions_.find_operation(kind, index);
}

operation* coordinate_manager::find_operation(coordinate_kind kind, const std::string& name)
{
    const int index = map_or_main(name);
    return index < 0 ? nullptr : find_operation(kind, index);
}

operation* coordinate_manager::find_operation_by_type(int type, int index)
{
    if (is_definition_type(type))
        return first_match_type(transformation_operations_, type, index);
    if (type == 1)
        return first_match_type(datum_operations_, type, index);
    return datum_conversions_.find_operation_by_type(type, index);
}

operation* coordinate_manager::find_operation_by_type(int type, const std::string& name)
{
    const int index = map_or_main(name);
    return index < 0 ? nullptr : find_operation_by_type(type, index);
}

void coordinate_manager::convert_point(coordinate_point& point, int index, coordinate_kind kind)
{
    if (index < 0)
        return;
    const bool same_datum = point.index() == index;
    datum_conversions_.convert(point, same_datum ? kind : kind_geographic_radians);
    const bool low_differs = (point.kind() & 0x0F) != (kind & 0x0F);
    const bool low_is_geo = (kind & 0x0F) == 0x01 || (kind & 0x0F) == 0x02;
    if (!same_datum || (low_differs && low_is_geo)) {
        const datum_transformation* chain = datum_transformations_.find(point.index(), index);
        if (chain == nullptr) {
            point.invalidate();
            return;
        }
        chain->apply(point, index, kind);
    }
    if (point.index() != index) {
        point.invalidate();
        return;
    }
    datum_conversions_.convert(point, kind);
}

void coordinate_manager::convert_point(coordinate_point& point, const std::string& name, coordinate_kind kind)
{
    const int index = map_or_main(name);
    if (index < 0)
        return;
    convert_point(point, index, kind);
}

}  // namespace Zav::geo2
