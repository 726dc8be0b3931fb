// The operations that apply shifts read from grid files: the common base of
// the height operation (geoid and height-correction grids) and the position
// operation (NADCON, NTv2, OSTN and the other horizontal shift formats). It
// holds the tree of grid shifts built from the file's sub-grids, finds the
// one covering a point and runs the forward and reverse steps, marking a
// point no grid answers for as failed instead of passing it on unshifted.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "geo2/engine/models/grid.h"
#include "geo2/engine/operations/grid_data_check.h"
#include "geo2/engine/operations/operation.h"
#include "geo2/engine/operations/shift_list.h"

namespace Zav::geo2 {

class ellipsoid;
class grid_loader;

class grid_shift_operation : public operation {
public:
    using scale_triple = std::array<double, 3>;

    /// Failure mark of a point a position grid cannot shift (the framework's
    /// foreign-input mark); heights get their own.
    static constexpr std::uint16_t kPositionFailed = 0x0100;
    static constexpr std::uint16_t kHeightFailed = 0x0200;
    /// Corrections the inverse of a position shift makes at most.
    static constexpr int kMaxInverseCorrections = 20;

    ~grid_shift_operation() override;

    /// Deletes every shift of the list; every point then takes the failure
    /// branch.
    void release() override;
    /// The grid's shift at the point (see the class notes): target validity
    /// exactly that of the shifted point, failure marks included. A point
    /// not of the source system goes through the input policy, marked.
    coordinate_point forward(const coordinate_point& point) override;
    /// Position grids: the iterated inverse; height grids: the height value
    /// taken off. The source keeps the failure marks of the work point.
    coordinate_point reverse(const coordinate_point& point) override;
    /// False exactly when the grid's target ellipsoid matches the first
    /// datum's and its source ellipsoid the second's (axes within 0.001 m).
    bool keeps_direction(const geodetic_datum& first, const geodetic_datum& second) const override;
    bool reverses_direction(const geodetic_datum& first, const geodetic_datum& second) const override;

    // --- the grid operations of both kinds ---------------------------------

    /// Passes the window half edge to the loader of every shift.
    virtual void set_window_size(int n) = 0;
    /// The first shift's loader has a source (target) ellipsoid whose two
    /// axes each lie within `tolerance` of the given one's; false without
    /// shifts.
    virtual bool from_ellipsoid_matches(const ellipsoid& e, double tolerance) const = 0;
    virtual bool to_ellipsoid_matches(const ellipsoid& e, double tolerance) const = 0;
    /// The first shift's data check on the first value (heights) or pair
    /// (positions); false with too few values or no shift.
    virtual bool check_values(const std::vector<double>& values) const = 0;
    /// The node (x, y, values) of shift(grid), read from the file when its
    /// cell must be loaded; false when that fails or there is no shift.
    virtual bool read_existing_node(int grid, unsigned column, unsigned row, std::vector<double>& values) = 0;
    /// The nodes the covering shift's interpolation reads around the
    /// position; false (range unchanged) when no shift covers it.
    virtual bool read_nodes_around(const vertex& position, node_range& range) = 0;
    /// The node of shift(grid)'s cached cells, without the existence test.
    virtual bool read_node(int grid, unsigned column, unsigned row, std::vector<double>& values) = 0;

    // --- non-virtual members ---------------------------------------------

    /// The root shift at `index`, the first when out of range, null without
    /// shifts.
    bounded_shift* shift(std::size_t index) const noexcept;
    /// The innermost shift covering the position (in the grid's frame and
    /// units), null when none does.
    bounded_shift* find_shift(const vertex& position) const;
    /// A shift covers the position and its prepare accepts it.
    bool covers(const vertex& position, coordinate_kind kind) const;
    /// The value flags become the kind with this operation's value bits,
    /// both points the kind with degrees replaced by radians.
    void set_coordinate_kind(coordinate_kind kind);

    const shift_list& shifts() const noexcept { return shifts_; }
    std::uint16_t value_flags() const noexcept { return value_flags_; }
    const std::string& format_name() const noexcept { return format_name_; }
    int interpolation_code() const noexcept { return interpolation_; }
    int fallback_code() const noexcept { return fallback_; }
    const scale_triple& scales() const noexcept { return scales_; }
    double no_data_value() const noexcept { return no_data_; }
    bool gives_positions() const noexcept { return (value_flags_ & 0x0F) == 0x0F; }
    bool gives_heights() const noexcept { return (value_flags_ & 0xF0) == 0xF0; }

    /// The kind with degrees replaced by radians (0x0212 → 0x0112).
    static coordinate_kind point_kind(coordinate_kind kind) noexcept;
    /// Position flags: the low four bits set (0x0212 → 0x021F); height
    /// flags: cleared and 0xF0 set (0x0212 → 0x02F0).
    static std::uint16_t position_flags(coordinate_kind kind) noexcept;
    static std::uint16_t height_flags(coordinate_kind kind) noexcept;
    /// Interpolation code 1 → 1, 0 → 0, others → −1.
    static int interpolation_mode(int code) noexcept;
    /// The fallback mode a shift gets: the mapped fallback code when the
    /// interpolation mode is 1 and that is not 1, else −1.
    static int fallback_mode(int interpolation, int fallback) noexcept;

    /// A clone of the loader registered under the format name; null when
    /// none is.
    std::unique_ptr<grid_loader> create_loader() const;
    /// Resets the loader, gives it the value flags, the scale and no-data
    /// value and the file, and reads its header; true when read.
    bool prepare_loader(const std::string& file, double scale, double no_data, grid_loader& loader) const;

protected:
    grid_shift_operation(int type, coordinate_kind kind, std::uint16_t value_flags, int interpolation, int fallback,
                         std::string format_name, const scale_triple& scales, double no_data);
    /// Every field and the points; the shift list starts empty and the
    /// derived copy rebuilds it from the other's first shift.
    grid_shift_operation(const grid_shift_operation& other);
    grid_shift_operation& operator=(const grid_shift_operation&) = delete;

    /// Holds the cache of a grid shift across prepare and apply; empty for
    /// other shifts.
    static std::unique_lock<std::recursive_mutex> lock_shift(const bounded_shift* shift);
    /// Settles the no-data value of one sub-grid's shift (the loader's when
    /// non-zero and there is no value range), installs the mask and the
    /// modes, and adds it to the list under its parent.
    template <class Shift>
    void add_shift(Shift& shift, bool has_value_range, double loader_no_data, const std::string& parent);

    // The node queries and window setting the derived operations pass on to
    // their own shift type: shift(grid) (grid 0 for a negative index) or the
    // shift covering `position`, as Shift; false when there is none.
    /// set_window_half_edge(n) on every Shift of the list; nothing for n < 0.
    template <class Shift>
    void set_shift_windows(int n);
    /// Shift::node of shift(grid).
    template <class Shift>
    bool existing_node_of(int grid, unsigned column, unsigned row, std::vector<double>& values);
    /// The support range of the cells around the prepared position in the
    /// covering shift, under its cache lock; false when preparing fails or the
    /// range throws.
    template <class Shift>
    bool nodes_around_in(const vertex& position, node_range& range);
    /// Shift::node_values of shift(grid) under its cache lock; false outside
    /// the grid.
    template <class Shift>
    bool cached_node_of(int grid, unsigned column, unsigned row, std::vector<double>& values);

    shift_list shifts_;

private:
    // The point gets the grid's shift added, or the failure branch.
    void apply_shift(coordinate_point& point, bounded_shift* shift) const;
    // The point becomes the position whose shifted image it is (position
    // grids), or takes the failure branch.
    void inverse_shift(coordinate_point& point, bounded_shift* shift) const;
    // The failure branch: result policy answer, validity 0x0F plus the mark.
    void fail(coordinate_point& work, const coordinate_point& input) const;
    // A foreign point through the input policy into `side`, marked.
    coordinate_point reject(const coordinate_point& point, bool forward);
    std::uint16_t failure_marks() const noexcept;

    std::uint16_t value_flags_;
    int interpolation_;
    int fallback_;
    std::string format_name_;
    scale_triple scales_;
    double no_data_;
};

template <class Shift>
void grid_shift_operation::add_shift(Shift& shift, bool has_value_range, double loader_no_data,
                                     const std::string& parent)
{
    if (!has_value_range) {
        double mask = no_data_;
        if (std::fabs(loader_no_data) > 2.220446049250313e-16) {
            mask = loader_no_data;
            no_data_ = loader_no_data;
        }
        if (std::fabs(mask) > 2.220446049250313e-16)
            shift.set_data_check(grid_mask_check(mask));
    }
    const int interpolation = interpolation_mode(interpolation_);
    shift.set_interpolation_mode(interpolation);
    shift.set_fallback_mode(fallback_mode(interpolation_, fallback_));
    shifts_.add(shift, parent);
}

template <class Shift>
void grid_shift_operation::set_shift_windows(int n)
{
    if (n < 0)
        return;
    for (std::size_t i = 0; i < shifts_.size(); ++i)
        if (auto* s = dynamic_cast<Shift*>(shifts_.at(i)))
            s->set_window_half_edge(static_cast<unsigned>(n));
}

template <class Shift>
bool grid_shift_operation::existing_node_of(int grid, unsigned column, unsigned row, std::vector<double>& values)
{
    Shift* s = dynamic_cast<Shift*>(shift(static_cast<std::size_t>(grid < 0 ? 0 : grid)));
    return s != nullptr && s->node(column, row, values);
}

template <class Shift>
bool grid_shift_operation::nodes_around_in(const vertex& position, node_range& range)
{
    Shift* s = dynamic_cast<Shift*>(find_shift(position));
    if (s == nullptr)
        return false;
    auto lock = s->cache_lock();
    vertex prepared = position;
    if (!s->prepare(prepared, source_system().kind()))
        return false;
    try {
        s->support_range(prepared.x, prepared.y, range);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

template <class Shift>
bool grid_shift_operation::cached_node_of(int grid, unsigned column, unsigned row, std::vector<double>& values)
{
    Shift* s = dynamic_cast<Shift*>(shift(static_cast<std::size_t>(grid < 0 ? 0 : grid)));
    if (s == nullptr)
        return false;
    auto lock = s->cache_lock();
    if (column >= s->grid_columns() || row >= s->grid_rows())
        return false;
    s->node_values(column, row, values);
    return true;
}

}  // namespace Zav::geo2
