// The meridian from which a datum counts longitudes, held as its longitude
// from Greenwich in radians (positive east).
#pragma once

#include <cmath>

#include "geo2/base/items/unit_of_measure.h"

namespace Zav::geo2 {

class prime_meridian {
public:
    /// Radians, positive east of Greenwich.
    explicit prime_meridian(double longitude) noexcept : longitude_(longitude) {}
    prime_meridian(const prime_meridian&) = default;
    /// Nothing on self-assignment.
    prime_meridian& operator=(const prime_meridian& other) noexcept
    {
        if (this != &other)
            longitude_ = other.longitude_;
        return *this;
    }
    virtual ~prime_meridian() = default;

    double longitude() const noexcept { return longitude_; }

    /// Longitudes closer than kFactorThreshold radians (strict).
    friend bool operator==(const prime_meridian& x, const prime_meridian& y) noexcept
    {
        return std::fabs(x.longitude_ - y.longitude_) < kFactorThreshold;
    }
    friend bool operator!=(const prime_meridian& x, const prime_meridian& y) noexcept { return !(x == y); }

protected:
    double longitude_;
};

}  // namespace Zav::geo2
