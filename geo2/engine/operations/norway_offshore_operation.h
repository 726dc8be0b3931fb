// The Norway offshore definition and its two operations (the 1991
// interpolation scheme and the 2001 recommendation). The operation's
// forward direction applies the reverse transform class and its reverse
// direction the forward class, as the offshore datums are defined.
#pragma once

#include "geo2/engine/operations/norway_offshore.h"
#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace Zav::geo2 {

class norway_offshore_transformation : public transformation {
public:
    /// Type −1, working kind 0, zero offsets, scale 1, the variant.
    explicit norway_offshore_transformation(int variant);
    /// variant > 1: norway_offshore_operation_2001, else
    /// norway_offshore_operation.
    std::unique_ptr<operation> create_operation() const override;
    /// 14.
    int operation_type() const override;
    std::unique_ptr<transformation> clone() const override;
    /// Null: the definition has no single transform.
    std::unique_ptr<transform> create_transform() const override { return nullptr; }
    bool is_identity() const override { return false; }
    std::int32_t epsg_code() const override { return -1; }
    /// By variant; "unknown transformation" for others.
    std::string epsg_name() const override;
};

/// The shared forward/reverse pattern over a pair of transforms held by
/// value.
template <class Forward, class Reverse>
class basic_norway_offshore_operation : public transformation_operation {
public:
    explicit basic_norway_offshore_operation(int variant)
        : transformation_operation(operation_norway_offshore, kind_geocentric_metres, std::string(), std::string()),
          offshore_(variant),
          reverse_offshore_(variant)
    {
    }
    /// The transforms are members: nothing to release.
    void release() override {}
    /// Applies the reverse transform class.
    coordinate_point forward(const coordinate_point& point) override { return run_forward(point, &reverse_offshore_); }
    /// Applies the forward transform class.
    coordinate_point reverse(const coordinate_point& point) override { return run_reverse(point, &offshore_); }
    const Forward& offshore() const noexcept { return offshore_; }
    const Reverse& reverse_offshore() const noexcept { return reverse_offshore_; }

private:
    Forward offshore_;
    Reverse reverse_offshore_;
};

class norway_offshore_operation final
    : public basic_norway_offshore_operation<norway_offshore_1991, reverse_norway_offshore_1991> {
public:
    using basic_norway_offshore_operation::basic_norway_offshore_operation;
    std::unique_ptr<operation> clone() const override { return std::make_unique<norway_offshore_operation>(*this); }
};

class norway_offshore_operation_2001 final
    : public basic_norway_offshore_operation<norway_offshore_2001, reverse_norway_offshore_2001> {
public:
    using basic_norway_offshore_operation::basic_norway_offshore_operation;
    std::unique_ptr<operation> clone() const override
    {
        return std::make_unique<norway_offshore_operation_2001>(*this);
    }
};

}  // namespace Zav::geo2
