// The legacy geodesy's plain date record (three int32 fields) and its
// plausibility test: the suite's data start in 1980, so earlier years are
// taken as unset or corrupt.
#pragma once

#include <cstdint>

struct sDate {
  std::int32_t year;
  std::int32_t month;  // 1..12
  std::int32_t day;    // 1..31
};
static_assert(sizeof(sDate) == 12, "sDate is three int32 values");

// day 1..31, month 1..12 and year 1980 or later. The day is not tested
// against the month's length (31 February passes).
bool IsValidDate(const sDate& date);
