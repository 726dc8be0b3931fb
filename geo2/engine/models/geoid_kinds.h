// The concrete geoid kinds: grid geoids (bilinear or spline interpolation)
// whose heights come from a grid file through a grid shift definition, and
// TIN geoids whose heights come from a triangle network (vkd graphics file)
// through a TIN shift definition. The geoid factory keeps one prototype of
// each ("bilinear", "spline", "tin") and clones the one a model asks for.
#pragma once

#include <memory>

#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/shift_grid.h"
#include "geo2/engine/models/shift_tin.h"

namespace Zav::geo2 {

// A geoid of a height grid file. Its shift object is a shift_grid of height
// values on the height file "folder joined with file name".
class geoid_grid : public geoid {
public:
    geoid_grid() = default;
    /// The parameters only, never the shift object (see geoid).
    geoid_grid(const geoid_grid&) = default;
    geoid_grid& operator=(const geoid_grid&) = default;
    ~geoid_grid() override = default;

    /// A geoid_grid with a copy of the parameters and no shift object.
    std::unique_ptr<geoid> clone() const override;
    /// A new default shift_grid ("grid shift", no files).
    std::unique_ptr<shift> build_shift() const override;
    /// The coordinate kind from the grid units (geoid's hook); then, with a
    /// shift object: value kind 240 (heights), the grid format code of the
    /// parameters, the height file file_path(), and the mask 0 when the
    /// parameters' mask value is 0, else the process-wide "grid_mask_value"
    /// (never the parameter itself). The interpolation is left as it is.
    void parameters_changed() override;

    /// Passes the window half-edge (in grid cells) to the grid operation
    /// from get_operation(), which builds it on first use; nothing when no
    /// operation can be built or it is no grid operation. A negative edge is
    /// ignored by the operation.
    void set_window_edge(int half_edge);

    /// The shift object as a grid shift; null before it is built.
    shift_grid* grid_shift_object() const noexcept;
};

// A grid geoid with bilinear interpolation (code 0).
class geoid_grid_bilinear : public geoid_grid {
public:
    static constexpr int kInterpolation = 0;

    std::unique_ptr<geoid> clone() const override;
    /// geoid_grid's hook, then the shift object's interpolation 0.
    void parameters_changed() override;
};

// A grid geoid with spline interpolation (code 1).
class geoid_grid_spline : public geoid_grid {
public:
    static constexpr int kInterpolation = 1;

    std::unique_ptr<geoid> clone() const override;
    /// geoid_grid's hook, then the shift object's interpolation 1.
    void parameters_changed() override;
};

// A geoid of a triangle network. Its shift object is a shift_tin on the
// network file "folder joined with file name".
class geoid_tin : public geoid {
public:
    geoid_tin() = default;
    geoid_tin(const geoid_tin&) = default;
    geoid_tin& operator=(const geoid_tin&) = default;
    ~geoid_tin() override = default;

    /// A geoid_tin with a copy of the parameters and no shift object.
    std::unique_ptr<geoid> clone() const override;
    /// A new default shift_tin ("TIN shift", no file).
    std::unique_ptr<shift> build_shift() const override;
    /// The coordinate kind from the grid units (geoid's hook); then, with a
    /// shift object, only: value kind 240, the grid format code and the
    /// network file file_path(). Mask and interpolation are not written.
    void parameters_changed() override;

    /// The shift object as a TIN shift; null before it is built.
    shift_tin* tin_shift_object() const noexcept;
};

}  // namespace Zav::geo2
