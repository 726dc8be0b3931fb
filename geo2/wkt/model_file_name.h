// File names that WKT data gives for grid and geoid model files. Such names
// come from outside (project files, other programs), so a reader accepts only
// plain relative names; they are resolved later, inside the model folders.
#pragma once

#include <string>
#include <string_view>

namespace Zav::geo2::wkt {

/// True for a relative name: no root ("/" or "\" first), no drive letter
/// ("C:..."), no ".." component ("/" and "\" both separate components) and
/// no NUL character. An empty name passes (callers report empty names with
/// their own messages).
bool model_file_name_accepted(std::string_view name);

/// "Geoid model file name not accepted: '" + name + "'. ", the message of a
/// refused name, whatever kind of model file it names.
std::string model_file_name_refused(std::string_view name);

}  // namespace Zav::geo2::wkt
