// The characters that separate the names of a Windows path: Windows takes
// '/' for '\' everywhere a path is parsed.
#pragma once

namespace Zav::platform {

inline bool IsPathSeparator(char ch) { return ch == '\\' || ch == '/'; }

}  // namespace Zav::platform
