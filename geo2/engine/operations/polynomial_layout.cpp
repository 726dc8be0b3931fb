// Coefficient counts, degrees and positions of the polynomial variants.
#include "geo2/engine/operations/polynomial_layout.h"

#include <cmath>

namespace Zav::geo2 {

namespace {

// ⌊√c⌋ exactly, also where the double square root rounds up.
std::size_t integer_root(std::size_t c) noexcept
{
    // The double square root only gives a starting value; the two loops step it down or up until
    // r² ≤ c < (r + 1)², so the callers can rely on exact integer roots.
    auto r = static_cast<std::size_t>(std::sqrt(static_cast<double>(c)));
    while (r * r > c)
        --r;
    while ((r + 1) * (r + 1) <= c)
        ++r;
    return r;
}

}  // namespace

std::size_t coefficient_count(int variant, int degree) noexcept
{
    // Leaves before the cast to an unsigned type, which would turn -1 into a huge degree.
    if (degree < 0)
        return 0;
    const auto n = static_cast<std::size_t>(degree);
    switch (variant) {
    case polynomial_general:
    case polynomial_reversible: return (n + 1) * (n + 2) / 2;
    case polynomial_complex: return 2 * n;
    case polynomial_madrid_ed50: return 5;
    case polynomial_osi_osni: return (n + 1) * (n + 1);
    default: return 0;
    }
}

int degree_from_count(int variant, std::size_t count) noexcept
{
    switch (variant) {
    case polynomial_general:
    case polynomial_reversible: {
        // Solves c = (n + 1)(n + 2)/2 for n, since 8c + 1 = (2n + 3)². Ten coefficients give root
        // 9 and degree 3; an incomplete set rounds down, so 8 gives root 8 and degree 2.
        const std::size_t root = integer_root(8 * count + 1);
        // Root 1, from a count of 0, would wrap around in the unsigned subtraction, so it is
        // caught first.
        return root < 3 ? 0 : static_cast<int>((root - 3) / 2);
    }
    case polynomial_complex: return static_cast<int>(count / 2);
    case polynomial_madrid_ed50: return 1;
    case polynomial_osi_osni: {
        const std::size_t root = integer_root(count);
        // A count of 0 gives -1, which coefficient_count turns back into 0 coefficients.
        return root == 0 ? -1 : static_cast<int>(root) - 1;
    }
    default: return 0;
    }
}

std::size_t coefficient_index(int variant, int row_length, int i, int j) noexcept
{
    if (variant < 0 || i < 0 || j < 0)
        return 0;
    switch (variant) {
    case polynomial_general:
    case polynomial_reversible: {
        const auto k = static_cast<std::size_t>(i + j);
        // For x·y², i = 1 and j = 2 give k = 3 and position 4·5/2 − 1 − 1 = 8, the third of the
        // four cubic terms, which start at 6.
        return (k + 1) * (k + 2) / 2 - static_cast<std::size_t>(i) - 1;
    }
    case polynomial_osi_osni: return static_cast<std::size_t>(j + row_length * i);
    default: return 0;
    }
}

}  // namespace Zav::geo2
