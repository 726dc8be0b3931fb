// The height shift's loader reads (whole grid or window as doubles), its
// copies and assignment, and the node queries of the grid operations.
#include "geo2/engine/models/grid_height_shift.h"

#include <algorithm>

namespace Zav::geo2 {

grid_height_shift::grid_height_shift(const grid_loader& loader) : loader_(loader.clone())
{
    // The name comes from the clone this object owns, so the caller's loader is not needed after
    // construction.
    set_shift_name(loader_->grid_name());
    // set_up runs in this body because the overrides of this class and loader_ do not exist yet
    // while the base is being constructed.
    set_up(true);
}

grid_height_shift::grid_height_shift(const grid_height_shift& other)
    : grid_shift(other), loader_(other.loader_ ? other.loader_->clone() : nullptr)
{
    set_up(false);
}

grid_height_shift& grid_height_shift::operator=(const grid_height_shift& other)
{
    assign(other);
    return *this;
}

grid_height_shift::~grid_height_shift() = default;

void grid_height_shift::assign(const bounded_shift& other)
{
    // Self-assignment has to leave before the loader is closed, otherwise it would throw away the
    // object's own window for nothing.
    if (&other == this) return;
    if (const auto* shift = dynamic_cast<const grid_shift<offset_height<double>>*>(&other)) {
        std::lock_guard lock(mutex_);
        assign_shift(*shift);
        if (loader_) loader_->close();
    } else {
        bounded_shift::assign(other);
    }
}

std::unique_ptr<transform> grid_height_shift::clone() const { return std::make_unique<grid_height_shift>(*this); }

std::unique_ptr<transform> grid_height_shift::inverse() const { return clone(); }

std::unique_ptr<grid_data_check> grid_height_shift::range_check() const
{
    const value_range r = loader_->values_range();
    // Written as a negated comparison so that equal bounds, reversed bounds and NaN all end
    // without a check.
    if (!(r.min < r.max)) return nullptr;
    // A height grid has one component, so the same bound fills both halves of each pair.
    return std::make_unique<grid_min_max_check>(std::pair{r.min, r.min}, std::pair{r.max, r.max});
}

void grid_height_shift::to_heights(const std::vector<double>& in, std::vector<offset_height<double>>& out)
{
    out.resize(in.size());
    std::transform(in.begin(), in.end(), out.begin(), [](double v) { return offset_height<double>{v}; });
}

bool grid_height_shift::read_whole(std::vector<offset_height<double>>& out)
{
    std::vector<double> v;
    // A failed read returns before `out` is touched, so the caller keeps its old contents; both
    // window reads behave the same way.
    if (!loader_->read_data(v)) return false;
    to_heights(v, out);
    return true;
}

bool grid_height_shift::read_window(double x, double y, std::vector<offset_height<double>>& out)
{
    std::vector<double> v;
    if (!loader_->read_data_around(x, y, v)) return false;
    to_heights(v, out);
    return true;
}

bool grid_height_shift::read_window(std::int64_t column, std::int64_t row, std::vector<offset_height<double>>& out)
{
    std::vector<double> v;
    if (!loader_->read_data_around(column, row, v)) return false;
    to_heights(v, out);
    return true;
}

bool grid_height_shift::node(unsigned column, unsigned row, std::vector<double>& out)
{
    // node_values locks mutex_ again on the same thread, so the mutex must stay a recursive one.
    std::lock_guard lock(mutex_);
    if (!prepare_cell(column, row)) return false;
    // prepare_cell takes file indices while node_values expects window indices, so the conversion
    // must come between them. It changes only the local copies of the arguments.
    loader_->to_window_indices(column, row);
    node_values(column, row, out);
    return true;
}

void grid_height_shift::node_values(unsigned column, unsigned row, std::vector<double>& out) const
{
    std::lock_guard lock(mutex_);
    out.clear();
    // Positions count from the cached grid's origin: with origin 10, step 0.5 and column 3, x is
    // 11.5.
    out.push_back(grid_->origin_x() + column * grid_->step_x());
    out.push_back(grid_->origin_y() + row * grid_->step_y());
    out.push_back(grid_->value(column, row).value);
}

bool grid_height_shift::check_value(const std::vector<double>& components) const
{
    std::lock_guard lock(mutex_);
    return !components.empty() && grid_->check().accepts_value(components.front());
}

void grid_height_shift::fill_values(const std::vector<double>& values)
{
    std::vector<offset_height<double>> v;
    to_heights(values, v);
    fill(v);
}

void grid_height_shift::set_window_half_edge(unsigned half_edge)
{
    std::lock_guard lock(mutex_);
    if (loader_) loader_->set_window_half_edge(half_edge);
}

}  // namespace Zav::geo2
