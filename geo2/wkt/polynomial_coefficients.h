// The coefficient tables of a polynomial transformation as WKT writes them
// (n × n, u^i·v^j at i·n + j) and as the library keeps them (by total degree
// for the general variants, square rows for Ireland). The reader converts one
// way, the writer the other, so a written text reads back unchanged.
#pragma once

#include <vector>

namespace Zav::geo2::wkt {

/// The largest table size n a WKT "dim" may give (n × n values per table).
inline constexpr int kMaxPolynomialTableSize = 16;

/// Coefficient lists in the library's order (polynomial_layout.h).
struct polynomial_coefficient_lists {
    std::vector<double> a;
    std::vector<double> b;
};

/// Square WKT tables: n × n values each, u^i·v^j at i·n + j, u being the
/// first polynomial coordinate.
struct polynomial_coefficient_tables {
    int n = 0;
    std::vector<double> a;
    std::vector<double> b;
};

/// WKT tables → library lists. `table_a` and `table_b` hold n × n values
/// (missing trailing values read 0, surplus ones are ignored).
/// - Variant 11 keeps each table as it is (degree n − 1, n² values).
/// - Every other variant uses the total-degree order: the degree d is the
///   larger of n − 1 and the largest i + j of a non-zero coefficient of
///   either table, u^i·v^j goes to k(k + 1)/2 + j with k = i + j, and both
///   lists are (d + 1)(d + 2)/2 long, so no coefficient is lost.
/// n ≤ 0 gives empty lists.
polynomial_coefficient_lists library_polynomial_coefficients(int variant, int n, const std::vector<double>& table_a,
                                                             const std::vector<double>& table_b);

/// Library lists of a polynomial of `degree` → WKT tables with n = degree + 1.
/// Variant 11 lists are square rows of n (copied); variants 0 and 1 are in
/// the total-degree order. Values the lists lack read 0. Other variants and a
/// negative degree have no square form: n 0 and empty tables.
polynomial_coefficient_tables wkt_polynomial_coefficients(int variant, int degree, const std::vector<double>& a,
                                                          const std::vector<double>& b);

}  // namespace Zav::geo2::wkt
