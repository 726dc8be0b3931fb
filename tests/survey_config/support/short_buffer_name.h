// Buffer names short enough for the records that carry them: an observation
// names its data buffer in 13 characters (and table 2 holds names of at most
// 15). The name keeps the marker of tests/support/unique_name.h, so the sweep
// of a crashed run's leftovers still finds every object made under it.
#pragma once

#include <cstddef>
#include <string>

namespace zav_test {

// Longest name ShortBufferName gives.
inline constexpr std::size_t kShortBufferNameMax = 13;

// "zt<pid>_<n>" with n a per-process counter in base 36: unique among the
// processes and calls of a run, at most 13 characters (std::length_error
// when the process id leaves no room, which a Linux pid never does).
std::string ShortBufferName();

}  // namespace zav_test
