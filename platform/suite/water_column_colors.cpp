// The two water-column palettes of the colour-library stand-in: a shared
// frame (background below the range, `above` past it) and the ramp of each
// palette in between.
#include "platform/suite/water_column_colors.h"

#include <cmath>

namespace {

RGBQUAD Quad(COLORREF c) {
  RGBQUAD q{};
  q.rgbRed = GetRValue(c);
  q.rgbGreen = GetGValue(c);
  q.rgbBlue = GetBValue(c);
  q.rgbReserved = 0;
  return q;
}

BYTE Mix(BYTE from, BYTE to, double t) {
  return static_cast<BYTE>(std::lround(from + (static_cast<double>(to) - from) * t));
}

// Weak to strong; entry 0 is replaced by the background.
constexpr COLORREF kEa400Stops[] = {
    RGB(255, 255, 255),  // background
    RGB(159, 159, 159), RGB(95, 95, 95),   RGB(0, 0, 255),    RGB(0, 0, 127), RGB(0, 191, 0),
    RGB(0, 127, 0),     RGB(255, 255, 0),  RGB(255, 127, 0),  RGB(255, 0, 0), RGB(191, 0, 0),
    RGB(127, 63, 0),
};
constexpr int kEa400StopCount = static_cast<int>(sizeof kEa400Stops / sizeof kEa400Stops[0]);

// The shared frame; `ramp(index)` colours lowIndex < index <= highIndex.
template <typename Ramp>
int FillTable(RGBQUAD* table, BYTE lowIndex, BYTE highIndex, COLORREF background, COLORREF above, Ramp ramp) {
  if (!table) return 0;
  for (int i = 0; i < kWcdColourTableSize; ++i) {
    if (i <= lowIndex)
      table[i] = Quad(background);
    else if (i > highIndex)
      table[i] = Quad(above);
    else
      table[i] = ramp(i);
  }
  return kWcdColourTableSize;
}

}  // namespace

int AddColorTableToDib(RGBQUAD* table, BYTE lowIndex, BYTE highIndex, COLORREF background, COLORREF colour,
                       COLORREF above) {
  const double span = static_cast<double>(highIndex) - lowIndex;  // > 0 wherever the ramp is used
  return FillTable(table, lowIndex, highIndex, background, above, [&](int i) {
    const double t = (i - lowIndex) / span;
    RGBQUAD q{};
    q.rgbRed = Mix(GetRValue(background), GetRValue(colour), t);
    q.rgbGreen = Mix(GetGValue(background), GetGValue(colour), t);
    q.rgbBlue = Mix(GetBValue(background), GetBValue(colour), t);
    return q;
  });
}

int AddEA400ColorTableToDib(RGBQUAD* table, BYTE lowIndex, BYTE highIndex, COLORREF background, COLORREF above) {
  const int entries = highIndex - lowIndex + 1;  // the indices of the bands, lowIndex included
  return FillTable(table, lowIndex, highIndex, background, above, [&](int i) {
    int band = (i - lowIndex) * kEa400StopCount / entries;
    if (band >= kEa400StopCount) band = kEa400StopCount - 1;
    return Quad(band == 0 ? background : kEa400Stops[band]);
  });
}
