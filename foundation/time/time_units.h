// The units a CZAVTime counts in: seconds of a minute, a day and a GPS week,
// and the day number of the Unix epoch (1970-01-01) among its days. Internal
// to foundation/time.
#pragma once

namespace Zav::TimeParts {

inline constexpr double kSecondsPerMinute = 60.0;
inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kSecondsPerWeek = 604800.0;
inline constexpr int kUnixEpochDay = 40587;

} // namespace Zav::TimeParts
