// The display's named colours: 24 tokens, each with a value in four palettes
// (dimmed, bright, inverted, darkest). Colour settings store the token; the
// project's colour setting picks the palette.
#pragma once

#include "platform/gdi/gdi_types.h"

inline constexpr int kS52ColorCount = 24;
inline constexpr int kS52PaletteCount = 4;

// String ids of the colour names, by token. Not in token order past 20:
// Orange and Dark Brown trade places and Purple skips an id.
inline constexpr unsigned kS52ColorNameIds[kS52ColorCount] = {
    50260, 50261, 50262, 50263, 50264, 50265, 50266, 50267, 50268, 50269, 50270, 50271,
    50272, 50273, 50274, 50275, 50276, 50277, 50278, 50279, 50280, 50282, 50281, 50284};

// The colour of a token in a palette. A token outside 0..23 gives the
// palette's default colour; a palette outside 0..3 gives black.
COLORREF GetS52Color(int token, int palette);
