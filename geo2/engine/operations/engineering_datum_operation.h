// The engineering datum operation (type 3): projected coordinates into a
// local engineering grid and back, through the datum's engineering grid
// transform and its inverse (both owned).
#pragma once

#include <memory>

#include "geo2/engine/operations/operation.h"
#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

class engineering_datum_operation : public operation {
public:
    /// Type 3, 0x1014 → 0x1018, empty names; a clone and the inverse of the
    /// transform (none for null).
    explicit engineering_datum_operation(const transform* grid);
    /// The same from the other's forward transform.
    engineering_datum_operation(const engineering_datum_operation& other);
    engineering_datum_operation& operator=(const engineering_datum_operation&) = delete;
    ~engineering_datum_operation() override;

    /// Nothing when it is the forward transform held; otherwise both held
    /// transforms are replaced by a clone and the inverse of it (none for
    /// null).
    void set_transform(const transform* grid);
    const transform* forward_transform() const noexcept { return forward_.get(); }
    /// Gives both sides new kinds, each with the tolerance of its unit: the
    /// coordinate manager adds the vertical-height bit when the grid follows
    /// the vertical step of its datum.
    void set_kinds(coordinate_kind source_kind, coordinate_kind target_kind)
    {
        set_system_kinds(source_kind, target_kind);
    }
    const transform* inverse_transform() const noexcept { return inverse_.get(); }

    /// Deletes both transforms.
    void release() override;
    std::unique_ptr<operation> clone() const override;
    /// Into the grid: the transform's result (or the position unchanged
    /// without one); source kind the point's, target kind the point's with
    /// 0x08. A foreign point follows the input policy (marked 0x100).
    coordinate_point forward(const coordinate_point& point) override;
    /// Out of the grid through the inverse; target kind the point's, source
    /// kind the point's without 0x08.
    coordinate_point reverse(const coordinate_point& point) override;
    /// Projected, not engineering ((kind & 0x0C) == 0x04), of the source's
    /// datum.
    bool accepts_source(const coordinate_point& point) const override;
    /// The engineering bit 0x08, of the target's datum.
    bool accepts_target(const coordinate_point& point) const override;

private:
    coordinate_point run(const coordinate_point& point, bool forward);

    std::unique_ptr<transform> forward_;
    std::unique_ptr<transform> inverse_;
};

}  // namespace Zav::geo2
