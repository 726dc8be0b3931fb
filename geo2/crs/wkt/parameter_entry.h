// One PARAMETER of a WKT method node as the readers keep it: the normalised
// name, the value text as written and the parameter's own unit. The list of
// a node keeps its entries in child order; look-ups take the first match.
#pragma once

#include <string>
#include <vector>

#include "geo2/core/items/unit_of_measure.h"

namespace Zav::geo2::wkt {

struct parameter_entry {
    /// Value 0 of the PARAMETER, lower-cased, blanks turned into "_".
    std::string name;
    /// Value 1 as written; empty when the PARAMETER has no second value.
    std::string value;
    /// The first UNIT child; an unnamed unit of factor 1 and type 0 without.
    unit_of_measure unit;

    /// The entry carries a unit of its own (a named unit with a usable factor).
    bool has_unit() const noexcept { return unit.is_defined(); }
};

using parameter_list = std::vector<parameter_entry>;

}  // namespace Zav::geo2::wkt
