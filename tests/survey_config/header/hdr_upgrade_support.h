// What the header block and upgrade tests share: a header list that frees its
// records, the repeating byte pattern old records are filled with, images of
// expected records from hex segments, and a byte comparison that names the
// first offset where two records differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "survey_config/header/hdr_list.h"
#include "tests/survey_config/support/record_bytes.h"

namespace zav_test {

// A header list that owns its records to the end of the test.
class OwnedHdrList : public CHdrList {
 public:
  ~OwnedHdrList() override { DeleteAll(); }
};

// Byte i of an old record: (i mod 251) + 1, never 0, so every text field is
// of maximal length and every field has a pattern of its own.
inline Bytes Ramp(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
  return bytes;
}

inline Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

using HexSegments = std::vector<std::pair<std::size_t, const char*>>;

// `size` zero bytes with each segment's bytes at its offset.
inline Bytes Image(std::size_t size, const HexSegments& segments) {
  Bytes image(size, 0);
  for (const auto& [offset, hex] : segments) {
    const Bytes bytes = FromHex(hex);
    if (offset + bytes.size() > size) throw std::out_of_range("Image: segment outside the record");
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  return image;
}

// Equal sizes and bytes; otherwise the first differing offset.
inline ::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
  const std::size_t common = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (actual[i] != expected[i]) {
      std::ostringstream text;
      text << "first difference at byte " << i << ": got 0x" << std::hex << int(actual[i]) << ", want 0x"
           << int(expected[i]);
      return ::testing::AssertionFailure() << text.str();
    }
  }
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "size " << actual.size() << ", want " << expected.size();
  }
  return ::testing::AssertionSuccess();
}

// The data of the n-th record of `id` (its Size bytes); empty when missing.
inline Bytes RecordData(const CHdrList& list, int id, int n = 1) {
  const sHdrEntry* entry = list.FindEntry(id, n);
  if (entry == nullptr) return {};
  return Bytes(entry->Data.begin(), entry->Data.begin() + entry->Size);
}

inline std::int32_t IntAt(const CHdrList& list, int id, int n, std::size_t offset) {
  const sHdrEntry* entry = list.FindEntry(id, n);
  return entry == nullptr ? INT32_MIN : entry->DataView().ReadOr<std::int32_t>(offset, INT32_MIN);
}

}  // namespace zav_test
