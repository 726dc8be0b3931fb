// Datum transformations given by a grid of shifts rather than formulas:
// NADCON (EPSG 9613), NTv2 (9615) and the Ordnance Survey OSTN02/OSTN15
// grids (9633). The definition holds a shift-grid definition and, for grids
// laid out in projected coordinates, the map projections on either side;
// its operation chains the source projection, the grid operation and the
// target projection in reverse. Factories build the four common cases.
#pragma once

#include <memory>
#include <string>

#include "geo2/engine/models/shift_grid.h"
#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace Zav::geo2 {

class map_projection;

enum grid_transformation_variant : int {
    grid_variant_nadcon = 1,
    grid_variant_nadcon_hpgn = 2,
    grid_variant_ntv2 = 3,
    grid_variant_ostn02 = 11,
    grid_variant_ostn15 = 12,
    grid_variant_ntv2_alternative = 13,
};

class transformation_grid : public transformation {
public:
    /// Transformation type 2, zero offsets, scale 1, the variant
    /// (parameter 23); no shift grid and no projections.
    explicit transformation_grid(int variant);
    /// With a copy of the shift grid (null: none); the working kind
    /// (parameter 11) becomes its coordinate kind.
    transformation_grid(int variant, const shift_grid* grid);
    /// With clones of the two projections (kept only when they are map
    /// projections) around the shift grid.
    transformation_grid(int variant, const transform* source_projection, const shift_grid* grid,
                        const transform* target_projection);
    /// The item, a copy of the shift grid and clones of both projections.
    transformation_grid(const transformation_grid& other);
    transformation_grid& operator=(const transformation_grid&) = delete;
    ~transformation_grid() override;

    /// Null without a shift grid, and for a projected grid (kind bit 0x04)
    /// without both projections. Otherwise a transformation_grid_operation
    /// on the shift grid's operation (between projection operations for a
    /// projected grid) with the source and target indices of the datums.
    std::unique_ptr<operation> create_operation() const override;
    /// 6 with a shift grid, else 0.
    int operation_type() const override;
    std::unique_ptr<transformation> clone() const override;
    /// An identity without a shift grid; none with one (a grid works only
    /// through its operation).
    std::unique_ptr<transform> create_transform() const override;
    /// No shift grid.
    bool is_identity() const override;
    /// 9613 (variants 1, 2), 9615 (3, 13), 9633 (11, 12), else −1.
    std::int32_t epsg_code() const override;
    /// "NADCON", "NTv2", "OSTN" or "unknown transformation".
    std::string epsg_name() const override;

    /// Nothing for the object already held; otherwise the held one is
    /// replaced by a copy (shift grid) or a clone taken as a map projection
    /// (null for a transform of another kind, or a null argument).
    void set_shift_grid(const shift_grid* grid);
    void set_source_projection(const transform* projection);
    void set_target_projection(const transform* projection);

    const shift_grid* get_shift_grid() const noexcept { return shift_grid_.get(); }
    const map_projection* source_projection() const noexcept { return source_projection_.get(); }
    const map_projection* target_projection() const noexcept { return target_projection_.get(); }

private:
    std::unique_ptr<shift_grid> shift_grid_;
    std::unique_ptr<map_projection> source_projection_;
    std::unique_ptr<map_projection> target_projection_;
};

/// NADCON from a base name: ".los" and ".las" appended unless the name
/// already contains them (case ignored); variant 2 when the name contains
/// "hpgn", else 1. Null for an empty name.
std::unique_ptr<transformation_grid> create_nadcon_transformation(const std::string& base_name);
/// NTv2 from a file name (".gsb" appended unless contained), variant 3.
/// Null for an empty name.
std::unique_ptr<transformation_grid> create_ntv2_transformation(const std::string& file_name);
/// OSTN02 (variant 11) and OSTN15 (12) around a projection cloned twice:
/// on GRS 1980 as the source and on Airy 1830 as the target. Null for a
/// null projection or a transform that is not a map projection.
std::unique_ptr<transformation_grid> create_ostn02_transformation(const transform* projection);
std::unique_ptr<transformation_grid> create_ostn15_transformation(const transform* projection);

}  // namespace Zav::geo2
