// The fuzz targets linked into the replay program: each target's
// LLVMFuzzerTestOneInput under a name of its own, listed by target name in a
// table that the build generates (ends with a null entry).
#pragma once

#include <cstddef>
#include <cstdint>

struct ZavFuzzEntry {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

extern const ZavFuzzEntry kZavFuzzEntries[];
