// Four-character codes of the vkd format: a tag is its four characters packed
// with the first in the most significant byte ("Colr" is 0x436F6C72). The file
// stores the value little-endian, so the bytes on disk read "rloC".
#pragma once

#include <cstdint>

namespace Zav::vkd {

// The packed value of a four-character code; text must hold four characters.
constexpr std::uint32_t make_tag(const char (&text)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

}  // namespace Zav::vkd
