// Writers of the binary grid formats the grid loaders read ("dsbb",
// "lldlld", "eednnd", "nadcon", "ngs", "nrcan", "gtx"), for tests and fuzz
// seeds: a header with every field settable, the cells of a grid given as a
// function of (column, row) counted from the west and the south, stored in
// the format's row order or the other, GTX in either byte order, NADCON rows
// with their lead value. Also the converter of a CTable2 grid into a NADCON
// .los/.las pair.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace zav_test {

// One grid in header units: origin, steps, counts and the value of each node.
struct grid_spec {
  unsigned columns = 4;
  unsigned rows = 3;
  double x_min = 0;
  double y_min = 0;
  double x_step = 1;
  double y_step = 1;
  std::function<double(unsigned column, unsigned row)> value = [](unsigned c, unsigned r) {
    return 100.0 * r + c + 0.25;
  };
  double x_max() const { return x_min + (static_cast<double>(columns) - 1) * x_step; }
  double y_max() const { return y_min + (static_cast<double>(rows) - 1) * y_step; }
};

namespace grid_bytes {

template <class T>
void put(std::string& out, T value, bool big_endian = false) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  if (big_endian) std::reverse(raw, raw + sizeof(T));
  out.append(raw, sizeof(T));
}

template <class T>
void put_at(std::string& out, std::size_t offset, T value, bool big_endian = false) {
  if (out.size() < offset + sizeof(T)) out.resize(offset + sizeof(T), '\0');
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  if (big_endian) std::reverse(raw, raw + sizeof(T));
  std::memcpy(&out[offset], raw, sizeof(T));
}

// The cells as float (or int32 when `integers`), rows from the south unless
// `north_first`, with `lead` values of `lead_value` before every row.
inline void put_cells(std::string& out, const grid_spec& g, bool north_first, bool big_endian = false,
                      unsigned lead = 0, float lead_value = -777.0f, bool integers = false) {
  for (unsigned k = 0; k < g.rows; ++k) {
    const unsigned r = north_first ? g.rows - 1 - k : k;
    for (unsigned p = 0; p < lead; ++p) put(out, lead_value, big_endian);
    for (unsigned c = 0; c < g.columns; ++c) {
      if (integers)
        put(out, static_cast<std::int32_t>(std::lround(g.value(c, r))), big_endian);
      else
        put(out, static_cast<float>(g.value(c, r)), big_endian);
    }
  }
}

}  // namespace grid_bytes

// "dsbb": 56-byte header (identifier, uint16 counts, double limits, z range).
inline std::string dsbb_bytes(const grid_spec& g, double z_min = 0, double z_max = 0,
                              std::optional<std::uint16_t> nx = {}, std::optional<std::uint16_t> ny = {}) {
  using namespace grid_bytes;
  std::string out = "DSBB";
  put<std::uint16_t>(out, nx.value_or(static_cast<std::uint16_t>(g.columns)));
  put<std::uint16_t>(out, ny.value_or(static_cast<std::uint16_t>(g.rows)));
  put(out, g.x_min), put(out, g.x_max()), put(out, g.y_min), put(out, g.y_max()), put(out, z_min), put(out, z_max);
  put_cells(out, g, false);
  return out;
}

// "eednnd": float x triple, y triple (degrees), rows north first unless told.
inline std::string east_north_bytes(const grid_spec& g, bool north_first = true) {
  using namespace grid_bytes;
  std::string out;
  put<float>(out, g.x_min), put<float>(out, g.x_max()), put<float>(out, g.x_step);
  put<float>(out, g.y_min), put<float>(out, g.y_max()), put<float>(out, g.y_step);
  put_cells(out, g, north_first);
  return out;
}

// "lldlld": float latitude triple first, then longitude (arc-seconds).
inline std::string lat_lon_bytes(const grid_spec& g, bool north_first = true) {
  using namespace grid_bytes;
  std::string out;
  put<float>(out, g.y_min), put<float>(out, g.y_max()), put<float>(out, g.y_step);
  put<float>(out, g.x_min), put<float>(out, g.x_max()), put<float>(out, g.x_step);
  put_cells(out, g, north_first);
  return out;
}

// "nadcon": header record of (columns + 1) floats (at least 96 bytes, so
// columns ≥ 23), every data row led by `lead_value`.
inline std::string nadcon_bytes(const grid_spec& g, std::int32_t z_count = 1, float lead_value = -777.0f,
                                std::optional<std::uint32_t> columns = {}) {
  using namespace grid_bytes;
  std::string out = "NADCON EXTRACTED REGION                                 NADGRD  ";
  out.resize(64, ' ');
  put<std::uint32_t>(out, columns.value_or(g.columns));
  put<std::uint32_t>(out, g.rows);
  put<std::int32_t>(out, z_count);
  put<float>(out, static_cast<float>(g.x_min)), put<float>(out, static_cast<float>(g.x_step));
  put<float>(out, static_cast<float>(g.y_min)), put<float>(out, static_cast<float>(g.y_step));
  put<float>(out, 0.0f);
  out.resize(std::max<std::size_t>(96, (static_cast<std::size_t>(g.columns) + 1) * 4), '\0');
  put_cells(out, g, false, false, 1, lead_value);
  return out;
}

// "ngs": doubles y min, x min, y step, x step, uint32 rows, columns, check.
inline std::string ngs_bytes(const grid_spec& g, std::int32_t check = 1) {
  using namespace grid_bytes;
  std::string out;
  put(out, g.y_min), put(out, g.x_min), put(out, g.y_step), put(out, g.x_step);
  put<std::uint32_t>(out, g.rows), put<std::uint32_t>(out, g.columns), put<std::int32_t>(out, check);
  put_cells(out, g, false);
  return out;
}

// "nrcan": the four check fields (offsets 22, 32, 40, 48) settable; the
// node values are written as int32 (rounded), rows north first.
struct nrcan_checks {
  std::int16_t at22 = 1;
  std::int16_t at32 = 4;
  std::int16_t at40 = 0;
  std::int16_t at48 = 1;
};
inline std::string nrcan_bytes(const grid_spec& g, double factor, nrcan_checks checks = {}, bool north_first = true) {
  using namespace grid_bytes;
  std::string out(80, '\0');
  put_at<std::int32_t>(out, 0, static_cast<std::int32_t>(std::lround(g.y_min)));
  put_at<std::int32_t>(out, 4, static_cast<std::int32_t>(std::lround(g.y_max())));
  put_at<std::int32_t>(out, 8, static_cast<std::int32_t>(std::lround(g.x_min)));
  put_at<std::int32_t>(out, 12, static_cast<std::int32_t>(std::lround(g.x_max())));
  put_at<std::uint16_t>(out, 16, static_cast<std::uint16_t>(g.y_step));
  put_at<std::uint16_t>(out, 18, static_cast<std::uint16_t>(g.x_step));
  put_at<std::int16_t>(out, 22, checks.at22);
  put_at<double>(out, 24, factor);
  put_at<std::int16_t>(out, 32, checks.at32);
  put_at<std::int16_t>(out, 40, checks.at40);
  put_at<std::int16_t>(out, 48, checks.at48);
  put_cells(out, g, north_first, false, 0, 0, true);
  return out;
}

// "gtx": doubles y min, x min, y step, x step, uint32 rows, columns; header
// and cells in either byte order.
inline std::string gtx_bytes(const grid_spec& g, bool big_endian = false) {
  using namespace grid_bytes;
  std::string out;
  put(out, g.y_min, big_endian), put(out, g.x_min, big_endian);
  put(out, g.y_step, big_endian), put(out, g.x_step, big_endian);
  put<std::uint32_t>(out, g.rows, big_endian), put<std::uint32_t>(out, g.columns, big_endian);
  put_cells(out, g, false, big_endian);
  return out;
}

// A CTable2 grid: origin and steps in radians, float pairs in radians.
struct ctable2_grid {
  double lon_min = 0, lat_min = 0, lon_step = 0, lat_step = 0;
  std::int32_t columns = 0, rows = 0;
  std::string cells;  // columns × rows pairs of float, rows from the south
  std::pair<float, float> pair_at(std::int32_t column, std::int32_t row) const {
    float v[2];
    std::memcpy(v, cells.data() + (static_cast<std::size_t>(row) * columns + column) * 8, 8);
    return {v[0], v[1]};
  }
};

// Reads a little-endian CTable2 file ("CTABLE V2.0", 160-byte header);
// false for anything else.
inline bool read_ctable2(const std::string& path, ctable2_grid& grid) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 160 || bytes.compare(0, 11, "CTABLE V2.0") != 0) return false;
  std::memcpy(&grid.lon_min, bytes.data() + 96, 8);
  std::memcpy(&grid.lat_min, bytes.data() + 104, 8);
  std::memcpy(&grid.lon_step, bytes.data() + 112, 8);
  std::memcpy(&grid.lat_step, bytes.data() + 120, 8);
  std::memcpy(&grid.columns, bytes.data() + 128, 4);
  std::memcpy(&grid.rows, bytes.data() + 132, 4);
  if (grid.columns <= 0 || grid.rows <= 0) return false;
  const std::size_t need = static_cast<std::size_t>(grid.columns) * grid.rows * 8;
  if (bytes.size() - 160 < need) return false;
  grid.cells = bytes.substr(160, need);
  return true;
}

constexpr double kArcSecondsPerRadian = 206264.80624709636;

// The NADCON pair of a CTable2 grid: cells in arc-seconds, the .los file
// the first value of each pair (positive west), the .las file the second;
// the header with the same origin and steps in degrees.
inline std::pair<std::string, std::string> ctable2_to_nadcon(const ctable2_grid& c) {
  constexpr double kDegreesPerRadian = 57.29577951308232;
  grid_spec g;
  g.columns = static_cast<unsigned>(c.columns);
  g.rows = static_cast<unsigned>(c.rows);
  g.x_min = c.lon_min * kDegreesPerRadian;
  g.y_min = c.lat_min * kDegreesPerRadian;
  g.x_step = c.lon_step * kDegreesPerRadian;
  g.y_step = c.lat_step * kDegreesPerRadian;
  g.value = [&c](unsigned col, unsigned row) {
    return static_cast<double>(c.pair_at(static_cast<std::int32_t>(col), static_cast<std::int32_t>(row)).first) *
           kArcSecondsPerRadian;
  };
  std::string los = nadcon_bytes(g, 1, 0.0f);
  g.value = [&c](unsigned col, unsigned row) {
    return static_cast<double>(c.pair_at(static_cast<std::int32_t>(col), static_cast<std::int32_t>(row)).second) *
           kArcSecondsPerRadian;
  };
  std::string las = nadcon_bytes(g, 1, 0.0f);
  return {std::move(los), std::move(las)};
}

}  // namespace zav_test
