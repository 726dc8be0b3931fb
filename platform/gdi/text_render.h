// The shared text engine of the text calls: code-point conversion, the DC's
// font instance, run widths and the drawing of one run of text with
// alignment, rotation, opaque cell, underlines and clipping. Internal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/font_face.h"

namespace Zav::gdi {

std::u32string AnsiText(LPCSTR text, int count);   // count -1: up to the zero byte
std::u32string WideText(LPCWSTR text, int count);  // UTF-16 units; count -1: up to the zero

// The font of the DC at the DC's vertical scale.
std::shared_ptr<const FontInstance> DcFont(const DcState& state);

int RunWidth(const FontInstance& font, std::u32string_view text);

struct RunStyle {
  UINT align = TA_LEFT | TA_TOP;   // horizontal and vertical alignment flags used
  bool opaque = false;            // fill the cell with the background colour first
  bool underline_all = false;
  bool strike_out = false;
  const std::vector<bool>* underline = nullptr;  // per character, optional
  const INT* advances = nullptr;                 // per character, device pixels, optional
  const DeviceRect* clip = nullptr;              // further clip, device pixels
  int escapement = 0;                            // 0, 900, 1800, 2700: tenths of a degree, turning
                                                 // counter-clockwise on the device
};

// Draws `text` with the reference point at device (x, y). Returns the run's
// advance width in device pixels.
int DrawRun(DeviceContext& dc, const FontInstance& font, std::u32string_view text, std::int64_t x, std::int64_t y,
            const RunStyle& style);

}  // namespace Zav::gdi
