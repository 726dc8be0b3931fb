// Comparisons and text of the editable tree's values.
#include "geo2/base/wkt/wkt_value.h"

#include <cmath>
#include <cstdlib>

namespace Zav::geo2::wkt {

std::string wkt_value::to_text() const
{
    if (kind_ != quoted)
        return text_;
    std::string out;
    out.reserve(text_.size() + 2);
    out.push_back('"');
    out += text_;
    out.push_back('"');
    return out;
}

bool operator==(const wkt_value& a, const wkt_value& b)
{
    return a.lenient_equals(b, true);
}

bool wkt_value::lenient_equals(const wkt_value& other, bool compare_quoted_text) const
{
    if (kind_ != other.kind_)
        return false;
    // Equal texts are equal even where atof gives infinity or NaN, whose
    // difference is never below the tolerance (a value must equal itself).
    if (kind_ == plain)
        return text_ == other.text_ || std::fabs(std::atof(text_.c_str()) - std::atof(other.text_.c_str())) < 1e-6;
    if (kind_ == quoted && !compare_quoted_text)
        return true;
    return text_ == other.text_;
}

}  // namespace Zav::geo2::wkt
