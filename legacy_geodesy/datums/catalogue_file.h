// Reading of the legacy library's plain-text catalogue files ("SPHEROID.DAT",
// "SHIFTS.DAT"): the shared open rule (text mode, writers denied, a size
// limit) and the '*'/',' field splitter that keeps empty fields.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/stdio_file.h"

namespace Zav::legacy {

// Opens a catalogue file for reading in text mode with writes by others
// denied. False (file closed) when it cannot be opened or is larger than
// 16 MiB: such a file is treated as unreadable.
bool OpenCatalogueFile(CStdioFile& file, const char* path);

// The fields of a line between separators, empty fields included
// ("a**b" gives "a", "", "b"; an empty line gives one empty field).
std::vector<std::string> SplitFields(const char* line, char separator);

}  // namespace Zav::legacy
