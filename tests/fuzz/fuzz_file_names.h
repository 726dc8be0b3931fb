// What the folder fuzz targets write: at most kMostFiles files per input,
// each under a name a folder can hold (one path part, not "." or "..").
#pragma once

#include <cstddef>
#include <string>

namespace zav_fuzz {

inline constexpr std::size_t kMostFiles = 8;

inline bool UsableFileName(const std::string& name)
{
    return !name.empty() && name.size() < 100 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace zav_fuzz
