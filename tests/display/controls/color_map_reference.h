// What the C scan makes of a colour map's lines, line by line, for the tests
// and the fuzz target to hold the reader against: whatever the reader takes,
// it must give exactly this.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "display/controls/color_scale.h"

namespace zav_test {

// One range per line that is neither empty nor a comment after its leading
// white space: "%lf %d %d %d %lf %d %d %d" over the whole line (up to a zero
// byte), missing fields 0, inverseSpan and deltas derived.
inline std::vector<GRADIENT> ScannedColorMapRanges(std::string_view text) {
  std::vector<GRADIENT> ranges;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(start, end - start));
    start = end + 1;
    const std::size_t first = line.find_first_not_of(" \t\r\v\f");
    if (first == std::string::npos) continue;                                   // empty
    if (std::string_view("!\"#':;@").find(line[first]) != std::string_view::npos) continue;  // a comment
    const char* at = line.c_str() + first;
    GRADIENT g{};
    std::sscanf(at, "%lf %d %d %d %lf %d %d %d", &g.start, &g.startRed, &g.startGreen, &g.startBlue, &g.end,
                &g.endRed, &g.endGreen, &g.endBlue);
    g.inverseSpan = (g.end == g.start) ? 0.0 : 1.0 / (g.end - g.start);
    g.deltaRed = g.endRed - g.startRed;
    g.deltaGreen = g.endGreen - g.startGreen;
    g.deltaBlue = g.endBlue - g.startBlue;
    ranges.push_back(g);
  }
  return ranges;
}

// Equal numbers, a NaN equal to a NaN.
inline bool SameColorMapValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

inline bool SameColorMapRange(const GRADIENT& a, const GRADIENT& b) {
  return SameColorMapValue(a.start, b.start) && SameColorMapValue(a.end, b.end) &&
         SameColorMapValue(a.inverseSpan, b.inverseSpan) && a.startRed == b.startRed &&
         a.startGreen == b.startGreen && a.startBlue == b.startBlue && a.endRed == b.endRed &&
         a.endGreen == b.endGreen && a.endBlue == b.endBlue && a.deltaRed == b.deltaRed &&
         a.deltaGreen == b.deltaGreen && a.deltaBlue == b.deltaBlue;
}

inline bool SameColorMapRanges(const std::vector<GRADIENT>& a, const std::vector<GRADIENT>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameColorMapRange(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace zav_test
