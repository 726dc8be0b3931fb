// A double tagged with its angle unit in the type, so that degrees and
// radians cannot be mixed up silently (the bounds of area_of_use<T>). It is
// the smallest such value: explicit construction, value access, comparisons.
#pragma once

#include <compare>

namespace Zav::unit {

namespace traits {
struct degree {};
struct radian {};
}  // namespace traits

namespace domain {
struct angle {};
}  // namespace domain

template <typename Value, typename Trait, typename Domain>
class base {
public:
    using value_type = Value;

    constexpr base() = default;
    constexpr explicit base(Value v) : value_(v) {}

    constexpr Value value() const noexcept { return value_; }

    friend constexpr bool operator==(const base& a, const base& b) noexcept { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(const base& a, const base& b) noexcept { return a.value_ <=> b.value_; }

private:
    Value value_{};
};

using degrees = base<double, traits::degree, domain::angle>;
using radians = base<double, traits::radian, domain::angle>;

/// The plain number of a tagged value or of a double.
template <typename V, typename T, typename D>
constexpr V raw_value(const base<V, T, D>& v) noexcept
{
    return v.value();
}
constexpr double raw_value(double v) noexcept { return v; }

}  // namespace Zav::unit
