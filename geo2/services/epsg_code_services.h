// Services that tie WKT to EPSG codes: the text of a transformation from the
// library's own model files or the dataset, compound systems found or
// composed, a transformation's GEOGCS that matches a CRS, the usability check
// of a WKT tree, and the list of EPSG transformations that cannot be used.
#pragma once

#include <cstdint>
#include <istream>
#include <set>
#include <string>

#include "geo2/base/wkt/wkt_object.h"

namespace Zav::geo2 {
class epsg_dataset;
}

namespace Zav::geo2::wkt {

class geoid_model_finder;
class shift_model_finder;

/// The exclusion list's file name and its first line.
inline constexpr const char* kExclusionListFile = "transformation_exclusion_list.dat";
inline constexpr const char* kExclusionListHeader = "# ZAV Exclusion list - Version 1.0";
/// The reason written for a vertical transformation without a VERT_CS that
/// carries an EPSG code.
inline constexpr const char* kNoVerticalCrsReason = "No vertical CRS found";
/// The reason when reading failed without a message of the reader.
inline constexpr const char* kManagerCreationFailed = "Error occurred creating coordinate manager";

/// Whether a coordinate manager can be built from the tree: a fresh reader
/// reads it (with the operations built) into a fresh manager, whose network
/// is then built whatever the read gave. "" when usable. A successful read
/// answers the manager's used-file report (the missing or broken model
/// files); a failed read, or any exception of either step, the reader's
/// messages or "Error occurred creating coordinate manager". Never throws.
std::string check_coordinate_system(const wkt_object& tree);

/// The WKT of a transformation: the shift model record with that EPSG code
/// (its text; with both CRS codes non-zero, replace_transform_geogcs of it),
/// else the geoid model record with the code, else the dataset's kind 0 text
/// with `replaced_crs` as its rotation argument. Messages are dropped; ""
/// for a code nobody knows. A finder whose lists fail to load counts as
/// holding no record.
std::string transformation_wkt_by_code(epsg_dataset& dataset, geoid_model_finder& geoids, shift_model_finder& shifts,
                                       std::int64_t code, std::int64_t replacement_crs, std::int64_t replaced_crs);

/// The geoid model record's text for the code, else the dataset's height
/// transformation text (kind 0, geographic 2D source); "" when neither.
std::string height_transformation_wkt_by_code(epsg_dataset& dataset, geoid_model_finder& geoids, std::int64_t code);

/// The compact text of the first TRANSFORM of the parsed text after each of
/// its direct GEOGCS children with AUTHORITY["EPSG", replaced_crs] was
/// replaced by the dataset's text of `replacement_crs` (without TOWGS84,
/// style 0); a child whose replacement has no text is dropped. "" without a
/// TRANSFORM.
std::string replace_transform_geogcs(const std::string& text, epsg_dataset& dataset, std::int64_t replacement_crs,
                                     std::int64_t replaced_crs);

/// The dataset's compound CRS of exactly these two parts, parsed; else a
/// COMPD_CS named "<horizontal name> + <vertical name>" holding the two
/// parsed texts as built by the dataset; else (either text empty) an empty
/// tree.
wkt_object compound_crs_tree(epsg_dataset& dataset, std::int64_t horizontal_crs, std::int64_t vertical_crs);

/// The compact text of the first GEOGCS (depth-first pre-order) of the
/// transformation text whose geographic CRS code equals that of the CRS
/// text's first object, itself a GEOGCS. Codes come from the node's
/// AUTHORITY["EPSG", code], else from the dataset's identification of the
/// node's text. "" for empty texts, a first object that is no GEOGCS, a CRS
/// code of 0 or no match.
std::string matching_geogcs_wkt(epsg_dataset& dataset, const std::string& crs_text,
                                const std::string& transformation_text);

/// Where the exclusion list lives: "transformation_exclusion_list.dat" in the
/// public folder of the geodetic settings; "" when no public folder is set.
std::string exclusion_list_path();

/// Reads exclusion list lines into `codes` (not emptied here): empty lines,
/// a carriage return before the line feed and lines beginning with '#' are
/// skipped; of every other line the text before the first comma counts:
/// leading blanks, a sign and the leading decimal digits (0 without digits,
/// clamped to the 32-bit range). Never fails for any content.
void parse_exclusion_list(std::istream& in, std::set<std::int32_t>& codes);

/// Empties `codes` and reads the exclusion list file into it. False when the
/// file cannot be opened (or a read fails, with the codes read so far kept).
bool read_exclusion_list(std::set<std::int32_t>& codes);

/// Checks every transformation of the dataset and writes the exclusion list
/// (header line, then "<code>, <reason>" per unusable transformation:
/// horizontal codes, then vertical ones, each in the dataset's order). A
/// horizontal text is checked with its names' underscores turned into
/// blanks; a vertical one without a VERT_CS carrying an EPSG code gets "No
/// vertical CRS found", otherwise the check runs on the compound of 4326 and
/// that vertical CRS with the transformation appended. The file is written
/// under a temporary name and renamed, so a reader sees the old or the new
/// list. False, with the list in place untouched, when there is no public
/// folder, the dataset cannot list its transformations (a closed dataset) or
/// the file cannot be written.
bool write_exclusion_list(epsg_dataset& dataset, geoid_model_finder& geoids, shift_model_finder& shifts);

}  // namespace Zav::geo2::wkt
