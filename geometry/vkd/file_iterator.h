// A forward cursor over one level of blocks of a vkd stream. Iterators over
// one stream share it: every operation first seeks to the iterator's own
// position, so a parent and its children may be used alternately. The
// iterator never copies a payload; callers read payloads from the stream.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "geometry/vkd/block_header.h"
#include "geometry/vkd/read_errors.h"

namespace Zav::vkd {

// Marker that selects the constructors for a level without a file header.
struct raw_level {};

class file_iterator {
 public:
  // Opens the vkd data starting at offset start: checks the 8-byte file
  // header and stands on the first top-level block. The level ends at
  // start + length when length > 0, else at the stream's end; a length that
  // reaches past the stream's end is cut there, so no block can claim bytes
  // the stream does not hold. Throws not_vkd_error.
  file_iterator(std::istream& stream, std::int64_t start, std::int64_t length);

  // A level of blocks without a file header: version 1, first block at start,
  // end as above (also cut at the stream's end).
  file_iterator(std::istream& stream, raw_level, std::int64_t start, std::int64_t length);

  // The child level of parent's current block, without the flag check of
  // children(): from its payload start to its payload end.
  file_iterator(const file_iterator& parent, raw_level);

  file_iterator(const file_iterator&) = default;
  // Copies position, end, header state and version from an iterator over the
  // same stream; one over another stream throws std::runtime_error
  // "cross-file iterator assign" and leaves this iterator unchanged.
  file_iterator& operator=(const file_iterator& other);
  virtual ~file_iterator() = default;

  // The current block's header, read first when needed; the stream then
  // stands at the payload's first byte. Throws unexpected_eof_error (header
  // cut short, block ending past the level) or structure_error (Data in an
  // unbounded level).
  const block_header& header();

  // The current block's payload length (reads the header when needed).
  std::uint64_t length();

  // Moves past the current block (reads the header when needed).
  void next();

  // An iterator over the current block's child level; throws descend_error
  // unless flag bit 0 is set.
  file_iterator children();

  // A copy of this iterator standing at the level's end.
  file_iterator end() const;

  // Reads the header when needed; throws unexpected_eof_error when the level
  // has an end and position + offset + count reaches it; otherwise moves the
  // stream offset bytes forward from where it stands and returns count.
  std::int64_t skip(std::int64_t offset, std::int64_t count);

  // Stream offset of the current block, or of its payload once its header is read.
  std::int64_t position() const { return position_; }
  // Stream offset where the level ends; 0 for an unbounded level.
  std::int64_t level_end() const { return end_; }
  std::uint8_t version() const { return version_; }
  std::istream& stream() const { return *stream_; }

  // Same place: equal positions (nothing else is compared).
  friend bool operator==(const file_iterator& a, const file_iterator& b) { return a.position_ == b.position_; }

 private:
  void seek_to_position();
  void read_header();

  std::istream* stream_;
  std::int64_t position_ = 0;
  std::int64_t end_ = 0;
  bool header_read_ = false;
  block_header header_;
  std::uint8_t version_ = 1;
};

// The tag as four characters, most significant byte first; a byte that is
// not a letter or digit becomes a blank ("C" locale classes).
std::string tag_text(std::uint32_t tag);

}  // namespace Zav::vkd
