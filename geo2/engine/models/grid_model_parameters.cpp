// The concrete grid model parameter set: built from an (id, text) list, and
// the "unassigned" set.
#include "geo2/engine/models/grid_model_parameters.h"

namespace Zav::geo2 {

grid_model_parameters::grid_model_parameters(const parameter_list& list) { apply_parameters(list); }

grid_model_parameters grid_model_parameters::unassigned() {
  grid_model_parameters parameters;
  parameters.set_model_id(-1, false);
  return parameters;
}

}  // namespace Zav::geo2
