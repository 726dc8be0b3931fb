// Grabs what an X display shows into a PNG file, for the driver's
// --screenshot: a program's own top-level window, or the whole screen (its
// root window), read from the X server; no shell and no external program.
// An X server that refuses a read (a rootless XWayland keeps no contents on
// its root window) or goes away fails the grab, never the caller.
#pragma once

#include <string>

namespace Zav::tools {

// Reads the root window of `displayName` (null or empty: $DISPLAY) and writes
// it as a 24-bit PNG to `path`. False with `*error` set when no display opens,
// the image cannot be read or the file cannot be written. The X server is
// asked with a bound before Xlib opens the display: one that takes the
// connection and does not answer within a few seconds is given up, and the
// error says so.
bool CaptureScreenPng(const char* displayName, const std::string& path, std::string* error);

// The same for the largest shown top-level window of process `pid` (the one
// whose _NET_WM_PID it is, at whatever depth the frames and wrappers of a
// window manager or compositor put it): all of it where the server keeps
// its contents, else the part on the screen. When the process shows no
// window, the root window as CaptureScreenPng reads it.
bool CaptureProcessWindowPng(const char* displayName, long pid, const std::string& path, std::string* error);

} // namespace Zav::tools
