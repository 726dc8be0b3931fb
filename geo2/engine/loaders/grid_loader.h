// Zav::geo2::grid_loader, the reader of regular grids: a format's header, the
// grid's extent and spacing, value settings and scales, and square windows of
// cells around a point so that grids larger than the memory budget are read
// piece by piece into a bounded buffer.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/loaders/loader.h"
#include "geometry/cg/vertex.h"

namespace Zav::geo2 {

// Minimum, maximum and step of one grid axis.
struct grid_limits {
  double min = 0;
  double max = 0;
  double step = 0;
};

// Minimum, maximum and a third value (copied only) of the stored values.
struct value_range {
  double min = 0;
  double max = 0;
  double third = 0;
};

// Start and end (exclusive) of the column and row walks of a whole-grid read.
struct scan_range {
  std::int64_t start_column = 0;
  std::int64_t end_column = 0;
  std::int64_t start_row = 0;
  std::int64_t end_row = 0;
};

// Every operation that reads or changes the stream, the buffer or the window
// holds the loader's own (recursive) mutex; copying locks the source. A
// sequence of calls (check a window, reload, index) is not atomic: callers
// that share a loader hold their own lock over it.
class grid_loader : public loader {
 public:
  using vertices = std::vector<Zav::vertex<double>>;
  using values = std::vector<double>;

  // Reads "geoid_max_size_mb" (default 10; negative counts as 0) for the
  // budget, "grid_min_loaded_buffer" (default 2) for the margin and
  // "grid_dynamic_cell_edge" (default 16) for the window half-edge.
  grid_loader();
  // Ellipsoids, names, value settings, header values, budget, margin and the
  // header-read flag; not the stream, the buffer or the window (the
  // half-edge is read from the settings again and kept within the budget;
  // the buffer starts empty, each read sizes it).
  grid_loader(const grid_loader& other);
  ~grid_loader() override;

 private:
  // Holds the source's lock over the whole copy, base included.
  grid_loader(const grid_loader& other, std::unique_lock<std::recursive_mutex> source_lock);

 public:
  // Closes the stream; loaded false; zeroes limits, columns, rows, the
  // exceeds-budget flag, data offset, row prefix and window limits; reads
  // "grid_dynamic_cell_edge" again; empties the buffer; then the base reset.
  // Keeps the header-read flag, sub-grid count, scales, null value and
  // ellipsoids.
  void reset() override;
  // Closes the stream, clears the loaded flag and the window (origin,
  // extent, limits) and empties the buffer; header values and settings stay.
  void close();
  // The base resolution; when the full path differs from the current one the
  // stream is closed, loaded cleared and the new path kept.
  bool set_file(const std::string& name) override;

  // ---- Virtual operations, in slot order --------------------------------

  // A new loader of the same concrete type copied from this one.
  virtual std::unique_ptr<grid_loader> clone() const = 0;
  // Stores the kind, the scales when x² + y² + z² > 2.220446049250313e-16
  // (else keeps the current ones) and the null value; then applies.
  virtual void set_value_settings(int kind, const Zav::vertex3d<double, double>& scales, double null_value);
  // The same with one scale for x and y, taken when |scale| is above
  // 2.220446049250313e-16 (z unchanged).
  virtual void set_value_settings(int kind, double scale, double null_value);
  // has null value = |null| > 2.220446049250313e-16; applied x and y = scale
  // × value_unit_factor(1); applied z = scale z.
  virtual void apply_value_settings();
  // Chooses a sub-grid of a multi-grid file; nothing in the base.
  virtual void select_grid(int index);
  // When (2h + 1)² × 8 exceeds the budget, h = ⌊√(budget × 0.125)⌋. Stores h
  // and sizes the buffer to the window's bytes (the budget when exceeded).
  virtual void set_window_half_edge(unsigned h);
  // Makes a grid column and row relative to the window (never below 0).
  virtual void to_window_indices(unsigned& column, unsigned& row) const;
  // Whether the window holds the cell with the margin m around it (unsigned
  // arithmetic: cells near the grid's first column or row pass that side;
  // the far margin is waived only when both indices are within m of the
  // grid's end). Callers reload the window when this is false.
  virtual bool window_contains(unsigned column, unsigned row) const;
  // Bytes of the format's one-value record.
  virtual unsigned record_size() const = 0;

  // Typed reads: range (first linear index, count), rectangle (first and end
  // column, first and end row; end exclusive, a first above the end walks
  // downwards), whole grid, and window around a point or a cell. Pairs are
  // two vectors (first, second component), vertices x = first, y = second.
  virtual bool read_range(std::uint64_t first, std::uint64_t count, vertices& out) = 0;
  virtual bool read_range(std::int64_t first_column, std::int64_t end_column, std::int64_t first_row,
                          std::int64_t end_row, vertices& out) = 0;
  virtual bool read_range(std::uint64_t first, std::uint64_t count, values& first_out, values& second_out) = 0;
  virtual bool read_range(std::int64_t first_column, std::int64_t end_column, std::int64_t first_row,
                          std::int64_t end_row, values& first_out, values& second_out) = 0;
  virtual bool read_range(std::uint64_t first, std::uint64_t count, values& out) = 0;
  virtual bool read_range(std::int64_t first_column, std::int64_t end_column, std::int64_t first_row,
                          std::int64_t end_row, values& out) = 0;
  virtual bool read_data(vertices& out) = 0;
  virtual bool read_data(values& first_out, values& second_out) = 0;
  virtual bool read_data(values& out) = 0;
  virtual bool read_data_around(double x, double y, values& first_out, values& second_out) = 0;
  virtual bool read_data_around(std::int64_t column, std::int64_t row, values& first_out, values& second_out) = 0;
  virtual bool read_data_around(double x, double y, values& out) = 0;
  virtual bool read_data_around(std::int64_t column, std::int64_t row, values& out) = 0;

  // Whether the file stores columns in increasing x and rows in increasing y.
  virtual bool columns_ascending() const;
  virtual bool rows_ascending() const;
  // The format's header reader; returns the kept result once read.
  virtual bool read_header() = 0;
  // With bit 0x200 and a non-zero low nibble in the kind: 4.84813681109536e-06
  // for unit 2, 0.017453292519943295 for unit 1, else 1; otherwise 1.
  virtual double value_unit_factor(int unit) const;
  // The same table, conditioned on bit 0x200 alone (scales grid limits).
  virtual double axis_unit_factor(int unit) const;

  // ---- Non-virtual operations -------------------------------------------

  // True when the stream is open; else opens the path for binary reading
  // when it may be opened and exists.
  bool open_file();
  // read_header, then the size: columns and rows = (max − min) / step + 1.5
  // truncated; false when the header fails or its numbers do not make a grid
  // that the file holds (steps finite and > 0, limits finite, max ≥ min,
  // data offset + columns × rows × record size ≤ file size).
  bool read_header_and_size();
  bool read_header_and_size(int ignored);
  // (x − x min) / x step and (y − y min) / y step rounded half away from zero.
  double column_of(double x) const;
  double row_of(double y) const;
  // Start and end of the whole-grid walks.
  scan_range scan_order() const;
  // Whether the columns go once round the globe: an angular axis (kind bit
  // 0x200, limits in radians) whose columns × step, or (columns − 1) × step,
  // make a full turn to within a hundredth of a step. Such a grid is
  // continuous across ±180°: a longitude is taken modulo the turn.
  // Read from the header fields without the lock, as the other field
  // accessors (prepare asks for every point).
  bool spans_full_turn() const {
    return angular_columns() &&
           (makes_full_turn(columns_, x_limits_.step) || makes_full_turn(columns_ - 1.0, x_limits_.step));
  }
  // The first of those: columns × step make the turn, so the cell across the
  // seam lies between the last column and the first, and the windows read
  // past the last column go on with the first.
  bool wraps_past_last_column() const { return angular_columns() && makes_full_turn(columns_, x_limits_.step); }

  // ---- Fields --------------------------------------------------------------

  const datum_ellipsoid& source_ellipsoid() const noexcept { return source_ellipsoid_; }
  const datum_ellipsoid& target_ellipsoid() const noexcept { return target_ellipsoid_; }
  bool header_read() const noexcept { return header_read_; }
  const std::string& grid_name() const noexcept { return grid_name_; }
  const std::string& parent_name() const noexcept { return parent_name_; }
  int value_kind() const noexcept { return value_kind_; }
  double scale_x() const noexcept { return scale_x_; }
  double scale_y() const noexcept { return scale_y_; }
  double scale_z() const noexcept { return scale_z_; }
  double null_value() const noexcept { return null_value_; }
  bool has_null_value() const noexcept { return has_null_value_; }
  double applied_scale_x() const noexcept { return applied_scale_x_; }
  double applied_scale_y() const noexcept { return applied_scale_y_; }
  double applied_scale_z() const noexcept { return applied_scale_z_; }
  const geo2::value_range& values_range() const noexcept { return value_range_; }
  const grid_limits& x_limits() const noexcept { return x_limits_; }
  const grid_limits& y_limits() const noexcept { return y_limits_; }
  unsigned columns() const noexcept { return columns_; }
  unsigned rows() const noexcept { return rows_; }
  std::uint64_t memory_budget() const noexcept { return memory_budget_; }
  int grid_count() const noexcept { return grid_count_; }
  std::uint64_t data_offset() const noexcept { return data_offset_; }
  unsigned row_prefix() const noexcept { return row_prefix_; }
  bool exceeds_budget() const noexcept { return exceeds_budget_; }
  grid_limits window_x_limits() const;
  grid_limits window_y_limits() const;
  unsigned window_half_edge() const;
  unsigned window_first_column() const;
  unsigned window_first_row() const;
  unsigned window_width() const;
  unsigned window_height() const;
  int margin() const noexcept { return margin_; }
  // Bytes the read buffer holds room for (its capacity).
  std::size_t buffer_capacity() const;

 protected:
  // Reads `count` bytes at `offset` into `block`; true only when the whole
  // block was read (a shorter file leaves the bytes that exist).
  bool read_block(std::uint64_t offset, std::size_t count, std::vector<char>& block);
  // Columns or rows of an axis: (max − min) / step + 1.5 truncated, in 64
  // bits; 0 when the axis is not finite, the step not > 0, max < min or the
  // count exceeds 32 bits.
  static std::uint64_t axis_count(const grid_limits& limits);
  // Fills the buffer with the window of edge × edge records of record_bytes
  // around the cell (shifted to lie inside the grid) and stores the window.
  // False (outputs untouched, buffer emptied) when the file cannot be opened
  // or any seek or read fails; the failure goes through
  // throw_file_not_found.
  bool load_window(std::int64_t column, std::int64_t row, unsigned& edge, unsigned record_bytes);
  // Reads the whole file into the buffer; false when nothing was read or the
  // buffer does not hold rows × (columns + prefix) records of record_bytes
  // after the data offset.
  bool load_whole_file(unsigned record_bytes);
  // After a whole-grid read: loaded, buffer emptied, window = whole grid.
  void finish_whole_read(bool loaded);
  // The grid cell of a point, false when it is not finite or beyond int.
  bool cell_of(double x, double y, std::int64_t& column, std::int64_t& row) const;
  // An angular axis (kind bit 0x200) of more than one column and a positive
  // step.
  bool angular_columns() const noexcept { return (value_kind_ & 0x200) != 0 && columns_ > 1 && x_limits_.step > 0; }
  // count × step make a full turn to within a hundredth of a step.
  static bool makes_full_turn(double count, double step) {
    return std::fabs(count * step - 6.283185307179586) <= 0.01 * step;
  }

  mutable std::recursive_mutex mutex_;

  datum_ellipsoid source_ellipsoid_{"", ellipsoid::wgs84()};
  datum_ellipsoid target_ellipsoid_{"", ellipsoid::wgs84()};
  std::ifstream stream_;
  std::uint64_t file_size_ = 0;
  std::vector<char> buffer_;
  bool header_read_ = false;
  std::string grid_name_;
  std::string parent_name_;
  int value_kind_ = 0;
  double scale_x_ = 1.0;
  double scale_y_ = 1.0;
  double scale_z_ = 1.0;
  double null_value_ = 0.0;
  bool has_null_value_ = false;
  double applied_scale_x_ = 1.0;
  double applied_scale_y_ = 1.0;
  double applied_scale_z_ = 1.0;
  geo2::value_range value_range_;
  grid_limits x_limits_;
  grid_limits y_limits_;
  unsigned columns_ = 0;
  unsigned rows_ = 0;
  std::uint64_t memory_budget_ = 0;
  int grid_count_ = 0;
  std::uint64_t data_offset_ = 0;
  unsigned row_prefix_ = 0;
  bool exceeds_budget_ = false;
  grid_limits window_x_limits_;
  grid_limits window_y_limits_;
  unsigned half_edge_ = 0;
  unsigned window_first_column_ = 0;
  unsigned window_first_row_ = 0;
  unsigned window_width_ = 0;
  unsigned window_height_ = 0;
  int margin_ = 2;
};

// Registers the prototype under the name unless one is registered already;
// the registry stores a clone.
void register_grid_loader(const std::string& name, const grid_loader& prototype);

}  // namespace Zav::geo2
