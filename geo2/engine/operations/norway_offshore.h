// The Norway offshore transformations between the offshore datums (ED50
// based, on the International 1924 ellipsoid) in geocentric coordinates:
// south of 62° N the North Sea polynomial, north of it fixed Helmert
// transformations, in the 1991 scheme with a linear blend between 62° and
// 65° N. Every number is fixed; only the variant chooses the path.
#pragma once

#include "geo2/engine/operations/affine.h"
#include "geo2/engine/operations/geographic_geocentric.h"

namespace Zav::geo2 {

enum norway_variant : int {
    norway_interpolation = 0,
    norway_north_sea_polynomial = 1,
    norway_recommendation = 2,
    norway_approximation = 3,
};

/// helmert_affine with the rotations of `r` and the given form.
affine make_helmert_affine(const vertex& t, const vertex& r, double ds, int form);

/// The four fixed Helmert transformations (form 0), built on first use.
const affine& norway_helmert_main();
const affine& norway_helmert_north_1991();
const affine& norway_helmert_north_2001();
const affine& norway_helmert_approximation();

/// The shared part: the variant and the conversions on International 1924.
class norway_offshore_base : public transform {
public:
    static constexpr double latitude_62 = 1.0821041362364843;
    static constexpr double latitude_65 = 1.1344640137963142;
    static constexpr double blend_width = 0.05235987755982988;

    coordinate_kind source_kind() const override { return kind_geocentric_metres; }
    coordinate_kind target_kind() const override { return kind_geocentric_metres; }
    int variant() const noexcept { return variant_; }

    /// The North Sea polynomial shift at (λ, φ) in radians, added or
    /// subtracted; the height unchanged.
    static vertex north_sea_shift(const vertex& geographic, bool add);

protected:
    explicit norway_offshore_base(int variant);
    norway_offshore_base(const norway_offshore_base&) = default;

    int variant_;
    geographic_to_geocentric to_geocentric_1924_;
    geocentric_to_geographic to_geographic_1924_;

    vertex to_geographic(const vertex& v) const;
    vertex to_geocentric(const vertex& v) const;
};

/// Tag of the constructors that take the inverses of a twin's matrices.
struct norway_twin_inverse {};

/// The 1991 scheme's matrices, shared by both directions: the fixed ones
/// (inverted for the reverse direction) or the inverses of the twin's.
class norway_offshore_1991_matrices : public norway_offshore_base {
public:
    std::string name() const override { return "Norway Offshore Interpolation"; }
    const affine& helmert_north() const noexcept { return helmert_north_; }
    const affine& helmert_main() const noexcept { return helmert_main_; }

protected:
    norway_offshore_1991_matrices(int variant, bool inverted);
    norway_offshore_1991_matrices(const norway_offshore_1991_matrices& twin, norway_twin_inverse);

    affine helmert_north_;
    affine helmert_main_;
};

/// The 2001 scheme's matrices, as norway_offshore_1991_matrices.
class norway_offshore_2001_matrices : public norway_offshore_base {
public:
    std::string name() const override { return "Norway Offshore 2001"; }
    const affine& helmert_main() const noexcept { return helmert_main_; }
    const affine& helmert_north() const noexcept { return helmert_north_; }
    const affine& helmert_approximation() const noexcept { return helmert_approximation_; }

protected:
    norway_offshore_2001_matrices(int variant, bool inverted);
    norway_offshore_2001_matrices(const norway_offshore_2001_matrices& twin, norway_twin_inverse);

    affine helmert_main_;
    affine helmert_north_;
    affine helmert_approximation_;
};

/// What a direction and its twin share: a copy or the twin built from the
/// variant alone, and the direction's own type as its descriptor.
template <class Self, class Twin, class Matrices>
class norway_offshore_direction : public Matrices {
public:
    std::unique_ptr<transform> clone() const override { return std::make_unique<Self>(this->variant_); }
    std::unique_ptr<transform> inverse() const override { return std::make_unique<Twin>(this->variant_); }
    const std::type_info& type_descriptor() const override { return typeid(Self); }

protected:
    using Matrices::Matrices;
};

class reverse_norway_offshore_1991;
class reverse_norway_offshore_2001;

class norway_offshore_1991 final
    : public norway_offshore_direction<norway_offshore_1991, reverse_norway_offshore_1991, norway_offshore_1991_matrices> {
public:
    explicit norway_offshore_1991(int variant) : norway_offshore_direction(variant, false) {}
    /// The inverses of the twin's matrices.
    explicit norway_offshore_1991(const reverse_norway_offshore_1991& twin);
    vertex& apply(vertex& out, const vertex& in) const override;
    std::int32_t epsg_code() const override { return 9620; }
    std::uint32_t tag() const override { return make_tag("fnor"); }
};

class reverse_norway_offshore_1991 final
    : public norway_offshore_direction<reverse_norway_offshore_1991, norway_offshore_1991, norway_offshore_1991_matrices> {
public:
    explicit reverse_norway_offshore_1991(int variant) : norway_offshore_direction(variant, true) {}
    explicit reverse_norway_offshore_1991(const norway_offshore_1991& twin) : norway_offshore_direction(twin, norway_twin_inverse{}) {}
    vertex& apply(vertex& out, const vertex& in) const override;
    std::int32_t epsg_code() const override { return -9620; }
    std::uint32_t tag() const override { return make_tag("rnor"); }
};

inline norway_offshore_1991::norway_offshore_1991(const reverse_norway_offshore_1991& twin)
    : norway_offshore_direction(twin, norway_twin_inverse{})
{
}

class norway_offshore_2001 final
    : public norway_offshore_direction<norway_offshore_2001, reverse_norway_offshore_2001, norway_offshore_2001_matrices> {
public:
    explicit norway_offshore_2001(int variant) : norway_offshore_direction(variant, false) {}
    explicit norway_offshore_2001(const reverse_norway_offshore_2001& twin);
    vertex& apply(vertex& out, const vertex& in) const override;
    std::int32_t epsg_code() const override { return 9920; }
    std::uint32_t tag() const override { return make_tag("fno1"); }
};

class reverse_norway_offshore_2001 final
    : public norway_offshore_direction<reverse_norway_offshore_2001, norway_offshore_2001, norway_offshore_2001_matrices> {
public:
    explicit reverse_norway_offshore_2001(int variant) : norway_offshore_direction(variant, true) {}
    explicit reverse_norway_offshore_2001(const norway_offshore_2001& twin) : norway_offshore_direction(twin, norway_twin_inverse{}) {}
    vertex& apply(vertex& out, const vertex& in) const override;
    std::int32_t epsg_code() const override { return -9920; }
    std::uint32_t tag() const override { return make_tag("rno1"); }
};

inline norway_offshore_2001::norway_offshore_2001(const reverse_norway_offshore_2001& twin)
    : norway_offshore_direction(twin, norway_twin_inverse{})
{
}

}  // namespace Zav::geo2
