// The one refusal of the projections' domain checks, kept out of line so
// that the checks inline into every method's apply.
#include "geo2/engine/projections/projection_domain.h"

namespace Zav::geo2 {

void refuse_position(const vertex& in) { throw undefined_result(in, kResultNotDefined); }

}  // namespace Zav::geo2
