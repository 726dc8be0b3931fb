// The header of one vkd block as the file stores it: tag, flags and payload
// length, little-endian and packed. The eight implicit-size tags store the
// tag alone; the iterator fills in their flags and length.
#pragma once

#include <cstdint>

namespace Zav::vkd {

#pragma pack(push, 1)
struct block_header {
  std::uint32_t tag = 0;     // four-character code or numeric tag
  std::uint16_t flags = 0;   // bit 0: the payload is a child level; bit 1: point-cloud flag
  std::uint32_t length = 0;  // payload length in bytes
};
#pragma pack(pop)
static_assert(sizeof(block_header) == 10, "a vkd block header is 10 bytes");

// Flag bit 0: the block's payload is a level of blocks of its own.
inline constexpr std::uint16_t kHierarchicalFlag = 0x0001;
// Flag bit 1: meaningful for point clouds only.
inline constexpr std::uint16_t kPointCloudFlag = 0x0002;

// True when the block may be descended into (flag bit 0 set).
inline bool has_children(const block_header& header) { return (header.flags & kHierarchicalFlag) != 0; }

}  // namespace Zav::vkd
