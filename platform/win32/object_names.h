// Where a named kernel object lives on disk: every name is escaped into one
// file name under /dev/shm, so that any name (slashes, blanks, "..") is safe
// and the names of different users never meet.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/types.h"

namespace Zav::platform {

// Longest object name accepted, as on Windows (MAX_PATH).
inline constexpr size_t kMaxObjectNameLength = 260;

// The name with letters, digits and '_' kept verbatim and every other byte as
// '-' followed by two upper-case hexadecimal digits ("a b" -> "a-20b"). The
// result never contains '.', which the path uses as its separator.
std::string EscapeObjectName(std::string_view name);

// The /dev/shm path of the object called `name` for the calling user:
// "/dev/shm/zav.<uid>.<escaped name>". An escaped name too long for one file
// name is cut at an escape boundary and followed by ".h" and a 64-bit hash of
// the whole name, so long names stay distinct.
std::string ObjectPath(std::string_view name);

// The folder that holds the object files.
const char* ObjectFolder();

}  // namespace Zav::platform
