// The window system on wxWidgets: every CWnd created gets a wx window (a
// frame at the top level, a plain window as a child), events become the
// window's messages, and a raster-painted client: each window keeps a 32-bit
// image of its client in a memory DC, invalid areas add up to one bounding
// rectangle, WM_PAINT's BeginPaint hands out that DC clipped to it (after
// WM_ERASEBKGND when erasing was asked) and the finished image is blitted to
// the screen once, through cairo, in the toolkit's paint event.
#pragma once


#include "platform/mfc/window_system.h"

class wxWindow;

namespace Zav::ui {

class NativeMenuBridge;

// Installs the wx window system (once; AfxWinMain does it).
void InstallWxWindowSystem();

// The wx window of `window`, or null; for tests and the shell.
wxWindow* WxWindowOf(HWND window);
// The menu bridge of a top-level window, or null.
NativeMenuBridge* MenuBridgeOf(HWND window);
// The raster image DC of a window's client, or null.
HDC ClientImageOf(HWND window);
// Moves a child window to another parent (a bar into or out of its floating
// window), natively and in the window tree.
void ReparentNative(HWND child, HWND parent);

// Whether the placement of top-level `frame` waits for nothing (no asked
// place watched, no new size held: FramePlacement::Settled); true for a
// window that has none. For tests, which wait for it.
bool FramePlacementSettled(HWND frame);
// Whether the frame's placement holds a new size apart, not yet its normal
// rectangle (FramePlacement::HoldsANewSize).
bool FramePlacementHoldsANewSize(HWND frame);

}  // namespace Zav::ui
