// Where the coefficients of a polynomial transformation stand: how many one
// polynomial of a method variant and degree needs, the degree a count gives,
// and the list position of each term. Variants 0 and 1 order the terms by
// total degree (x^i·y^j, i + j = k, at k(k + 1)/2 + j); variant 11 keeps
// (n + 1) rows of n + 1 (x^i·y^j at (n + 1)·i + j).
#pragma once

#include <cstddef>

namespace Zav::geo2 {

enum polynomial_variant : int {
    polynomial_general = 0,
    polynomial_reversible = 1,
    polynomial_complex = 2,
    polynomial_madrid_ed50 = 3,
    polynomial_osi_osni = 11,
};

/// Coefficients per polynomial: (n+1)(n+2)/2 for 0 and 1, 2n for 2, 5 for 3,
/// (n+1)² for 11, else 0 (also for a negative degree).
std::size_t coefficient_count(int variant, int degree) noexcept;
/// The degree a count gives: (⌊√(8c+1)⌋ − 3)/2 for 0 and 1, c/2 for 2, 1
/// for 3, ⌊√c⌋ − 1 for 11, else 0.
int degree_from_count(int variant, std::size_t count) noexcept;
/// List position of x^i·y^j: (i + j + 1)(i + j + 2)/2 − i − 1 for 0 and 1,
/// j + row_length·i for 11, else 0.
std::size_t coefficient_index(int variant, int row_length, int i, int j) noexcept;

}  // namespace Zav::geo2
