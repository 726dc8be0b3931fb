// A small writer of NTv2 grid shift files for the loader tests (the format is
// public): overview, sub-grid headers and node records, with every field
// settable so that broken files can be made as easily as good ones.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace zav_test {

struct ntv2_node {
  float latitude_shift = 0;
  float longitude_shift = 0;
  float latitude_accuracy = 0;
  float longitude_accuracy = 0;
};

struct ntv2_sub_grid {
  std::string name = "SUB";
  std::string parent = "NONE";
  // Seconds; longitudes positive west.
  double south = 0;
  double north = 0;
  double east = 0;
  double west = 0;
  double latitude_step = 3600;
  double longitude_step = 3600;
  // GS_COUNT as written; none writes the number of nodes.
  std::optional<std::int32_t> count;
  // Row by row from the south, each row from the east edge westwards.
  std::vector<ntv2_node> nodes;

  int columns() const { return static_cast<int>((west - east) / longitude_step + 1.5); }
  int rows() const { return static_cast<int>((north - south) / latitude_step + 1.5); }
};

struct ntv2_file {
  std::int32_t num_file = -1;  // -1 writes the number of sub-grids
  std::string gs_type = "SECONDS ";
  std::string system_f = "NAD27   ";
  std::string system_t = "NAD83   ";
  double major_f = 6378206.4;
  double minor_f = 6356583.8;
  double major_t = 6378137.0;
  double minor_t = 6356752.314;
  std::vector<ntv2_sub_grid> sub_grids;
};

// Fills the nodes of a sub-grid with values of its row r and file column j
// (counted from the east edge): latitude shift r × 100 + j, longitude shift
// 1000 + r × 100 + j, accuracies −7 (never read).
inline void fill_by_position(ntv2_sub_grid& grid) {
  grid.nodes.clear();
  for (int r = 0; r < grid.rows(); ++r)
    for (int j = 0; j < grid.columns(); ++j)
      grid.nodes.push_back({static_cast<float>(r * 100 + j), static_cast<float>(1000 + r * 100 + j), -7.0f, -7.0f});
}

namespace detail {
inline void put_key(std::string& out, const std::string& key) {
  std::string k = key;
  k.resize(8, ' ');
  out += k;
}
inline void put_text(std::string& out, const std::string& key, const std::string& value) {
  put_key(out, key);
  std::string v = value;
  v.resize(8, ' ');
  out += v;
}
inline void put_int(std::string& out, const std::string& key, std::int32_t value) {
  put_key(out, key);
  char bytes[8] = {};
  std::memcpy(bytes, &value, 4);
  out.append(bytes, 8);
}
inline void put_double(std::string& out, const std::string& key, double value) {
  put_key(out, key);
  char bytes[8];
  std::memcpy(bytes, &value, 8);
  out.append(bytes, 8);
}
}  // namespace detail

// The bytes of the file, ending with the "END" record.
inline std::string ntv2_bytes(const ntv2_file& file) {
  using namespace detail;
  std::string out;
  put_int(out, "NUM_OREC", 11);
  put_int(out, "NUM_SREC", 11);
  put_int(out, "NUM_FILE", file.num_file >= 0 ? file.num_file : static_cast<std::int32_t>(file.sub_grids.size()));
  put_text(out, "GS_TYPE", file.gs_type);
  put_text(out, "VERSION", "NTv2.0");
  put_text(out, "SYSTEM_F", file.system_f);
  put_text(out, "SYSTEM_T", file.system_t);
  put_double(out, "MAJOR_F", file.major_f);
  put_double(out, "MINOR_F", file.minor_f);
  put_double(out, "MAJOR_T", file.major_t);
  put_double(out, "MINOR_T", file.minor_t);
  for (const ntv2_sub_grid& grid : file.sub_grids) {
    put_text(out, "SUB_NAME", grid.name);
    put_text(out, "PARENT", grid.parent);
    put_text(out, "CREATED", "26-12-12");
    put_text(out, "UPDATED", "26-12-12");
    put_double(out, "S_LAT", grid.south);
    put_double(out, "N_LAT", grid.north);
    put_double(out, "E_LONG", grid.east);
    put_double(out, "W_LONG", grid.west);
    put_double(out, "LAT_INC", grid.latitude_step);
    put_double(out, "LONG_INC", grid.longitude_step);
    put_int(out, "GS_COUNT", grid.count ? *grid.count : static_cast<std::int32_t>(grid.nodes.size()));
    for (const ntv2_node& node : grid.nodes) {
      char bytes[16];
      std::memcpy(bytes, &node.latitude_shift, 4);
      std::memcpy(bytes + 4, &node.longitude_shift, 4);
      std::memcpy(bytes + 8, &node.latitude_accuracy, 4);
      std::memcpy(bytes + 12, &node.longitude_accuracy, 4);
      out.append(bytes, 16);
    }
  }
  put_key(out, "END");
  out.append(8, '\0');
  return out;
}

// Two sub-grids: "PARENT" (NONE) over W_LONG 360000 .. E_LONG 180000 and
// S_LAT 144000 .. N_LAT 216000 with 18000" steps (11 × 5 nodes), and "CHILD"
// under it with 3600" steps (6 × 3 nodes); values by position.
inline ntv2_file two_grid_file() {
  ntv2_file file;
  ntv2_sub_grid parent;
  parent.name = "PARENT  ";
  parent.parent = "NONE    ";
  parent.south = 144000;
  parent.north = 216000;
  parent.east = 180000;
  parent.west = 360000;
  parent.latitude_step = 18000;
  parent.longitude_step = 18000;
  fill_by_position(parent);
  ntv2_sub_grid child;
  child.name = "CHILD   ";
  child.parent = "PARENT  ";
  child.south = 180000;
  child.north = 187200;
  child.east = 216000;
  child.west = 234000;
  fill_by_position(child);
  file.sub_grids = {parent, child};
  return file;
}

}  // namespace zav_test
