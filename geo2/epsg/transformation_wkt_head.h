// The head keyword of a transformation's WKT by the kind the writers take.
#pragma once

#include <string>

namespace Zav::geo2 {

/// "TRANSFORM" for kind 0, "GEOGTRAN" for 1, empty otherwise.
inline std::string head_keyword(int kind)
{
    return kind == 0 ? "TRANSFORM" : kind == 1 ? "GEOGTRAN" : "";
}

}  // namespace Zav::geo2
