// The 28 parameter ids of grid model parameter sets: every value of a grid,
// geoid, height or shift model has an id, a text form and a set-flag, so a
// set travels as a list of (id, text) pairs.
#pragma once

#include <cstdint>

namespace Zav::geo2 {

enum class grid_model_parameter_id_t : std::int32_t {
  model_id = 0,
  model_name = 1,
  model_status = 2,
  authority_name = 3,
  authority_code = 4,
  model_method_authority = 5,
  model_method_code = 6,
  model_ellipsoid = 7,
  source_ellipsoid = 8,  // the same stored ellipsoid as model_ellipsoid
  target_ellipsoid = 9,
  ellipsoid_text = 10,
  target_ellipsoid_text = 11,
  extra_text = 12,
  file_folder = 13,
  file_name = 14,
  file_format = 15,
  grid_units = 16,
  shift_kind = 17,
  interpolation = 18,
  value_scale = 19,  // the third element of the scale triple
  mask_value = 20,
  max_value = 21,
  grid_unit_name = 22,
  grid_unit_factor = 23,
  value_unit_name = 24,
  value_unit_factor = 25,
  accuracy = 26,
  model_kind = 27,
};

inline constexpr std::int32_t kGridModelParameterCount = 28;

}  // namespace Zav::geo2
