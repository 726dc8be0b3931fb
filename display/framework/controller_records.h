// The controller's results and fix records as the display and the controller
// driver share them. Only the fields named here are read or written; the rest
// of each record stays zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/system_time.h"

namespace Zav::display {

#pragma pack(push, 1)
// Record 1 of table 1 of the controller's results buffer.
struct sResultsRecord {
    SYSTEMTIME time;    // 0
    double easting;     // 16
    double northing;    // 24
    double speed;       // 32, metres per second
    double course;      // 40, degrees
    unsigned char reserved[552 - 48];
};
// Record 1 of table 1 of the controller's fix buffer (live record type 23).
struct sFixRecord {
    SYSTEMTIME time;        // 0
    std::int32_t fixNumber; // 16
    unsigned char reserved[72 - 20];
};
#pragma pack(pop)
static_assert(sizeof(sResultsRecord) == 552, "the results record is 552 bytes");
static_assert(sizeof(sFixRecord) == 72, "the fix record is 72 bytes");

// Record 1 of table 2 of the results buffer.
inline constexpr std::size_t kResultsHeaderSize = 464;
// Record 1 of table 12 of the settings buffer.
inline constexpr std::size_t kGeodeticSetupSize = 3080;

} // namespace Zav::display
