// The number reader of parameter texts, shared by every definition that
// numbers its parameters.
#include "geo2/base/items/parameter_item.h"

#include <cmath>

#include "foundation/text/string_conversion.h"

namespace Zav::geo2 {

double parameter_text_number(const std::string& text, double fallback)
{
    const double value = str_to_double(text, fallback);
    return std::isfinite(value) ? value : fallback;
}

}  // namespace Zav::geo2
