// Helpers shared by the catalogue tests: a closed EPSG accessor, the EPSG
// code a WKT node carries, and the reset of the process-wide model lists.
#pragma once

#include <string>

#include "geo2/catalogues/dataset_registry.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/base/wkt/wkt_object.h"

namespace Zav::geo2::test {

// A closed accessor: no EPSG CRS ever matches, so callers write their own texts.
inline epsg_dataset& closed_dataset()
{
    static epsg_dataset dataset{std::string()};
    return dataset;
}

// The code of the node's AUTHORITY["EPSG",...], 0 without one.
inline int epsg_code(const wkt::wkt_object& node)
{
    const wkt::wkt_object* authority = node.child_with_value("AUTHORITY", "EPSG");
    return authority ? authority->value_as_int(1) : 0;
}

// Every process-wide model list (file and catalogue geoids, shifts,
// predefined set-ups) not loaded and empty, as at the process's start.
inline void forget_model_lists()
{
    wkt::file_geoid_models()->clear();
    wkt::xml_geoid_models()->clear();
    wkt::file_shift_models()->clear();
    wkt::predefined_infos()->clear();
}

}  // namespace Zav::geo2::test
