// The grid loader: settings-driven budget and window, value settings and unit
// factors, header sizing with its sanity checks, and the bounded window reader.
#include "geo2/engine/loaders/grid_loader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/filesystem/operations.hpp>

#include "foundation/files/read_file_bytes.h"
#include "geo2/base/settings.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

namespace {

// Radians per arc second and per degree; the first is the second divided by 3600.
constexpr double kArcSecond = 4.84813681109536e-06;
constexpr double kDegree = 0.017453292519943295;

using lock_guard = std::lock_guard<std::recursive_mutex>;

// The size is widened to 64 bits before the shift, because 2048 megabytes would already overflow a
// 32-bit int. The default of 10 gives 10485760 bytes. A negative setting becomes a budget of 0,
// which clamps the window to a single cell.
std::uint64_t budget_from_settings() {
  const int megabytes = settings::get_int("geoid_max_size_mb", 10);
  return megabytes < 0 ? 0 : static_cast<std::uint64_t>(megabytes) << 20;
}

// The default of 16 makes a window of 33 × 33 cells; a negative setting becomes 0, a window of one
// cell.
unsigned half_edge_from_settings() {
  const int h = settings::get_int("grid_dynamic_cell_edge", 16);
  return h < 0 ? 0u : static_cast<unsigned>(h);
}

// The half-edge h kept within the budget: when the window's (2h + 1)² × 8
// bytes exceed it, ⌊√(budget × 0.125)⌋; bytes = the window's bytes (the
// budget when exceeded).
unsigned clamped_half_edge(unsigned h, std::uint64_t budget, std::uint64_t& bytes) {
  // With h = 16 the edge is 33 and the window takes 33 × 33 × 8 = 8712 bytes, well inside the
  // default budget of 10485760.
  const std::uint64_t edge = 2 * static_cast<std::uint64_t>(h) + 1;
  // Beyond this edge (2h + 1)² × 8 no longer fits in 64 bits: over any budget.
  constexpr std::uint64_t kLargestEdge = 1518500249;
  bytes = edge <= kLargestEdge ? edge * edge * 8 : UINT64_MAX;
  if (bytes > budget) {
    h = static_cast<unsigned>(std::sqrt(static_cast<double>(budget) * 0.125));
    bytes = budget;
  }
  return h;
}

// Unit 2 is arc seconds and unit 1 degrees, both turned into radians; other codes leave the number
// unchanged.
double unit_factor(int unit) {
  if (unit == 2) return kArcSecond;
  if (unit == 1) return kDegree;
  return 1.0;
}

}  // namespace

// The budget has to be set before the body runs, since set_window_half_edge clamps against it and
// sizes the buffer from the result.
grid_loader::grid_loader()
    : memory_budget_(budget_from_settings()), margin_(settings::get_int("grid_min_loaded_buffer", 2)) {
  set_window_half_edge(half_edge_from_settings());
}

// The lock on the source is taken as an argument of the delegated constructor, so it is held while
// the base class and all members are copied. Locking inside a constructor body would come too late
// for the base.
grid_loader::grid_loader(const grid_loader& other)
    : grid_loader(other, std::unique_lock<std::recursive_mutex>(other.mutex_)) {}

// The unnamed lock parameter only keeps the source locked for the duration of the copy. The stream
// is not copied: a copy starts with a closed one and opens the file itself through open_file.
grid_loader::grid_loader(const grid_loader& other, std::unique_lock<std::recursive_mutex>) : loader(other) {
  source_ellipsoid_ = other.source_ellipsoid_;
  target_ellipsoid_ = other.target_ellipsoid_;
  file_size_ = other.file_size_;
  header_read_ = other.header_read_;
  grid_name_ = other.grid_name_;
  parent_name_ = other.parent_name_;
  value_kind_ = other.value_kind_;
  scale_x_ = other.scale_x_;
  scale_y_ = other.scale_y_;
  scale_z_ = other.scale_z_;
  null_value_ = other.null_value_;
  has_null_value_ = other.has_null_value_;
  applied_scale_x_ = other.applied_scale_x_;
  applied_scale_y_ = other.applied_scale_y_;
  applied_scale_z_ = other.applied_scale_z_;
  value_range_ = other.value_range_;
  x_limits_ = other.x_limits_;
  y_limits_ = other.y_limits_;
  columns_ = other.columns_;
  rows_ = other.rows_;
  memory_budget_ = other.memory_budget_;
  grid_count_ = other.grid_count_;
  data_offset_ = other.data_offset_;
  row_prefix_ = other.row_prefix_;
  exceeds_budget_ = other.exceeds_budget_;
  margin_ = other.margin_;
  // The copy holds no window: the loaded flag of the source says nothing
  // about this object's buffer.
  loaded_ = false;
  // The half-edge only: a copy's buffer stays empty until a read fills it
  // (every read sizes it itself), so a clone allocates nothing up front.
  std::uint64_t unused_bytes = 0;
  // The half-edge comes from the settings again, under the budget copied from the source, so a
  // value given to the source by set_window_half_edge does not carry over.
  half_edge_ = clamped_half_edge(half_edge_from_settings(), memory_budget_, unused_bytes);
}

grid_loader::~grid_loader() = default;

// Forgets the grid's geometry as well as the window, so the header must be read again before the
// next read. The value settings, budget and margin are not touched here. The buffer is cleared
// after set_window_half_edge has sized it, which leaves it empty but keeps its capacity.
void grid_loader::reset() {
  lock_guard lock(mutex_);
  if (stream_.is_open()) stream_.close();
  stream_.clear();
  loaded_ = false;
  x_limits_ = {};
  y_limits_ = {};
  columns_ = 0;
  rows_ = 0;
  exceeds_budget_ = false;
  data_offset_ = 0;
  row_prefix_ = 0;
  file_size_ = 0;
  set_window_half_edge(half_edge_from_settings());
  buffer_.clear();
  window_x_limits_ = {};
  window_y_limits_ = {};
  window_first_column_ = window_first_row_ = window_width_ = window_height_ = 0;
  loader::reset();
}

// Unlike reset, this keeps counts, limits and data offset, so load_window can reopen the file and
// read on without a new header read.
void grid_loader::close() {
  lock_guard lock(mutex_);
  if (stream_.is_open()) stream_.close();
  stream_.clear();
  loaded_ = false;
  buffer_.clear();
  window_x_limits_ = {};
  window_y_limits_ = {};
  window_first_column_ = window_first_row_ = window_width_ = window_height_ = 0;
}

// The name is resolved before the lock is taken, and the missing file is reported after it is
// released. An unchanged path keeps the open stream and loaded state; a new path closes the
// stream, because open_file returns at once when a stream is open and would go on with the old
// file.
bool grid_loader::set_file(const std::string& name) {
  std::string full;
  const bool exists = resolve_file_name(name, full);
  {
    lock_guard lock(mutex_);
    if (full != path_) {
      if (stream_.is_open()) stream_.close();
      stream_.clear();
      loaded_ = false;
      path_ = full;
    }
    if (!exists) file_exists_ = false;
  }
  if (!exists) throw_file_not_found(full);
  return exists;
}

// The three scales are replaced together or not at all: when all are practically zero the earlier
// ones stay, while (1, 0, 0) is taken whole, zeros included. Only the low 16 bits of the kind are
// kept.
void grid_loader::set_value_settings(int kind, const Zav::vertex3d<double, double>& scales, double null_value) {
  lock_guard lock(mutex_);
  value_kind_ = kind & 0xFFFF;
  if (scales.x * scales.x + scales.y * scales.y + scales.z * scales.z > kNegligible) {
    scale_x_ = scales.x;
    scale_y_ = scales.y;
    scale_z_ = scales.z;
  }
  null_value_ = null_value;
  apply_value_settings();
}

// One scale serves both x and y, and a practically zero one keeps the earlier pair; the z scale is
// left alone here.
void grid_loader::set_value_settings(int kind, double scale, double null_value) {
  lock_guard lock(mutex_);
  value_kind_ = kind & 0xFFFF;
  if (std::fabs(scale) > kNegligible) {
    scale_x_ = scale;
    scale_y_ = scale;
  }
  null_value_ = null_value;
  apply_value_settings();
}

// Derives what the record conversion uses, so it must run after each change of kind, scales or
// null value. A null value of practically 0 means that there is none, so stored zeros stay
// ordinary values. The unit factor goes into x and y but not z.
void grid_loader::apply_value_settings() {
  lock_guard lock(mutex_);
  has_null_value_ = std::fabs(null_value_) > kNegligible;
  const double f = value_unit_factor(1);
  applied_scale_x_ = scale_x_ * f;
  applied_scale_y_ = scale_y_ * f;
  applied_scale_z_ = scale_z_;
}

// Does nothing by default, whatever the index.
void grid_loader::select_grid(int) {}

// Sizes the buffer for 8 bytes a cell; load_window later resizes it to the record size in use. The
// window limits already loaded are not changed.
void grid_loader::set_window_half_edge(unsigned h) {
  lock_guard lock(mutex_);
  std::uint64_t bytes = 0;
  half_edge_ = clamped_half_edge(h, memory_budget_, bytes);
  buffer_.resize(static_cast<std::size_t>(bytes));
}

// Subtracts at most the index itself, so an index before the window becomes 0 and does not wrap
// round. With the window starting at column 40, column 45 gives 5 and column 30 gives 0. Nothing
// is limited on the far side, which is for window_contains to test.
void grid_loader::to_window_indices(unsigned& column, unsigned& row) const {
  lock_guard lock(mutex_);
  column -= std::min(window_first_column_, column);
  row -= std::min(window_first_row_, row);
}

bool grid_loader::window_contains(unsigned column, unsigned row) const {
  lock_guard lock(mutex_);
  const unsigned first_column = window_first_column_;
  const unsigned first_row = window_first_row_;
  // The end is exclusive, so a window of width or height 0, as close leaves it, contains no cell.
  if (column < first_column || column >= first_column + window_width_) return false;
  if (row < first_row || row >= first_row + window_height_) return false;
  const unsigned m = static_cast<unsigned>(margin_);
  if (column + m > columns_ && row + m > rows_) return true;
  // Inside the grid a cell must also keep the margin from the window's edges: for columns 100 to
  // 132 and a margin of 2, columns 102 to 131 pass. The subtraction is unsigned, so at column 0 or
  // 1 it wraps to a large number and the low side passes; signed arithmetic would change that
  // result.
  return column - m >= first_column && row - m >= first_row && column + m <= first_column + window_width_ &&
         row + m <= first_row + window_height_;
}

// The default storage order is increasing x along a row and increasing y from row to row.
// scan_order, load_window and the whole-grid read all depend on these two answers to deliver
// values in that order.
bool grid_loader::columns_ascending() const { return true; }
bool grid_loader::rows_ascending() const { return true; }

// Needs bit 0x200 and at least one of the low four bits, whereas axis_unit_factor needs only bit
// 0x200. Kind 0x200 thus converts axes but not values, and 0x201 converts both.
double grid_loader::value_unit_factor(int unit) const {
  if ((value_kind_ & 0x200) != 0 && (value_kind_ & 0xF) != 0) return unit_factor(unit);
  return 1.0;
}

double grid_loader::axis_unit_factor(int unit) const {
  if ((value_kind_ & 0x200) != 0) return unit_factor(unit);
  return 1.0;
}

// May be called before every read, as an open stream is kept. The error_code form of
// is_regular_file turns a file system error into false instead of an exception.
bool grid_loader::open_file() {
  lock_guard lock(mutex_);
  if (stream_.is_open()) return true;
  if (!may_open(path_)) return false;
  boost::system::error_code error;
  if (!boost::filesystem::is_regular_file(path_, error)) return false;
  stream_.clear();
  stream_.open(path_, std::ios::binary | std::ios::in);
  if (!stream_.is_open()) return false;
  stream_.seekg(0, std::ios::end);
  // The size is taken from the end position and becomes file_size_, which bounds read_block and
  // the header check; tellg answers -1 on failure.
  const std::streamoff size = stream_.tellg();
  stream_.seekg(0, std::ios::beg);
  if (size < 0 || !stream_) {
    stream_.close();
    stream_.clear();
    return false;
  }
  file_size_ = static_cast<std::uint64_t>(size);
  return true;
}

// Of the 1.5, 1 counts the node at the start and 0.5 rounds to the nearest count, so a quotient
// slightly below a whole number loses no node. Limits 0 to 10 with step 0.25 give 40 + 1.5,
// truncated to 41. Must stay in step with header_axis_count, which applies the same rule.
std::uint64_t grid_loader::axis_count(const grid_limits& limits) {
  if (!std::isfinite(limits.min) || !std::isfinite(limits.max) || !std::isfinite(limits.step)) return 0;
  if (!(limits.step > 0) || limits.max < limits.min) return 0;
  const double count = (limits.max - limits.min) / limits.step + 1.5;
  if (!(count < 4294967296.0)) return 0;
  return static_cast<std::uint64_t>(count);
}

// read_header has to leave the axis limits, data offset and file size ready, since everything
// after it is derived from them. The counts are stored here only once all checks have passed.
bool grid_loader::read_header_and_size() {
  lock_guard lock(mutex_);
  if (!read_header()) return false;
  const std::uint64_t columns = axis_count(x_limits_);
  const std::uint64_t rows = axis_count(y_limits_);
  if (columns == 0 || rows == 0) return false;
  // Both below 2^32, so the product and the bytes fit in 128 bits only; test
  // against the file size without overflowing 64 bits.
  const std::uint64_t records = columns * rows;
  const std::uint64_t record_bytes = record_size();
  if (file_size_ < data_offset_) return false;
  // Dividing the space after the header avoids multiplying counts that come from the file. It also
  // bounds records × record_bytes by the file size, so the budget product below cannot overflow.
  if (record_bytes != 0 && records > (file_size_ - data_offset_) / record_bytes) return false;
  columns_ = static_cast<unsigned>(columns);
  rows_ = static_cast<unsigned>(rows);
  // A grid of 3600 × 1800 records of 4 bytes needs 25920000 bytes and exceeds the default budget
  // of 10485760.
  exceeds_budget_ = records * record_bytes > memory_budget_;
  return true;
}

// The grid index is ignored by default.
bool grid_loader::read_header_and_size(int) { return read_header_and_size(); }

namespace {
// Halves go away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
double round_half_away(double value) { return value > 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5); }
}  // namespace

// The nearest column, not the one to the left: x = 10.3 with minimum 10 and step 0.25 gives 1.2,
// so column 1. The result may lie outside the grid and stays a double so that cell_of can test it
// before converting.
double grid_loader::column_of(double x) const { return round_half_away((x - x_limits_.min) / x_limits_.step); }
double grid_loader::row_of(double y) const { return round_half_away((y - y_limits_.min) / y_limits_.step); }

scan_range grid_loader::scan_order() const {
  scan_range range{0, columns_, 0, rows_};
  const bool columns_up = columns_ascending();
  const bool rows_up = rows_ascending();
  // With both axes ascending the ends hold the total cell count, not column and row bounds.
  // grid_data_loader then reads one linear range and does not use them, so they must not be walked
  // as a rectangle.
  if (columns_up && rows_up) {
    const std::int64_t all = static_cast<std::int64_t>(columns_) * rows_;
    range.end_column = all;
    range.end_row = all;
  }
  // Ends are exclusive, so a descending axis stops at -1 to include index 0: five columns run from
  // 4 down to 0.
  if (!columns_up) {
    range.start_column = static_cast<std::int64_t>(columns_) - 1;
    range.end_column = -1;
  }
  if (!rows_up) {
    range.start_row = static_cast<std::int64_t>(rows_) - 1;
    range.end_row = -1;
  }
  return range;
}

// Each of these getters locks for its own call only, so several calls in a row need an outer lock
// to describe the same window.
grid_limits grid_loader::window_x_limits() const { lock_guard lock(mutex_); return window_x_limits_; }
grid_limits grid_loader::window_y_limits() const { lock_guard lock(mutex_); return window_y_limits_; }
unsigned grid_loader::window_half_edge() const { lock_guard lock(mutex_); return half_edge_; }
unsigned grid_loader::window_first_column() const { lock_guard lock(mutex_); return window_first_column_; }
unsigned grid_loader::window_first_row() const { lock_guard lock(mutex_); return window_first_row_; }
unsigned grid_loader::window_width() const { lock_guard lock(mutex_); return window_width_; }
unsigned grid_loader::window_height() const { lock_guard lock(mutex_); return window_height_; }
std::size_t grid_loader::buffer_capacity() const { lock_guard lock(mutex_); return buffer_.capacity(); }

// Needs a stream already opened by open_file. True means that the full count was read; near the
// end of the file the block keeps what there is and the answer is false. With 100 bytes, offset 90
// and count 20 it holds 10 bytes.
bool grid_loader::read_block(std::uint64_t offset, std::size_t count, std::vector<char>& block) {
  lock_guard lock(mutex_);
  block.clear();
  if (!stream_.is_open() || offset > file_size_) return false;
  const std::uint64_t available = std::min<std::uint64_t>(count, file_size_ - offset);
  stream_.clear();
  stream_.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
  if (!stream_) return false;
  block.resize(static_cast<std::size_t>(available));
  if (available != 0) stream_.read(block.data(), static_cast<std::streamsize>(available));
  // A short read keeps the bytes that arrived, and the stream flags are cleared so that a later
  // read can start afresh.
  if (!stream_ || static_cast<std::uint64_t>(stream_.gcount()) != available) {
    block.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream_.gcount(), 0)));
    stream_.clear();
    return false;
  }
  return available == count;
}

bool grid_loader::cell_of(double x, double y, std::int64_t& column, std::int64_t& row) const {
  const double c = column_of(x);
  const double r = row_of(y);
  constexpr double low = std::numeric_limits<int>::min();
  constexpr double high = std::numeric_limits<int>::max();
  // Converting a NaN or an out-of-range double to an integer is undefined, so the test comes
  // before the casts. Positions outside the grid may still pass; load_window clamps them.
  if (!std::isfinite(c) || !std::isfinite(r) || c < low || c > high || r < low || r > high) return false;
  column = static_cast<std::int64_t>(c);
  row = static_cast<std::int64_t>(r);
  return true;
}

// Reads a square block of raw records round a node into the buffer, always in increasing x and y
// and without row prefixes, whatever order the file uses. The callers convert the records, set the
// loaded flag and clear the buffer.
bool grid_loader::load_window(std::int64_t column, std::int64_t row, unsigned& edge_out, unsigned record_bytes) {
  lock_guard lock(mutex_);
  if (!open_file() || columns_ == 0 || rows_ == 0 || record_bytes == 0) {
    throw_file_not_found(path_);
    return false;
  }
  // The smaller grid side limits both edges, so the window stays square: a half-edge of 16 on 100
  // × 20 cells gives 20 × 20. This also keeps the upper bounds of the clamps below from going
  // negative.
  std::uint64_t edge = 2 * static_cast<std::uint64_t>(half_edge_) + 1;
  edge = std::min<std::uint64_t>(edge, columns_);
  edge = std::min<std::uint64_t>(edge, rows_);
  edge_out = static_cast<unsigned>(edge);
  const std::int64_t half = static_cast<std::int64_t>(edge / 2);
  const std::int64_t span = static_cast<std::int64_t>(edge);
  // A grid round the globe has no east edge: a window may run past the last
  // column and go on with the first, so points across the seam find the
  // cells of both sides.
  const bool wraps = wraps_past_last_column();
  const std::int64_t last_first_column = static_cast<std::int64_t>(columns_) - (wraps ? 1 : span);
  // Near a border the window is shifted, not cut: for row 3 and an edge of 33 the first row would
  // be -13 and becomes 0.
  const std::int64_t first_column = std::clamp<std::int64_t>(column - half, 0, last_first_column);
  const std::int64_t first_row = std::clamp<std::int64_t>(row - half, 0, static_cast<std::int64_t>(rows_) - span);

  const bool columns_up = columns_ascending();
  const bool rows_up = rows_ascending();
  const std::uint64_t stored_columns = static_cast<std::uint64_t>(columns_) + row_prefix_;
  const std::uint64_t row_bytes = edge * record_bytes;
  // The window's columns in at most two runs of grid columns: up to the last
  // column, then from the first.
  const std::uint64_t first = static_cast<std::uint64_t>(first_column);
  // On a wrapping grid of 360 columns, a window of 33 round column 355 starts at 339 and takes 21
  // columns up to 359, then 12 from column 0. Without a wrap the second run is empty.
  const std::uint64_t east_run = std::min<std::uint64_t>(edge, columns_ - first);
  const std::uint64_t runs[2][2] = {{first, east_run}, {0, edge - east_run}};

  buffer_.resize(static_cast<std::size_t>(edge * row_bytes));
  bool ok = true;
  for (std::uint64_t k = 0; k < edge && ok; ++k) {
    // For rows stored downwards the index is mirrored: with 80 rows, window row 0 at grid row 0 is
    // file row 79.
    const std::uint64_t file_row = rows_up ? static_cast<std::uint64_t>(first_row) + k
                                           : rows_ - static_cast<std::uint64_t>(first_row) - 1 - k;
    char* target = buffer_.data() + k * row_bytes;
    for (const auto& run : runs) {
      const std::uint64_t run_first = run[0], run_count = run[1];
      if (run_count == 0) continue;
      // For columns stored downwards this is where the run's last grid column lies: of 100
      // columns, grid columns 34 to 66 occupy file columns 33 to 65.
      const std::uint64_t file_first_column = columns_up ? run_first : columns_ - run_first - run_count;
      const std::uint64_t offset =
          data_offset_ + (file_row * stored_columns + row_prefix_ + file_first_column) * record_bytes;
      const std::uint64_t run_bytes = run_count * record_bytes;
      // A failure flag left by an earlier read would make the seek fail, so the flags are cleared
      // first.
      stream_.clear();
      stream_.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
      if (!stream_) {
        ok = false;
        break;
      }
      stream_.read(target, static_cast<std::streamsize>(run_bytes));
      if (!stream_ || static_cast<std::uint64_t>(stream_.gcount()) != run_bytes) {
        ok = false;
        break;
      }
      if (!columns_up) {
        // Mirror the records of the run so that it runs in increasing x.
        for (std::uint64_t a = 0, b = run_count - 1; a < b; ++a, --b)
          std::swap_ranges(target + a * record_bytes, target + (a + 1) * record_bytes, target + b * record_bytes);
      }
      target += run_bytes;
    }
  }
  // Earlier runs may have overwritten the buffer, so the old window is dropped as well; with width
  // 0 window_contains answers false.
  if (!ok) {
    stream_.clear();
    buffer_.clear();
    window_first_column_ = window_first_row_ = window_width_ = window_height_ = 0;
    window_x_limits_ = {};
    window_y_limits_ = {};
    throw_file_not_found(path_);
    return false;
  }
  window_first_column_ = static_cast<unsigned>(first_column);
  window_first_row_ = static_cast<unsigned>(first_row);
  window_width_ = window_height_ = static_cast<unsigned>(edge);
  // The limits name the first and last node, hence span - 1. A window across the seam runs beyond
  // the grid's own maximum: first column 339 and span 33 with minimum 0 and step 1 give 339 to
  // 371.
  window_x_limits_ = {static_cast<double>(first_column) * x_limits_.step + x_limits_.min,
                      static_cast<double>(first_column + span - 1) * x_limits_.step + x_limits_.min, x_limits_.step};
  window_y_limits_ = {static_cast<double>(first_row) * y_limits_.step + y_limits_.min,
                      static_cast<double>(first_row + span - 1) * y_limits_.step + y_limits_.min, y_limits_.step};
  return true;
}

// The buffer receives the file from its first byte, header included, so records are addressed from
// data_offset_. The loaded flag falls first and is set again only by finish_whole_read.
bool grid_loader::load_whole_file(unsigned record_bytes) {
  lock_guard lock(mutex_);
  loaded_ = false;
  if (!may_open(path_)) return false;
  Zav::read_file_bytes(path_, buffer_);
  if (buffer_.empty()) return false;
  // Counts the prefix records of each row, which read_header_and_size leaves out, and uses the
  // record size of this read. Checking by division avoids overflow, and the max guards against a
  // divisor of 0.
  const std::uint64_t needed_records = static_cast<std::uint64_t>(rows_) * (static_cast<std::uint64_t>(columns_) + row_prefix_);
  const std::uint64_t size = buffer_.size();
  if (columns_ == 0 || rows_ == 0 || size < data_offset_ ||
      needed_records > (size - data_offset_) / std::max(1u, record_bytes)) {
    buffer_.clear();
    throw_file_not_found(path_);
    return false;
  }
  return true;
}

// The raw bytes are dropped because the values already sit in the caller's vectors. The window
// becomes the whole grid with its origin at 0, so to_window_indices leaves indices unchanged.
void grid_loader::finish_whole_read(bool loaded) {
  lock_guard lock(mutex_);
  loaded_ = loaded;
  buffer_.clear();
  window_x_limits_ = x_limits_;
  window_y_limits_ = y_limits_;
  window_first_column_ = 0;
  window_first_row_ = 0;
  window_width_ = columns_;
  window_height_ = rows_;
}

// Nothing is returned, so a caller cannot tell from this call whether its prototype was taken or
// an earlier one kept.
void register_grid_loader(const std::string& name, const grid_loader& prototype) {
  // Looking up and adding in one step, so that the first prototype stays
  // also when two registrations race.
  loader_registry::add_unless_present(name, prototype);
}

}  // namespace Zav::geo2
