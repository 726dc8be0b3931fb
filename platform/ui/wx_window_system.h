// The window system on wxWidgets: every CWnd created gets a wx window (a
// frame at the top level, a plain window as a child), events become the
// window's messages, and a raster-painted client: each window keeps a 32-bit
// image of its client in a memory DC, invalid areas add up to one bounding
// rectangle, WM_PAINT's BeginPaint hands out that DC clipped to it (after
// WM_ERASEBKGND when erasing was asked) and the finished image is blitted to
// the screen once, through cairo, in the toolkit's paint event.
#pragma once

#include <functional>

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

// A test's hook into the placement check, to make a window manager's answer
// to a frame's corner asked again come late or not at all: called as the
// corner is about to be asked again; the request goes out only when it
// gives true. Empty: every request goes out.
void SetCornerRequestHook(std::function<bool(HWND frame)> hook);
// A test's hook into the placement check, to make a window manager's word
// come late: called as the outer rectangle a frame had before its
// decorations went is about to be asked again, once the manager's frame
// went. Empty: nothing is called.
void SetOuterAskHook(std::function<void(HWND frame)> hook);
// A test's hook into the restore of a frame's normal rectangle, to make a
// window manager's frame extents come late: called as the normal rectangle
// is about to be asked again after a restore elsewhere (the frame un-
// maximised at another rectangle), before the extents that come off the
// size asked are read. Empty: nothing is called.
void SetNormalAskHook(std::function<void(HWND frame)> hook);
// A test's hook into a frame's asked place: called as its watch first sees
// the frame framed by a window manager, before it judges the frame's place
// (as the server has it after the hook). Empty: nothing is called.
void SetFramedHook(std::function<void(HWND frame)> hook);
// Whether the placement of top-level `frame` waits for nothing (no asked
// place watched, no new size held: FramePlacement::Settled); true for a
// window that has none. For tests, which wait for it.
bool FramePlacementSettled(HWND frame);
// Whether the frame's placement holds a new size apart, not yet its normal
// rectangle (FramePlacement::HoldsANewSize).
bool FramePlacementHoldsANewSize(HWND frame);

}  // namespace Zav::ui
