// The grid height operation: its shift list from a height grid file and the
// node queries handed to its shifts.
#include "geo2/engine/operations/grid_height_operation.h"

#include "geo2/engine/loaders/grid_loader.h"
#include "geo2/engine/models/grid_height_shift.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

// Turns a height file into one height shift per sub-grid and answers the base class's questions
// from that list. The base is filled first, because create_loader and prepare_loader use its
// format name and value flags; the loader with its header read then goes to build_shifts, which
// the copy constructor uses as well. Ellipsoid and value checks ask the first shift alone, while
// look-ups by position go through the base's find_shift. With an empty list the checks answer
// false and the look-ups give null.
grid_height_operation::grid_height_operation(coordinate_kind kind, int interpolation, int fallback,
                                             const std::string& format_name, const scale_triple& scales,
                                             double no_data, const std::string& height_file)
    : grid_shift_operation(operation_grid_height, kind, height_flags(kind), interpolation, fallback, format_name,
                           scales, no_data)
{
    std::unique_ptr<grid_loader> loader = create_loader();
    if (loader && prepare_loader(height_file, scales[2], no_data, *loader))
        build_shifts(*loader);
}

// The base copy constructor does not carry shifts_ over, so without this rebuild the copy would
// hold no grids.
grid_height_operation::grid_height_operation(const grid_height_operation& other) : grid_shift_operation(other)
{
    if (const grid_height_shift* first = other.height_shift(0); first != nullptr && first->loader() != nullptr)
        build_shifts(*first->loader());
}

grid_height_operation::~grid_height_operation() = default;

void grid_height_operation::build_shifts(const grid_loader& loader)
{
    shifts_.clear();
    // The header is read and grids are selected on clones, because in the copy constructor the
    // loader passed in still belongs to the other operation's shift.
    std::unique_ptr<grid_loader> header = loader.clone();
    if (!header->read_header_and_size())
        return;
    const int count = header->grid_count();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<grid_loader> sub_grid = header->clone();
        sub_grid->select_grid(i);
        grid_height_shift shift(*sub_grid);
        const grid_loader& read = *shift.loader();
        const value_range range = read.values_range();
        // Equal limits count as no range: 0 to 0 passes false, -30 to 12 passes true.
        add_shift(shift, range.max > range.min, read.null_value(), read.parent_name());
    }
}

std::unique_ptr<operation> grid_height_operation::clone() const
{
    return std::make_unique<grid_height_operation>(*this);
}

grid_height_shift* grid_height_operation::height_shift(std::size_t index) const
{
    // The base shift() answers an index past the end with the first entry, so with three grids
    // index 7 gives grid 0.
    return dynamic_cast<grid_height_shift*>(shift(index));
}

grid_height_shift* grid_height_operation::shift_at(const vertex& position) const
{
    return dynamic_cast<grid_height_shift*>(find_shift(position));
}

void grid_height_operation::set_window_size(int n)
{
    set_shift_windows<grid_height_shift>(n);
}

bool grid_height_operation::from_ellipsoid_matches(const ellipsoid& e, double tolerance) const
{
    const grid_height_shift* first = height_shift(0);
    if (first == nullptr || first->loader() == nullptr)
        return false;
    const ellipsoid& own = first->loader()->source_ellipsoid();
    // Both axes must differ by strictly less than the tolerance: at 0.001 a difference of 0.0005
    // matches and 0.002 does not, and a tolerance of 0 rejects even equal axes.
    return std::fabs(own.semi_major_axis() - e.semi_major_axis()) < tolerance &&
           std::fabs(own.semi_minor_axis() - e.semi_minor_axis()) < tolerance;
}

bool grid_height_operation::to_ellipsoid_matches(const ellipsoid& e, double tolerance) const
{
    const grid_height_shift* first = height_shift(0);
    if (first == nullptr || first->loader() == nullptr)
        return false;
    const ellipsoid& own = first->loader()->target_ellipsoid();
    return std::fabs(own.semi_major_axis() - e.semi_major_axis()) < tolerance &&
           std::fabs(own.semi_minor_axis() - e.semi_minor_axis()) < tolerance;
}

bool grid_height_operation::check_values(const std::vector<double>& values) const
{
    const grid_height_shift* first = height_shift(0);
    return first != nullptr && first->check_value(values);
}

bool grid_height_operation::read_existing_node(int grid, unsigned column, unsigned row, std::vector<double>& values)
{
    return existing_node_of<grid_height_shift>(grid, column, row, values);
}

bool grid_height_operation::read_nodes_around(const vertex& position, node_range& range)
{
    return nodes_around_in<grid_height_shift>(position, range);
}

bool grid_height_operation::read_node(int grid, unsigned column, unsigned row, std::vector<double>& values)
{
    return cached_node_of<grid_height_shift>(grid, column, row, values);
}

}  // namespace Zav::geo2
