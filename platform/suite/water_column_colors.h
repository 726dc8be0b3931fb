// Our stand-in for the suite's water-column colour library: the monochrome
// and the EA400-style palettes of the 8-bit water-column images, written into
// a 256-entry colour table that the caller sets into its bitmap. It knows no
// bitmap class, so the display's images and any other user can share it.
#pragma once

#include "platform/gdi/gdi_types.h"

// Entries of every table these functions fill.
inline constexpr int kWcdColourTableSize = 256;

// Both palettes share one layout, so that an unpainted pixel (index 0) always
// shows the plot's background:
//   index <= lowIndex          the background colour;
//   lowIndex < index <= high   the palette's ramp, weak to strong;
//   index > highIndex          `above` (the suite passes white, 0xFFFFFF).
// With lowIndex >= highIndex there is no ramp: indices up to lowIndex take
// the background, the rest `above`.
//
// Monochrome: the ramp runs linearly, channel by channel, from the background
// (at lowIndex) to `colour` (at highIndex), rounded to the nearest value.
// Fills `table` (kWcdColourTableSize entries, reserved bytes 0) and returns
// kWcdColourTableSize; a null table: 0, nothing written.
int AddColorTableToDib(RGBQUAD* table, BYTE lowIndex, BYTE highIndex, COLORREF background, COLORREF colour,
                       COLORREF above);

// EA400-style: twelve echo-sounder colours from weak to strong (the
// background, light and dark grey, light and dark blue, light and dark
// green, yellow, orange, red, dark red, brown) in equal bands over
// lowIndex ... highIndex, the first band (which holds lowIndex) being the
// background. Same table, result and null handling as above.
int AddEA400ColorTableToDib(RGBQUAD* table, BYTE lowIndex, BYTE highIndex, COLORREF background, COLORREF above);
