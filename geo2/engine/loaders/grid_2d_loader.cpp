// The two-component grid holder: creation through the loader registry's
// locked clones, set-up of one or two loaders, description and reads.
#include "geo2/engine/loaders/grid_2d_loader.h"

#include <cmath>

#include "geo2/base/geo_error.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

namespace {

// Presents one or two grid loaders as a single source of two-component values. One loader delivers
// both components itself; with two, the first supplies the first component and the second the
// other. The create calls install the loaders, initialize gives them their scales and reads the
// headers, and the reads follow. Questions about the grid's shape go to the first loader alone, so
// paired files are expected to cover the same cells.
bool ellipsoid_within(const ellipsoid& own, const ellipsoid& other, double tolerance) {
  // Both axes must differ by less than the tolerance; a tolerance of 0 matches nothing, not even
  // equal ellipsoids.
  return std::fabs(own.semi_major_axis() - other.semi_major_axis()) < tolerance &&
         std::fabs(own.semi_minor_axis() - other.semi_minor_axis()) < tolerance;
}

std::unique_ptr<grid_loader> clone_loader(const std::unique_ptr<grid_loader>& loader) {
  // Null stays null, so copying an empty or one-file holder gives the same arrangement.
  return loader ? loader->clone() : nullptr;
}

}  // namespace

grid_2d_loader::grid_2d_loader(const grid_2d_loader& other)
    : first_(clone_loader(other.first_)), second_(clone_loader(other.second_)) {}

grid_2d_loader& grid_2d_loader::operator=(const grid_2d_loader& other) {
  if (this == &other) return *this;
  first_ = clone_loader(other.first_);
  second_ = clone_loader(other.second_);
  return *this;
}

grid_2d_loader::~grid_2d_loader() = default;

// Guards the calls that have no neutral answer. The reference is good only until the next create,
// reset or assignment.
grid_loader& grid_2d_loader::required(const char* operation) const {
  if (!first_) throw geo_error(std::string("grid_2d_loader::") + operation + " - No loader exists for grid file!");
  return *first_;
}

void grid_2d_loader::create(const std::string& format, const std::string& file) {
  // Comes first, so an empty file name or an unknown format leaves the holder empty and not with
  // the previous grid.
  reset();
  if (file.empty()) return;
  std::unique_ptr<grid_loader> loader = loader_registry::clone_grid_loader(format);
  if (!loader) throw geo_error("grid_2d_loader::create - Could not create loader for format: '" + format + "'");
  loader->set_file(file);
  first_ = std::move(loader);
}

void grid_2d_loader::create(const std::string& format, const std::string& first_file,
                            const std::string& second_file) {
  // One missing name falls back to the single-file form. If it is the first that is missing, the
  // second is not used either and the holder ends up empty.
  if (first_file.empty() || second_file.empty()) {
    create(format, first_file);
    return;
  }
  reset();
  std::unique_ptr<grid_loader> first = loader_registry::clone_grid_loader(format);
  if (!first) throw geo_error("grid_2d_loader::create - Could not create loader for format: '" + format + "'");
  // Cloned before a file is set, so the two loaders share the format but not the file.
  std::unique_ptr<grid_loader> second = first->clone();
  first->set_file(first_file);
  second->set_file(second_file);
  // Stored only once both are ready: an exception above leaves the holder empty, never with one
  // loader of a pair.
  first_ = std::move(first);
  second_ = std::move(second);
}

bool grid_2d_loader::initialize(int kind, const Zav::vertex3d<double, double>& scales, double null_value) {
  grid_loader& first = required("initialize");
  if (second_) {
    // Each loader of a pair holds one component and so gets one scale, x for the first and y for
    // the second.
    first.set_value_settings(kind, scales.x, null_value);
    const bool first_ok = first.read_header_and_size();
    second_->set_value_settings(kind, scales.y, null_value);
    const bool second_ok = second_->read_header_and_size();
    // Combined only here, so the second header is read even when the first one fails.
    return first_ok && second_ok;
  }
  // A single loader serves both components and takes the whole set of scales.
  first.set_value_settings(kind, scales, null_value);
  return first.read_header_and_size();
}

// The results of the reads are dropped; is_loaded tells whether they worked.
void grid_2d_loader::load_headers() {
  if (first_) first_->read_header_and_size();
  if (second_) second_->read_header_and_size();
}

void grid_2d_loader::close() {
  if (first_) first_->close();
  if (second_) second_->close();
}

void grid_2d_loader::reset() {
  first_.reset();
  second_.reset();
}

void grid_2d_loader::select_grid(int index) {
  // The same index goes to both loaders, so paired files need their grids in the same order.
  if (first_) first_->select_grid(index);
  if (second_) second_->select_grid(index);
}

void grid_2d_loader::set_window_edge(unsigned half_edge) {
  if (first_) first_->set_window_half_edge(half_edge);
  if (second_) second_->set_window_half_edge(half_edge);
}

// Without a loader, column and row keep the values they came with.
void grid_2d_loader::window_indices(unsigned& column, unsigned& row) const {
  if (first_) first_->to_window_indices(column, row);
}

bool grid_2d_loader::in_window(unsigned column, unsigned row) const {
  return first_ ? first_->window_contains(column, row) : false;
}

bool grid_2d_loader::is_loaded() const {
  if (!first_ || !first_->loaded()) return false;
  // A pair counts as loaded only when both loaders are.
  return !second_ || second_->loaded();
}

// The getters from here to rows answer 0, false or empty text when their loader is absent, so a 0
// does not prove that a grid exists.
int grid_2d_loader::grid_count() const { return first_ ? first_->grid_count() : 0; }
int grid_2d_loader::kind() const { return first_ ? first_->value_kind() : 0; }
double grid_2d_loader::min_value() const { return first_ ? first_->values_range().min : 0; }
double grid_2d_loader::max_value() const { return first_ ? first_->values_range().max : 0; }
double grid_2d_loader::second_min_value() const { return second_ ? second_->values_range().min : 0; }
double grid_2d_loader::second_max_value() const { return second_ ? second_->values_range().max : 0; }
// Looks at the first component only. Equal limits count as no range, which covers the 0 and 0 of
// an empty holder.
bool grid_2d_loader::has_value_range() const { return max_value() > min_value(); }
double grid_2d_loader::null_value() const { return first_ ? first_->null_value() : 0; }
double grid_2d_loader::second_null_value() const { return second_ ? second_->null_value() : 0; }
// A null value of 0 means that none is set.
bool grid_2d_loader::has_null_value() const { return std::fabs(null_value()) > kNegligible; }
bool grid_2d_loader::exceeds_budget() const { return first_ ? first_->exceeds_budget() : false; }
std::string grid_2d_loader::grid_name() const { return first_ ? first_->grid_name() : std::string(); }
std::string grid_2d_loader::parent_name() const { return first_ ? first_->parent_name() : std::string(); }
unsigned grid_2d_loader::columns() const { return first_ ? first_->columns() : 0; }
unsigned grid_2d_loader::rows() const { return first_ ? first_->rows() : 0; }
// Limits and ellipsoids have no harmless default, so from here on a holder without a loader
// throws.
grid_limits grid_2d_loader::x_limits() const { return required("x_limits").x_limits(); }
grid_limits grid_2d_loader::y_limits() const { return required("y_limits").y_limits(); }
grid_limits grid_2d_loader::x_limits_loaded() const { return required("x_limits_loaded").window_x_limits(); }
grid_limits grid_2d_loader::y_limits_loaded() const { return required("y_limits_loaded").window_y_limits(); }
datum_ellipsoid grid_2d_loader::source_ellipsoid() const { return required("source_ellipsoid").source_ellipsoid(); }
datum_ellipsoid grid_2d_loader::target_ellipsoid() const { return required("target_ellipsoid").target_ellipsoid(); }

bool grid_2d_loader::source_ellipsoid_matches(const ellipsoid& other, double tolerance) const {
  return first_ ? ellipsoid_within(first_->source_ellipsoid(), other, tolerance) : false;
}

bool grid_2d_loader::target_ellipsoid_matches(const ellipsoid& other, double tolerance) const {
  return first_ ? ellipsoid_within(first_->target_ellipsoid(), other, tolerance) : false;
}

bool grid_2d_loader::read_data(values& first_out, values& second_out) {
  grid_loader& first = required("read_data");
  if (!second_) return first.read_data(first_out, second_out);
  // The second file is not read when the first fails, so on false first_out may be filled while
  // second_out is untouched.
  return first.read_data(first_out) && second_->read_data(second_out);
}

bool grid_2d_loader::read_data(pairs& out) {
  grid_loader& first = required("read_data");
  // Cleared up front, so a failed read of a pair leaves no old values behind.
  out.clear();
  if (!second_) return first.read_data(out);
  values a, b;
  // Values are paired by position; lists of different length would join values of different cells.
  if (!first.read_data(a) || !second_->read_data(b) || a.size() != b.size()) return false;
  out.resize(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) out[i] = {a[i], b[i]};
  return true;
}

bool grid_2d_loader::read_data_around(double x, double y, values& first_out, values& second_out) {
  grid_loader& first = required("read_data_around");
  if (!second_) return first.read_data_around(x, y, first_out, second_out);
  return first.read_data_around(x, y, first_out) && second_->read_data_around(x, y, second_out);
}

// Same split as the form above, with the position given as a cell's column and row instead of
// coordinates.
bool grid_2d_loader::read_data(std::int64_t column, std::int64_t row, values& first_out, values& second_out) {
  grid_loader& first = required("read_data");
  if (!second_) return first.read_data_around(column, row, first_out, second_out);
  return first.read_data_around(column, row, first_out) && second_->read_data_around(column, row, second_out);
}

}  // namespace Zav::geo2
