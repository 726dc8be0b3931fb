// A builder of template block files for tests: a count, then blocks of
// {id, size} heads and data, where the count and the sizes may be wrong on
// purpose, written into a memory file or a temporary file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/file.h"
#include "platform/mfc/mem_file.h"
#include "tests/survey_config/support/record_bytes.h"

namespace zav_test {

class BlockFileBuilder {
 public:
  // The count stored at offset 0; without it, the number of blocks added.
  BlockFileBuilder& Count(std::int32_t count);
  // A block whose head states its data's true size.
  BlockFileBuilder& Block(std::int32_t id, const Bytes& data);
  // A block of `size` bytes of `fill`.
  BlockFileBuilder& Block(std::int32_t id, std::size_t size, std::uint8_t fill = 0);
  // A block whose head states `declared_size` whatever the data are.
  BlockFileBuilder& BlockWithSize(std::int32_t id, std::int32_t declared_size, const Bytes& data);
  // Bytes after the blocks (a torn head, trailing garbage).
  BlockFileBuilder& Raw(const Bytes& bytes);

  Bytes bytes() const;
  // A growable memory file holding the bytes, positioned at 0.
  std::unique_ptr<CMemFile> MemFile() const;

 private:
  std::int32_t count_ = -1;
  bool count_set_ = false;
  std::int32_t blocks_ = 0;
  Bytes body_;
};

// The whole content of a file; its position is kept.
Bytes FileBytes(CFile& file);

// A file of its own in the temporary folder, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& tag);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  // The path in the form CFile takes.
  const std::string& path() const { return path_; }
  // Writes `bytes` as the file's whole content.
  void Write(const Bytes& bytes) const;

 private:
  std::string path_;
};

}  // namespace zav_test
