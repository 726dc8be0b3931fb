// The common frame of the one-grid format loaders' header readers: the head
// of the file read once, fields taken with memcpy (byte-swapped on request),
// and the checks every decoded header passes before a loader takes it:
// finite limits, positive steps, counts of at least 1 within 32 bits, and
// cells that the file really holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "geo2/engine/loaders/grid_loader.h"
#include "geo2/engine/loaders/read_file_head.h"

namespace Zav::geo2 {

// What a format's header gives: axis limits (x the columns, y the rows),
// counts, where the cells begin, values skipped at the start of every
// stored row, and the byte order of the cells (0 little-endian, -1 big).
struct grid_header {
  grid_limits x;
  grid_limits y;
  std::uint64_t columns = 0;
  std::uint64_t rows = 0;
  std::uint64_t data_offset = 0;
  unsigned column_offset = 0;
  int byte_order = 0;
  std::uint64_t file_length = 0;
};

enum class header_result { ok, rejected, missing };

namespace header_field {

// The value of T at `offset` of `head` (the caller has checked the size).
template <class T>
T get(const std::vector<char>& head, std::size_t offset, bool swapped = false) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, head.data() + offset, sizeof(T));
  if (swapped) std::reverse(raw, raw + sizeof(T));
  T value;
  std::memcpy(&value, raw, sizeof(T));
  return value;
}

}  // namespace header_field

// Cells counted from an axis' limits as the grid loader counts them
// ((max − min) / step + 1.5 truncated); 0 when the limits are not finite,
// the step is not above 0, max < min or the count needs more than 32 bits.
std::uint64_t header_axis_count(const grid_limits& limits);

// The checks of a decoded header: both axes give counts (header_axis_count)
// that agree with the stated counts, and data offset + rows × (columns +
// column offset) × 4 bytes lies within the file.
bool header_usable(const grid_header& header);

// Whether `text` holds `part`, letters compared without case (the file and
// folder name rules of some formats).
bool contains_ignoring_case(const std::string& text, const std::string& part);

// Reads the first `size` bytes of `path` and hands them to `decode` (which
// fills `out` and answers whether the format's own checks hold), then runs
// header_usable. missing: the path may not be opened, or the file cannot be
// opened or read; rejected: a file shorter than `size`, a failed check.
template <class Decode>
header_result read_grid_header(const std::string& path, std::size_t size, grid_header& out, Decode&& decode) {
  if (!loader::may_open(path)) return header_result::missing;
  try {
    std::vector<char> head;
    std::uint64_t length = 0;
    if (!read_file_head(path, head, size, length)) return header_result::rejected;
    out.file_length = length;
    if (!decode(head, out)) return header_result::rejected;
  } catch (const std::exception&) {
    return header_result::missing;
  }
  return header_usable(out) ? header_result::ok : header_result::rejected;
}

}  // namespace Zav::geo2
