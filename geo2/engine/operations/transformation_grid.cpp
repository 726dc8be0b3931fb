// The grid shift transformation definition: its shift grid and projections,
// the operation it builds, and the NADCON, NTv2 and OSTN factories.
#include "geo2/engine/operations/transformation_grid.h"

#include <utility>

#include "foundation/text/string_compare.h"
#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/models/shift_presets.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/operation_type.h"
#include "geo2/engine/operations/projection_operation.h"
#include "geo2/engine/operations/reading_support.h"
#include "geo2/engine/operations/transformation_grid_operation.h"
#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

namespace {

// Describes a datum change by a shift grid and, for grids in projected coordinates, a map
// projection on each side. The definition keeps private copies of all three, so callers may
// discard theirs after a constructor or setter returns. Work is done through create_operation(),
// which chains these parts; create_transform() has an answer only while no grid is held. The
// factories at the end choose variant, file names and ellipsoids and pass them to the
// constructors.
constexpr int kGridTransformationType = 2;

std::unique_ptr<map_projection> map_projection_clone(const transform* t)
{
    // The cast gives null both for a null argument and for a transform that is not a map
    // projection, so callers need only one test.
    const auto* projection = dynamic_cast<const map_projection*>(t);
    if (projection == nullptr)
        return nullptr;
    std::unique_ptr<transform> copy = projection->clone();
    // The cast is unchecked and relies on a map projection's clone() returning a map projection.
    // Ownership passes straight into the new pointer.
    return std::unique_ptr<map_projection>(static_cast<map_projection*>(copy.release()));
}

std::unique_ptr<shift_grid> shift_grid_copy(const shift_grid* grid)
{
    // Only the shift_grid part of the object is copied. A preset class derived from it must
    // therefore express everything in base members, since its own would be lost here.
    return grid != nullptr ? std::make_unique<shift_grid>(*grid) : nullptr;
}

// `name` with `extension` appended unless it already holds it (case ignored).
std::string with_extension(const std::string& name, const std::string& extension)
{
    // The extension is looked for anywhere in the name, not just at its end: "conus" becomes
    // "conus.los", while "conus.LOS" stays.
    return str_contains(name, extension, true) ? name : name + extension;
}

template <class Preset>
std::unique_ptr<transformation_grid> create_ostn(int variant, const transform* projection)
{
    // Two separate clones are needed because each side gets its own ellipsoid below; the caller's
    // projection is not altered.
    std::unique_ptr<map_projection> source = map_projection_clone(projection);
    std::unique_ptr<map_projection> target = map_projection_clone(projection);
    if (!source || !target)
        return nullptr;
    source->set_ellipsoid(predefined_ellipsoid_grs1980(), true);
    target->set_ellipsoid(predefined_ellipsoid_airy1830(), true);
    const Preset grid;
    // The constructor copies the grid and clones the projections, so these locals need to live
    // only until it returns.
    return std::make_unique<transformation_grid>(variant, source.get(), &grid, target.get());
}

}  // namespace

transformation_grid::transformation_grid(int variant) : transformation(kGridTransformationType, 0, 0, 0, 0, 1)
{
    set_variant(variant, false);
}

transformation_grid::transformation_grid(int variant, const shift_grid* grid) : transformation_grid(variant)
{
    set_shift_grid(grid);
}

transformation_grid::transformation_grid(int variant, const transform* source_projection, const shift_grid* grid,
                                         const transform* target_projection)
    : transformation_grid(variant, grid)
{
    set_source_projection(source_projection);
    set_target_projection(target_projection);
}

// Each part is duplicated, so changing the copy's grid or projections leaves the original alone.
// clone() relies on this.
transformation_grid::transformation_grid(const transformation_grid& other)
    : transformation(other),
      shift_grid_(shift_grid_copy(other.shift_grid_.get())),
      source_projection_(map_projection_clone(other.source_projection_.get())),
      target_projection_(map_projection_clone(other.target_projection_.get()))
{
}

transformation_grid::~transformation_grid() = default;

void transformation_grid::set_shift_grid(const shift_grid* grid)
{
    // Passing the grid already held changes nothing and skips reset(). Null is excluded from the
    // test, so clearing always runs to the end.
    if (grid != nullptr && grid == shift_grid_.get())
        return;
    shift_grid_ = shift_grid_copy(grid);
    // The working kind follows the new grid, which overrides the 0 given at construction. Clearing
    // the grid leaves the last kind in place.
    if (shift_grid_)
        set_working_kind(shift_grid_->coordinate_kind(), false);
    reset();
}

void transformation_grid::set_source_projection(const transform* projection)
{
    if (projection != nullptr && projection == source_projection_.get())
        return;
    source_projection_ = map_projection_clone(projection);
    reset();
}

void transformation_grid::set_target_projection(const transform* projection)
{
    if (projection != nullptr && projection == target_projection_.get())
        return;
    target_projection_ = map_projection_clone(projection);
    reset();
}

std::unique_ptr<operation> transformation_grid::create_operation() const
{
    if (!shift_grid_)
        return nullptr;
    std::unique_ptr<transformation_grid_operation> op;
    // A grid in projected coordinates cannot take geographic input directly, so it needs a
    // projection on both sides; one alone is not enough. Other grids run on their own.
    if (shift_grid_->coordinate_kind() & kind_projected) {
        if (!source_projection_ || !target_projection_)
            return nullptr;
        op = std::make_unique<transformation_grid_operation>(
            std::make_unique<projection_operation>(source_projection_.get()), shift_grid_->create_operation(),
            std::make_unique<projection_operation>(target_projection_.get()));
    } else {
        op = std::make_unique<transformation_grid_operation>(shift_grid_->create_operation());
    }
    // The indices are copied at this moment, so later changes to the datum references reach only
    // operations created afterwards.
    op->set_source_index(source_datum().index());
    op->set_target_index(target_datum().index());
    return op;
}

int transformation_grid::operation_type() const
{
    // The type depends on the grid alone. A projected grid lacking a projection still reports the
    // grid type, although create_operation() returns null, so callers must test that result.
    return shift_grid_ ? operation_transformation_grid : operation_null;
}

std::unique_ptr<transformation> transformation_grid::clone() const
{
    return std::make_unique<transformation_grid>(*this);
}

std::unique_ptr<transform> transformation_grid::create_transform() const
{
    // With a grid the result is null, which callers have to expect; the identity stands for a
    // definition that shifts nothing.
    if (shift_grid_)
        return nullptr;
    return std::make_unique<identity>();
}

bool transformation_grid::is_identity() const
{
    return !shift_grid_;
}

std::int32_t transformation_grid::epsg_code() const
{
    // The code follows the variant alone, whether or not a grid is held: variant 3 gives 9615 even
    // while is_identity() is true.
    switch (variant()) {
    case grid_variant_nadcon:
    case grid_variant_nadcon_hpgn:
        return 9613;
    case grid_variant_ntv2:
    case grid_variant_ntv2_alternative:
        return 9615;
    case grid_variant_ostn02:
    case grid_variant_ostn15:
        return 9633;
    default:
        return -1;
    }
}

std::string transformation_grid::epsg_name() const
{
    // The name is derived from the code, so a new variant under an existing code needs no change
    // here, but a new code does.
    switch (epsg_code()) {
    case 9613:
        return "NADCON";
    case 9615:
        return "NTv2";
    case 9633:
        return "OSTN";
    default:
        return "unknown transformation";
    }
}

// --- factories ------------------------------------------------------------------

std::unique_ptr<transformation_grid> create_nadcon_transformation(const std::string& base_name)
{
    if (base_name.empty())
        return nullptr;
    // The variant records which family the name belongs to; both lead to the same EPSG code.
    const int variant = is_hpgn_grid(base_name) ? grid_variant_nadcon_hpgn : grid_variant_nadcon;
    // One base name yields the pair of files: "conus" gives "conus.los" and "conus.las", in that
    // order.
    const shift_nadcon grid(with_extension(base_name, ".los"), with_extension(base_name, ".las"));
    return std::make_unique<transformation_grid>(variant, &grid);
}

std::unique_ptr<transformation_grid> create_ntv2_transformation(const std::string& file_name)
{
    if (file_name.empty())
        return nullptr;
    const shift_ntv2 grid(with_extension(file_name, ".gsb"));
    return std::make_unique<transformation_grid>(grid_variant_ntv2, &grid);
}

std::unique_ptr<transformation_grid> create_ostn02_transformation(const transform* projection)
{
    // The preset class and the variant are chosen separately and must name the same grid, since
    // create_ostn does not compare them.
    return create_ostn<shift_ostn02>(grid_variant_ostn02, projection);
}

std::unique_ptr<transformation_grid> create_ostn15_transformation(const transform* projection)
{
    return create_ostn<shift_ostn15>(grid_variant_ostn15, projection);
}

}  // namespace Zav::geo2
