// Test-only writers of vkd data: the file header, blocks with full headers,
// implicit-size blocks and little-endian values. The system never writes
// vkd; the tests, fixtures and fuzz seeds build their inputs with these.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "geometry/vkd/tag.h"

namespace zav_test::vkd {

using Zav::vkd::make_tag;

// The packed value of a four-character text.
inline std::uint32_t tag_of(const std::string& text) {
  std::uint32_t tag = 0;
  for (std::size_t i = 0; i < 4; ++i) tag = (tag << 8) | static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
  return tag;
}

template <class T>
std::string bytes_of(T value) {
  std::string out(sizeof(T), '\0');
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}

inline std::string u8(std::uint8_t v) { return bytes_of(v); }
inline std::string u16(std::uint16_t v) { return bytes_of(v); }
inline std::string u32(std::uint32_t v) { return bytes_of(v); }
inline std::string i32(std::int32_t v) { return bytes_of(v); }
inline std::string f32(float v) { return bytes_of(v); }
inline std::string f64(double v) { return bytes_of(v); }

inline std::string f64s(std::initializer_list<double> values) {
  std::string out;
  for (double v : values) out += f64(v);
  return out;
}

// The 8-byte file header; first is byte 0 (bit 7 set, version in bits 0-6).
inline std::string header(std::uint8_t first = 0x81) { return std::string(1, static_cast<char>(first)) + "VKD\r\n\x1A\n"; }

// A block with a full header: tag, flags, length of payload, payload.
inline std::string block(std::uint32_t tag, std::uint16_t flags, const std::string& payload) {
  return u32(tag) + u16(flags) + u32(static_cast<std::uint32_t>(payload.size())) + payload;
}

// A block whose length field claims length bytes while payload may differ.
inline std::string block_claiming(std::uint32_t tag, std::uint16_t flags, std::uint32_t length,
                                  const std::string& payload) {
  return u32(tag) + u16(flags) + u32(length) + payload;
}

// A block whose payload is a child level (flag bit 0).
inline std::string level(std::uint32_t tag, std::initializer_list<std::string> children) {
  std::string payload;
  for (const auto& child : children) payload += child;
  return block(tag, 1, payload);
}

inline std::string level(std::uint32_t tag, const std::vector<std::string>& children) {
  std::string payload;
  for (const auto& child : children) payload += child;
  return block(tag, 1, payload);
}

// An implicit-size block: the tag alone, then its payload.
inline std::string implicit(std::uint32_t tag, const std::string& payload) { return u32(tag) + payload; }

// A whole vkd file: header and top-level blocks.
inline std::string file(std::initializer_list<std::string> blocks) {
  std::string out = header();
  for (const auto& b : blocks) out += b;
  return out;
}

// A spline payload: control points (x, y, z each) and knots.
inline std::string spline_payload(std::uint32_t control_points, std::uint32_t knots) {
  std::string out = u32(control_points);
  for (std::uint32_t i = 0; i < control_points; ++i) out += f64s({double(i), double(i) * 2, 0.5});
  out += u32(knots);
  for (std::uint32_t i = 0; i < knots; ++i) out += f64(double(i));
  return out;
}

// A custom-attribute payload of (key, value) entries.
inline std::string custom_payload(std::initializer_list<std::pair<std::string, std::string>> entries) {
  std::string out = u32(static_cast<std::uint32_t>(entries.size()));
  for (const auto& [key, value] : entries)
    out += u32(static_cast<std::uint32_t>(key.size())) + key + u32(static_cast<std::uint32_t>(value.size())) + value;
  return out;
}

// A triangle mesh block of a grid of n x n vertices (2 (n-1)^2 triangles).
inline std::string mesh_block(std::uint32_t n) {
  std::string vertices;
  vertices.reserve(std::size_t{n} * n * 24);
  for (std::uint32_t row = 0; row < n; ++row)
    for (std::uint32_t col = 0; col < n; ++col) vertices += f64s({double(col), double(row), double(row + col) * 0.1});
  std::string triangles;
  for (std::uint32_t row = 0; row + 1 < n; ++row)
    for (std::uint32_t col = 0; col + 1 < n; ++col) {
      const std::uint32_t a = row * n + col;
      triangles += u32(a) + u32(a + 1) + u32(a + n) + u32(a + 1) + u32(a + n + 1) + u32(a + n);
    }
  return level(make_tag("tmsh"), {block(make_tag("vtcs"), 0, vertices), block(make_tag("trgs"), 0, triangles)});
}

}  // namespace zav_test::vkd
