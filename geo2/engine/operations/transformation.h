// The datum transformation definition: a method with its parameters that
// builds the transform doing the mathematics and the operation applying it,
// and knows the two datums it joins. Each method derives its own class;
// null_transformation joins two datums that need no change.
#pragma once

#include <memory>
#include <string>

#include "geo2/base/items/index_item.h"
#include "geo2/engine/operations/operation_builder.h"
#include "geo2/engine/operations/transform.h"
#include "geo2/engine/operations/transformation_item.h"

namespace Zav::geo2 {

class transformation : public operation_builder, public transformation_item {
public:
    /// Default item, both datum references default.
    transformation() = default;
    transformation(int type, coordinate_kind kind, double x, double y, double z, double scale);
    transformation(int type, coordinate_kind kind, const datum_ellipsoid& source, const datum_ellipsoid& target,
                   double x, double y, double z, double scale);
    /// The item and both references; no cached operation.
    transformation(const transformation& other);
    /// The item part and both references (the cached operation stays).
    transformation& operator=(const transformation& other);
    ~transformation() override = default;

    /// A new copy of the concrete definition.
    virtual std::unique_ptr<transformation> clone() const = 0;
    /// A new transform for the forward direction, owned by the caller.
    virtual std::unique_ptr<transform> create_transform() const = 0;
    virtual bool is_identity() const = 0;
    /// Exchanges the ellipsoids (their flags stay) and the datum references
    /// (all four values each).
    virtual void reverse();
    /// The method's EPSG code; 0 here.
    virtual std::int32_t epsg_code() const { return 0; }
    /// The method's name; empty here.
    virtual std::string epsg_name() const { return {}; }

    /// The stored method name when not empty, else epsg_name().
    std::string method_name() const override;
    /// The stored method authority when its code is ≥ 0 and its text not
    /// empty, else "EPSG" with epsg_code().
    authority get_method_authority() const override;

    const authorized_index_item& source_datum() const noexcept { return source_datum_; }
    const authorized_index_item& target_datum() const noexcept { return target_datum_; }
    authorized_index_item& source_datum() noexcept { return source_datum_; }
    authorized_index_item& target_datum() noexcept { return target_datum_; }

private:
    authorized_index_item source_datum_;
    authorized_index_item target_datum_;
};

class null_transformation final : public transformation {
public:
    null_transformation() = default;
    /// Type 0, `kind` as the working kind, zero offsets, scale 1.
    explicit null_transformation(coordinate_kind kind) : transformation(0, kind, 0, 0, 0, 1) {}
    null_transformation(int type, coordinate_kind kind, double x, double y, double z, double scale)
        : transformation(type, kind, x, y, z, scale)
    {
    }

    /// A null_transformation_operation with the working kind on both sides
    /// and empty system names.
    std::unique_ptr<operation> create_operation() const override;
    int operation_type() const override { return 0; }
    std::unique_ptr<transformation> clone() const override { return std::make_unique<null_transformation>(*this); }
    /// An identity.
    std::unique_ptr<transform> create_transform() const override;
    bool is_identity() const override { return true; }
};

}  // namespace Zav::geo2
