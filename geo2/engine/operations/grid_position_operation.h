// The grid position operation: adds the horizontal shift interpolated in a
// grid of two components (one two-value file such as NTv2, or a pair of
// files such as NADCON's .los/.las), inverted by iteration in reverse.
#pragma once

#include <string>

#include "geo2/engine/operations/grid_shift_operation.h"

namespace Zav::geo2 {

class grid_2d_loader;
class grid_position_shift;

class grid_position_operation : public grid_shift_operation {
public:
    /// Type 9 on `kind` (points with degrees replaced by radians), value
    /// flags with the low four bits set. A two-file loader is created for
    /// the format and the files (one loader when the second name is empty),
    /// initialised with (value flags, x and y scales, no-data value), and one
    /// shift per sub-grid is built from it. Throws geo_error
    /// "grid_2d_loader::create - Could not create loader for format: '<name>'"
    /// for a format without a loader.
    grid_position_operation(coordinate_kind kind, int interpolation, int fallback, const std::string& format_name,
                            const scale_triple& scales, double no_data, const std::string& first_file,
                            const std::string& second_file);
    /// Every field; the list is rebuilt from the other's first shift's loader.
    grid_position_operation(const grid_position_operation& other);
    ~grid_position_operation() override;

    std::unique_ptr<operation> clone() const override;
    void set_window_size(int n) override;
    bool from_ellipsoid_matches(const ellipsoid& e, double tolerance) const override;
    bool to_ellipsoid_matches(const ellipsoid& e, double tolerance) const override;
    bool check_values(const std::vector<double>& values) const override;
    bool read_existing_node(int grid, unsigned column, unsigned row, std::vector<double>& values) override;
    bool read_nodes_around(const vertex& position, node_range& range) override;
    bool read_node(int grid, unsigned column, unsigned row, std::vector<double>& values) override;

    /// shift(i) as a position shift; null for none.
    grid_position_shift* position_shift(std::size_t index) const;
    /// The innermost position shift covering the position (radians for a
    /// geographic grid), null when none: the sub-grid the legacy engine asks
    /// for.
    grid_position_shift* shift_at(const vertex& position) const;

private:
    // Empties the list and adds one shift per sub-grid of the loader.
    void build_shifts(const grid_2d_loader& loader);
};

}  // namespace Zav::geo2
