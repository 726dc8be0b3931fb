// The shift type numbers of the older geodesy library for an EPSG
// transformation method, so that it can describe transformations that the
// newer library builds.
#pragma once

#include <cstdint>
#include <string>

namespace Zav::geo2 {

/// The older library's shift type of an EPSG method code: with `flag` set the
/// numbering its shift descriptors store, with it clear the other numbering.
/// Methods 9613 and 9633 look at the grid file name ("hpgn", "ostn02",
/// contained ignoring case). -1 for a method it does not know.
int legacy_shift_kind(std::int64_t method_code, const std::string& grid_file, bool flag);

}  // namespace Zav::geo2
