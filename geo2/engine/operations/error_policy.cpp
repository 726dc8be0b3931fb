// Message composition and application of an error policy.
#include "geo2/engine/operations/error_policy.h"

#include <limits>

#include "geo2/base/geo_error.h"
#include "geo2/engine/operations/coordinate_point.h"
#include "geo2/engine/operations/operation.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

// Composes the text for a refused input and applies the policy's mode to a vertex. The message has
// to be composed after the mode is set, because set_mode clears it, and before apply, which throws
// it in mode 3.
void error_policy::set_message(const coordinate_point& input, const coordinate_point& expected,
                               const operation& raiser)
{
    message_ = "Invalid Input in operation: ";
    message_ += operation_type_name(raiser.type());
    message_ += ", input: ";
    message_ += input.to_string();
    message_ += ", expected: ";
    message_ += expected.to_string();
}

vertex& error_policy::apply(vertex& out, const vertex& v, bool height_only) const
{
    // The copy comes first, so with height_only the quiet NaN replaces z alone and x and y keep
    // their input values.
    out = v;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    switch (mode_) {
    case kQuietNaN:
        if (height_only) {
            out.z = nan;
        } else {
            out = {nan, nan, nan};
        }
        break;
    case kThrow:
        throw geo_error(message_.empty() ? std::string("Unknown error") : message_);
    // Modes 0, 1 and unknown ones end here with the plain copy.
    default:
        break;
    }
    return out;
}

}  // namespace Zav::geo2
