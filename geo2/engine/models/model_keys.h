// The name tables of the coded model parameters (model kinds, grid file
// formats, grid units, interpolations, shift kinds) and the small conversions
// between codes, names and units. Codes travel as these names in model
// definitions and lists, so the tables and their look-up orders are fixed.
#pragma once

#include <string>

#include "geo2/base/items/unit_of_measure.h"

namespace Zav::geo2 {

// Model kinds, held in the order 1 "Geoid Model", 11 "Geoid Height Model",
// 12 "Height Correction Model", 2 "Fixed Height Offset", 3 "Grid Shift Model".
// Any other code is named "default"; a name matches ignoring case, the first
// table entry winning; an unknown name gives 0.
std::string model_kind_name(int code);
int model_kind_from_name(const std::string& text);

// Grid file formats 0 "lldlld" .. 20 "vkd"; codes outside 0..20 are named "",
// an unknown name (case ignored, codes tried from 0 up) gives -1.
std::string grid_format_name(int code);
int grid_format_from_name(const std::string& text);
// The grid units of a format: 3 (metres) for 10 and 11, 4 (units) for 19 and
// 20, -1 for -1, 1 (degrees) for every other code.
int default_grid_units(int format_code);
// Formats 19 ("pro") and 20 ("vkd") hold triangle networks.
bool is_tin_format(int code);
// Interpolation 2 ("tin").
bool is_tin_interpolation(int code);

// Grid units 0 "radians", 1 "degrees", 2 "seconds", 3 "metres", 4 "units";
// other codes are named "".
std::string grid_units_name(int code);
// Case ignored, in this order: "radians", "degrees", "seconds", "meters",
// "metres", "units", then the unit names "radian", "degree", "arcsecond",
// "meter", "survey unit"; -1 when nothing matches ("metre" is no name).
int grid_units_from_name(const std::string& text);
// The unit of a grid-units code: radian, degree, arcsecond, metre, the survey
// unit; an unnamed type-0 unit of factor 1.0 for any other code.
unit_of_measure grid_unit_of(int code);
// The first of radian, degree, arcsecond, metre and survey unit equal to the
// unit (unit equality: compatible types, factors within kFactorThreshold),
// as 0..4; -1 when none is. A type-0 unit of factor 1 counts as radians.
int grid_units_of(const unit_of_measure& unit);
// The unit itself when it is a length unit (type modulo 10 is 1), else the
// metre.
unit_of_measure value_unit_of(const unit_of_measure& unit);

// Interpolations 0 "bilinear", 1 "spline", 2 "tin"; other codes "", unknown
// names (case ignored) -1.
std::string interpolation_name(int code);
int interpolation_from_name(const std::string& text);

// Shift kinds 0 "grid_shift", 1 "tin_shift"; other codes "". The names are
// tried, case ignored, as "grid_shift" 0, "tin_shift" 1, "bilinear" 0,
// "spline" 0, "tin" 1, so an interpolation name selects the kind serving it;
// -1 otherwise.
std::string shift_kind_name(int code);
int shift_kind_from_name(const std::string& text);

// Not empty and ending in ".vkdvom" or ".pro", case ignored.
bool is_vkd_model_file(const std::string& text);

// The decimal text of a model id, and its reading (0 when no number).
std::string model_id_text(int id);
int model_id_from_text(const std::string& text);

}  // namespace Zav::geo2
