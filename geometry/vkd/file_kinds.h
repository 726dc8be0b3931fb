// Kinds of vkd graphics files: the format is one, the extension tells a line
// plan from a background or a design model. Kind codes are single bits so a
// set of kinds is their bitwise or; the file dialogs get filter texts here.
#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

namespace Zav::vkd {

// The extension (no dot) of a single kind code: 1 "vkdline", 2 "vkdback",
// 4 "vkddes", 8 "vkdanno", 16 "vkdvom", 32 "vkghom", 64 "vkdarea",
// 128 "vkdcont"; every other code, 0 and 4096 included, "vkd".
std::string kind_extension(int kind);
std::wstring kind_extension_w(int kind);

// The kind of a file name by its extension, compared after upper-casing
// under the global locale: ".vkd" in any case gives 0, the eight extensions
// above their codes, any other extension and none 4096.
int kind_of_path(const boost::filesystem::path& file);

// The filter text of a file dialog, pairs of display text and pattern
// separated by "|". With a description: one filter for kinds taken as one
// kind code. Without: one filter per code 1, 2, ... 128, 4096 set in kinds.
// terminate appends one more "|".
std::string file_dialog_filter(unsigned kinds, bool terminate, std::string description);

}  // namespace Zav::vkd
