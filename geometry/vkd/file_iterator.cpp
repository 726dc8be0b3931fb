// The vkd block cursor: header checks, the implicit-size tags and the
// containment rule that keeps every block inside its level. Levels are cut
// at the stream's end, so a length field can never claim bytes that are not
// there and every allocation the reader makes is bounded by the input.
#include "geometry/vkd/file_iterator.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "geometry/vkd/tag.h"

namespace Zav::vkd {

namespace {

constexpr std::size_t kFileHeaderSize = 8;
constexpr std::size_t kTagSize = 4;
constexpr std::size_t kFlagsAndLengthSize = 6;
constexpr std::uint32_t kDataTag = make_tag("Data");

// The eight tags stored without flags and length, with their payload length
// (Data's is the rest of its level, marked by 0 here).
struct implicit_tag {
  std::uint32_t tag;
  std::uint32_t length;
};
constexpr std::array<implicit_tag, 8> kImplicitTags = {{
    {make_tag("Colr"), 4},
    {make_tag("Data"), 0},
    {make_tag("Fill"), 4},
    {make_tag("Font"), 6},
    {make_tag("Idnr"), 4},
    {make_tag("Scmn"), 8},
    {make_tag("Size"), 4},
    {make_tag("Styl"), 1},
}};

const implicit_tag* find_implicit(std::uint32_t tag) {
  for (const auto& entry : kImplicitTags)
    if (entry.tag == tag) return &entry;
  return nullptr;
}

// Offset of the stream's end, or -1 when it cannot be taken.
std::int64_t stream_end(std::istream& stream) {
  stream.clear();
  stream.seekg(0, std::ios::end);
  const std::streamoff end = stream.tellg();
  stream.clear();
  return static_cast<std::int64_t>(end);
}

// The end of a level that starts at start: start + length when length > 0,
// else the stream's end; never past the stream's end.
std::int64_t bounded_level_end(std::istream& stream, std::int64_t start, std::int64_t length) {
  const std::int64_t available = stream_end(stream);
  if (length <= 0) return std::max<std::int64_t>(available, 0);
  if (available >= 0 && length > available - start) return std::max(available, start);
  return start + length;
}

}  // namespace

file_iterator::file_iterator(std::istream& stream, std::int64_t start, std::int64_t length) : stream_(&stream) {
  stream.clear();
  stream.seekg(start);
  std::array<char, kFileHeaderSize> bytes{};
  stream.read(bytes.data(), bytes.size());
  static constexpr char kSignature[] = {'V', 'K', 'D', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!stream.good() || stream.gcount() != static_cast<std::streamsize>(bytes.size()) ||
      (static_cast<unsigned char>(bytes[0]) & 0x80) == 0 ||
      std::memcmp(bytes.data() + 1, kSignature, sizeof(kSignature)) != 0)
    throw not_vkd_error();
  version_ = static_cast<std::uint8_t>(static_cast<unsigned char>(bytes[0]) & 0x7F);
  position_ = start + static_cast<std::int64_t>(kFileHeaderSize);
  end_ = std::max(bounded_level_end(stream, start, length), position_);
  seek_to_position();
}

file_iterator::file_iterator(std::istream& stream, raw_level, std::int64_t start, std::int64_t length)
    : stream_(&stream), position_(start) {
  end_ = bounded_level_end(stream, start, length);
  seek_to_position();
}

file_iterator::file_iterator(const file_iterator& parent, raw_level)
    : stream_(parent.stream_),
      position_(parent.position_),
      end_(parent.position_ + static_cast<std::int64_t>(parent.header_.length)),
      version_(parent.version_) {}

file_iterator& file_iterator::operator=(const file_iterator& other) {
  if (other.stream_ != stream_) throw std::runtime_error("cross-file iterator assign");
  position_ = other.position_;
  end_ = other.end_;
  header_read_ = other.header_read_;
  header_ = other.header_;
  version_ = other.version_;
  return *this;
}

void file_iterator::seek_to_position() {
  // A failed read of another iterator over the same stream must not poison
  // this one: clear the state before every seek.
  stream_->clear();
  stream_->seekg(position_);
}

void file_iterator::read_header() {
  seek_to_position();
  if (header_read_) return;

  const std::int64_t block_start = position_;
  char tag_bytes[kTagSize];
  stream_->read(tag_bytes, sizeof(tag_bytes));
  if (!stream_->good() || stream_->gcount() != static_cast<std::streamsize>(sizeof(tag_bytes))) {
    stream_->clear();
    stream_->seekg(block_start);
    throw unexpected_eof_error();
  }
  block_header header;
  std::memcpy(&header.tag, tag_bytes, sizeof(header.tag));
  position_ += static_cast<std::int64_t>(kTagSize);

  if (const implicit_tag* implicit = find_implicit(header.tag)) {
    header.flags = 0;
    header.length = implicit->length;
    if (header.tag == kDataTag) {
      if (end_ == 0) {
        position_ = block_start;
        throw structure_error();
      }
      header.length = static_cast<std::uint32_t>(std::max<std::int64_t>(end_ - position_, 0));
    }
    if (end_ != 0 && position_ + static_cast<std::int64_t>(header.length) > end_) {
      position_ = block_start;
      throw unexpected_eof_error();
    }
  } else {
    char rest[kFlagsAndLengthSize];
    stream_->read(rest, sizeof(rest));
    const bool complete = stream_->good() && stream_->gcount() == static_cast<std::streamsize>(sizeof(rest));
    if (complete) {
      std::memcpy(&header.flags, rest, sizeof(header.flags));
      std::memcpy(&header.length, rest + sizeof(header.flags), sizeof(header.length));
    }
    const std::int64_t payload = position_ + static_cast<std::int64_t>(kFlagsAndLengthSize);
    if (!complete || (end_ != 0 && payload + static_cast<std::int64_t>(header.length) > end_)) {
      position_ = block_start;
      stream_->clear();
      stream_->seekg(block_start);
      throw unexpected_eof_error();
    }
    position_ = payload;
  }
  header_ = header;
  header_read_ = true;
}

const block_header& file_iterator::header() {
  read_header();
  return header_;
}

std::uint64_t file_iterator::length() {
  read_header();
  return header_.length;
}

void file_iterator::next() {
  read_header();
  position_ += static_cast<std::int64_t>(header_.length);
  header_read_ = false;
  seek_to_position();
}

file_iterator file_iterator::children() {
  read_header();
  if (!has_children(header_)) throw descend_error();
  return file_iterator(*this, raw_level{});
}

file_iterator file_iterator::end() const {
  file_iterator copy(*this);
  copy.position_ = end_;
  copy.header_read_ = false;
  return copy;
}

std::int64_t file_iterator::skip(std::int64_t offset, std::int64_t count) {
  read_header();
  if (end_ != 0 && position_ + offset + count >= end_) throw unexpected_eof_error();
  stream_->seekg(offset, std::ios::cur);
  return count;
}

std::string tag_text(std::uint32_t tag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>(tag >> (8 * (3 - i)));
    const bool letter_or_digit = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    if (letter_or_digit) text[static_cast<std::size_t>(i)] = static_cast<char>(byte);
  }
  return text;
}

}  // namespace Zav::vkd
