// CMemFile: a CFile whose bytes live in memory, growing in steps of a grow-by
// amount. Memory is taken with malloc/realloc and freed with free, so a buffer
// handed in with Attach (and a grow-by) or taken out with Detach follows those
// rules.
#pragma once

#include "platform/mfc/file.h"

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)

 public:
  // An empty file that grows in steps of grow_bytes (0: it cannot grow).
  explicit CMemFile(UINT grow_bytes = 1024);
  // A file over the caller's buffer, as Attach.
  CMemFile(BYTE* buffer, UINT buffer_size, UINT grow_bytes = 0);
  ~CMemFile() override;

  // Uses the caller's buffer. With grow_bytes 0 the file is the whole buffer
  // and cannot grow; otherwise it starts empty and grows with realloc (the
  // buffer must then come from malloc). Any earlier memory is freed first.
  void Attach(BYTE* buffer, UINT buffer_size, UINT grow_bytes = 0);
  // Gives the buffer to the caller (to free with free()) and leaves the file
  // empty; null when there is none.
  BYTE* Detach();

  UINT Read(void* buffer, UINT count) override;
  // Grows the file as needed (zeros fill a gap after a seek past the end);
  // throws CMemoryException when it cannot grow.
  void Write(const void* buffer, UINT count) override;
  // Any position at or after the start; badSeek before it.
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return position_; }
  ULONGLONG GetLength() const override { return size_; }
  // Cuts or extends (with zeros); the position stays unless it lay beyond the
  // new end.
  void SetLength(ULONGLONG new_length) override;
  void Flush() override {}
  // Frees the memory (unless attached and never grown) and empties the file.
  void Close() override;
  void Abort() override { Close(); }
  // Not available on a memory file: throws CNotSupportedException.
  BOOL Open(LPCSTR file_name, UINT open_flags, CFileException* error = nullptr) override;
  // Size and the file's path; times are 0.
  BOOL GetStatus(CFileStatus& status) const override;

 private:
  void Release();
  void EnsureCapacity(std::size_t needed);

  BYTE* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  UINT grow_bytes_ = 1024;
  bool owned_ = false;
};
