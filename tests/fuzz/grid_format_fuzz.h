// The shared body of the grid format fuzz targets: the input becomes a grid
// file in a model folder of its own (for NADCON split into a .los and a .las
// half), and clones of the registered prototype (quiet failures) read the
// header as position and as height grids, then the whole grid into values
// and into pairs, windows at the middle and two corners, and a pass through
// the two-component loader. Every outcome is a result: nothing may escape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "geo2/engine/loaders/grid_loader.h"
#include "geo2/base/settings.h"
#include "geo2/engine/loaders/grid_2d_loader.h"
#include "geo2/engine/loaders/loader_registry.h"

namespace zav_fuzz {

// One model folder per fuzzing process, removed when it ends.
class grid_model_folder {
 public:
  grid_model_folder()
      : root_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-grid-fuzz-%%%%%%%%")) {
    boost::filesystem::create_directories(root_ / "Shift");
    boost::filesystem::create_directories(root_ / "Nadcon");
    Zav::geo2::settings::set_locations({{1, root_.generic_string() + "/"}});
    Zav::geo2::settings::set_directories({{2, "Shift/"}, {3, "Nadcon/"}});
  }
  ~grid_model_folder() {
    boost::system::error_code ignored;
    boost::filesystem::remove_all(root_, ignored);
  }
  void write(const std::string& folder, const std::string& name, const uint8_t* data, size_t size) const {
    std::ofstream out;
    out.rdbuf()->pubsetbuf(nullptr, 0);  // one write: no stream buffer
    out.open((root_ / folder / name).string(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  boost::filesystem::path root_;
};

inline void read_grid(Zav::geo2::grid_loader& grid) {
  std::vector<double> values, second;
  std::vector<Zav::vertex<double>> pairs;
  (void)grid.read_data(values);
  (void)grid.read_data(pairs);
  grid.set_window_half_edge(2);
  const std::int64_t columns = grid.columns();
  const std::int64_t rows = grid.rows();
  (void)grid.read_data_around(columns / 2, rows / 2, values);
  (void)grid.read_data_around(std::int64_t{0}, std::int64_t{0}, values, second);
  (void)grid.read_data_around(columns - 1, rows - 1, values);
  (void)grid.read_data_around((grid.x_limits().min + grid.x_limits().max) / 2,
                              (grid.y_limits().min + grid.y_limits().max) / 2, values, second);
}

inline int run_grid_format(const char* format, const uint8_t* data, size_t size) {
  static const grid_model_folder folder;
  Zav::geo2::loader::set_quiet_fail(true);
  const bool nadcon = std::string(format) == "nadcon";
  std::string first_file = "fuzz.grid", second_file;
  if (nadcon) {
    first_file = "fuzz.los";
    second_file = "fuzz.las";
    folder.write("Nadcon", first_file, data, size / 2);
    folder.write("Nadcon", second_file, data + size / 2, size - size / 2);
  } else {
    folder.write("Shift", first_file, data, size);
  }
  for (const int kind : {0x021F, 0x02F0}) {
    auto grid = Zav::geo2::loader_registry::clone_grid_loader(format);
    if (!grid) __builtin_trap();
    grid->set_file(first_file);
    grid->set_value_settings(kind, {1, 1, 1}, kind == 0x02F0 ? -88.8888 : 0.0);
    if (grid->read_header_and_size()) read_grid(*grid);
  }
  Zav::geo2::grid_2d_loader holder;
  holder.create(format, first_file, second_file);
  if (holder.has_loader() && holder.initialize(0x020F, {1.0 / 3600, -1.0 / 3600, 1}, 0)) {
    std::vector<Zav::vertex<double>> pairs;
    std::vector<double> a, b;
    (void)holder.read_data(pairs);
    (void)holder.read_data(a, b);
    holder.set_window_edge(1);
    (void)holder.read_data(std::int64_t{holder.columns() / 2}, std::int64_t{holder.rows() / 2}, a, b);
  }
  return 0;
}

}  // namespace zav_fuzz
