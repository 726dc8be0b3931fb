// The errors of the vkd graphics-file library. Every reading failure of a vkd
// stream is one of these; each carries its fixed message as what().
#pragma once

#include <stdexcept>

namespace Zav::vkd {

// Base of the four errors below; never raised by itself.
struct read_error : std::runtime_error {
 protected:
  explicit read_error(const char* message) : std::runtime_error(message) {}
};

// The data do not begin with a vkd file header (or are shorter than one).
struct not_vkd_error : read_error {
  not_vkd_error() : read_error("file stream does not start with a vkd header") {}
};

// A block header cannot be read, a block ends past its level, a payload read
// runs out of bytes, or skip() reaches the level's end.
struct unexpected_eof_error : read_error {
  unexpected_eof_error() : read_error("file stream ends unexpectedly") {}
};

// children() on a block whose flag bit 0 is clear.
struct descend_error : read_error {
  descend_error() : read_error("cannot descend into non-hierarchical block") {}
};

// A payload whose size or content does not fit what the block must hold.
struct structure_error : read_error {
  structure_error() : read_error("file has an inconsistent internal structure") {}
};

}  // namespace Zav::vkd
