// Conversions between the reference points of a time stamp: a record stamped
// at reference point `mode` (0, 1 or 2), with `spacing` seconds between
// consecutive points, has point 0 at t - mode * spacing.
#pragma once

#include <cstdint>

#include "foundation/time/zav_time.h"

// out = t moved by offset - mode * spacing (first), offset + (1 - mode) *
// spacing (middle) or offset + (2 - mode) * spacing (last), normalised; 0.
// A mode above 2 leaves out equal to t and returns 1.
int TimeAtFirstReference(CZAVTime& out, std::uint16_t mode, const CZAVTime& t, double offset, double spacing);
int TimeAtMiddleReference(CZAVTime& out, std::uint16_t mode, const CZAVTime& t, double offset, double spacing);
int TimeAtLastReference(CZAVTime& out, std::uint16_t mode, const CZAVTime& t, double offset, double spacing);
