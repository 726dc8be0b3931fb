// Free functions over WKT text and trees that never build geodetic objects:
// comparing two definitions with or without names, authorities, units and
// metadata, stripping and moving AUTHORITY and METADATA nodes, a few queries,
// writing a text to a file, and MD5 fingerprints of definitions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geo2/base/wkt/wkt_object.h"

namespace Zav::geo2 {
class coordinate_manager;
}

namespace Zav::geo2::wkt {

// Every function below works on its own copies or on the tree it is given,
// keeps no state and throws nothing for ordinary input. A tree is the
// anonymous root of a parsed text; its "first object" is the root's first
// child, and a tree "has an object" when the root has at least one child.
// A text that does not parse gives an empty tree, so two unparsable texts
// (or an unparsable and an empty text) compare equal.

// ---- comparison ------------------------------------------------------------
/// Tree equality (wkt_object::equals) of the two parsed texts.
bool equal_wkt(const std::string& a, const std::string& b, bool strict);
/// Parses both texts; from each tree that has an object removes, keyword by
/// keyword in list order, every node with that keyword; when not strict then
/// also every PROJECTION_NAME node and every DATUM that holds nothing but its
/// quoted name. Then tree equality with the strict flag.
bool equal_wkt_ignoring(const std::string& a, const std::string& b, const std::vector<std::string>& keywords,
                        bool strict);
/// equal_wkt_ignoring with METADATA, AUTHORITY, UNIT (that order), not strict.
bool equal_wkt_definition(const std::string& a, const std::string& b);

// ---- tree editing ----------------------------------------------------------
/// Removes the first object's direct AUTHORITY child that has a value "ZAV";
/// true when one was removed.
bool remove_zav_authority(wkt_object& tree);
/// The same for "EPSG".
bool remove_epsg_authority(wkt_object& tree);
/// Removes every AUTHORITY node at any depth; true whenever the tree has an
/// object (also when nothing was removed), false for an empty tree.
bool remove_authorities(wkt_object& tree);
/// The same for any keyword.
bool remove_nodes(wkt_object& tree, std::string_view keyword);
/// Removes at any depth every node with the keyword that has no children and
/// exactly one, quoted, value; true whenever the tree has an object.
bool remove_bare_nodes(wkt_object& tree, std::string_view keyword);
/// For an anonymous root with children whose last child is METADATA: removes
/// that child, true. False otherwise, nothing changed.
bool remove_metadata(wkt_object& tree);
/// remove_metadata, the removed node first copied into `out` (untouched on
/// false).
bool take_metadata(wkt_object& tree, wkt_object& out);
/// For a root without keyword and values: drops a trailing METADATA child,
/// then, when a child remains, appends a copy of `metadata` as the last
/// child and answers true. False for a root with a keyword or values and for
/// a root left without children (nothing appended).
bool replace_metadata(wkt_object& tree, const wkt_object& metadata);

// ---- queries -----------------------------------------------------------------
/// The node itself or a node below it is a PARAM_MT named
/// "time_dependent_coordinate_frame" or "time_dependent_position_vector".
bool is_time_dependent(const wkt_object& tree);
/// The keyword is exactly "GEOCCS".
bool is_geocentric(std::string_view keyword);
/// Value 1 (the file name) of every PARAMETER of the parsed text that has a
/// value "geoid_model_file", depth-first pre-order; empty for an empty or
/// unparsable text.
std::vector<std::string> geoid_model_files(const std::string& text);

// ---- files -----------------------------------------------------------------
/// Creates or truncates the file and writes the text's bytes unchanged. True
/// only when the file was opened, written and closed without error (a full
/// disk is a failure); the folder is not created.
bool write_text_file(const std::string& text, const std::string& path);

// ---- digests -----------------------------------------------------------------
/// The 16-byte MD5 digest (RFC 1321) of the text's bytes.
std::vector<std::uint8_t> md5(const std::string& text);
/// The MD5 digest as 32 lowercase hexadecimal digits, two per byte in byte
/// order; the digest bytes are wiped before they are released.
std::string text_digest(const std::string& text);
/// On a copy of the tree, empties the quoted name of every node with a direct
/// AUTHORITY child or a keyword ending in "CS" or "TRANSFORM", and digests the
/// copy's compact text: definitions that differ only in those names share
/// one key.
std::string wkt_digest(const wkt_object& tree);
/// The manager's survey CRS set written in the set form by a plain-mode
/// writer with 0 extra decimals, then wkt_digest of it; "" when the writer
/// writes nothing (a manager that cannot be prepared or has no main datum).
std::string survey_crs_digest(coordinate_manager& manager);

}  // namespace Zav::geo2::wkt
