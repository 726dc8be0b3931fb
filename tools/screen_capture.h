// Grabs the whole screen of an X display (its root window, read from the X
// server) into a PNG file, for the driver's --screenshot: no shell and no
// external program.
#pragma once

#include <string>

namespace Zav::tools {

// Reads the root window of `displayName` (null or empty: $DISPLAY) and writes
// it as a 24-bit PNG to `path`. False with `*error` set when no display opens,
// the image cannot be read or the file cannot be written.
bool CaptureScreenPng(const char* displayName, const std::string& path, std::string* error);

} // namespace Zav::tools
