// Zav::geo2::grid_2d_loader, one face over a horizontal shift grid whether
// both components lie in one two-value file or in two one-value files (the
// NADCON .los/.las pair): set-up, grid description and whole or windowed
// reads, forwarded to one or two loaders cloned from the loader registry.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/loaders/grid_loader.h"
#include "geometry/cg/vertex.h"

namespace Zav::geo2 {

// Not locked: a holder is used under the lock of the shift that owns it.
// The operations that need a loader and have no default throw geo_error
// "grid_2d_loader::<operation> - No loader exists for grid file!".
class grid_2d_loader {
 public:
  using values = std::vector<double>;
  using pairs = std::vector<Zav::vertex<double>>;

  grid_2d_loader() = default;
  // Clones both loaders.
  grid_2d_loader(const grid_2d_loader& other);
  grid_2d_loader& operator=(const grid_2d_loader& other);
  ~grid_2d_loader();

  // Deletes both loaders; an empty file name leaves the holder empty, else a
  // clone of the format's prototype gets the file. Throws geo_error
  // "grid_2d_loader::create - Could not create loader for format: '<name>'"
  // for a format without a prototype (the holder stays empty).
  void create(const std::string& format, const std::string& file);
  // Two loaders when both names are non-empty; otherwise as the one-file
  // form with the first name (a second name alone creates nothing).
  void create(const std::string& format, const std::string& first_file, const std::string& second_file);
  // Two loaders: the first gets (kind, first scale, null), the second (kind,
  // second scale, null), each through the one-scale set-up and then
  // read_header_and_size. One loader: the three-scale set-up. True when
  // every loader read its header.
  bool initialize(int kind, const Zav::vertex3d<double, double>& scales, double null_value);
  // read_header_and_size again on each present loader.
  void load_headers();
  // Closes each present loader (stream, loaded flag, window).
  void close();
  // Deletes both loaders.
  void reset();
  void select_grid(int index);
  void set_window_edge(unsigned half_edge);
  // The first loader's window calls; in_window is false without a loader.
  void window_indices(unsigned& column, unsigned& row) const;
  bool in_window(unsigned column, unsigned row) const;

  bool has_loader() const { return first_ != nullptr; }
  bool is_loaded() const;
  int grid_count() const;
  int kind() const;
  double min_value() const;
  double max_value() const;
  double second_min_value() const;
  double second_max_value() const;
  bool has_value_range() const;
  double null_value() const;
  double second_null_value() const;
  bool has_null_value() const;
  bool exceeds_budget() const;
  std::string grid_name() const;
  std::string parent_name() const;
  unsigned columns() const;
  unsigned rows() const;
  grid_limits x_limits() const;
  grid_limits y_limits() const;
  grid_limits x_limits_loaded() const;
  grid_limits y_limits_loaded() const;
  datum_ellipsoid source_ellipsoid() const;
  datum_ellipsoid target_ellipsoid() const;
  // Both semi-axes within `tolerance` of the given ellipsoid's.
  bool source_ellipsoid_matches(const ellipsoid& other, double tolerance) const;
  bool target_ellipsoid_matches(const ellipsoid& other, double tolerance) const;

  // The whole grid into two vectors (the second loader reads only after the
  // first succeeded).
  bool read_data(values& first_out, values& second_out);
  // The whole grid into pairs; emptied first. Two loaders: both reads must
  // succeed with one length, else false with the output empty.
  bool read_data(pairs& out);
  // The window around a position, or around a node.
  bool read_data_around(double x, double y, values& first_out, values& second_out);
  bool read_data(std::int64_t column, std::int64_t row, values& first_out, values& second_out);

  grid_loader* first_loader() const { return first_.get(); }
  grid_loader* second_loader() const { return second_.get(); }

 private:
  // The first loader, or geo_error for `operation`.
  grid_loader& required(const char* operation) const;

  std::unique_ptr<grid_loader> first_;
  std::unique_ptr<grid_loader> second_;
};

}  // namespace Zav::geo2
