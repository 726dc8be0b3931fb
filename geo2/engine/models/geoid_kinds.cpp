// The geoid kinds: which shift definition each builds, and what its change
// hook hands from the model parameters to that definition.
#include "geo2/engine/models/geoid_kinds.h"

#include "geo2/engine/models/model_settings.h"
#include "geo2/engine/operations/grid_shift_operation.h"

namespace Zav::geo2 {

namespace {

// A masked model marks its no-data nodes with the process-wide value; the
// parameter only says whether the model is masked at all.
double grid_mask_for(double parameter_mask) { return parameter_mask == 0.0 ? 0.0 : grid_mask_value(); }

}  // namespace

// ---- geoid_grid -------------------------------------------------------------

std::unique_ptr<geoid> geoid_grid::clone() const { return std::make_unique<geoid_grid>(*this); }

// The type made here must be the one grid_shift_object() casts to; with another type the hooks
// below would find null and pass nothing on.
std::unique_ptr<shift> geoid_grid::build_shift() const { return std::make_unique<shift_grid>(); }

shift_grid* geoid_grid::grid_shift_object() const noexcept { return dynamic_cast<shift_grid*>(shift_object()); }

// The base hook runs first, even without a shift object. The definition is then overwritten from
// the current parameters, so repeated calls leave the same settings.
void geoid_grid::parameters_changed() {
    geoid::parameters_changed();
    shift_grid* definition = grid_shift_object();
    if (definition == nullptr) return;
    definition->set_value_kind(shift::kHeightValues);
    definition->set_grid_format(file_format());
    definition->set_height_file(file_path());
    definition->set_mask_value(grid_mask_for(mask_value()));
}

// The edge goes to the operation alone and is not kept in the parameters, so a clone of this geoid
// does not carry it.
void geoid_grid::set_window_edge(int half_edge) {
    auto* grid_operation = dynamic_cast<grid_shift_operation*>(get_operation());
    if (grid_operation == nullptr) return;
    grid_operation->set_window_size(half_edge);
}

// ---- the interpolating variants --------------------------------------------

std::unique_ptr<geoid> geoid_grid_bilinear::clone() const { return std::make_unique<geoid_grid_bilinear>(*this); }

// The base hook sets everything but the interpolation, so this override adds it after each
// parameter change; otherwise the definition would keep whatever code it had.
void geoid_grid_bilinear::parameters_changed() {
    geoid_grid::parameters_changed();
    if (shift_grid* definition = grid_shift_object()) definition->set_interpolation(kInterpolation);
}

std::unique_ptr<geoid> geoid_grid_spline::clone() const { return std::make_unique<geoid_grid_spline>(*this); }

// Same order as the bilinear kind, with code 1 in place of 0.
void geoid_grid_spline::parameters_changed() {
    geoid_grid::parameters_changed();
    if (shift_grid* definition = grid_shift_object()) definition->set_interpolation(kInterpolation);
}

// ---- geoid_tin --------------------------------------------------------------

std::unique_ptr<geoid> geoid_tin::clone() const { return std::make_unique<geoid_tin>(*this); }

std::unique_ptr<shift> geoid_tin::build_shift() const { return std::make_unique<shift_tin>(); }

// The cast gives null both before the shift is built and for a shift of another type.
shift_tin* geoid_tin::tin_shift_object() const noexcept { return dynamic_cast<shift_tin*>(shift_object()); }

void geoid_tin::parameters_changed() {
    geoid::parameters_changed();
    shift_tin* definition = tin_shift_object();
    if (definition == nullptr) return;
    definition->set_value_kind(shift::kHeightValues);
    definition->set_grid_format(file_format());
    // The network goes in through set_file_name(), where the grid kinds use set_height_file().
    definition->set_file_name(file_path());
}

}  // namespace Zav::geo2
