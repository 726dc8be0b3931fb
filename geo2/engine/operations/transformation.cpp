// The transformation base: copies, reversal and the method's fall-backs;
// the null transformation's operation and transform.
#include "geo2/engine/operations/transformation.h"

#include <utility>

#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace Zav::geo2 {

transformation::transformation(int type, coordinate_kind kind, double x, double y, double z, double scale)
    : transformation_item(type, kind, x, y, z, scale)
{
}

transformation::transformation(int type, coordinate_kind kind, const datum_ellipsoid& source,
                               const datum_ellipsoid& target, double x, double y, double z, double scale)
    : transformation_item(type, kind, source, target, x, y, z, scale)
{
}

// The builder base is default-constructed rather than copied; the copy takes over the item data
// and both datums.
transformation::transformation(const transformation& other)
    : operation_builder(), transformation_item(other), source_datum_(other.source_datum_),
      target_datum_(other.target_datum_)
{
}

transformation& transformation::operator=(const transformation& other)
{
    if (this == &other)
        return *this;
    transformation_item::operator=(other);
    source_datum_ = other.source_datum_;
    target_datum_ = other.target_datum_;
    return *this;
}

void transformation::reverse()
{
    // Ellipsoids and datums must change places together, or one end would pair the datum of one
    // system with the ellipsoid of the other. A second call restores the first state.
    std::swap(source_ellipsoid_, target_ellipsoid_);
    std::swap(source_datum_, target_datum_);
}

std::string transformation::method_name() const
{
    // The qualified call reaches the stored name; unqualified, it would call this method again
    // without end.
    const std::string stored = method_item::method_name();
    return stored.empty() ? epsg_name() : stored;
}

authority transformation::get_method_authority() const
{
    // A stored authority counts only with both a name and a code of 0 or more. If either is
    // lacking, the pair is made up from "EPSG" and the class's own method code, much as
    // method_name falls back to epsg_name.
    if (method_.authority_code() >= 0 && !method_.authority_name().empty())
        return method_.get_authority();
    return authority("EPSG", epsg_code());
}

std::unique_ptr<operation> null_transformation::create_operation() const
{
    // Built with the working kind alone; both strings passed are empty.
    return std::make_unique<null_transformation_operation>(working_kind(), std::string(), std::string());
}

std::unique_ptr<transform> null_transformation::create_transform() const
{
    // A null transformation changes no coordinates, so its mathematical step is the identity.
    return std::make_unique<identity>();
}

}  // namespace Zav::geo2
