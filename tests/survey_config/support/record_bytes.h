// Builders of the bytes the survey configuration reads: a record of a given
// size with values put at byte offsets, and a packed header-record stream
// (28-byte head, then the data) whose counts and sizes may be wrong on
// purpose. They lay the bytes out by offset themselves, independently of the
// structures under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace zav_test {

using Bytes = std::vector<std::uint8_t>;

// A record of fixed size, zero at first; each Put writes a value's bytes at
// an offset (std::out_of_range when it does not fit: a fault of the test).
class RecordBytes {
 public:
  explicit RecordBytes(std::size_t size) : bytes_(size, 0) {}

  template <class T>
  RecordBytes& Put(std::size_t offset, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Check(offset, sizeof(T));
    std::memcpy(bytes_.data() + offset, &value, sizeof(T));
    return *this;
  }
  RecordBytes& Int32(std::size_t offset, std::int32_t value) { return Put(offset, value); }
  RecordBytes& Float(std::size_t offset, float value) { return Put(offset, value); }
  RecordBytes& Double(std::size_t offset, double value) { return Put(offset, value); }
  RecordBytes& Byte(std::size_t offset, std::uint8_t value) { return Put(offset, value); }
  // The text's bytes, without a terminator (the record is zero already).
  RecordBytes& Text(std::size_t offset, const std::string& text) {
    Check(offset, text.size());
    std::memcpy(bytes_.data() + offset, text.data(), text.size());
    return *this;
  }

  const Bytes& bytes() const { return bytes_; }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  operator const Bytes&() const { return bytes_; }

 private:
  void Check(std::size_t offset, std::size_t length) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset) {
      throw std::out_of_range("RecordBytes: value outside the record");
    }
  }
  Bytes bytes_;
};

// A packed stream of header records as a settings table carries it. Each
// record is a 28-byte head {pointer slot, id, size, event index, second index,
// file position, type + 3 bytes} and then its data.
class HdrStreamBuilder {
 public:
  // A record whose head states the data's true size.
  HdrStreamBuilder& Record(std::int32_t id, const Bytes& data, std::int32_t event_index = -1,
                           std::uint8_t type = 0) {
    return RecordWithSize(id, static_cast<std::int32_t>(data.size()), data, event_index, type);
  }
  // A record whose head states `declared_size` whatever the data are; the
  // pointer slot may be set to check that readers ignore it.
  HdrStreamBuilder& RecordWithSize(std::int32_t id, std::int32_t declared_size, const Bytes& data,
                                   std::int32_t event_index = -1, std::uint8_t type = 0,
                                   std::uint32_t pointer_slot = 0) {
    RecordBytes head(28);
    head.Put<std::uint32_t>(0, pointer_slot).Int32(4, id).Int32(8, declared_size).Int32(12, event_index);
    head.Int32(16, -1).Int32(20, -1).Byte(24, type);
    bytes_.insert(bytes_.end(), head.bytes().begin(), head.bytes().end());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    ++records_;
    return *this;
  }
  // Bytes after the records (a torn head, garbage).
  HdrStreamBuilder& Raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  const Bytes& bytes() const { return bytes_; }
  // The number of records added (the honest record count).
  std::uint32_t count() const { return records_; }

 private:
  Bytes bytes_;
  std::uint32_t records_ = 0;
};

}  // namespace zav_test
