// The fuzz targets' check of what a reader promises: a broken promise aborts,
// which libFuzzer reports as a finding and the replay as a failed input.
#pragma once

#include <cstdlib>

namespace zav_fuzz {

inline void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace zav_fuzz
