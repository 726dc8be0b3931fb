// The grid height operation: adds the height value interpolated in a geoid
// or height-correction grid (one file, possibly with sub-grids) to the
// ellipsoidal height, and takes it off again in reverse.
#pragma once

#include <string>

#include "geo2/engine/operations/grid_shift_operation.h"

namespace Zav::geo2 {

class grid_height_shift;

class grid_height_operation : public grid_shift_operation {
public:
    /// Type 10 on `kind` (points with degrees replaced by radians), value
    /// flags 0xF0 in place of the kind's low bits. A clone of the loader
    /// registered under the format name reads the height file's header
    /// (value flags, z scale, no-data value) and one shift per sub-grid is
    /// built from it. No loader, or a header that does not read, leaves the
    /// list empty: every point is then marked failed (0x200).
    grid_height_operation(coordinate_kind kind, int interpolation, int fallback, const std::string& format_name,
                          const scale_triple& scales, double no_data, const std::string& height_file);
    /// Every field; the list is rebuilt from the other's first shift's loader.
    grid_height_operation(const grid_height_operation& other);
    ~grid_height_operation() override;

    std::unique_ptr<operation> clone() const override;
    void set_window_size(int n) override;
    bool from_ellipsoid_matches(const ellipsoid& e, double tolerance) const override;
    bool to_ellipsoid_matches(const ellipsoid& e, double tolerance) const override;
    bool check_values(const std::vector<double>& values) const override;
    bool read_existing_node(int grid, unsigned column, unsigned row, std::vector<double>& values) override;
    bool read_nodes_around(const vertex& position, node_range& range) override;
    bool read_node(int grid, unsigned column, unsigned row, std::vector<double>& values) override;

    /// shift(i) as a height shift; null for none.
    grid_height_shift* height_shift(std::size_t index) const;
    /// The innermost height shift covering the position, null when none.
    grid_height_shift* shift_at(const vertex& position) const;

private:
    // Empties the list and adds one shift per sub-grid of the loader.
    void build_shifts(const grid_loader& loader);
};

}  // namespace Zav::geo2
