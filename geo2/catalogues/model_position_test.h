// The rules the geoid and shift finders share: whether a record serves a
// position, and which of several candidates is the best.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zav::geo2 {
class epsg_dataset;
}

namespace Zav::geo2::wkt {

/// Longitude and latitude in degrees; -999 in either means no position.
inline constexpr double kNoPosition = -999.0;

/// True when no position is given (exact -999 in either coordinate);
/// otherwise when the dataset knows an area of that name holding the point.
bool passes_position_test(epsg_dataset& dataset, const std::string& area_name, double longitude, double latitude);

/// The first record with the greatest reference year (compared unsigned; a
/// later record wins only with a strictly greater year); empty for none.
template <typename T>
std::shared_ptr<T> best_match(const std::vector<std::shared_ptr<T>>& candidates)
{
    std::shared_ptr<T> best;
    for (const auto& candidate : candidates)
        if (!best || candidate->reference_year > best->reference_year)
            best = candidate;
    return best;
}

}  // namespace Zav::geo2::wkt
