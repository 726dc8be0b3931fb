// The shared checks of the one-grid format headers.
#include "geo2/engine/loaders/grid_header.h"

#include <cctype>
#include <cmath>

namespace Zav::geo2 {

std::uint64_t header_axis_count(const grid_limits& limits) {
  if (!std::isfinite(limits.min) || !std::isfinite(limits.max) || !std::isfinite(limits.step)) return 0;
  if (!(limits.step > 0) || limits.max < limits.min) return 0;
  const double count = (limits.max - limits.min) / limits.step + 1.5;
  if (!(count < 4294967296.0)) return 0;
  return static_cast<std::uint64_t>(count);
}

bool header_usable(const grid_header& header) {
  const std::uint64_t columns = header_axis_count(header.x);
  const std::uint64_t rows = header_axis_count(header.y);
  if (columns == 0 || rows == 0) return false;
  if (columns != header.columns || rows != header.rows) return false;
  if (header.data_offset > header.file_length) return false;
  // columns and rows are below 2^32, so a stored row of records (plus the
  // column offset) fits in 64 bits; compare rows by division.
  const std::uint64_t row_bytes = (columns + header.column_offset) * 4;
  return rows <= (header.file_length - header.data_offset) / row_bytes;
}

bool contains_ignoring_case(const std::string& text, const std::string& part) {
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(text).find(lower(part)) != std::string::npos;
}

}  // namespace Zav::geo2
