// The one bundled typeface behind every font: the sans-serif regular and bold
// files of fonts-liberation2 (metric-compatible with Arial), found in
// ZAV_FONT_DIR or the package's own folder, never through fontconfig. Glyphs
// are loaded unhinted with one fixed FreeType setting, advances rounded to
// whole pixels, coverage anti-aliased in 256 grey levels. Internal to
// platform/gdi; safe from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace Zav::gdi {

struct Glyph {
  int advance = 0;   // whole pixels
  int left = 0;      // coverage origin relative to the pen, x right
  int top = 0;       // rows above the baseline
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width × height, 0 .. 255
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int average_width = 0;
  int max_width = 0;
  int underline_offset = 1;     // rows below the baseline
  int underline_thickness = 1;
  int strikeout_offset = 0;     // rows above the baseline
};

// A face at one pixel size. A face whose file is missing has zero metrics and
// empty glyphs: text draws nothing and measures 0.
class FontInstance {
 public:
  virtual ~FontInstance() = default;
  virtual const FontMetrics& metrics() const = 0;
  virtual bool bold() const = 0;
  // The glyph of a Unicode code point; the reference stays valid for the process.
  virtual const Glyph& glyph(char32_t code_point) const = 0;
};

// The instance for a logical font whose height is scaled by `scale_y` device
// pixels per logical unit: lfHeight < 0 is the character height, > 0 the
// cell height, 0 gives -12; weight >= 600 is the bold face.
std::shared_ptr<const FontInstance> InstanceFor(const LOGFONTA& font, double scale_y);

}  // namespace Zav::gdi
