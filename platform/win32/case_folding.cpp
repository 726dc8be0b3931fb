// Simple case folding from a table of runs (case_folding_table.inc, written by
// scripts/case_folding_table.py for one Unicode version), searched by halves.
#include "platform/win32/case_folding.h"

#include <algorithm>
#include <cstdint>

namespace {

struct FoldRun {
  char32_t first;
  char32_t last;
  std::int32_t offset;
  std::uint32_t step;
};

#include "platform/win32/case_folding_table.inc"

}  // namespace

namespace Zav::platform {

const char* CaseFoldingUnicodeVersion() { return kCaseFoldingUnicodeVersion; }

char32_t SimpleCaseFold(char32_t code_point) {
  const auto* run = std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), code_point,
                                     [](char32_t value, const FoldRun& r) { return value < r.first; });
  if (run == std::begin(kFoldRuns)) return code_point;
  --run;
  if (code_point > run->last || (code_point - run->first) % run->step != 0) return code_point;
  return static_cast<char32_t>(static_cast<std::int32_t>(code_point) + run->offset);
}

}  // namespace Zav::platform
