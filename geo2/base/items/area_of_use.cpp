// The three instances of area_of_use that the library uses: plain doubles,
// tagged degrees and tagged radians.
#include "geo2/base/items/area_of_use.h"

namespace Zav::geo2 {

template class area_of_use<double>;
template class area_of_use<unit::degrees>;
template class area_of_use<unit::radians>;

}  // namespace Zav::geo2
