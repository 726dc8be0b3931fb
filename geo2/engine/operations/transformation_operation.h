// The base of the operations that carry a datum transformation, and the
// operation of a transformation that changes nothing. A transformation
// operation given a geographic point works on the geocentric point that the
// datum's geodetic datum operation has computed for it.
#pragma once

#include "geo2/engine/operations/operation.h"

namespace Zav::geo2 {

class transformation_operation : public operation {
public:
    /// The same kind on both sides.
    transformation_operation(int type, coordinate_kind kind, std::string source_name, std::string target_name);

    /// A point of a geographic kind: apply_geocentric(point's index);
    /// otherwise as operation::apply.
    coordinate_point apply(const coordinate_point& point) override;
    /// operation::apply of the geocentric result (0x1011) that the geodetic
    /// datum operation of datum `index` (owner find_operation_by_type(1,
    /// index)) holds. Throws undefined_result without an owner, without that
    /// operation, or when it holds no valid geocentric point.
    virtual coordinate_point apply_geocentric(int index);
    /// The same with its geographic result (0x0112).
    virtual coordinate_point apply_geographic(int index);

private:
    coordinate_point apply_datum_result(int index, coordinate_kind kind);
};

class null_transformation_operation : public transformation_operation {
public:
    /// Type 0, `kind` on both sides.
    null_transformation_operation(coordinate_kind kind, std::string source_name, std::string target_name);

    void release() override {}
    std::unique_ptr<operation> clone() const override;
    /// Stores the point's position on both sides (validity 0x0F) and
    /// returns the target.
    coordinate_point forward(const coordinate_point& point) override;
    /// The same, returning the source.
    coordinate_point reverse(const coordinate_point& point) override;
};

}  // namespace Zav::geo2
