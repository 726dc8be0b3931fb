// The block-file builder, file contents and temporary files of the survey
// configuration tests.
#include "tests/survey_config/support/block_file_builder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/unique_name.h"

namespace zav_test {

// Replaces the counted number of blocks in the file header, so a test can declare more or fewer
// blocks than it adds.
BlockFileBuilder& BlockFileBuilder::Count(std::int32_t count) {
  count_ = count;
  count_set_ = true;
  return *this;
}

BlockFileBuilder& BlockFileBuilder::Block(std::int32_t id, const Bytes& data) {
  return BlockWithSize(id, static_cast<std::int32_t>(data.size()), data);
}

BlockFileBuilder& BlockFileBuilder::Block(std::int32_t id, std::size_t size, std::uint8_t fill) {
  return Block(id, Bytes(size, fill));
}

// Writes an 8-byte head of id and declared size, then the data. The declared size isn't checked
// against the data, so the two may disagree on purpose; Block passes the true size.
BlockFileBuilder& BlockFileBuilder::BlockWithSize(std::int32_t id, std::int32_t declared_size, const Bytes& data) {
  RecordBytes head(8);
  head.Int32(0, id).Int32(4, declared_size);
  body_.insert(body_.end(), head.bytes().begin(), head.bytes().end());
  body_.insert(body_.end(), data.begin(), data.end());
  ++blocks_;
  return *this;
}

// Appends bytes without raising the block count, for example a cut-off head or trailing data.
BlockFileBuilder& BlockFileBuilder::Raw(const Bytes& bytes) {
  body_.insert(body_.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes BlockFileBuilder::bytes() const {
  // The count is put in front only here, so Count may be called before or after the blocks are
  // added.
  Bytes out = RecordBytes(4).Int32(0, count_set_ ? count_ : blocks_).bytes();
  out.insert(out.end(), body_.begin(), body_.end());
  return out;
}

std::unique_ptr<CMemFile> BlockFileBuilder::MemFile() const {
  auto file = std::make_unique<CMemFile>();
  const Bytes content = bytes();
  file->Write(content.data(), static_cast<UINT>(content.size()));
  // Writing leaves the position at the end; the rewind lets a reader start at the count.
  file->SeekToBegin();
  return file;
}

// Reads the whole file from the start and then restores the caller's position, so it can be used
// in the middle of a test.
Bytes FileBytes(CFile& file) {
  const ULONGLONG position = file.GetPosition();
  Bytes content(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  const UINT read = content.empty() ? 0 : file.Read(content.data(), static_cast<UINT>(content.size()));
  content.resize(read);
  file.Seek(static_cast<LONGLONG>(position), CFile::begin);
  return content;
}

TempFile::TempFile(const std::string& tag) {
  // Only forms a unique path; the file itself doesn't exist until Write is called.
  path_ = (std::filesystem::temp_directory_path() / (UniqueName(tag) + ".blk")).string();
}

TempFile::~TempFile() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing, for instance when the file can't
  // be removed.
  std::filesystem::remove(path_, ignored);
}

void TempFile::Write(const Bytes& bytes) const {
  // Earlier content is replaced. The stream closes on return, so the bytes are flushed before the
  // caller opens the file.
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zav_test
