// Writing and strictly reading the hive file image: every length is checked
// against what is left before it is used, and the CRC is checked before any
// record is read, so no damaged file can make the reader overrun or allocate
// more than the file's own size.
#include "platform/win32/registry_hive_format.h"

#include "platform/win32/code_page.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

namespace Zav::platform {

// Integers are copied to and from the image with memcpy, in the host's own byte order. On a
// big-endian machine the same file would read with its bytes swapped, so the build stops there.
static_assert(std::endian::native == std::endian::little, "the hive image is written in host order");

namespace {

// Each entry is the CRC of one byte value, worked out bit by bit from the lowest bit. For n = 128,
// seven shifts leave 1, and the eighth step gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

class ImageWriter {
 public:
  // The width on disk is the width of T, so callers cast counts and sizes to a fixed type first.
  template <typename T>
  void put(const T& value) {
    const auto at = bytes_.size();
    bytes_.resize(at + sizeof(T));
    std::memcpy(bytes_.data() + at, &value, sizeof(T));
  }
  void put_bytes(const void* data, std::size_t size) {
    const auto at = bytes_.size();
    bytes_.resize(at + size);
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (size != 0) std::memcpy(bytes_.data() + at, data, size);
  }
  // The length goes first and no terminator follows: "abc" takes seven bytes, four for the length
  // and three for the text.
  void put_text(const std::string& text) {
    put(static_cast<std::uint32_t>(text.size()));
    put_bytes(text.data(), text.size());
  }
  std::vector<BYTE>& bytes() { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

class ImageReader {
 public:
  explicit ImageReader(std::span<const BYTE> bytes) : bytes_(bytes) {}

  template <typename T>
  bool get(T& value) {
    if (left() < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  bool get_text(std::string& text, std::size_t max_length) {
    std::uint32_t length = 0;
    // The length is compared with what is left instead of being added to the position, so a huge
    // value cannot wrap past the check. After a failure the position may already be past the
    // length, so the caller must give up on the whole image.
    if (!get(length) || length > max_length || left() < length) return false;
    text.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return true;
  }
  bool get_data(std::vector<BYTE>& data) {
    std::uint32_t length = 0;
    if (!get(length) || left() < length) return false;
    data.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return true;
  }
  // at_ moves only after a check against this value, so the subtraction cannot go below zero.
  std::size_t left() const { return bytes_.size() - at_; }

 private:
  std::span<const BYTE> bytes_;
  std::size_t at_ = 0;
};

// The longest path a valid key can have: every part at its longest.
constexpr std::size_t kMaxPathLength = kMaxRegistryKeyDepth * (kMaxRegistryKeyNameBytes + 1);

bool read_key(ImageReader& reader, RegistryKey& key, bool texts_in_cp1252) {
  if (!reader.get(key.id) || !reader.get_text(key.path, kMaxPathLength)) return false;
  std::uint32_t value_count = 0;
  if (!reader.get(value_count)) return false;
  // value_count is not used to reserve memory; a count that is too high fails at the first record
  // that is not there.
  for (std::uint32_t v = 0; v < value_count; ++v) {
    RegistryValue value;
    if (!reader.get_text(value.name, kMaxRegistryValueNameBytes) || !reader.get(value.type) ||
        !reader.get_data(value.data)) {
      return false;
    }
    // Images of the code page 1252 version are converted as they load, so the tree holds UTF-8
    // text. The data may grow: the single byte E9 becomes C3 A9.
    if (texts_in_cp1252 && is_registry_text_type(value.type)) {
      const std::string utf8 =
          Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
      value.data.assign(utf8.begin(), utf8.end());
    }
    std::string folded = fold_registry_name(value.name);
    // Two names that fold to the same key make the record fail, so neither value is dropped
    // silently.
    if (!key.values.emplace(std::move(folded), std::move(value)).second) return false;
  }
  return true;
}

}  // namespace

// These are REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ.
bool is_registry_text_type(DWORD type) { return type == 1 || type == 2 || type == 7; }

// The register starts as all ones and is inverted at the end, so empty input gives 0 and the text
// "123456789" gives 0xCBF43926.
std::uint32_t registry_crc32(std::span<const BYTE> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (BYTE b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::vector<BYTE> serialize_registry_tree(const RegistryTree& tree) {
  ImageWriter body;
  for (const auto& [folded_path, key] : tree.keys()) {
    body.put(key.id);
    body.put_text(key.path);
    body.put(static_cast<std::uint32_t>(key.values.size()));
    // The folded name is not stored; read_key derives it again from value.name.
    for (const auto& [folded_name, value] : key.values) {
      body.put_text(value.name);
      body.put(value.type);
      body.put(static_cast<std::uint32_t>(value.data.size()));
      body.put_bytes(value.data.data(), value.data.size());
    }
  }

  RegistryHiveHeader header{};
  std::memcpy(header.magic, kRegistryHiveMagic, sizeof header.magic);
  header.version = kRegistryHiveVersion;
  header.key_count = static_cast<std::uint32_t>(tree.keys().size());
  header.next_key_id = tree.next_id();
  header.body_size = body.bytes().size();
  header.reserved = 0;

  ImageWriter image;
  // The fields go out one by one in the order parse_registry_tree reads them. Together they must
  // fill exactly sizeof(RegistryHiveHeader), since the parser finds the body by that size.
  image.put_bytes(header.magic, sizeof header.magic);
  image.put(header.version);
  image.put(header.key_count);
  image.put(header.next_key_id);
  image.put(header.body_size);
  image.put(header.reserved);
  image.put_bytes(body.bytes().data(), body.bytes().size());
  // The CRC is computed before put extends the buffer, so it covers the header and body but not
  // itself.
  image.put(registry_crc32(image.bytes()));
  return std::move(image.bytes());
}

std::optional<RegistryTree> parse_registry_tree(std::span<const BYTE> image, std::string* why) {
  auto fail = [why](const char* reason) -> std::optional<RegistryTree> {
    if (why) *why = reason;
    return std::nullopt;
  };

  // This check lets the header reads below go without testing their results, and keeps the size
  // subtractions from wrapping.
  if (image.size() < sizeof(RegistryHiveHeader) + kRegistryHiveCrcSize) return fail("file too short");
  ImageReader reader(image);
  RegistryHiveHeader header{};
  reader.get(header.magic);
  reader.get(header.version);
  reader.get(header.key_count);
  reader.get(header.next_key_id);
  reader.get(header.body_size);
  reader.get(header.reserved);
  if (std::memcmp(header.magic, kRegistryHiveMagic, sizeof header.magic) != 0) return fail("not a hive file");
  // The version is tested before the size and CRC, so a file from an unknown version is reported
  // as that and not as damage.
  if (header.version != kRegistryHiveVersion && header.version != kRegistryHiveVersionCp1252) {
    return fail("unknown hive version");
  }
  if (header.body_size != image.size() - sizeof(RegistryHiveHeader) - kRegistryHiveCrcSize) {
    return fail("file size does not match its header (truncated?)");
  }
  std::uint32_t stored_crc = 0;
  std::memcpy(&stored_crc, image.data() + image.size() - kRegistryHiveCrcSize, sizeof stored_crc);
  if (stored_crc != registry_crc32(image.first(image.size() - kRegistryHiveCrcSize))) {
    return fail("checksum mismatch");
  }

  ImageReader records(image.subspan(sizeof(RegistryHiveHeader), header.body_size));
  std::vector<RegistryKey> keys;
  for (std::uint32_t k = 0; k < header.key_count; ++k) {
    RegistryKey key;
    if (!read_key(records, key, header.version == kRegistryHiveVersionCp1252)) return fail("key record overruns the file or repeats a value name");
    keys.push_back(std::move(key));
  }
  // The CRC does not prove that key_count and body_size agree; this does.
  if (records.left() != 0) return fail("bytes left after the last key record");

  RegistryTree tree;
  if (!tree.assign(std::move(keys), header.next_key_id)) return fail("key records do not form a tree");
  return tree;
}

}  // namespace Zav::platform
