// The position shift's reads through the 2D loader (whole grids as pairs,
// windows as two vectors joined pairwise), its copies and node queries.
#include "geo2/engine/models/grid_position_shift.h"

#include <algorithm>

namespace Zav::geo2 {

// Feeds the cell cache of grid_shift with two-component corrections taken from a 2D loader. The
// base decides when cells are needed and calls the read_whole and read_window overrides, which
// hand back one vertex per node, joined from two vectors for windows. Cache and loader state
// belong together, so the public operations here hold the recursive mutex while they use them.
// set_up runs in these constructors, not in the base's, because it calls overrides that need
// loader_ already built.
grid_position_shift::grid_position_shift(const grid_2d_loader& loader) : loader_(loader)
{
    if (loader_.has_loader()) set_shift_name(loader_.grid_name());
    set_up(true);
}

grid_position_shift::grid_position_shift(const grid_position_shift& other)
    : grid_shift(other), loader_(other.loader_)
{
    // The base copy already cloned the source's check; passing false keeps it from being replaced
    // by the header's range or the default limits.
    set_up(false);
}

grid_position_shift& grid_position_shift::operator=(const grid_position_shift& other)
{
    assign(other);
    return *this;
}

grid_position_shift::~grid_position_shift() = default;

void grid_position_shift::assign(const bounded_shift& other)
{
    if (&other == this) return;
    if (const auto* shift = dynamic_cast<const grid_shift<Zav::vertex<double>>*>(&other)) {
        std::lock_guard lock(mutex_);
        assign_shift(*shift);
        // assign_shift has just installed a cache without values, so the loader must not go on
        // counting its earlier read as current.
        loader_.close();
    } else {
        bounded_shift::assign(other);
    }
}

std::unique_ptr<transform> grid_position_shift::clone() const { return std::make_unique<grid_position_shift>(*this); }

std::unique_ptr<transform> grid_position_shift::inverse() const { return clone(); }

std::unique_ptr<grid_data_check> grid_position_shift::range_check() const
{
    // Null makes set_up fall back to plus or minus grid_max_value_m, provided the fill value is
    // zero.
    if (!loader_.has_value_range()) return nullptr;
    // Each component's bounds are put in order first: a stored pair of 5 and -3 gives the range -3
    // to 5.
    auto check = std::make_unique<grid_min_max_check>(
        std::pair{std::min(loader_.min_value(), loader_.max_value()),
                  std::min(loader_.second_min_value(), loader_.second_max_value())},
        std::pair{std::max(loader_.min_value(), loader_.max_value()),
                  std::max(loader_.second_min_value(), loader_.second_max_value())});
    return check;
}

void grid_position_shift::join(const std::vector<double>& x, const std::vector<double>& y,
                               std::vector<Zav::vertex<double>>& out)
{
    // The shorter vector decides: 3 x values and 2 y values give 2 pairs, and fill then sets the
    // cells left over to undefined.
    const std::size_t n = std::min(x.size(), y.size());
    out.clear();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.emplace_back(x[i], y[i]);
}

bool grid_position_shift::read_whole(std::vector<Zav::vertex<double>>& out) { return loader_.read_data(out); }

bool grid_position_shift::read_window(double x, double y, std::vector<Zav::vertex<double>>& out)
{
    std::vector<double> a, b;
    // On failure out stays untouched and the caller returns before changing the cache geometry.
    if (!loader_.read_data_around(x, y, a, b)) return false;
    join(a, b, out);
    return true;
}

bool grid_position_shift::read_window(std::int64_t column, std::int64_t row, std::vector<Zav::vertex<double>>& out)
{
    std::vector<double> a, b;
    if (!loader_.read_data(column, row, a, b)) return false;
    join(a, b, out);
    return true;
}

bool grid_position_shift::node(unsigned column, unsigned row, std::vector<double>& out)
{
    std::lock_guard lock(mutex_);
    if (!prepare_cell(column, row)) return false;
    // Must follow prepare_cell, which may move the window: with a window starting at column 100,
    // file column 103 becomes 3, the index node_values expects.
    loader_.window_indices(column, row);
    node_values(column, row, out);
    return true;
}

void grid_position_shift::node_values(unsigned column, unsigned row, std::vector<double>& out) const
{
    std::lock_guard lock(mutex_);
    const Zav::vertex<double> c = grid_->value(column, row);
    out.clear();
    // Positions come from the cache geometry: origin 10, step 0.5 and column 4 give 12.
    out.push_back(grid_->origin_x() + column * grid_->step_x());
    out.push_back(grid_->origin_y() + row * grid_->step_y());
    out.push_back(c.x);
    out.push_back(c.y);
}

bool grid_position_shift::check_value(const std::vector<double>& components) const
{
    std::lock_guard lock(mutex_);
    return components.size() >= 2 && grid_->check().accepts_pair(components[0], components[1]);
}

void grid_position_shift::fill_values(const std::vector<double>& x, const std::vector<double>& y)
{
    std::vector<Zav::vertex<double>> v;
    join(x, y, v);
    // The grid size must already be set, since fill drops pairs beyond columns times rows.
    fill(v);
}

void grid_position_shift::set_window_half_edge(unsigned half_edge)
{
    std::lock_guard lock(mutex_);
    if (loader_.has_loader()) loader_.set_window_edge(half_edge);
}

}  // namespace Zav::geo2
