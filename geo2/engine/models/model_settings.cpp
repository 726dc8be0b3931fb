// The process-wide model settings behind their own reader/writer lock: the
// getters share it, load_model_settings reads the file's values first and
// then stores all seven at once.
#include "geo2/engine/models/model_settings.h"

#include <mutex>
#include <shared_mutex>

#include "geo2/base/settings.h"

namespace Zav::geo2 {
namespace {

// Holds one shared set of settings that readers copy out whole and writers replace whole. Each
// getter goes through snapshot and picks one field from its own copy, so no reference to the
// shared strings leaves the lock. Values fetched by separate getter calls can therefore come from
// before and after a load. The initializers here are the built-in defaults that
// reset_model_settings restores.
struct values {
  double grid_mask_value = -999.0;
  double grid_max_value = 1000000.0;
  double grid_default_accuracy = 0.0;
  double tin_link_distance = 1010.0;
  double tin_link_angle = 160.0;
  std::string geoid_layer_name = "GEOIDPOINTS";
  std::string area_layer_name = "GEOIDAREA";
};

struct state {
  std::shared_mutex mutex;
  values current;
};

state& the_state() {
  // A function-local static is built on first use, and the language makes that initialization
  // happen once even when threads race to it.
  static state s;
  return s;
}

values snapshot() {
  state& s = the_state();
  std::shared_lock lock(s.mutex);
  return s.current;
}

}  // namespace

void reset_model_settings() {
  state& s = the_state();
  std::unique_lock lock(s.mutex);
  s.current = values{};
}

void load_model_settings() {
  // The file is read into this private copy with no lock held, so an exception from any read
  // leaves the shared values untouched and getters are not blocked meanwhile.
  values v = snapshot();
  v.grid_mask_value = settings::get_double("grid_mask_value", v.grid_mask_value);
  v.grid_max_value = settings::get_double("grid_max_value_m", v.grid_max_value);
  v.grid_default_accuracy = settings::get_double("grid_default_accuracy_m", v.grid_default_accuracy);
  v.tin_link_distance = settings::get_double("tin_link_distance_m", v.tin_link_distance);
  v.tin_link_angle = settings::get_double("tin_link_angle_deg", v.tin_link_angle);
  v.geoid_layer_name = settings::get_string("geoid_layer_name", v.geoid_layer_name);
  v.area_layer_name = settings::get_string("area_layer_name", v.area_layer_name);
  state& s = the_state();
  std::unique_lock lock(s.mutex);
  s.current = std::move(v);
}

double grid_mask_value() { return snapshot().grid_mask_value; }
double grid_max_value() { return snapshot().grid_max_value; }
double grid_default_accuracy() { return snapshot().grid_default_accuracy; }
double tin_link_distance() { return snapshot().tin_link_distance; }
double tin_link_angle() { return snapshot().tin_link_angle; }
std::string geoid_layer_name() { return snapshot().geoid_layer_name; }
std::string area_layer_name() { return snapshot().area_layer_name; }

}  // namespace Zav::geo2
