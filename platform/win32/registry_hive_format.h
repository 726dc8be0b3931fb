// The on-disk form of a registry hive: a fixed header, the keys one after the
// other, and a CRC-32 over everything, so a truncated or damaged file is
// recognised as a whole instead of being half read.
//
// Layout, little-endian, no padding:
//   header (40 bytes, RegistryHiveHeader below)
//   key_count records, in folded-path order:
//     u64 id, u32 path length, path bytes (parts joined by '\', "" = root),
//     u32 value count, then per value:
//       u32 name length, name bytes, u32 type, u32 data length, data bytes
//   u32 CRC-32 (IEEE) of the header and the records
//
// Text values (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) hold UTF-8 since version
// 2, as Windows keeps them in Unicode, so a stored text names the same
// characters whatever code page a process reads it in (the registry calls
// convert at their edge). Version 1 held them as Windows-1252 bytes; such a
// file reads with every text converted byte for byte (exact, the five
// unassigned bytes included) and is written back as version 2 at its next
// change. Key and value names are Windows-1252 text in both versions.
#pragma once

#include "platform/win32/registry_tree.h"
#include "platform/win32/types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Zav::platform {

inline constexpr char kRegistryHiveMagic[8] = {'Z', 'A', 'V', 'H', 'I', 'V', 'E', '\0'};
inline constexpr std::uint32_t kRegistryHiveVersion = 2;
// The version whose texts are Windows-1252 bytes; still read.
inline constexpr std::uint32_t kRegistryHiveVersionCp1252 = 1;

// Whether values of `type` hold text (kept in UTF-8 in the hive).
bool is_registry_text_type(DWORD type);

struct RegistryHiveHeader {
  char magic[8];              // kRegistryHiveMagic
  std::uint32_t version;      // kRegistryHiveVersion
  std::uint32_t key_count;    // records that follow
  std::uint64_t next_key_id;  // id the next new key gets
  std::uint64_t body_size;    // bytes of the records (without header and CRC)
  std::uint64_t reserved;     // 0
};
static_assert(sizeof(RegistryHiveHeader) == 40, "hive header is 40 bytes, packed");

inline constexpr std::size_t kRegistryHiveCrcSize = 4;

// CRC-32 (IEEE 802.3, reflected, as zlib) of bytes.
std::uint32_t registry_crc32(std::span<const BYTE> bytes);

// The file image of tree.
std::vector<BYTE> serialize_registry_tree(const RegistryTree& tree);

// The tree held in a file image; nullopt with a one-line reason in *why when
// the image is not a hive of this version or is damaged in any way (wrong
// magic, version, size or CRC, records that overrun or do not form a tree).
std::optional<RegistryTree> parse_registry_tree(std::span<const BYTE> image, std::string* why);

}  // namespace Zav::platform
