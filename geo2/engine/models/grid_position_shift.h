// Zav::geo2::grid_position_shift, the horizontal correction of a grid with
// two components per node (one two-value file or a pair of files): (x, y, z)
// becomes (x − cx, y − cy, z) with (cx, cy) interpolated in the cells read.
#pragma once

#include <memory>

#include "geo2/engine/loaders/grid_2d_loader.h"
#include "geo2/engine/models/grid_shift.h"

namespace Zav::geo2 {

class grid_position_shift : public grid_shift<Zav::vertex<double>> {
public:
    /// Named after the loader's grid; keeps a copy of the 2D loader and sets
    /// up from its header (range, kinds, default value check).
    explicit grid_position_shift(const grid_2d_loader& loader);
    /// A cache of its own (modes and check of the source, no values) and a
    /// copy of the source's loaders; the source's check is kept.
    grid_position_shift(const grid_position_shift& other);
    /// Base assignment with a fresh cache; the loaders stay but are closed.
    grid_position_shift& operator=(const grid_position_shift& other);
    ~grid_position_shift() override;

    std::unique_ptr<transform> clone() const override;
    /// The same correction in the same direction.
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(grid_position_shift); }
    std::uint32_t tag() const override { return make_tag("gpst"); }
    /// Null: the components come through first_loader and second_loader.
    grid_loader* loader() const override { return nullptr; }
    void assign(const bounded_shift& other) override;

    grid_loader* first_loader() const { return loader_.first_loader(); }
    /// Null with one file.
    grid_loader* second_loader() const { return loader_.second_loader(); }
    bool has_loader() const { return loader_.has_loader(); }
    /// The shift's one- or two-file loader (the grid operations rebuild
    /// their shift lists from it).
    const grid_2d_loader& two_file_loader() const noexcept { return loader_; }
    /// Prepares the file cell; false when that fails; else x, y, x
    /// correction, y correction in `out`.
    bool node(unsigned column, unsigned row, std::vector<double>& out);
    /// x, y, x correction, y correction of a cell of the cached grid.
    void node_values(unsigned column, unsigned row, std::vector<double>& out) const;
    /// False with fewer than two components; else the pair check.
    bool check_value(const std::vector<double>& components) const;
    /// Fills from x and y corrections joined pairwise.
    void fill_values(const std::vector<double>& x, const std::vector<double>& y);
    void set_window_half_edge(unsigned half_edge);
    /// File indices made relative to the first loader's window, in place.
    void window_indices(unsigned& column, unsigned& row) const
    {
        std::lock_guard lock(mutex_);
        loader_.window_indices(column, row);
    }

protected:
    grid_loader* geometry_loader() const override { return loader_.first_loader(); }
    void read_headers() override { loader_.load_headers(); }
    std::unique_ptr<grid_data_check> range_check() const override;
    bool read_whole(std::vector<Zav::vertex<double>>& out) override;
    bool read_window(double x, double y, std::vector<Zav::vertex<double>>& out) override;
    bool read_window(std::int64_t column, std::int64_t row, std::vector<Zav::vertex<double>>& out) override;

private:
    static void join(const std::vector<double>& x, const std::vector<double>& y,
                     std::vector<Zav::vertex<double>>& out);

    grid_2d_loader loader_;
};

}  // namespace Zav::geo2
