// The position every transform works on: three doubles, read as longitude,
// latitude and height, as geocentric X, Y, Z or as grid coordinates and
// height depending on the coordinate kind that travels beside it.
#pragma once

namespace Zav::geo2 {

struct vertex {
    double x = 0;
    double y = 0;
    double z = 0;
};

/// Exact component equality (NaN never equals).
inline bool operator==(const vertex& a, const vertex& b) noexcept
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace Zav::geo2
