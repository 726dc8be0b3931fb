// Fuzz target of the "lldlld" grid loader (the shared grid format body).
#include "tests/fuzz/grid_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zav_fuzz::run_grid_format("lldlld", data, size);
}
