// The refusal of a position outside the geographic domain, kept out of line
// so that the checks inline into every step that makes them.
#include "geo2/engine/operations/geographic_domain.h"

#include "geo2/engine/operations/operation_errors.h"

namespace Zav::geo2 {

void refuse_position(const vertex& in) { throw undefined_result(in, kResultNotDefined); }

}  // namespace Zav::geo2
