// A sphere given by its radius in metres: the figure of the spherical map
// projections and the base of the named sphere definitions.
#pragma once

#include <cmath>

namespace Zav::geo2 {

class sphere {
public:
    /// Radii closer than this (metres, strict) are equal.
    static constexpr double kRadiusTolerance = 0.0001;

    explicit sphere(double radius) noexcept : radius_(radius) {}
    sphere(const sphere&) = default;
    /// Copies the radius; nothing on self-assignment.
    sphere& operator=(const sphere& other) noexcept
    {
        if (this != &other)
            radius_ = other.radius_;
        return *this;
    }
    virtual ~sphere() = default;

    /// Metres.
    double radius() const noexcept { return radius_; }

    friend bool operator==(const sphere& x, const sphere& y) noexcept
    {
        return std::fabs(x.radius_ - y.radius_) < kRadiusTolerance;
    }
    friend bool operator!=(const sphere& x, const sphere& y) noexcept { return !(x == y); }

protected:
    double radius_;
};

}  // namespace Zav::geo2
