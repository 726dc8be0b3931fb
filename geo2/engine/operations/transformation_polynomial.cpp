// Polynomial transformation definitions and the two predefined ones.
#include "geo2/engine/operations/transformation_polynomial.h"

#include <algorithm>

#include "geo2/base/items/sexagesimal.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/polynomial_transform.h"
#include "geo2/engine/operations/transformation_poly_operation.h"

namespace Zav::geo2 {

namespace {

// Defines polynomial datum transformations and builds the operations that carry them out. The
// constructors store coefficients, evaluation point, scales and area; create_transform picks the
// evaluator for variant and degree, and create_operation wraps it with the remaining settings.
// EPSG codes and names are derived from the same variant and degree. Two ready-made definitions,
// for Ireland and the North Sea, close the code. Height transformations pass through kept_height,
// which clones them, so the caller keeps its own, and turns null or an identity into no height at
// all.
std::unique_ptr<transformation> kept_height(const transformation* height)
{
    return (height != nullptr && !height->is_identity()) ? height->clone() : nullptr;
}

template <int N>
std::unique_ptr<transform> tensor_polynomial(const std::vector<double>& a, const std::vector<double>& b)
{
    // Hands over bare pointers without a length, so the caller must have checked the number of
    // coefficients for degree N.
    return std::make_unique<polynomial<N>>(a.data(), b.data());
}

}  // namespace

// The part that the two constructors below delegate to. It leaves the coefficient tables empty, a
// state for which create_transform returns an identity.
transformation_polynomial::transformation_polynomial(int variant, const vertex& evaluation_point,
                                                     double source_scale, double target_scale,
                                                     const area_of_use<double>& area)
    : transformation(3, kind_geographic_degrees, 0, 0, 0, 1.0),
      evaluation_point_(evaluation_point),
      source_scale_(source_scale),
      target_scale_(target_scale),
      area_(area)
{
    set_variant(variant, false);
}

transformation_polynomial::transformation_polynomial(int variant, int degree, const double* a, const double* b,
                                                     const vertex& evaluation_point, double source_scale,
                                                     double target_scale, const area_of_use<double>& area,
                                                     const transformation* height_transformation)
    : transformation_polynomial(variant, evaluation_point, source_scale, target_scale, area)
{
    degree_ = degree;
    if (a != nullptr && b != nullptr) {
        // Both arrays must hold at least this many values, as their length cannot be checked here.
        // If either pointer is null, both tables stay empty.
        const std::size_t n = coefficient_count(variant, degree);
        coefficients_a_.assign(a, a + n);
        coefficients_b_.assign(b, b + n);
    }
    height_transformation_ = kept_height(height_transformation);
}

transformation_polynomial::transformation_polynomial(int variant, const std::vector<double>& a,
                                                     const std::vector<double>& b, const vertex& evaluation_point,
                                                     double source_scale, double target_scale,
                                                     const area_of_use<double>& area,
                                                     const transformation* height_transformation)
    : transformation_polynomial(variant, evaluation_point, source_scale, target_scale, area)
{
    // The degree comes from the full length of a, before both tables are cut to the shorter
    // length. With 15 and 10 values, both keep 10 but the degree still belongs to 15, so
    // create_transform finds too few and returns null.
    degree_ = degree_from_count(variant, a.size());
    const std::size_t n = std::min(a.size(), b.size());
    coefficients_a_.assign(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n));
    coefficients_b_.assign(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    height_transformation_ = kept_height(height_transformation);
}

// Written out because the height is held by a unique pointer and has to be cloned. A new member
// must be added here as well, or copies and clone would lose it.
transformation_polynomial::transformation_polynomial(const transformation_polynomial& other)
    : transformation(other),
      degree_(other.degree_),
      evaluation_point_(other.evaluation_point_),
      source_scale_(other.source_scale_),
      coefficients_a_(other.coefficients_a_),
      coefficients_b_(other.coefficients_b_),
      target_scale_(other.target_scale_),
      area_(other.area_),
      height_transformation_(kept_height(other.height_transformation_.get()))
{
}

transformation_polynomial::~transformation_polynomial() = default;

int transformation_polynomial::operation_type() const
{
    return operation_transformation_poly;
}

std::unique_ptr<transformation> transformation_polynomial::clone() const
{
    return std::make_unique<transformation_polynomial>(*this);
}

void transformation_polynomial::set_height_transformation(const transformation* height)
{
    // The clone is made before the old height is dropped, so passing the height already held here
    // works. Null removes the height.
    height_transformation_ = kept_height(height);
}

std::unique_ptr<transform> transformation_polynomial::create_transform() const
{
    const std::vector<double>& a = coefficients_a_;
    const std::vector<double>& b = coefficients_b_;
    // An identity and a null pointer mean different things to create_operation: missing or unequal
    // tables still give an operation, one that shifts nothing, while the null returns below give
    // no operation.
    if (a.empty() || a.size() != b.size())
        return std::make_unique<identity>();
    const int v = variant();
    // The remaining variants have EPSG codes and names further down but no evaluator here.
    if (v != polynomial_osi_osni && v != polynomial_general && v != polynomial_reversible)
        return nullptr;
    // Guards the evaluators, which receive bare pointers and would read past the end of a short
    // table.
    if (degree_ < 2 || degree_ > 6 || a.size() < coefficient_count(v, degree_))
        return nullptr;  // no coefficient is invented
    if (v == polynomial_osi_osni) {
        // The degree is a template argument and must be known at compile time, hence one case for
        // each. After the range test above, default can only mean 6.
        switch (degree_) {
        case 2: return tensor_polynomial<2>(a, b);
        case 3: return tensor_polynomial<3>(a, b);
        case 4: return tensor_polynomial<4>(a, b);
        case 5: return tensor_polynomial<5>(a, b);
        default: return tensor_polynomial<6>(a, b);
        }
    }
    // General and reversible definitions share these evaluators; the two differ in this code just
    // in their EPSG codes and names.
    switch (degree_) {
    case 2: return std::make_unique<polynomial_2>(a.data(), b.data());
    case 3: return std::make_unique<polynomial_3>(a.data(), b.data());
    case 4: return std::make_unique<polynomial_4>(a.data(), b.data());
    case 5: return std::make_unique<polynomial_5>(a.data(), b.data());
    default: return std::make_unique<polynomial_6>(a.data(), b.data());
    }
}

std::unique_ptr<operation> transformation_polynomial::create_operation() const
{
    std::unique_ptr<transform> t = create_transform();
    // Callers have to expect null for a variant, degree or table size that cannot be evaluated.
    if (!t)
        return nullptr;
    // Negated so that adding it gives the distance from the evaluation point: with a point at
    // latitude 55, latitude 56 enters the polynomial as 1.
    auto shift = std::make_unique<offset>(
        vertex{-evaluation_point_.x, -evaluation_point_.y, -evaluation_point_.z});
    std::unique_ptr<operation> height =
        height_transformation_ ? height_transformation_->create_operation() : nullptr;
    auto op = std::make_unique<transformation_poly_operation>(std::move(t), std::move(shift), source_scale_,
                                                              target_scale_, area_, std::move(height));
    // Needed after construction, because the operation's constructor sets radians as its working
    // kind. The call replaces both that kind and its tolerance.
    op->set_working_kind(working_kind());
    return op;
}

std::int32_t transformation_polynomial::epsg_code() const
{
    const int d = degree_;
    switch (variant()) {
    case polynomial_general:
        // Degree 5 gives -1 although create_transform can evaluate it. 9648 is also returned for
        // polynomial_osi_osni, so the code alone does not identify the variant.
        return d == 2 ? 9645 : d == 3 ? 9646 : d == 4 ? 9647 : d == 6 ? 9648 : -1;
    case polynomial_reversible:
        return d == 2 ? 9649 : d == 3 ? 9650 : d == 4 ? 9651 : d == 13 ? 9654 : -1;
    case polynomial_complex: return d == 3 ? 9652 : d == 4 ? 9653 : -1;
    case polynomial_madrid_ed50: return 9617;
    case polynomial_osi_osni: return 9648;
    default: return -1;
    }
}

std::string transformation_polynomial::epsg_name() const
{
    const std::string degree = " of Degree " + std::to_string(degree_);
    const std::int32_t code = epsg_code();
    switch (variant()) {
    // The three families with a degree in their name depend on the code: a general polynomial of
    // degree 5 is an "unknown operation". A variant not listed gives "unknown transformation"
    // instead.
    case polynomial_general: return code < 0 ? "unknown operation" : "General Polynomial" + degree;
    case polynomial_reversible: return code < 0 ? "unknown operation" : "Reversible Polynomial" + degree;
    case polynomial_complex: return code < 0 ? "unknown operation" : "Complex Polynomial" + degree;
    case polynomial_madrid_ed50: return "Madrid to ED50 Polynomial";
    case polynomial_osi_osni: return "OSi/OSNI Polynomial";
    default: return "unknown transformation";
    }
}

// --- the predefined definitions -------------------------------------------------

namespace {

struct ireland_tables {
    // Sixteen values, one for each pair of powers 0 to 3 in the two coordinates: (3 + 1) * (3 +
    // 1). The order is the one polynomial<3> reads, so it must not be rearranged.
    std::vector<double> a{0.763,  0.123,  0.183,  -0.374,  -4.487, -0.515, 0.414,   13.11,
                          0.215,  -0.57,  5.703,  113.743, -0.265, 2.852,  -61.678, -265.898};
    std::vector<double> b{-2.81,  -4.68, 0.17,    2.163,    -0.341, -0.119,  3.913,   18.867,
                          1.196,  4.877, -27.795, -284.294, -0.887, -46.666, -95.377, -853.95};
    // These numbers are written as degrees and minutes: 53.3 stands for 53 degrees 30 minutes,
    // which is 53.5, and -7.42 for -7.7. The area bounds below use the same notation.
    vertex evaluation_point{sexagesimal_dms_to_degrees(-7.42), sexagesimal_dms_to_degrees(53.3), 0.0};
    area_of_use<double> area{"Ireland", sexagesimal_dms_to_degrees(-10.33), sexagesimal_dms_to_degrees(-5.2),
                             sexagesimal_dms_to_degrees(51.23), sexagesimal_dms_to_degrees(55.25)};
};

const ireland_tables& ireland()
{
    // Built on the first call and once only, even with several threads, so the angle conversions
    // do not depend on the order of static initialisation. The reference stays valid until the
    // program ends.
    static const ireland_tables tables;
    return tables;
}

}  // namespace

const std::vector<double>& north_sea_coefficients_a()
{
    // Fifteen values, the number of terms of a full polynomial of degree 4 in two variables: 5 * 6
    // / 2. The b table must have the same length.
    static const std::vector<double> a{-5.56098e-6, -1.55391e-6, -4.0262e-7,  -5.09693e-7, -8.19775e-7,
                                       -2.47592e-7, 1.36682e-7,  1.86198e-7,  1.2335e-7,   5.68797e-8,
                                       -2.32217e-9, -7.69931e-9, -7.86953e-9, -6.12216e-9, -4.01382e-9};
    return a;
}

const std::vector<double>& north_sea_coefficients_b()
{
    static const std::vector<double> b{1.48944e-5,   2.68191e-6,  2.4529e-6,  2.944e-7,    1.5226e-6,
                                       9.10592e-7,   -3.68241e-7, -8.51732e-7, -5.66713e-7, -1.85188e-7,
                                       2.84312e-8,   6.84853e-8,  5.00828e-8, 4.15937e-8,  7.62236e-9};
    return b;
}

std::unique_ptr<transformation_polynomial> make_ireland_polynomial(const transformation* height_transformation)
{
    const ireland_tables& t = ireland();
    // The source scale multiplies and the target scale divides. Latitude 54.5 is 1 from the
    // evaluation point and enters as 0.1; a polynomial value of 0.763 arc-seconds becomes 0.763 /
    // 3600, about 0.000212 degrees. As the area has a name, points outside it are evaluated at its
    // edge.
    return std::make_unique<transformation_polynomial>(polynomial_osi_osni, 3, t.a.data(), t.b.data(),
                                                       t.evaluation_point, 0.1, 3600.0, t.area,
                                                       height_transformation);
}

std::unique_ptr<transformation_polynomial> make_north_sea_polynomial()
{
    // The unnamed world area: the operation never clamps.
    static const area_of_use<double> world(-180.0, 180.0, -90.0, 90.0);
    // Longitude is measured from 0 and latitude from 55, and scales of 1 change nothing: longitude
    // 3, latitude 56 enters the polynomial as (1, 3), latitude first. No height transformation is
    // given, so heights pass the shift unchanged.
    return std::make_unique<transformation_polynomial>(polynomial_reversible, 4, north_sea_coefficients_a().data(),
                                                       north_sea_coefficients_b().data(), vertex{0.0, 55.0, 0.0},
                                                       1.0, 1.0, world, nullptr);
}

}  // namespace Zav::geo2
