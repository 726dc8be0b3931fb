// The ring-buffer tests' clock: a time `seconds` after one fixed moment, so
// entries written and searched for line up exactly.
#pragma once

#include "foundation/time/zav_time.h"

namespace ringbuffer_test {

inline CZAVTime At(double seconds) { return CZAVTime(2024, 3, 1, 12, 0, 0.0) + seconds; }

}  // namespace ringbuffer_test
