// The Win32 window geometry records that settings and windows share: POINT,
// RECT and WINDOWPLACEMENT, laid out exactly as on Windows (32-bit fields,
// little-endian, no padding) because their bytes are stored in settings.
#pragma once

#include "platform/win32/types.h"

struct POINT {
  LONG x;
  LONG y;
};
static_assert(sizeof(POINT) == 8, "POINT is two 32-bit fields");

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
static_assert(sizeof(RECT) == 16, "RECT is four 32-bit fields");

// A window's show state and its minimised, maximised and normal positions.
// `length` must hold sizeof(WINDOWPLACEMENT), 44.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44, "WINDOWPLACEMENT is eleven 32-bit fields");

using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using PWINDOWPLACEMENT = WINDOWPLACEMENT*;
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;
