// Zav::geo2::grid_shift, the base of the grid height and position shifts: the
// cache of cells read from the shift's loader (the whole grid within the
// memory budget, else one window around the point), its geometry, and the
// point preparation (wrap, snap, range test, load) before interpolation.
#pragma once

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "geo2/engine/loaders/grid_loader.h"
#include "geo2/base/settings.h"
#include "geo2/engine/models/bounded_shift.h"
#include "geo2/engine/models/grid.h"

namespace Zav::geo2 {

// Each shift owns its cache (values, geometry, window state) and guards it,
// and the loader reads that fill it, with its own recursive mutex. A caller
// that needs prepare and apply on the same window holds cache_lock() across
// both. Copies never share a cache.
template <class T>
class grid_shift : public bounded_shift {
public:
    using grid_type = grid_interpolate<T, throw_exception>;

    ~grid_shift() override = default;

    /// (x, y, z − c) for heights, (x − cx, y − cy, z) for positions;
    /// undefined_result where the cached cells give no answer.
    vertex& apply(vertex& out, const vertex& in) const override
    {
        std::lock_guard lock(mutex_);
        return apply_held(out, in);
    }
    /// apply for a caller that holds cache_lock(): the same answer without
    /// taking the lock again.
    vertex& apply_held(vertex& out, const vertex& in) const
    {
        // The cache is always a grid_type itself (made here), so the
        // interpolation is called without the virtual dispatch.
        const auto c = grid_value_traits<T>::get(grid_->grid_type::interpolate(in.x, in.y));
        if constexpr (grid_value_traits<T>::components == 1)
            out = {in.x, in.y, in.z - c[0]};
        else
            out = {in.x - c[0], in.y - c[1], in.z};
        return out;
    }
    std::uint32_t tag() const override { return make_tag("gdcr"); }
    grid_loader* loader() const override { return nullptr; }

    /// Wraps (angular kinds) and snaps the point in place, refuses it
    /// outside the file's range or when not finite, then loads what the
    /// point needs: the whole grid once, or a window when the point is
    /// outside the current one.
    bool prepare(vertex& p, coordinate_kind kind) override
    {
        std::lock_guard lock(mutex_);
        return prepare_held(p, kind);
    }
    /// prepare for a caller that holds cache_lock().
    bool prepare_held(vertex& p, coordinate_kind kind)
    {
        grid_loader* l = geometry_loader();
        if (!l) return false;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        const grid_limits& xr = l->x_limits();
        const grid_limits& yr = l->y_limits();
        constexpr double two_pi = 6.283185307179586;
        const bool angular = (kind & 0x0F00) != 0;
        if (angular && l->spans_full_turn()) {
            // Round the globe: any longitude, taken modulo the turn into
            // [west, west + 2π), lies on the grid or in the cell across the
            // seam.
            if (!(p.x >= xr.min && p.x < xr.min + two_pi)) {
                p.x = xr.min + std::fmod(p.x - xr.min, two_pi);
                if (p.x < xr.min) p.x += two_pi;
                if (!(p.x < xr.min + two_pi)) p.x = xr.min;
            }
            // A window read past the last column holds the seam's cells
            // one turn east of the first column's.
            if (is_windowed() && l->loaded() && p.x + two_pi >= west() && p.x + two_pi <= east()) p.x += two_pi;
            snap(p.y, yr);
            if (!(p.y >= yr.min && p.y <= yr.max)) return false;
        } else {
            if (angular) {
                if (p.x < xr.max - two_pi)
                    p.x += two_pi;
                else if (p.x > xr.min + two_pi)
                    p.x -= two_pi;
            }
            snap(p.x, xr);
            snap(p.y, yr);
            if (!(p.x >= xr.min && p.x <= xr.max && p.y >= yr.min && p.y <= yr.max)) return false;
        }
        if (l->exceeds_budget()) {
            if (!l->loaded() || !contains(p)) load_around_point(p);
        } else if (!l->loaded()) {
            load_all();
        }
        return true;
    }
    /// Rectangle as the base; a windowed shift empties its grid, any other
    /// takes origin and steps from the ranges and resizes to the stored size.
    void set_bounds(double x1, double x2, double x3, double y1, double y2, double y3) override
    {
        std::lock_guard lock(mutex_);
        bounded_shift::set_bounds(x1, x2, x3, y1, y2, y3);
        if (is_windowed()) {
            grid_->set_origin(0, 0);
            grid_->set_steps(0, 0);
            grid_->values().clear();
            grid_->resize(0, 0);
        } else {
            grid_->set_origin(std::min(x1, x2), std::min(y1, y2));
            grid_->set_steps(x3, y3);
            grid_->resize(columns_, rows_);
        }
    }

    /// Stores loaded values row by row; cells beyond `count` hold the
    /// undefined value (quiet NaN), so no check takes them for corrections.
    void fill(const T* values, std::size_t count)
    {
        std::lock_guard lock(mutex_);
        const std::size_t cells = static_cast<std::size_t>(columns_) * rows_;
        grid_->resize(columns_, rows_);
        auto& out = grid_->values();
        for (std::size_t i = 0; i < cells; ++i) out[i] = i < count ? values[i] : grid_value_traits<T>::undefined();
    }
    void fill(const std::vector<T>& values) { fill(values.data(), values.size()); }

    unsigned grid_columns() const
    {
        std::lock_guard lock(mutex_);
        return grid_->columns();
    }
    unsigned grid_rows() const
    {
        std::lock_guard lock(mutex_);
        return grid_->rows();
    }
    /// Loads what the file cell needs; false without a loader or outside the
    /// file.
    bool prepare_cell(unsigned column, unsigned row)
    {
        std::lock_guard lock(mutex_);
        grid_loader* l = geometry_loader();
        if (!l || column >= l->columns() || row >= l->rows()) return false;
        if (!is_windowed())
            load_all();
        else if (!(l->loaded() && l->window_contains(column, row)))
            load_around_cell(column, row);
        return true;
    }
    bool is_windowed() const
    {
        const grid_loader* l = geometry_loader();
        return l && l->exceeds_budget();
    }
    /// The cache's interpolation method and spline fallback.
    void set_interpolation_mode(int mode)
    {
        std::lock_guard lock(mutex_);
        grid_->set_method(mode);
    }
    int interpolation_mode() const
    {
        std::lock_guard lock(mutex_);
        return grid_->method();
    }
    void set_fallback_mode(int mode)
    {
        std::lock_guard lock(mutex_);
        grid_->set_fallback(mode);
    }
    int fallback_mode() const
    {
        std::lock_guard lock(mutex_);
        return grid_->fallback();
    }
    /// Installs a clone of `check` in the cache.
    void set_data_check(const grid_data_check& check)
    {
        std::lock_guard lock(mutex_);
        grid_->set_check(check);
    }
    /// Holds this shift's cache across several calls (prepare, then apply).
    std::unique_lock<std::recursive_mutex> cache_lock() const { return std::unique_lock(mutex_); }
    /// The support range of the cached grid (see grid_interpolate).
    void support_range(double x, double y, node_range& range) const
    {
        std::lock_guard lock(mutex_);
        grid_->support_range(x, y, range);
    }
    /// Read-only view of the cache, for tests and benchmarks; hold
    /// cache_lock() while using it.
    const grid_type& cached_grid() const noexcept { return *grid_; }
    const T& fill_value() const noexcept { return fill_; }

protected:
    grid_shift() : grid_(std::make_shared<grid_type>()) {}
    // A cache of its own: the source's modes and a clone of its check, no
    // values, so this shift's loader fills it on its first prepare.
    grid_shift(const grid_shift& other) : bounded_shift(other), grid_(fresh_cache(other)), fill_(other.fill_) {}
    void assign_shift(const grid_shift& other)
    {
        if (&other == this) return;
        std::scoped_lock lock(mutex_, other.mutex_);
        bounded_shift::assign(other);
        step_x_ = other.step_x_;
        step_y_ = other.step_y_;
        columns_ = other.columns_;
        rows_ = other.rows_;
        fill_ = other.fill_;
        grid_ = fresh_cache(other);
    }

    // Reads the loader's header and size, takes its full ranges and kind
    // and, when built from a loader (`default_check`), installs the value
    // check: the file's value range, else ±"grid_max_value_m" while the fill
    // value is zero. A copy keeps its source's check; a non-zero fill value
    // masks on top of it.
    void set_up(bool default_check)
    {
        std::lock_guard lock(mutex_);
        if (!fill_is_zero()) grid_->set_check(grid_mask_check(grid_value_traits<T>::get(fill_)[0]));
        grid_loader* l = geometry_loader();
        if (!l) return;
        read_headers();
        const grid_limits x = l->x_limits();
        const grid_limits y = l->y_limits();
        set_bounds(x.min, x.max, x.step, y.min, y.max, y.step);
        set_source_kind(static_cast<coordinate_kind>(l->value_kind()));
        set_target_kind(static_cast<coordinate_kind>(l->value_kind()));
        if (!default_check) return;
        if (auto check = range_check()) {
            grid_->set_check(*check);
        } else if (fill_is_zero()) {
            const double g = grid_max_value();
            grid_->set_check(grid_min_max_check({-g, -g}, {g, g}));
        }
    }
    // The loader that answers for the geometry, the window and the loaded
    // flag; null without one.
    virtual grid_loader* geometry_loader() const = 0;
    // Reads the header and size of every file behind the shift.
    virtual void read_headers() = 0;
    // The min/max check of the file's value range; null when the loader
    // reports none.
    virtual std::unique_ptr<grid_data_check> range_check() const = 0;
    virtual bool read_whole(std::vector<T>& out) = 0;
    virtual bool read_window(double x, double y, std::vector<T>& out) = 0;
    virtual bool read_window(std::int64_t column, std::int64_t row, std::vector<T>& out) = 0;
    static double grid_max_value() { return settings::get_double("grid_max_value_m", 1000000.0); }
    bool fill_is_zero() const
    {
        for (double c : grid_value_traits<T>::get(fill_))
            if (std::fabs(c) > 2.220446049250313e-16) return false;
        return true;
    }

    void load_all()
    {
        std::lock_guard lock(mutex_);
        grid_loader* l = geometry_loader();
        if (!l || l->loaded()) return;
        std::vector<T> v;
        if (!read_whole(v)) return;
        grid_limits x = l->x_limits();
        const std::size_t columns = l->columns(), rows = l->rows();
        if (l->wraps_past_last_column() && v.size() == columns * rows) {
            // The first column again after the last: the cell across the
            // seam interpolates like any other.
            std::vector<T> wrapped;
            wrapped.reserve((columns + 1) * rows);
            for (std::size_t r = 0; r < rows; ++r) {
                wrapped.insert(wrapped.end(), v.begin() + r * columns, v.begin() + (r + 1) * columns);
                wrapped.push_back(v[r * columns]);
            }
            v.swap(wrapped);
            x.max += x.step;
        }
        set_geometry(x, l->y_limits());
        fill(v);
    }
    void load_around_point(const vertex& p)
    {
        std::lock_guard lock(mutex_);
        grid_loader* l = geometry_loader();
        std::vector<T> v;
        if (!l || !read_window(p.x, p.y, v)) return;
        set_geometry(l->window_x_limits(), l->window_y_limits());
        fill(v);
    }
    void load_around_cell(unsigned column, unsigned row)
    {
        std::lock_guard lock(mutex_);
        grid_loader* l = geometry_loader();
        std::vector<T> v;
        if (!l || !read_window(std::int64_t{column}, std::int64_t{row}, v)) return;
        set_geometry(l->window_x_limits(), l->window_y_limits());
        fill(v);
    }
    void set_geometry(const grid_limits& x, const grid_limits& y)
    {
        constexpr double tiny = 2.220446049250313e-16;
        step_x_ = x.step;
        step_y_ = y.step;
        columns_ = std::fabs(x.step) <= tiny ? 0u : static_cast<unsigned>((x.max - x.min) / x.step + 1.5);
        rows_ = std::fabs(y.step) <= tiny ? 0u : static_cast<unsigned>((y.max - y.min) / y.step + 1.5);
        bounded_shift::set_bounds(x.min, x.max, x.step, y.min, y.max, y.step);
        grid_->set_origin(x.min, y.min);
        grid_->set_steps(x.step, y.step);
        grid_->resize(columns_, rows_);
    }
    static std::shared_ptr<grid_type> fresh_cache(const grid_shift& other)
    {
        std::lock_guard lock(other.mutex_);
        auto cache = std::make_shared<grid_type>();
        cache->set_method(other.grid_->method());
        cache->set_fallback(other.grid_->fallback());
        cache->set_check(other.grid_->check());
        return cache;
    }
    static void snap(double& value, const grid_limits& range)
    {
        const double tolerance = 0.01 * range.step;
        if (value < range.min && range.min - value <= tolerance) value = range.min;
        if (value > range.max && value - range.max <= tolerance) value = range.max;
    }

    mutable std::recursive_mutex mutex_;
    double step_x_ = 0;
    unsigned columns_ = 0;
    double step_y_ = 0;
    unsigned rows_ = 0;
    std::shared_ptr<grid_type> grid_;
    T fill_{};
};

}  // namespace Zav::geo2
