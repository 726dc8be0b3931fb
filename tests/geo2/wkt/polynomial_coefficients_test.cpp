// The conversion between WKT's square polynomial tables and the library's
// coefficient order: the reader's direction keeps every coefficient, and
// the writer's direction gives back the table the reader was given.
#include "geo2/wkt/polynomial_coefficients.h"

#include <gtest/gtest.h>

#include <vector>

#include "geo2/engine/operations/polynomial_layout.h"
#include "geo2/engine/operations/transformation_polynomial.h"

namespace Zav::geo2::wkt {
namespace {

// A 3 × 3 table with A0, Au1v0, Au0v1, Au2v0, Au1v1, Au0v2 = 1 … 6.
std::vector<double> table_of_degree_two()
{
    // Cells are addressed as power of u times 3 plus power of v. Cells 5, 7 and 8 (uv², u²v, u²v²)
    // stay 0, so no term exceeds total degree 2 and the converted lists need not grow.
    std::vector<double> t(9, 0.0);
    t[0] = 1;          // u0v0
    t[1 * 3 + 0] = 2;  // u1v0
    t[0 * 3 + 1] = 3;  // u0v1
    t[2 * 3 + 0] = 4;  // u2v0
    t[1 * 3 + 1] = 5;  // u1v1
    t[0 * 3 + 2] = 6;  // u0v2
    return t;
}

// Row by row the table reads 1, 3, 6, 2, 5, 0, 4, 0, 0. The expected 1 to 6 therefore shows a real
// reordering by total degree, with falling powers of u inside each degree.
TEST(PolynomialCoefficients, GeneralTableGoesToTotalDegreeOrder)
{
    const auto lists = library_polynomial_coefficients(polynomial_general, 3, table_of_degree_two(),
                                                       std::vector<double>(9, 0.0));
    EXPECT_EQ(lists.a, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // An all-zero table still yields six entries, because both lists cover the same degree.
    EXPECT_EQ(lists.b, std::vector<double>(6, 0.0));
}

// Using different values for u and v matters: with the two swapped the sum would be 103 instead of
// 114, so a mix-up of the axes cannot pass.
TEST(PolynomialCoefficients, ConvertedTableEvaluatesAsTheWktPolynomial)
{
    // 1 + 2u + 3v + 4u² + 5uv + 6v² at (2, 3) = 114.
    const auto lists = library_polynomial_coefficients(polynomial_general, 3, table_of_degree_two(),
                                                       table_of_degree_two());
    const area_of_use<double> world(-180.0, 180.0, -90.0, 90.0);
    // The expected 114 is the bare polynomial value, so this set-up must neither shift nor scale
    // the input, nor add it to the result.
    const transformation_polynomial poly(polynomial_general, lists.a, lists.b, vertex{}, 1.0, 1.0, world, nullptr);
    ASSERT_EQ(poly.degree(), 2);
    const auto t = poly.create_transform();
    ASSERT_NE(t, nullptr);
    vertex out;
    t->apply(out, vertex{2, 3, 0});
    EXPECT_DOUBLE_EQ(out.x, 114.0);
    EXPECT_DOUBLE_EQ(out.y, 114.0);
}

TEST(PolynomialCoefficients, CornerCoefficientRaisesTheDegree)
{
    // u²v² lies beyond degree n − 1 = 2: the lists grow to degree 4 so it is
    // kept, at 4·5/2 + 2 = 12, in either table.
    struct row {
        bool in_a;
    };
    // The table without the corner is passed empty, yet its list must also reach 15 = 5·6/2
    // entries: one degree serves both lists, whichever table raised it.
    for (const row r : {row{true}, row{false}}) {
        auto with_corner = std::vector<double>(9, 0.0);
        with_corner[2 * 3 + 2] = 7;
        const auto lists = r.in_a ? library_polynomial_coefficients(polynomial_general, 3, with_corner, {})
                                  : library_polynomial_coefficients(polynomial_general, 3, {}, with_corner);
        // The sizes are asserted first because entry 12 is read below.
        ASSERT_EQ(lists.a.size(), 15u);
        ASSERT_EQ(lists.b.size(), 15u);
        EXPECT_EQ((r.in_a ? lists.a : lists.b)[12], 7.0);
        EXPECT_EQ(degree_from_count(polynomial_general, lists.a.size()), 4);
    }
}

// This variant keeps the 4 × 4 layout as it is, so the lists must equal the input cell for cell,
// with no reordering by total degree.
TEST(PolynomialCoefficients, IrelandTableStaysSquare)
{
    const auto ireland = make_ireland_polynomial(nullptr);
    const auto lists =
        library_polynomial_coefficients(polynomial_osi_osni, 4, ireland->coefficients_a(), ireland->coefficients_b());
    EXPECT_EQ(lists.a, ireland->coefficients_a());
    EXPECT_EQ(lists.b, ireland->coefficients_b());
}

TEST(PolynomialCoefficients, EmptyAndShortTables)
{
    // The size n alone sets the list length, n(n + 1)/2 when no higher term is present: n = 2
    // gives 3 even though one value is supplied. The second table is empty in each row and must
    // still match that length.
    struct row {
        int n;
        std::vector<double> a;
        std::size_t expected_size;
    };
    const row rows[] = {
        {0, {}, 0},            // no "dim": empty lists
        {-1, {1, 2}, 0},       // nonsense size: empty lists
        {1, {5}, 1},           // a constant only
        {2, {1}, 3},           // missing values read 0
    };
    for (const row& r : rows) {
        const auto lists = library_polynomial_coefficients(polynomial_general, r.n, r.a, {});
        EXPECT_EQ(lists.a.size(), r.expected_size) << r.n;
        EXPECT_EQ(lists.b.size(), r.expected_size) << r.n;
        // Rows with n of 0 or below give empty lists, which have no first entry to read.
        if (!r.a.empty() && r.expected_size > 0) {
            EXPECT_EQ(lists.a[0], r.a[0]);
        }
    }
}

TEST(PolynomialCoefficients, WriterDirectionRestoresTheTable)
{
    struct row {
        int variant;
        int n;
        std::vector<double> table;
    };
    // Sixteen distinct nonzero values make a moved or dropped cell visible.
    std::vector<double> full(16);
    for (std::size_t k = 0; k < full.size(); ++k)
        full[k] = static_cast<double>(k + 1);
    std::vector<double> lower_triangle = table_of_degree_two();
    // The general and reversible rows need a table without terms beyond degree 2; a u²v² term
    // would raise the degree to 4 and the table would come back as 5 × 5.
    const row rows[] = {
        {polynomial_general, 3, lower_triangle},
        {polynomial_reversible, 3, lower_triangle},
        {polynomial_osi_osni, 4, full},
    };
    for (const row& r : rows) {
        const auto lists = library_polynomial_coefficients(r.variant, r.n, r.table, r.table);
        // A square list of 16 entries is not a total-degree count (those run 10, 15, 21), so the
        // degree here is the highest power of one variable, 4 − 1 = 3.
        const int degree = r.variant == polynomial_osi_osni ? r.n - 1
                                                            : degree_from_count(r.variant, lists.a.size());
        const auto tables = wkt_polynomial_coefficients(r.variant, degree, lists.a, lists.b);
        EXPECT_EQ(tables.n, r.n) << r.variant;
        EXPECT_EQ(tables.a, r.table) << r.variant;
        EXPECT_EQ(tables.b, r.table) << r.variant;
    }
}

TEST(PolynomialCoefficients, WriterDirectionOfLibraryPolynomials)
{
    // The North Sea polynomial (degree 4, total-degree order) written as a
    // 5 × 5 table reads back to the same lists.
    const auto north_sea = make_north_sea_polynomial();
    const auto tables = wkt_polynomial_coefficients(north_sea->variant(), north_sea->degree(),
                                                    north_sea->coefficients_a(), north_sea->coefficients_b());
    ASSERT_EQ(tables.n, 5);
    // The degree 4 terms fill list entries 10 to 14, from u⁴ down to v⁴, while the table holds
    // them at cells 20 and 4.
    EXPECT_EQ(tables.a[0 * 5 + 4], north_sea->coefficients_a()[14]);  // v⁴
    EXPECT_EQ(tables.a[4 * 5 + 0], north_sea->coefficients_a()[10]);  // u⁴
    // Were this u⁴v⁴ cell not 0, reading the table back would raise the degree to 8 and the lists
    // would no longer match.
    EXPECT_EQ(tables.a[4 * 5 + 4], 0.0);                                // beyond the degree
    const auto lists = library_polynomial_coefficients(polynomial_general, tables.n, tables.a, tables.b);
    EXPECT_EQ(lists.a, north_sea->coefficients_a());
    EXPECT_EQ(lists.b, north_sea->coefficients_b());
}

// A size of 0 with empty tables is how the writer's direction reports that a variant has no square
// table, even when coefficients are given.
TEST(PolynomialCoefficients, WriterDirectionWithoutSquareForm)
{
    for (const int variant : {polynomial_complex, polynomial_madrid_ed50}) {
        const auto tables = wkt_polynomial_coefficients(variant, 3, {1, 2, 3}, {4, 5, 6});
        EXPECT_EQ(tables.n, 0);
        EXPECT_TRUE(tables.a.empty());
    }
    // A negative degree gives the same empty result for a variant that does have a square form.
    EXPECT_EQ(wkt_polynomial_coefficients(polynomial_general, -1, {}, {}).n, 0);
}

}  // namespace
}  // namespace Zav::geo2::wkt
