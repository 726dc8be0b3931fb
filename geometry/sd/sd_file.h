// Tagged-data container files: a text header ("%% name version mode" line,
// further lines, a "%%" end line) followed by binary tags, each a 32-byte tag
// header and its data. sd_file opens a container, parses its header, walks
// and skips its tags, and on close rewrites the header of a very large file.
// Functions return status codes, as the tools that share the format expect.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Zav {

// Tag ids with a meaning here.
inline constexpr int kSdVkdDataTag = 1600;
inline constexpr int kSdVkdTag = 10640;
inline constexpr int kSdEndTag = 999999999;
// Largest file that is read, and above which close writes version "3.0".
inline constexpr std::int64_t kSdLargeFileSize = 0x79C00000;

#pragma pack(push, 1)
// A tag header as stored (multi-byte fields in the order its order byte says).
struct sd_tag_header {
  std::int32_t id;
  std::int32_t size;       // negative: size64 applies
  std::uint16_t value;     // kept, not interpreted
  std::uint8_t extended;   // non-zero: bytes 13..31 hold the extended fields
  std::uint8_t spare;      // kept, not interpreted
  std::uint8_t order;      // with extended: non-zero = little-endian, zero = big-endian
  std::uint16_t extended_value;
  std::int64_t size64;
  char text[9];
};
#pragma pack(pop)
static_assert(sizeof(sd_tag_header) == 32, "a container tag header is 32 bytes");

class sd_file {
 public:
  // strict: a file without "%%" at its start is left alone by read_header.
  explicit sd_file(int strict);
  ~sd_file();
  sd_file(const sd_file&) = delete;
  sd_file& operator=(const sd_file&) = delete;

  // Opens name (Windows path form, mapped to the disk) with fopen-style mode
  // letters: r, w, + and a (any case, anywhere in mode). Returns 0; -1 for an
  // empty name, a size that cannot be taken or an open failure; -2 when a
  // reading mode meets a file above kSdLargeFileSize bytes.
  int open(const char* name, const char* mode);

  // Parses the header from the file's start. Status: 0 read completely,
  // 1 no "%%" at the start (strict: position restored, nothing parsed),
  // 2 version not 2.x, 3 no end tag found by the walk. Without scan, walks
  // at most 1000 tags for the end tag (999999999; 10572 or 10592 of size 0;
  // 10625 of size 77) and comes back to the data start. restore goes back
  // to where the stream stood; otherwise it stands at the data start.
  int read_header(bool scan, bool restore);

  // Reads the tag header at the current position into the current tag (and
  // its name) and returns its id; size receives the data size (the 64-bit one
  // when the 32-bit size is negative). A header cut short by the end of the
  // file fills nothing and gives -1. An ASCII container reads nothing and
  // returns the current tag's id.
  int next_tag(std::int64_t* size);

  // Moves forward over size bytes, or the current tag's data size for 0.
  // Returns 0, or -1 when the seek fails.
  int skip_data(std::int64_t size);

  // Closes the file (0), or -1 when nothing was open. A file that grew above
  // kSdLargeFileSize gets version "3.0" and its header rewritten at offset 0,
  // but only when the header's length in the file is known and unchanged.
  int close();

  // Writes the name of id into name (50 characters) and returns id, or 3 for
  // an id the table lacks (the name is then "UNKNOWN TAG ID: <id>").
  int sd_tag_name(int id, char* name) const;

  // The current tag and what the header gave.
  const sd_tag_header& tag() const { return tag_; }
  const char* tag_name() const { return tag_name_; }
  const char* container_name() const { return name_; }
  const char* version() const { return version_; }
  bool binary() const { return binary_ != 0; }
  const std::vector<std::string>& header_lines() const { return header_lines_; }
  std::int64_t data_start() const { return data_start_; }
  std::int64_t tag_data_position() const { return tag_data_position_; }
  int header_status() const { return header_status_; }
  int open_state() const { return open_state_; }
  std::FILE* stream() const { return file_; }

 private:
  std::string header_text() const;
  bool read_line(std::string& line);

  sd_tag_header tag_{};
  char name_[10] = "TDR";
  char version_[10] = "2.1";
  int binary_ = 1;
  char tag_name_[50] = "";
  std::vector<std::string> header_lines_;
  std::string file_name_;
  std::int64_t data_start_ = 0;
  bool data_start_known_ = false;
  std::int64_t tag_data_position_ = 0;
  int header_status_ = 0;
  int open_state_ = 0;
  int open_mode_ = 0;
  std::FILE* file_ = nullptr;
  int strict_;
};

// The tag-name table: the name of id, or null when the table lacks it.
const char* sd_find_tag_name(int id);

}  // namespace Zav
