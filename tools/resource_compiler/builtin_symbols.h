// The names a resource script may use without defining them: languages,
// virtual keys, window, dialog and control styles, with their Windows values.
#pragma once

#include <map>
#include <string>

namespace Zav::ResourceCompiler {

const std::map<std::string, long long>& BuiltinSymbols();

}  // namespace Zav::ResourceCompiler
