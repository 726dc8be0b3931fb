// CMemFile: a malloc'd byte buffer with a size and a position.
#include "platform/mfc/mem_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win32/last_error.h"

// Reads, writes and seeks work on one block of memory described by a buffer, its capacity, the
// file size within it and a position. Writing and lengthening go through EnsureCapacity, which may
// move the buffer with realloc, while seeking moves just the position and may leave it past the
// end. A flag records whether the block is the object's to free, and Release is the common way
// back to the empty state.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT grow_bytes) : grow_bytes_(grow_bytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT buffer_size, UINT grow_bytes) { Attach(buffer, buffer_size, grow_bytes); }

CMemFile::~CMemFile() { Release(); }

void CMemFile::Release() {
  if (owned_) std::free(buffer_);
  buffer_ = nullptr;
  capacity_ = size_ = position_ = 0;
  owned_ = false;
}

void CMemFile::Attach(BYTE* buffer, UINT buffer_size, UINT grow_bytes) {
  Release();
  buffer_ = buffer;
  capacity_ = buffer ? buffer_size : 0;
  size_ = grow_bytes == 0 ? capacity_ : 0;
  grow_bytes_ = grow_bytes;
  owned_ = false;
}

// Buffer and flag are cleared before Release, so it resets the sizes without freeing what the
// caller now owns.
BYTE* CMemFile::Detach() {
  BYTE* buffer = buffer_;
  buffer_ = nullptr;
  owned_ = false;
  Release();
  return buffer;
}

// Capacity rises in whole steps: with 0 bytes held and a step of 1024, a need of 1500 gives 2048.
// A null buffer_ works too, since realloc then acts as malloc.
void CMemFile::EnsureCapacity(std::size_t needed) {
  if (needed <= capacity_) return;
  if (grow_bytes_ == 0) AfxThrowMemoryException();
  std::size_t new_capacity = capacity_;
  while (new_capacity < needed) {
    if (new_capacity > SIZE_MAX - grow_bytes_) AfxThrowMemoryException();
    new_capacity += grow_bytes_;
  }
  void* grown = std::realloc(buffer_, new_capacity);
  // On failure realloc leaves the old block valid, and buffer_ still points to it, so the file
  // keeps its contents.
  if (grown == nullptr) AfxThrowMemoryException();
  buffer_ = static_cast<BYTE*>(grown);
  capacity_ = new_capacity;
  owned_ = true;  // a reallocated buffer is ours to free
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (count == 0 || position_ >= size_) return 0;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  const std::size_t available = size_ - position_;
  const std::size_t taken = count < available ? count : available;
  std::memcpy(buffer, buffer_ + position_, taken);
  position_ += taken;
  return static_cast<UINT>(taken);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  if (position_ > SIZE_MAX - count) AfxThrowMemoryException();
  const std::size_t end = position_ + count;
  EnsureCapacity(end);
  // With size 4 and position 10, writing 3 bytes zeroes bytes 4 to 9 and makes the size 13.
  if (position_ > size_) std::memset(buffer_ + size_, 0, position_ - size_);
  std::memcpy(buffer_ + position_, buffer, count);
  position_ = end;
  if (end > size_) size_ = end;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = 0;
  switch (from) {
    case begin:
      base = 0;
      break;
    case current:
      base = static_cast<LONGLONG>(position_);
      break;
    case end:
      base = static_cast<LONGLONG>(size_);
      break;
    default:
      CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
  }
  LONGLONG target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) {
    AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
  }
  position_ = static_cast<std::size_t>(target);
  return position_;
}

void CMemFile::SetLength(ULONGLONG new_length) {
  if (new_length > SIZE_MAX) AfxThrowMemoryException();
  const auto length = static_cast<std::size_t>(new_length);
  EnsureCapacity(length);
  // Bytes past the size may be left over from an earlier cut, which keeps the capacity, so they
  // must be cleared again.
  if (length > size_) std::memset(buffer_ + size_, 0, length - size_);
  size_ = length;
  if (position_ > size_) position_ = size_;
}

void CMemFile::Close() {
  Release();
  m_strFileName.Empty();
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException*) { AfxThrowNotSupportedException(); }

BOOL CMemFile::GetStatus(CFileStatus& status) const {
  std::memset(static_cast<void*>(&status), 0, sizeof status);
  status.m_size = size_;
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(m_strFileName.GetLength()),
                                                   sizeof status.m_szFullName - 1);
  // The length leaves out the last byte of the zeroed array, so a cut path still ends in a null.
  std::memcpy(status.m_szFullName, m_strFileName.GetString(), length);
  return TRUE;
}
