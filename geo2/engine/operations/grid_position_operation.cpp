// The grid position operation: its shift list from one or two shift files
// and the node queries handed to its shifts.
#include "geo2/engine/operations/grid_position_operation.h"

#include "geo2/engine/loaders/grid_2d_loader.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

// Builds one position shift per sub-grid from a format's one or two shift files and serves
// look-ups and checks from that list. The loader is created, then initialised, then passed to
// build_shifts, which works on copies, so the local loader may end with the constructor. Copying
// an operation runs the same build from the first shift's loader. Ellipsoid and value checks
// consult that first shift only, and fail when there is none.
grid_position_operation::grid_position_operation(coordinate_kind kind, int interpolation, int fallback,
                                                 const std::string& format_name, const scale_triple& scales,
                                                 double no_data, const std::string& first_file,
                                                 const std::string& second_file)
    : grid_shift_operation(operation_grid_position, kind, position_flags(kind), interpolation, fallback,
                           format_name, scales, no_data)
{
    grid_2d_loader loader;
    loader.create(format_name, first_file, second_file);
    loader.initialize(value_flags(), {scales[0], scales[1], scales[2]}, no_data);
    build_shifts(loader);
}

grid_position_operation::grid_position_operation(const grid_position_operation& other)
    : grid_shift_operation(other)
{
    // The new object's list starts empty, since the base copies its settings but not shifts_; an
    // empty source therefore gives an empty copy.
    if (const grid_position_shift* first = other.position_shift(0); first != nullptr)
        build_shifts(first->two_file_loader());
}

grid_position_operation::~grid_position_operation() = default;

void grid_position_operation::build_shifts(const grid_2d_loader& loader)
{
    shifts_.clear();
    if (!loader.has_loader())
        return;
    grid_2d_loader header = loader;
    header.load_headers();
    const int count = header.grid_count();
    for (int i = 0; i < count; ++i) {
        // Each pass selects its grid on a fresh copy of the loaded headers, so no selection
        // carries over from the pass before.
        grid_2d_loader sub_grid = header;
        sub_grid.select_grid(i);
        grid_position_shift shift(sub_grid);
        const grid_2d_loader& read = shift.two_file_loader();
        add_shift(shift, read.has_value_range(), read.null_value(), read.parent_name());
    }
}

std::unique_ptr<operation> grid_position_operation::clone() const
{
    return std::make_unique<grid_position_operation>(*this);
}

grid_position_shift* grid_position_operation::position_shift(std::size_t index) const
{
    // An index past the end falls back to the first shift in the base, so a loop over the shifts
    // cannot wait for null to stop.
    return dynamic_cast<grid_position_shift*>(shift(index));
}

grid_position_shift* grid_position_operation::shift_at(const vertex& position) const
{
    // No cache lock is taken for the returned shift; covers, for one, locks it through lock_shift
    // before calling prepare.
    return dynamic_cast<grid_position_shift*>(find_shift(position));
}

void grid_position_operation::set_window_size(int n)
{
    set_shift_windows<grid_position_shift>(n);
}

bool grid_position_operation::from_ellipsoid_matches(const ellipsoid& e, double tolerance) const
{
    const grid_position_shift* first = position_shift(0);
    return first != nullptr && first->two_file_loader().source_ellipsoid_matches(e, tolerance);
}

bool grid_position_operation::to_ellipsoid_matches(const ellipsoid& e, double tolerance) const
{
    const grid_position_shift* first = position_shift(0);
    // reverses_direction needs this match for the first datum and the source match for the second,
    // so an empty list makes keeps_direction true.
    return first != nullptr && first->two_file_loader().target_ellipsoid_matches(e, tolerance);
}

bool grid_position_operation::check_values(const std::vector<double>& values) const
{
    const grid_position_shift* first = position_shift(0);
    return first != nullptr && first->check_value(values);
}

bool grid_position_operation::read_existing_node(int grid, unsigned column, unsigned row, std::vector<double>& values)
{
    return existing_node_of<grid_position_shift>(grid, column, row, values);
}

bool grid_position_operation::read_nodes_around(const vertex& position, node_range& range)
{
    return nodes_around_in<grid_position_shift>(position, range);
}

bool grid_position_operation::read_node(int grid, unsigned column, unsigned row, std::vector<double>& values)
{
    return cached_node_of<grid_position_shift>(grid, column, row, values);
}

}  // namespace Zav::geo2
