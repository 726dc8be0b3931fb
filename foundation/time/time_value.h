// The two plain 16-byte time records that shared memory, files and other
// processes carry: a modified Julian day with the seconds of that day, and a GPS
// week with the seconds of that week. Little-endian, no virtual table, no padding.
#pragma once

#include <cstddef>
#include <cstdint>

// A point in time as stored. An unset time is written as 16 zero bytes (see
// CZAVTime::GetTimeValue); day 0 with seconds -1.0 also means unset.
struct sTimeValue {
    std::int32_t day;      // modified Julian day: 0 is 1858-11-17
    std::int32_t reserved; // written as 0, ignored when read
    double seconds;        // seconds since 00:00:00 of that day
};

// A GPS time as stored. Week 0 starts on 1980-01-06 00:00 (day 44244); the pair
// week -6320, seconds -345601.0 stands for the unset time.
struct sGpsTime {
    std::int32_t week;     // GPS week number
    std::int32_t reserved; // written as 0, ignored when read
    double seconds;        // seconds since the start of that week
};

static_assert(sizeof(sTimeValue) == 16 && offsetof(sTimeValue, day) == 0 && offsetof(sTimeValue, seconds) == 8,
              "sTimeValue is the 16-byte stored time record");
static_assert(sizeof(sGpsTime) == 16 && offsetof(sGpsTime, week) == 0 && offsetof(sGpsTime, seconds) == 8,
              "sGpsTime is the 16-byte stored GPS time record");
