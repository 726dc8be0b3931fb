// What the header block and upgrade tests share: a header list that frees its
// records, the repeating byte pattern old records are filled with, images of
// expected records from hex segments, and a byte comparison that names the
// first offset where two records differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "survey_config/header/hdr_list.h"
#include "tests/survey_config/support/block_file_builder.h"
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

// A template file: block 33 of `records` (id, data, event index), with block 7 when `events`.
inline Bytes TemplateFile(const std::vector<std::tuple<int, Bytes, int>>& records, bool events) {
  Bytes block;
  for (const auto& [id, data, eventIndex] : records) {
    const Bytes head = RecordBytes(9).Int32(0, static_cast<std::int32_t>(data.size())).Int32(5, id).bytes();
    block.insert(block.end(), head.begin(), head.end());
    block.insert(block.end(), data.begin(), data.end());
    const Bytes tail = RecordBytes(4).Int32(0, eventIndex).bytes();
    block.insert(block.end(), tail.begin(), tail.end());
  }
  BlockFileBuilder builder;
  if (events) builder.Block(7, 8, 0);
  return builder.Block(33, block).bytes();
}

// One record of every old id (the pattern as data), with what the steps
// look up beside them.
inline std::vector<std::tuple<int, Bytes, int>> EveryOldRecord() {
  std::vector<std::tuple<int, Bytes, int>> records;
  for (const int id : {1,   25,  26,  27,  28,  14,  160, 179, 184, 198, 203, 125, 29,  182, 162, 163,
                       35,  36,  63,  142, 180, 64,  76,  37,  38,  128, 73,  164, 181, 199, 34,  183,
                       190, 40,  41,  154, 196, 218, 144, 191, 170, 192, 157, 177, 257, 19}) {
    records.emplace_back(id, Ramp(static_cast<std::size_t>(GetHdrRecordSize(id))), -1);
  }
  records.emplace_back(16, RecordBytes(80).Int32(0, 12).bytes(), -1);
  return records;
}

}  // namespace zav_test
