// The seven process-wide model settings (mask and range of grid values,
// default accuracy, TIN pruning limits, graphics-file layer names), which
// start at built-in defaults and are read from the geodetic settings file.
#pragma once

#include <string>

namespace Zav::geo2 {

// Reads "grid_mask_value", "grid_max_value_m", "grid_default_accuracy_m",
// "tin_link_distance_m", "tin_link_angle_deg" (settings::get_double) and
// "geoid_layer_name", "area_layer_name" (settings::get_string), in this
// order, each with the value the process holds as its default: a key missing
// from the file (or an empty name) keeps the value as it was. Passes on what
// the settings' load raises; the values then stay as they were.
void load_model_settings();

// Gives every value back its built-in default, as at the process's start
// (for tests: the values are the process's and outlive each test).
void reset_model_settings();

// The values the process holds; safe from any thread (the values have a
// reader/writer lock of their own, taken alone only by the store at the end
// of load_model_settings).
double grid_mask_value();          // -999.0 built in
double grid_max_value();           // "grid_max_value_m", 1e6 built in
double grid_default_accuracy();    // "grid_default_accuracy_m", 0.0 built in
double tin_link_distance();        // "tin_link_distance_m", 1010.0 built in
double tin_link_angle();           // "tin_link_angle_deg", 160.0 built in
std::string geoid_layer_name();    // "GEOIDPOINTS" built in
std::string area_layer_name();     // "GEOIDAREA" built in

}  // namespace Zav::geo2
