// The polynomial transforms: two bivariate polynomials in (x, y) giving the
// first and second output coordinates, z passing through. polynomial<N>
// holds (N + 1) rows of N + 1 coefficients (x^i·y^j at (N + 1)·i + j);
// polynomial_2 … polynomial_6 hold the terms by total degree (x^i·y^j at
// k(k + 1)/2 + j, k = i + j). Powers are built by multiplication. None has
// an inverse: the polynomial operation reverses by iteration.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "geo2/base/geo_error.h"
#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

template <int N>
class polynomial final : public transform {
    static_assert(N >= 2 && N <= 6, "polynomial degrees 2 to 6");

public:
    static constexpr std::size_t count = (N + 1) * (N + 1);

    /// Copies `count` coefficients from each array.
    polynomial(const double* a, const double* b)
    {
        for (std::size_t k = 0; k < count; ++k)
            a_[k] = a[k], b_[k] = b[k];
    }

    /// Row by row: each row A[r] + A[r+1]·y + … times x^i.
    vertex& apply(vertex& out, const vertex& in) const override
    {
        const double x = in.x, y = in.y, z = in.z;
        double sa = 0, sb = 0, xi = 1;
        for (int i = 0; i <= N; ++i) {
            double ra = 0, rb = 0, yj = 1;
            const std::size_t r = static_cast<std::size_t>((N + 1) * i);
            for (int j = 0; j <= N; ++j) {
                ra += a_[r + static_cast<std::size_t>(j)] * yj;
                rb += b_[r + static_cast<std::size_t>(j)] * yj;
                yj *= y;
            }
            sa += ra * xi;
            sb += rb * xi;
            xi *= x;
        }
        out = {sa, sb, z};
        return out;
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<polynomial>(*this); }
    /// Throws geo_error "geo2::polynomial has NO inverse".
    std::unique_ptr<transform> inverse() const override { throw geo_error("geo2::polynomial has NO inverse"); }
    const std::type_info& type_descriptor() const override { return typeid(polynomial); }
    std::uint32_t tag() const override { return make_tag("poln"); }

    const std::array<double, count>& coefficients_a() const noexcept { return a_; }
    const std::array<double, count>& coefficients_b() const noexcept { return b_; }

private:
    std::array<double, count> a_{};
    std::array<double, count> b_{};
};

/// The shared evaluation of the total-degree polynomials of degree N.
template <int N>
class total_degree_polynomial : public transform {
public:
    static constexpr std::size_t count = (N + 1) * (N + 2) / 2;

    vertex& apply(vertex& out, const vertex& in) const override
    {
        std::array<double, N + 1> xp{}, yp{};
        xp[0] = yp[0] = 1;
        for (int k = 1; k <= N; ++k)
            xp[k] = xp[k - 1] * in.x, yp[k] = yp[k - 1] * in.y;
        double sa = 0, sb = 0;
        std::size_t at = 0;
        for (int k = 0; k <= N; ++k) {
            for (int j = 0; j <= k; ++j, ++at) {
                const double term = xp[k - j] * yp[j];
                sa += a_[at] * term;
                sb += b_[at] * term;
            }
        }
        out = {sa, sb, in.z};
        return out;
    }
    std::unique_ptr<transform> inverse() const override
    {
        throw geo_error("geo2::polynomial_" + std::to_string(N) + " has NO inverse");
    }
    std::uint32_t tag() const override
    {
        const char name[5] = {'p', 'o', 'l', static_cast<char>('0' + N), '\0'};
        return make_tag(name);
    }

    const std::array<double, count>& coefficients_a() const noexcept { return a_; }
    const std::array<double, count>& coefficients_b() const noexcept { return b_; }

protected:
    /// Copies `count` coefficients from each array.
    total_degree_polynomial(const double* a, const double* b)
    {
        for (std::size_t k = 0; k < count; ++k)
            a_[k] = a[k], b_[k] = b[k];
    }

private:
    std::array<double, count> a_{};
    std::array<double, count> b_{};
};

#define ZAV_TOTAL_DEGREE_POLYNOMIAL(name, degree)                                                                   \
    class name final : public total_degree_polynomial<degree> {                                                     \
    public:                                                                                                          \
        name(const double* a, const double* b) : total_degree_polynomial<degree>(a, b) {}                           \
        std::unique_ptr<transform> clone() const override { return std::make_unique<name>(*this); }                 \
        const std::type_info& type_descriptor() const override { return typeid(name); }                             \
    };

ZAV_TOTAL_DEGREE_POLYNOMIAL(polynomial_2, 2)
ZAV_TOTAL_DEGREE_POLYNOMIAL(polynomial_3, 3)
ZAV_TOTAL_DEGREE_POLYNOMIAL(polynomial_4, 4)
ZAV_TOTAL_DEGREE_POLYNOMIAL(polynomial_5, 5)
ZAV_TOTAL_DEGREE_POLYNOMIAL(polynomial_6, 6)

#undef ZAV_TOTAL_DEGREE_POLYNOMIAL

/// Adds a constant vertex; its inverse subtracts it. Tag 'shft'.
class offset final : public transform {
public:
    explicit offset(const vertex& shift) : shift_(shift) {}
    vertex& apply(vertex& out, const vertex& in) const override
    {
        out = {in.x + shift_.x, in.y + shift_.y, in.z + shift_.z};
        return out;
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<offset>(*this); }
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<offset>(vertex{-shift_.x, -shift_.y, -shift_.z});
    }
    const std::type_info& type_descriptor() const override { return typeid(offset); }
    std::uint32_t tag() const override { return make_tag("shft"); }
    const vertex& shift() const noexcept { return shift_; }

private:
    vertex shift_;
};

}  // namespace Zav::geo2
