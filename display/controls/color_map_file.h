// The reader of colour-map files ("*.clr"): one range per line, as the
// colour scale takes them. A file is read whole or refused with why, so that
// a file that is no colour map (random bytes, some other text) never becomes
// a scale of zeros.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "display/controls/color_scale.h"

namespace Zav::display {

// What a colour-map file holds: its ranges in file order (inverseSpan and
// deltas derived), or, when refused, no ranges and why in a few words.
struct ColorMapRead {
  std::vector<GRADIENT> ranges;
  std::string refused;  // empty when the file was read
  bool Read() const { return refused.empty(); }
};

// Lines longer than this keep only their first bytes (after the leading
// white space) for the scan; the rest counts only as text after the eighth
// field or as trailing white space.
inline constexpr std::size_t kColorMapLineKept = 4096;
// A larger file is refused: a colour map of the most ranges a scale takes
// is a few megabytes.
inline constexpr std::size_t kColorMapMaxBytes = 64u << 20;

// Reads the colour-map text, line by line ('\n' ends a line):
// - leading white space (blank, \t, \r, \n, \v, \f) is removed; an empty
//   line and a line starting with one of ! " # ' : ; @ is skipped;
// - any other line is a range "start red green blue end red green blue"
//   (start and end decimal numbers as the C scan format "%lf" reads them in
//   the "C" locale, the colours as "%d" reads them): fields the line does
//   not supply are 0, text after the eighth field is ignored.
// Refused (with the line's number) is a line that holds anything but white
// space after fewer than eight fields (so text, a fraction where a colour
// belongs, a zero byte), a colour beyond the range of int or one whose
// start and end lie further apart than an int holds; refused too is text
// with no range at all, or with more than CColorScale::kMaxRanges ranges.
// What it accepts is what the C scan of each line gives.
ColorMapRead ParseColorMapText(std::string_view text);

// The same over the file at `disk_path` (a path as the system names it),
// which must be a regular file of at most kColorMapMaxBytes; opened without
// waiting (a named pipe is refused, never waited on). Refused with the
// system's reason when it cannot be opened or read.
ColorMapRead ReadColorMapFile(const std::string& disk_path);

}  // namespace Zav::display
