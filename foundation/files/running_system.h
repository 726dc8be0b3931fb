// The system the program runs on as a person reads it: the distribution's
// name from its os-release file and the kernel's name and release.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Zav {

// At most this many bytes of a name are kept (cut before a character).
inline constexpr std::size_t kRunningSystemNameMax = 200;

// The distribution's name in os-release text: the value of PRETTY_NAME,
// else of NAME, else empty; of a key given twice the last. Lines are
// KEY=VALUE; a value in single quotes is taken as it is, one in double
// quotes with \", \\, \$ and \` read as the character; control characters
// are left out.
std::string os_release_name(std::string_view text);

// The distribution's name from /etc/os-release, else /usr/lib/os-release
// (regular files only, at most their first 64 KiB); empty when neither
// gives one.
std::string distribution_name();

// The kernel's name and release from uname(2), e.g. "Linux 6.1.0-18-amd64";
// empty when uname fails.
std::string kernel_name_and_release();

}  // namespace Zav
