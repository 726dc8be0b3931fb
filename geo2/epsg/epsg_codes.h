// The registry names, codes and entry keys that several of the dataset
// accessor's sources use.
#pragma once

#include <cstdint>

namespace Zav::geo2 {

inline constexpr const char* kCrsTable = "epsg_coordinatereferencesystem";
inline constexpr const char* kCrsKey = "coord_ref_sys_code";
/// The unit metre and the method "Vertical Offset".
inline constexpr std::int64_t kMetre = 9001;
inline constexpr std::int64_t kVerticalOffsetMethod = 9616;
/// The error code whose name is "FILE_ERROR".
inline constexpr int kFileError = 1000;
/// The entry of a projection's parameter values that holds its linear unit.
inline constexpr const char* kUnitEntry = "UNIT";

}  // namespace Zav::geo2
