// Reading vkd graphics files into CAD trees: the file (plain or inside a
// tagged-data container), the top level, one reader per primitive kind, the
// attribute reader shared by all of them and the element payload readers.
//
// Every payload is checked against its block's length before anything is
// read or allocated (structure_error on a shortfall); a read that fails on
// the stream raises unexpected_eof_error. Groups nest at most
// kMaxGroupDepth deep (structure_error beyond), so the recursive reading,
// visiting, copying and destroying of a tree stay bounded.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>

#include <boost/filesystem/path.hpp>

#include "geometry/cad/geom_primitives.h"
#include "geometry/cad/primitives.h"
#include "geometry/vkd/file_iterator.h"

namespace Zav::vkd {

// Deepest nesting of groups the reader accepts (the root's layers are depth 1).
inline constexpr unsigned kMaxGroupDepth = 256;

// Reads every top-level grup block with flag bit 0 into root itself (their
// attributes set root's, their primitives become root's children; others are
// skipped), then numbers the ids (root's integer 1500 is set) and deletes
// root's direct children that are not groups.
void read_top_level(file_iterator level, Zav::cad::group& root);

// The readers of one primitive's child level. depth is the nesting depth of
// the group being filled (0 for the root).
void read_group(file_iterator level, Zav::cad::group& target, unsigned depth = 0);
void read_area(file_iterator level, Zav::cad::area& target);
void read_line(file_iterator level, Zav::cad::line& target);
void read_point(file_iterator level, Zav::cad::point_3d& target);
void read_label(file_iterator level, Zav::cad::text_label& target);
void read_point_cloud(file_iterator level, Zav::cad::point_cloud& target, std::uint16_t flags);
// Throws structure_error when a triangle names a vertex the mesh lacks.
void read_mesh(file_iterator level, Zav::cad::triangle_mesh& target);

// The attribute reader: block stands on a block whose header has been read;
// tags it does not know are skipped.
void read_attribute(std::uint32_t tag, file_iterator block, Zav::cad::primitive& target);

// Element payload readers; block stands on the element's block.
void read_arc(file_iterator block, Zav::cad::geom::arc& target);
void read_arc_3d(file_iterator block, Zav::cad::geom::arc_3d& target);
void read_elliptical_arc(file_iterator block, Zav::cad::geom::elliptical_arc& target);
// Throws end_of_buffer_read_error, array_read_error or std::logic_error
// ("spline degree must be positive", "spline does not have enough control
// points for the given polynomial degree").
void read_spline(file_iterator block, Zav::cad::geom::spline& target);

}  // namespace Zav::vkd

namespace Zav::cad {

// Files below this size are read into memory and parsed from there.
inline constexpr std::uint64_t kInMemoryReadLimit = 52428800;

// Reads a vkd graphics file into root: a tagged-data container whose first
// tags are SD_VKD and SD_VKD_DATA gives the data of the latter, a container
// with other first tags gives nothing (root unchanged, no error), any other
// file is read as plain vkd data. Throws file_open_error, file_read_error and
// the Zav::vkd::read_error family; root may then be partly filled.
void read_vkd_file(const boost::filesystem::path& file, group& root);

// Reads a stream that starts with a vkd header and returns the last
// top-level primitive, ids as read; null when there is none. Top-level
// attribute blocks apply to the primitive built last (skipped before the first).
std::unique_ptr<primitive> read_primitive(std::istream& stream);

}  // namespace Zav::cad
