// The validity checks of grid cell values: the base (every value valid), the
// no-data mask and the min/max range. Header only, because the grid models
// below the operations library hold one in each interpolating grid.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Zav::geo2 {

class grid_data_check {
public:
    virtual ~grid_data_check() = default;
    /// Applies the check's factors; returns itself.
    virtual grid_data_check& self() { return *this; }
    virtual std::unique_ptr<grid_data_check> clone() const { return std::make_unique<grid_data_check>(*this); }
    /// Both components pass accepts_value.
    virtual bool accepts_pair(double x, double y) const { return accepts_value(x) && accepts_value(y); }
    /// Every value is valid here.
    virtual bool accepts_value(double) const { return true; }
};

/// Values within 1e-4 of the mask value (the file's no-data value, times
/// the factor) are invalid; a pair when either component is.
class grid_mask_check : public grid_data_check {
public:
    explicit grid_mask_check(double mask = 0.0) : mask_(mask) {}
    std::unique_ptr<grid_data_check> clone() const override { return std::make_unique<grid_mask_check>(*this); }
    bool accepts_pair(double x, double y) const override { return accepts_value(x) && accepts_value(y); }
    /// NaN (a cell never read) is invalid too.
    bool accepts_value(double v) const override { return !std::isnan(v) && !(std::fabs(v - mask_) < 1e-4); }
    double factor() const noexcept { return factor_; }
    double mask_value() const noexcept { return mask_; }
    /// A factor of 0 becomes 1; the mask is multiplied by it.
    void apply_factor(double factor)
    {
        factor_ = factor == 0.0 ? 1.0 : factor;
        mask_ *= factor_;
    }

private:
    double factor_ = 1.0;
    double mask_ = 0.0;
};

/// Pairs are valid inside [minimum, maximum] on each axis; single values
/// inside the x range. NaN fails every comparison, so it is invalid.
class grid_min_max_check : public grid_data_check {
public:
    grid_min_max_check() = default;
    grid_min_max_check(std::pair<double, double> minimum, std::pair<double, double> maximum)
        : minimum_(minimum), maximum_(maximum)
    {
    }
    std::unique_ptr<grid_data_check> clone() const override { return std::make_unique<grid_min_max_check>(*this); }
    bool accepts_pair(double x, double y) const override
    {
        return minimum_.first <= x && x <= maximum_.first && minimum_.second <= y && y <= maximum_.second;
    }
    bool accepts_value(double v) const override { return minimum_.first <= v && v <= maximum_.first; }
    void assign(const grid_min_max_check& other) { *this = other; }
    std::pair<double, double> factors() const noexcept { return factors_; }
    std::pair<double, double> minimum() const noexcept { return minimum_; }
    std::pair<double, double> maximum() const noexcept { return maximum_; }
    /// A factor of 0 becomes 1; each axis's limits are multiplied by its
    /// factor and reordered so that minimum ≤ maximum.
    void apply_factors(std::pair<double, double> factors)
    {
        factors_ = {factors.first == 0.0 ? 1.0 : factors.first, factors.second == 0.0 ? 1.0 : factors.second};
        minimum_.first *= factors_.first;
        maximum_.first *= factors_.first;
        minimum_.second *= factors_.second;
        maximum_.second *= factors_.second;
        if (minimum_.first > maximum_.first) std::swap(minimum_.first, maximum_.first);
        if (minimum_.second > maximum_.second) std::swap(minimum_.second, maximum_.second);
    }

private:
    std::pair<double, double> factors_{1.0, 1.0};
    std::pair<double, double> minimum_{0.0, 0.0};
    std::pair<double, double> maximum_{0.0, 0.0};
};

}  // namespace Zav::geo2
