// Number precision of written WKT: policies that decide how many decimals a
// number gets and whether it is written fixed or scientific, and the one
// number formatter every WKT writer of the library uses. Texts are locale
// independent (classic "C" form) whatever the global locale.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Zav::geo2 {
class unit_of_measure;
}

namespace Zav::geo2::wkt {

enum class notation { fixed, scientific };

/// A precision policy.
class precision {
public:
    virtual ~precision() = default;
    /// Decimals to write for a non-negative value x.
    virtual int digits(double x) const = 0;

    /// |x| ≤ 1e-16: 0 digits, fixed. Else scientific when |x| < 1e-5 or
    /// |x| > 1e8, fixed otherwise; the digits are digits(|x|).
    std::pair<int, notation> digits_and_notation(double x) const;
};

/// Mix-in: a count of extra decimals; a negative count is stored as 0.
class with_extra_decimals {
public:
    explicit with_extra_decimals(std::int32_t extra = 0) : extra_(extra < 0 ? 0 : extra) {}
    std::int32_t extra() const noexcept { return extra_; }

protected:
    std::int32_t extra_;
};

/// Always n decimals.
class fixed_precision : public precision {
public:
    explicit fixed_precision(int n) : n_(n) {}
    int digits(double) const override { return n_; }

private:
    int n_;
};

/// Decimals by magnitude: 8 for scientific values (x below 1e-5 or above
/// 1e8), 4 above 100000, 6 above 1000, 10 above 1, 12 otherwise; plus extra.
class balanced_precision : public precision, public with_extra_decimals {
public:
    explicit balanced_precision(std::int32_t extra = 0) : with_extra_decimals(extra) {}
    int digits(double x) const override;
};

/// Decimals from a unit: lround(-log10(resolution / factor) - 0.5) + extra,
/// with the resolution 1e-4 m for lengths, 5e-7 s for times and
/// 1.5696105811844188e-11 for angles, scales and the rest; units of type 0
/// or 10 get the balanced digits. A factor not above 1.5696105811844188e-11
/// (a negative one read from WKT) or a digit count that is not finite falls
/// back to the balanced digits; a negative count counts as 0. The unit is
/// not owned and must outlive the policy.
class unit_based_precision : public precision, public with_extra_decimals {
public:
    unit_based_precision(const unit_of_measure* unit, std::int32_t extra = 0)
        : with_extra_decimals(extra), unit_(unit) {}
    int digits(double x) const override;

private:
    const unit_of_measure* unit_;
};

/// The text of x under a policy: "0" for |x| ≤ 1e-16; else printf-like fixed
/// or scientific text (exponent with sign and at least two digits); fixed
/// texts lose trailing zeros and then a trailing point.
std::string number_text(double x, const precision& policy);

/// number_text with fixed_precision(digits) when digits ≥ 0, else with
/// balanced_precision(extra) (a negative extra counts as 0).
std::string format_number(double x, int digits, int extra);

/// x in fixed notation with exactly `decimals` decimals (classic locale).
std::string fixed_text(double x, int decimals);

}  // namespace Zav::geo2::wkt
