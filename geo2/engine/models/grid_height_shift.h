// Zav::geo2::grid_height_shift, the height correction of a geoid or height
// grid file: (x, y, z) becomes (x, y, z − N(x, y)) with N interpolated in
// the cells its own loader has read.
#pragma once

#include <memory>

#include "geo2/engine/models/grid_shift.h"

namespace Zav::geo2 {

class grid_height_shift : public grid_shift<offset_height<double>> {
public:
    /// Named after the loader's grid; keeps a clone of the loader and sets
    /// up from its header (range, kinds, default value check).
    explicit grid_height_shift(const grid_loader& loader);
    /// A cache of its own (modes and check of the source, no values) and a
    /// clone of the source's loader; the source's check is kept.
    grid_height_shift(const grid_height_shift& other);
    /// Base assignment (children merged by name, a fresh cache with the
    /// other's modes and check); the loader stays but is closed, so the next
    /// prepare reads again.
    grid_height_shift& operator=(const grid_height_shift& other);
    ~grid_height_shift() override;

    std::unique_ptr<transform> clone() const override;
    /// The same correction in the same direction: the operation runs the
    /// reverse itself.
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(grid_height_shift); }
    std::uint32_t tag() const override { return make_tag("ghst"); }
    grid_loader* loader() const override { return loader_.get(); }
    void assign(const bounded_shift& other) override;

    bool has_loader() const noexcept { return loader_ != nullptr; }
    /// Prepares the file cell; false when that fails; else the cell's
    /// position and value (x, y, value) in `out`.
    bool node(unsigned column, unsigned row, std::vector<double>& out);
    /// (x, y, value) of a cell of the cached grid.
    void node_values(unsigned column, unsigned row, std::vector<double>& out) const;
    /// False for an empty vector; else whether the check accepts the first.
    bool check_value(const std::vector<double>& components) const;
    /// Fills from plain doubles.
    void fill_values(const std::vector<double>& values);
    /// Forwarded to the loader.
    void set_window_half_edge(unsigned half_edge);
    /// File indices made relative to the loader's window, in place.
    void window_indices(unsigned& column, unsigned& row) const
    {
        std::lock_guard lock(mutex_);
        if (loader_) loader_->to_window_indices(column, row);
    }

protected:
    grid_loader* geometry_loader() const override { return loader_.get(); }
    void read_headers() override { loader_->read_header_and_size(); }
    std::unique_ptr<grid_data_check> range_check() const override;
    bool read_whole(std::vector<offset_height<double>>& out) override;
    bool read_window(double x, double y, std::vector<offset_height<double>>& out) override;
    bool read_window(std::int64_t column, std::int64_t row, std::vector<offset_height<double>>& out) override;

private:
    static void to_heights(const std::vector<double>& in, std::vector<offset_height<double>>& out);

    std::unique_ptr<grid_loader> loader_;
};

}  // namespace Zav::geo2
