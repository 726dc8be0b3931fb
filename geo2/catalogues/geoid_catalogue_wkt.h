// The entries of the geoid model catalogue "GEOIDMODELS.xml" as WKT TRANSFORM
// texts, so that catalogue models join the geoid model lists beside the
// models described by .wkt files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geo2/base/wkt/wkt_object.h"

namespace Zav::geo2 {
class epsg_dataset;
class geoid_catalogue_entry;
}  // namespace Zav::geo2

namespace Zav::geo2::wkt {

/// The EPSG code of the geographic system of a horizontal reference frame
/// name, compared whole and ignoring case: "NAD83" 4269, "NZGD2000" 4167,
/// "ITRF" and "ITRF2008" 7911, "ITRF2005" 7910, "ITRF2000" 7909, "ETRS89"
/// 4258; anything else (also empty) 4326.
int reference_frame_epsg_code(const std::string& frame);

/// Parses the dataset's CRS WKT of the code and adds the parsed objects to the
/// tree as children. An empty text (unknown code, closed dataset) adds nothing.
void add_epsg_crs(epsg_dataset& dataset, wkt_object& tree, std::int64_t code);

/// The TRANSFORM tree of one catalogue entry, named after its model: the
/// model's PARAM_MT, the GEOGCS of its reference frame (property 7), for
/// height-correction models (id 1000 and above) the local VERT_CS, and the
/// VERT_CS 5714. An entry for which the model factory finds no geoid kind
/// gives an empty tree. Exceptions of the factory and the dataset pass.
wkt_object catalogue_entry_wkt(epsg_dataset& dataset, const geoid_catalogue_entry& entry);

/// The compact TRANSFORM texts of the catalogue found in the geoid model
/// directory (model directory 1), in catalogue order; entries whose id the
/// filter accepts and entries without text are skipped. No catalogue: empty.
/// An empty filter throws std::bad_function_call at the first entry.
std::vector<std::string> read_geoid_catalogue_wkt(epsg_dataset& dataset, const std::function<bool(int)>& skip);

/// The same over the entries given (the file reader's work already done).
std::vector<std::string> geoid_catalogue_wkt(epsg_dataset& dataset, const std::vector<geoid_catalogue_entry>& entries,
                                             const std::function<bool(int)>& skip);

}  // namespace Zav::geo2::wkt
