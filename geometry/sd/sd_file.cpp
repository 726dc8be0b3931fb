// The container object: opening with fopen-style modes, header parsing, the
// tag walk and the in-place header rewrite at close. Positions are 64-bit
// (fseeko/ftello); names reach the disk through the platform's path mapping.
#include "geometry/sd/sd_file.h"

#include <sys/stat.h>

#include <cstring>

#include "geometry/sd/sd_stream_functions.h"
#include "platform/win32/path_mapping.h"

namespace Zav {

namespace {

constexpr int kMaxWalkedTags = 1000;
constexpr std::size_t kLineBuffer = 128;  // fgets keeps up to 127 characters
constexpr std::size_t kLongestLine = 126;
constexpr int kMwBeamTag = 10572;
constexpr int kInterpretationTag = 10592;
constexpr int kDynamicPointsTag = 10625;
constexpr std::int64_t kDynamicPointsEndSize = 77;

enum : int { kModeRead = 1, kModeWrite = 2, kModeTruncate = 4, kModeAppend = 8 };

// Matches the letter anywhere in mode, in either case: for 'r' the second test is 'r' - 'a' + 'A',
// which is 'R'. A null mode has no letters.
bool has_letter(const char* mode, char lower) {
  if (mode == nullptr) return false;
  for (const char* p = mode; *p != '\0'; ++p)
    if (*p == lower || *p == lower - 'a' + 'A') return true;
  return false;
}

// The probe acts on the disk: with "wb" it creates the file or empties an existing one, so callers
// choose `how` with that in mind.
bool can_open(const std::string& disk, const char* how, bool keep_closed = true) {
  std::FILE* probe = std::fopen(disk.c_str(), how);
  if (probe == nullptr) return false;
  if (keep_closed) std::fclose(probe);
  return true;
}

// The tag's effective data size: the 64-bit one when the 32-bit size is negative.
std::int64_t data_size(const sd_tag_header& tag) { return tag.size < 0 ? tag.size64 : tag.size; }

}  // namespace

sd_file::sd_file(int strict) : strict_(strict) {}

// Destruction goes through close(), so the header rewrite of a grown file can happen here too.
sd_file::~sd_file() { close(); }

// An already open file is closed first, even when the new name is then refused. The letters are
// tested in the order r, w, a, so "rw" without a plus opens for reading only.
int sd_file::open(const char* name, const char* mode) {
  if (file_ != nullptr) close();
  const bool r = has_letter(mode, 'r');
  const bool w = has_letter(mode, 'w');
  const bool a = has_letter(mode, 'a');
  const bool plus = mode != nullptr && std::strchr(mode, '+') != nullptr;
  if (name == nullptr || *name == '\0') return -1;
  file_name_ = name;
  const std::string disk = platform::ToDiskPath(name);

  const char* how = nullptr;
  if (r && !plus) {
    open_mode_ = kModeRead;
    how = "rb";
  } else if (w && !plus) {
    open_mode_ = kModeWrite | kModeTruncate;
    how = "wb";
  } else if (r && plus) {
    open_mode_ = kModeRead | kModeWrite;
    how = "r+b";
  } else if (w && plus) {
    // The reopening below uses "r+b", which needs an existing file; this probe provides it,
    // already emptied.
    if (!can_open(disk, "wb")) return -1;  // creates or empties the file
    open_mode_ = kModeRead | kModeWrite;
    how = "r+b";
  } else if (a) {
    // The reading probe comes first so that an existing file keeps its contents; "wb" is tried
    // only when that probe fails.
    if (!can_open(disk, "rb") && !can_open(disk, "wb")) return -1;
    open_mode_ = kModeWrite | kModeAppend;
    how = "ab";
  } else {
    open_mode_ = 0;  // binary alone: no access the C library can give
    return -1;
  }

  if ((open_mode_ & kModeRead) != 0) {
    struct stat info {};
    if (::stat(disk.c_str(), &info) != 0) return -1;
    // A file of exactly kSdLargeFileSize bytes is still accepted. Modes that only write skip this
    // check.
    if (info.st_size > kSdLargeFileSize) return -2;
  }
  file_ = std::fopen(disk.c_str(), how);
  if (file_ == nullptr) return -1;
  open_state_ = ((open_mode_ & kModeWrite) != 0 || (open_mode_ & kModeRead) == 0) ? 3 : 2;
  // The header length of a previously opened file must not let close() rewrite this one; only
  // read_header sets the flag again.
  data_start_known_ = false;
  return 0;
}

bool sd_file::read_line(std::string& line) {
  char buffer[kLineBuffer];
  if (std::fgets(buffer, sizeof(buffer), file_) == nullptr) return false;
  std::size_t length = std::strlen(buffer);
  // Of a longer line the 127th character is dropped; the rest reads as the next line.
  if (length > kLongestLine && buffer[length - 1] != '\n') length = kLongestLine;
  line.assign(buffer, length);
  return true;
}

int sd_file::read_header(bool scan, bool restore) {
  if (file_ == nullptr) return header_status_ = 1;
  const std::int64_t remembered = sd_ftell64(file_);
  std::clearerr(file_);
  sd_fseek64(file_, 0, SEEK_SET);
  // Later findings overwrite earlier ones: a version 3.0 file whose walk finds no end tag reports
  // 3, not 2.
  header_status_ = 0;
  header_lines_.clear();
  data_start_known_ = false;

  std::string line;
  const bool have_first = read_line(line);
  if (!have_first || line.compare(0, 2, "%%") != 0) {
    header_status_ = 1;
    if (strict_ != 0) {
      std::clearerr(file_);
      sd_fseek64(file_, remembered, SEEK_SET);
      return header_status_;
    }
  }
  // The locals start from the members, so a field the first line lacks keeps its earlier value.
  // Each %9s stores at most 9 characters and a terminator, which fills the 10 bytes.
  char name[10];
  char version[10];
  char mode[10] = "";
  std::memcpy(name, name_, sizeof(name));
  std::memcpy(version, version_, sizeof(version));
  if (have_first) {
    const int fields = std::sscanf(line.c_str(), "%%%%%9s %9s %9s", name, version, mode);
    if (fields >= 1) std::memcpy(name_, name, sizeof(name_));
    if (fields >= 2) std::memcpy(version_, version, sizeof(version_));
  }
  binary_ = std::strcmp(mode, "ASCII") != 0 ? 1 : 0;
  if (version_[0] != '2') header_status_ = 2;

  // Without a closing "%%" line this reads to the end of the file, leaving data_start_known_ false
  // and data_start_ at the end.
  while (read_line(line)) {
    if (line.compare(0, 2, "%%") == 0) {
      data_start_known_ = true;
      break;
    }
    header_lines_.push_back(line);
  }
  data_start_ = sd_ftell64(file_);

  if (!scan) {
    bool end_found = false;
    for (int walked = 0; walked < kMaxWalkedTags; ++walked) {
      std::int64_t size = 0;
      const int id = next_tag(&size);
      // Seeking past the end sets no end-of-file flag, so a last tag with truncated data is
      // noticed only when the next header read falls short.
      if (std::feof(file_) != 0) break;
      if (id == kSdEndTag || ((id == kMwBeamTag || id == kInterpretationTag) && size == 0) ||
          (id == kDynamicPointsTag && size == kDynamicPointsEndSize)) {
        end_found = true;
        break;
      }
      skip_data(size);
    }
    // Only the stream goes back: tag_, its name and its data position still describe the last tag
    // walked.
    std::clearerr(file_);
    sd_fseek64(file_, data_start_, SEEK_SET);
    if (!end_found) header_status_ = 3;
  }
  if (restore) {
    std::clearerr(file_);
    sd_fseek64(file_, remembered, SEEK_SET);
  }
  return header_status_;
}

int sd_file::next_tag(std::int64_t* size) {
  if (file_ == nullptr) return -1;
  if (binary_ == 0) {
    if (size != nullptr) *size = data_size(tag_);
    return tag_.id;
  }
  // The header is decoded into a local, so a short read leaves the current tag untouched.
  unsigned char bytes[sizeof(sd_tag_header)];
  if (std::fread(bytes, 1, sizeof(bytes), file_) != sizeof(bytes)) return -1;

  sd_tag_header tag{};
  std::memcpy(&tag.id, bytes + 0, 4);
  std::memcpy(&tag.size, bytes + 4, 4);
  std::memcpy(&tag.value, bytes + 8, 2);
  tag.extended = bytes[10];
  tag.spare = bytes[11];
  bool swap = true;  // without the extended fields the header is big-endian
  if (tag.extended != 0) {
    tag.order = bytes[12];
    swap = tag.order == 0;
    std::memcpy(&tag.extended_value, bytes + 13, 2);
    std::memcpy(&tag.size64, bytes + 15, 8);
    std::memcpy(tag.text, bytes + 23, 9);
  } else {
    std::memcpy(tag.text, bytes + 15, 9);
  }
  // Swapping assumes a little-endian host. The big-endian id bytes 00 00 06 40 load as 0x40060000
  // and become 0x640, which is 1600.
  if (swap) {
    sd_swap_bytes(&tag.id, 4, 1);
    sd_swap_bytes(&tag.size, 4, 1);
    sd_swap_bytes(&tag.value, 2, 1);
    if (tag.extended != 0) {
      sd_swap_bytes(&tag.extended_value, 2, 1);
      sd_swap_bytes(&tag.size64, 8, 1);
    }
  }
  tag_ = tag;
  tag_data_position_ = sd_ftell64(file_);
  sd_tag_name(tag_.id, tag_name_);
  if (size != nullptr) *size = data_size(tag_);
  return tag_.id;
}

int sd_file::skip_data(std::int64_t size) {
  if (file_ == nullptr) return -1;
  // An empty tag just read by next_tag also passes 0; its own size is 0 as well, so the stream
  // stays put.
  if (size == 0) size = data_size(tag_);
  return sd_fseek64(file_, size, SEEK_CUR);
}

// The stored lines keep their newlines and are appended unchanged. With the default name and
// version, binary mode and no further lines, the text is 18 + 4 = 22 bytes.
std::string sd_file::header_text() const {
  std::string text = "%% " + std::string(name_) + " " + version_ + " " + (binary_ == 1 ? "Binary" : "Ascii") + "\n";
  for (const auto& line : header_lines_) text += line;
  text += "%%\f\n";
  return text;
}

int sd_file::close() {
  open_state_ = 0;
  if (file_ == nullptr) return -1;
  std::fflush(file_);
  sd_fseek64(file_, 0, SEEK_END);
  const std::int64_t size = sd_ftell64(file_);
  // Append mode is excluded because its writes go to the end of the file whatever the seek
  // position.
  const bool can_write_in_place = (open_mode_ & kModeWrite) != 0 && (open_mode_ & kModeAppend) == 0;
  if (size > kSdLargeFileSize && data_start_known_ && can_write_in_place) {
    // The copy includes the terminator. Replacing "2.1" keeps the header's length, while a
    // four-character version would shorten it by one and fail the length test below.
    std::memcpy(version_, "3.0", 4);
    const std::string header = header_text();
    // Only a header of the same length fits in front of the first tag.
    if (static_cast<std::int64_t>(header.size()) == data_start_) {
      sd_fseek64(file_, 0, SEEK_SET);
      std::fwrite(header.data(), 1, header.size(), file_);
      std::fflush(file_);
    }
  }
  std::fclose(file_);
  file_ = nullptr;
  return 0;
}

}  // namespace Zav
