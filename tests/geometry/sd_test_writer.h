// Test-only writers of tagged-data containers: the text header and tag
// headers in the plain (big-endian) and extended layouts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zav_test::sd {

inline std::string be32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8), static_cast<char>(u)};
}

template <class T>
std::string native(T v) {
  std::string out(sizeof(T), '\0');
  std::memcpy(out.data(), &v, sizeof(T));
  return out;
}

template <class T>
std::string reversed(T v) {
  std::string out = native(v);
  std::reverse(out.begin(), out.end());
  return out;
}

// The text header: first line, further lines (each given with its newline)
// and the end line "%%\f\n".
inline std::string header(const std::string& version = "2.1", const std::string& mode = "Binary",
                          const std::vector<std::string>& lines = {}, const std::string& name = "TDR") {
  std::string out = "%% " + name + " " + version + " " + mode + "\n";
  for (const auto& line : lines) out += line;
  return out + "%%\f\n";
}

// A plain tag header (big-endian id, size and value; 9-byte text at 15).
inline std::string tag(std::int32_t id, std::int32_t size, const std::string& text = "") {
  std::string out = be32(id) + be32(size) + std::string("\x00\x07", 2) + std::string(1, '\0') + std::string(1, '\x05') +
                    std::string(3, '\0');
  std::string name = text;
  name.resize(9, '\0');
  out += name;
  out.resize(32, '\0');
  return out;
}

// An extended tag header; order 1 stores the fields little-endian, order 0 big-endian.
inline std::string extended_tag(std::int32_t id, std::int32_t size, std::int64_t size64, std::uint8_t order,
                                const std::string& text = "") {
  auto field = [order](auto v) { return order != 0 ? native(v) : reversed(v); };
  std::string out = field(id) + field(size) + field(std::uint16_t{7}) + std::string(1, '\x01') +
                    std::string(1, '\x05') + std::string(1, static_cast<char>(order)) + field(std::uint16_t{9}) +
                    field(size64);
  std::string name = text;
  name.resize(9, '\0');
  return out + name;
}

// The end tag.
inline std::string end_tag() { return tag(999999999, 0); }

// A container holding vkd data in its SD_VKD and SD_VKD_DATA tags.
inline std::string vkd_container(const std::string& vkd) {
  return header() + tag(10640, 0) + tag(1600, static_cast<std::int32_t>(vkd.size())) + vkd + end_tag();
}

}  // namespace zav_test::sd
