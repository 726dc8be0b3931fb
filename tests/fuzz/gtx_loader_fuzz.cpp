// Fuzz target of the "gtx" grid loader (the shared grid format body).
#include "tests/fuzz/grid_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zav_fuzz::run_grid_format("gtx", data, size);
}
