// Conversion between WKT's square polynomial coefficient tables and the
// library's coefficient lists; see polynomial_coefficients.h for the layouts.
#include "geo2/wkt/polynomial_coefficients.h"

#include <algorithm>
#include <cstddef>

#include "geo2/engine/operations/polynomial_layout.h"

namespace Zav::geo2::wkt {
namespace {

// Reads a missing entry as zero, so tables and lists shorter than their layout need no length
// check by the callers.
double value_at(const std::vector<double>& values, std::size_t index)
{
    return index < values.size() ? values[index] : 0.0;
}

bool is_square_variant(int variant) { return variant == polynomial_osi_osni; }
bool is_total_degree_variant(int variant) { return variant == polynomial_general || variant == polynomial_reversible; }

// The highest total degree i + j holding a non-zero value in either table.
int highest_used_degree(int n, const std::vector<double>& table_a, const std::vector<double>& table_b)
{
    int highest = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const auto index = static_cast<std::size_t>(i) * n + j;
            if (value_at(table_a, index) != 0.0 || value_at(table_b, index) != 0.0)
                highest = std::max(highest, i + j);
        }
    }
    return highest;
}

}  // namespace

// Square variants keep the table's row-major order. Any other variant, even an unknown one,
// becomes a list in the general layout, whereas wkt_polynomial_coefficients returns empty tables
// for unknown variants.
polynomial_coefficient_lists library_polynomial_coefficients(int variant, int n, const std::vector<double>& table_a,
                                                             const std::vector<double>& table_b)
{
    polynomial_coefficient_lists lists;
    if (n <= 0)
        return lists;
    // The cast comes first so that the product is computed in size_t, not int.
    const auto cells = static_cast<std::size_t>(n) * n;
    if (is_square_variant(variant)) {
        lists.a.resize(cells);
        lists.b.resize(cells);
        for (std::size_t index = 0; index < cells; ++index) {
            lists.a[index] = value_at(table_a, index);
            lists.b[index] = value_at(table_b, index);
        }
        return lists;
    }
    // At least n - 1, even for all-zero tables, and higher when a cell beyond the anti-diagonal is
    // used: with n = 3, a value at i = 2, j = 2 raises the degree from 2 to 4, so no coefficient
    // is lost.
    const int degree = std::max(n - 1, highest_used_degree(n, table_a, table_b));
    const std::size_t count = coefficient_count(polynomial_general, degree);
    lists.a.assign(count, 0.0);
    lists.b.assign(count, 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i + j > degree)
                continue;  // zero by the choice of the degree
            // Row-major with i as the row: for n = 3, i = 1, j = 2 this is cell 5.
            const auto from = static_cast<std::size_t>(i) * n + j;
            const std::size_t to = coefficient_index(polynomial_general, 0, i, j);
            lists.a[to] = value_at(table_a, from);
            lists.b[to] = value_at(table_b, from);
        }
    }
    return lists;
}

// Builds tables of side degree + 1. A list that library_polynomial_coefficients raised to degree 4
// from a 3 by 3 table therefore comes back as 5 by 5.
polynomial_coefficient_tables wkt_polynomial_coefficients(int variant, int degree, const std::vector<double>& a,
                                                          const std::vector<double>& b)
{
    polynomial_coefficient_tables tables;
    if (degree < 0 || (!is_square_variant(variant) && !is_total_degree_variant(variant)))
        return tables;
    const int n = degree + 1;
    const auto cells = static_cast<std::size_t>(n) * n;
    tables.n = n;
    tables.a.assign(cells, 0.0);
    tables.b.assign(cells, 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Total-degree lists have no entry for these cells, so they keep the zero from assign;
            // for degree 2 that is (1,2), (2,1) and (2,2). Square variants fill every cell.
            if (!is_square_variant(variant) && i + j > degree)
                continue;
            // The source index follows the variant's own layout, while the target is always
            // row-major.
            const std::size_t from = coefficient_index(variant, n, i, j);
            const auto to = static_cast<std::size_t>(i) * n + j;
            tables.a[to] = value_at(a, from);
            tables.b[to] = value_at(b, from);
        }
    }
    return tables;
}

}  // namespace Zav::geo2::wkt
