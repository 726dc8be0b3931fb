// The in-memory grid of cells a grid shift has read, the interpolating grid
// (bilinear with partial-cell rules, 4 × 4 cubic convolution with a
// fallback) and offset_grid, the transform applying the interpolated
// correction. Templates over the cell value: offset_height<double> for
// heights, Zav::vertex<double> for positions.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <typeinfo>
#include <vector>

#include "geo2/base/geo_error.h"
#include "geo2/engine/operations/grid_data_check.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/transform.h"
#include "geometry/cg/vertex.h"

namespace Zav::geo2 {

/// A height correction: one value.
template <class T>
struct offset_height {
    T value{};
};

/// Policy tag: undefined results throw undefined_result.
struct throw_exception {};

/// How the interpolation sees a value type: its components and its check.
template <class T>
struct grid_value_traits;

template <>
struct grid_value_traits<offset_height<double>> {
    static constexpr int components = 1;
    static std::array<double, 2> get(const offset_height<double>& v) { return {v.value, 0.0}; }
    static offset_height<double> make(const std::array<double, 2>& a) { return {a[0]}; }
    static bool valid(const grid_data_check& check, const offset_height<double>& v)
    {
        return check.accepts_value(v.value);
    }
    static offset_height<double> undefined() { return {std::numeric_limits<double>::quiet_NaN()}; }
};

template <>
struct grid_value_traits<Zav::vertex<double>> {
    static constexpr int components = 2;
    static std::array<double, 2> get(const Zav::vertex<double>& v) { return {v.x, v.y}; }
    static Zav::vertex<double> make(const std::array<double, 2>& a) { return {a[0], a[1]}; }
    static bool valid(const grid_data_check& check, const Zav::vertex<double>& v)
    {
        return check.accepts_pair(v.x, v.y);
    }
    static Zav::vertex<double> undefined()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
};

/// Nodes a method reads for a point: columns and rows, both ends included.
struct node_range {
    unsigned first_column = 0;
    unsigned first_row = 0;
    unsigned last_column = 0;
    unsigned last_row = 0;
};

/// Row-major cells with their origin, steps and the cover (origin to one
/// step beyond the last node on each axis).
template <class T>
class grid {
public:
    virtual ~grid() = default;

    /// The value at column + row × columns; geo_error "geo2::grid has
    /// invalid index" at or beyond the number of values.
    T value(std::uint64_t column, std::uint64_t row) const
    {
        const std::uint64_t index = column + row * columns_;
        if (index >= values_.size()) throw geo_error("geo2::grid has invalid index");
        return values_[index];
    }
    /// Columns × rows cells; cells that were not there before hold the
    /// undefined value (quiet NaN), which no check accepts, so a cell never
    /// read from a file is never a valid correction. Sets the cover.
    void resize(unsigned columns, unsigned rows)
    {
        values_.resize(static_cast<std::size_t>(columns) * rows, grid_value_traits<T>::undefined());
        columns_ = columns;
        update_cover();
    }
    void set_origin(double x, double y)
    {
        origin_x_ = x;
        origin_y_ = y;
        update_cover();
    }
    void set_steps(double x, double y)
    {
        step_x_ = x;
        step_y_ = y;
        update_cover();
    }

    std::vector<T>& values() noexcept { return values_; }
    const std::vector<T>& values() const noexcept { return values_; }
    unsigned columns() const noexcept { return columns_; }
    unsigned rows() const noexcept { return columns_ == 0 ? 0u : static_cast<unsigned>(values_.size() / columns_); }
    double origin_x() const noexcept { return origin_x_; }
    double origin_y() const noexcept { return origin_y_; }
    double step_x() const noexcept { return step_x_; }
    double step_y() const noexcept { return step_y_; }
    double cover_west() const noexcept { return cover_west_; }
    double cover_south() const noexcept { return cover_south_; }
    double cover_east() const noexcept { return cover_east_; }
    double cover_north() const noexcept { return cover_north_; }

protected:
    void update_cover()
    {
        cover_west_ = origin_x_;
        cover_south_ = origin_y_;
        cover_east_ = origin_x_ + columns_ * step_x_;
        cover_north_ = origin_y_ + rows() * step_y_;
    }

    std::vector<T> values_{T{}};
    unsigned columns_ = 1;
    double origin_x_ = 0;
    double origin_y_ = 0;
    double step_x_ = 1;
    double step_y_ = 1;
    double cover_west_ = 0;
    double cover_south_ = 0;
    double cover_east_ = 0;
    double cover_north_ = 0;
};

/// A grid that interpolates: method 0 bilinear, 1 spline, others none;
/// fallback of the spline 0 bilinear, others none; an owned check.
template <class T, class Policy = throw_exception>
class grid_interpolate : public grid<T> {
public:
    grid_interpolate() : check_(std::make_unique<grid_data_check>()) {}
    grid_interpolate(const grid_interpolate& other)
        : grid<T>(other),
          method_(other.method_),
          fallback_(other.fallback_),
          check_(other.check_->clone()),
          inline_check_(other.inline_check_)
    {
    }
    grid_interpolate& operator=(const grid_interpolate& other)
    {
        if (this != &other) {
            grid<T>::operator=(other);
            method_ = other.method_;
            fallback_ = other.fallback_;
            check_ = other.check_->clone();
            inline_check_ = other.inline_check_;
        }
        return *this;
    }

    /// The correction at (x, y); undefined_result when there is none.
    virtual T interpolate(double x, double y) const
    {
        if (method_ == 0) return bilinear(x, y);
        if (method_ == 1) return spline(x, y);
        undefined(x, y);
    }

    /// The nodes the method would read for (x, y); any other method leaves
    /// `range` unchanged. A second node exists only inside the grid.
    void support_range(double x, double y, node_range& range) const
    {
        if (method_ != 0 && method_ != 1) return;
        if (this->step_x_ == 0 || this->step_y_ == 0 || !covered(x, y)) undefined(x, y);
        const double u = (x - this->origin_x_) / this->step_x_;
        const double v = (y - this->origin_y_) / this->step_y_;
        const double fu = std::floor(u);
        const double fv = std::floor(v);
        const auto col = static_cast<unsigned>(fu);
        const auto row = static_cast<unsigned>(fv);
        const long long columns = this->columns_;
        const long long rows = this->rows();
        if (method_ == 1) {
            if (u == fu && v == fv) {
                range = {col, row, col, row};
                return;
            }
            if (u >= 1 && u < static_cast<double>(columns - 2) && v >= 1 && v < static_cast<double>(rows - 2)) {
                range = {col - 1, row - 1, col + 2, row + 2};
                return;
            }
        }
        range = {col, row, col + 1 < columns ? col + 1 : col, row + 1 < rows ? row + 1 : row};
    }

    int method() const noexcept { return method_; }
    int fallback() const noexcept { return fallback_; }
    void set_method(int method) noexcept { method_ = method; }
    void set_fallback(int fallback) noexcept { fallback_ = fallback; }
    const grid_data_check& check() const noexcept { return *check_; }
    /// Installs a clone of `check`.
    void set_check(const grid_data_check& check)
    {
        check_ = check.clone();
        inline_check_ = inline_check::of(*check_);
    }

    T bilinear(double x, double y) const
    {
        switch (inline_check_.which) {
        case inline_check::kind::any: return bilinear_with(x, y, [](const T&) { return true; });
        case inline_check::kind::mask: return bilinear_with(x, y, [this](const T& c) { return accepts_mask(c); });
        case inline_check::kind::range: return bilinear_with(x, y, [this](const T& c) { return accepts_range(c); });
        case inline_check::kind::other: break;
        }
        return bilinear_with(x, y, [this](const T& c) { return grid_value_traits<T>::valid(*check_, c); });
    }

    T spline(double x, double y) const
    {
        using traits = grid_value_traits<T>;
        if (!std::isfinite(x) || !std::isfinite(y)) undefined(x, y);
        const double u = (x - this->origin_x_) / this->step_x_;
        const double v = (y - this->origin_y_) / this->step_y_;
        const double flu = std::floor(u);
        const double flv = std::floor(v);
        const long long columns = this->columns_;
        const long long rows = this->rows();
        if (u == flu && v == flv) {
            if (!(flu >= 0 && flv >= 0 && flu < columns && flv < rows)) undefined(x, y);
            const T c00 = this->value(static_cast<unsigned>(flu), static_cast<unsigned>(flv));
            if (!accepts(c00)) undefined(x, y);
            return c00;
        }
        // Signed limits: grids of fewer than four nodes per axis always fall back.
        if (u < 1 || u >= static_cast<double>(columns - 2) || v < 1 || v >= static_cast<double>(rows - 2))
            return fall_back(x, y);
        const auto col = static_cast<unsigned>(flu);
        const auto row = static_cast<unsigned>(flv);
        const auto wx = weights(u - flu);
        const auto wy = weights(v - flv);
        std::array<double, 2> sum{};
        for (int i = -1; i <= 2; ++i) {
            for (int j = -1; j <= 2; ++j) {
                const T c = this->value(col + j, row + i);
                if (!accepts(c)) return fall_back(x, y);
                const auto a = traits::get(c);
                for (int k = 0; k < traits::components; ++k) sum[k] += wy[i + 1] * wx[j + 1] * a[k];
            }
        }
        return traits::make(sum);
    }

private:
    // The bilinear interpolation with `accepts` as the check of a node.
    template <class Accepts>
    T bilinear_with(double x, double y, const Accepts& accepts) const
    {
        using traits = grid_value_traits<T>;
        if (!covered(x, y)) undefined(x, y);
        const double u = (x - this->origin_x_) / this->step_x_;
        const double v = (y - this->origin_y_) / this->step_y_;
        const double flu = std::floor(u);
        const double flv = std::floor(v);
        const unsigned columns = this->columns_;
        const std::size_t size = this->values_.size();
        // The cover's east and north edges name no node. A row r is a whole
        // row of values (r < values / columns) when (r + 1) × columns ≤
        // values: exact in doubles for every row a grid can hold.
        if (!(flu >= 0 && flv >= 0 && flu < columns && (flv + 1) * columns <= static_cast<double>(size)))
            undefined(x, y);
        const auto col = static_cast<unsigned>(flu);
        const auto row = static_cast<unsigned>(flv);
        const double fu = u - flu;
        const double fv = v - flv;
        // Every node read below lies inside the values (col < columns, and
        // the next row only when it is whole), so they are read without the
        // index test of value().
        const T* const at = this->values_.data() + (col + static_cast<std::size_t>(row) * columns);
        const bool next_row = (static_cast<std::size_t>(row) + 2) * columns <= size;
        const T c00 = at[0];
        const bool v00 = accepts(c00);
        if (fu == 0 && fv == 0) {
            if (!v00) undefined(x, y);
            return c00;
        }
        int mask = v00 ? 1 : 0;
        T c10{}, c01{}, c11{};
        if (col + 1 < columns) {
            c10 = at[1];
            if (accepts(c10)) mask |= 2;
            if (next_row) {
                c01 = at[columns];
                if (accepts(c01)) mask |= 4;
                c11 = at[columns + 1];
                if (accepts(c11)) mask |= 8;
            }
        } else if (next_row) {
            c01 = at[columns];
            if (accepts(c01)) mask |= 4;
        }
        const auto a00 = traits::get(c00), a10 = traits::get(c10), a01 = traits::get(c01), a11 = traits::get(c11);
        std::array<double, 2> r{};
        const auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
        if (mask == 15) {
            for (int k = 0; k < traits::components; ++k)
                r[k] = lerp(lerp(a00[k], a10[k], fu), lerp(a01[k], a11[k], fu), fv);
            return traits::make(r);
        }
        const auto main_diagonal = [&](int k) {
            const double t = std::sqrt((fu * fu + fv * fv) / 2);
            return a00[k] + (a11[k] - a00[k]) * t;
        };
        const auto cross_diagonal = [&](int k) {
            const double t = std::sqrt((fu * fu + (1 - fv) * (1 - fv)) / 2);
            return a01[k] + (a10[k] - a01[k]) * t;
        };
        const bool main_band = std::fabs(fu - fv) <= 0.5;
        const bool cross_band = std::fabs(fu + fv - 1) <= 0.5;
        for (int k = 0; k < traits::components; ++k) {
            switch (mask) {
            case 15: r[k] = lerp(lerp(a00[k], a10[k], fu), lerp(a01[k], a11[k], fu), fv); break;
            case 1: r[k] = a00[k]; break;
            case 2: r[k] = a10[k]; break;
            case 4: r[k] = a01[k]; break;
            case 8: r[k] = a11[k]; break;
            case 3:
                if (!(fv <= 0.5)) undefined(x, y);
                r[k] = lerp(a00[k], a10[k], fu);
                break;
            case 5:
                if (!(fu <= 0.5)) undefined(x, y);
                r[k] = lerp(a00[k], a01[k], fv);
                break;
            case 10:
                if (!(fu >= 0.5)) undefined(x, y);
                r[k] = lerp(a10[k], a11[k], fv);
                break;
            case 12:
                if (!(fv >= 0.5)) undefined(x, y);
                r[k] = lerp(a01[k], a11[k], fu);
                break;
            case 9:
                if (!main_band) undefined(x, y);
                r[k] = main_diagonal(k);
                break;
            case 6:
                if (!cross_band) undefined(x, y);
                r[k] = cross_diagonal(k);
                break;
            case 7:
                if (fu + fv < 1) {
                    r[k] = a00[k] + (a10[k] - a00[k]) * fu + (a01[k] - a00[k]) * fv;
                } else {
                    if (!cross_band) undefined(x, y);
                    r[k] = cross_diagonal(k);
                }
                break;
            case 11:
                if (fu > fv) {
                    r[k] = a10[k] + (a00[k] - a10[k]) * (1 - fu) + (a11[k] - a10[k]) * fv;
                } else {
                    if (!main_band) undefined(x, y);
                    r[k] = main_diagonal(k);
                }
                break;
            case 13:
                if (fv > fu) {
                    r[k] = a01[k] + (a00[k] - a01[k]) * (1 - fv) + (a11[k] - a01[k]) * fu;
                } else {
                    if (!main_band) undefined(x, y);
                    r[k] = main_diagonal(k);
                }
                break;
            case 14:
                if (fu + fv > 1) {
                    r[k] = a11[k] + (a01[k] - a11[k]) * (1 - fu) + (a10[k] - a11[k]) * (1 - fv);
                } else {
                    if (!cross_band) undefined(x, y);
                    r[k] = cross_diagonal(k);
                }
                break;
            default: undefined(x, y);
            }
        }
        return traits::make(r);
    }

    // The installed check when it is exactly one of the library's three
    // kinds, taken in by value so a node's test needs no virtual call; any
    // other check is asked through its virtual operations.
    struct inline_check {
        enum class kind { any, mask, range, other };
        kind which = kind::any;
        double mask = 0;
        std::array<double, 2> minimum{};
        std::array<double, 2> maximum{};

        static inline_check of(const grid_data_check& check)
        {
            inline_check c;
            if (typeid(check) == typeid(grid_data_check)) {
                c.which = kind::any;
            } else if (typeid(check) == typeid(grid_mask_check)) {
                c.which = kind::mask;
                c.mask = static_cast<const grid_mask_check&>(check).mask_value();
            } else if (typeid(check) == typeid(grid_min_max_check)) {
                const auto& range = static_cast<const grid_min_max_check&>(check);
                c.which = kind::range;
                c.minimum = {range.minimum().first, range.minimum().second};
                c.maximum = {range.maximum().first, range.maximum().second};
            } else {
                c.which = kind::other;
            }
            return c;
        }
    };

    // The check's verdict on one node, as grid_value_traits<T>::valid gives
    // it: the pair test for two components, the single-value test for one.
    bool accepts(const T& node) const
    {
        switch (inline_check_.which) {
        case inline_check::kind::any: return true;
        case inline_check::kind::mask: return accepts_mask(node);
        case inline_check::kind::range: return accepts_range(node);
        case inline_check::kind::other: break;
        }
        return grid_value_traits<T>::valid(*check_, node);
    }
    // grid_mask_check: no component NaN or within 1e-4 of the mask.
    bool accepts_mask(const T& node) const
    {
        const auto a = grid_value_traits<T>::get(node);
        for (int k = 0; k < grid_value_traits<T>::components; ++k)
            if (std::isnan(a[k]) || std::fabs(a[k] - inline_check_.mask) < 1e-4) return false;
        return true;
    }
    // grid_min_max_check: each component within its axis's bounds (a
    // single value within the x bounds).
    bool accepts_range(const T& node) const
    {
        const auto a = grid_value_traits<T>::get(node);
        for (int k = 0; k < grid_value_traits<T>::components; ++k)
            if (!(inline_check_.minimum[k] <= a[k] && a[k] <= inline_check_.maximum[k])) return false;
        return true;
    }

    bool covered(double x, double y) const
    {
        // Written so that NaN is never covered.
        return x >= this->cover_west_ && y >= this->cover_south_ && x <= this->cover_east_ &&
               y <= this->cover_north_;
    }
    T fall_back(double x, double y) const
    {
        if (fallback_ == 0) return bilinear(x, y);
        undefined(x, y);
    }
    static std::array<double, 4> weights(double t)
    {
        const double t2 = t * t, t3 = t2 * t;
        return {(-t3 + 2 * t2 - t) / 2, (3 * t3 - 5 * t2 + 2) / 2, (-3 * t3 + 4 * t2 + t) / 2, (t3 - t2) / 2};
    }
    [[noreturn]] static void undefined(double x, double y)
    {
        throw undefined_result(vertex{x, y, 0}, kResultNotDefined);
    }

    int method_ = 0;
    int fallback_ = -1;
    std::unique_ptr<grid_data_check> check_;
    inline_check inline_check_;
};

/// Applies the interpolated correction of a shared grid: heights as
/// (x, y, z − c), positions as (x − cx, y − cy, z). Clones share the grid.
template <class Grid>
class offset_grid : public transform {
public:
    explicit offset_grid(std::shared_ptr<const Grid> grid) : grid_(std::move(grid)) {}

    vertex& apply(vertex& out, const vertex& in) const override
    {
        const auto c = grid_value_traits<std::decay_t<decltype(grid_->interpolate(0, 0))>>::get(
            grid_->interpolate(in.x, in.y));
        if constexpr (grid_value_traits<std::decay_t<decltype(grid_->interpolate(0, 0))>>::components == 1)
            out = {in.x, in.y, in.z - c[0]};
        else
            out = {in.x - c[0], in.y - c[1], in.z};
        return out;
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<offset_grid>(grid_); }
    /// No inverse: null.
    std::unique_ptr<transform> inverse() const override { return nullptr; }
    const std::type_info& type_descriptor() const override { return typeid(offset_grid); }
    std::uint32_t tag() const override { return make_tag("cgrd"); }
    const std::shared_ptr<const Grid>& shared_grid() const noexcept { return grid_; }

private:
    std::shared_ptr<const Grid> grid_;
};

}  // namespace Zav::geo2
