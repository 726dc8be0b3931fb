// CStdioFile: lines read in blocks with the surplus given back by a seek, so
// the file position always stands right after the text returned and plain
// Read, Write and Seek calls can be mixed with line reads.
#include "platform/mfc/stdio_file.h"

#include <cstring>
#include <string>

// Reads and writes text lines on top of CFile's byte calls. Both ReadString forms get their bytes
// from ReadRawLine, which keeps the line end, and then adjust that end according to text_mode_,
// set by Open. WriteString passes its bytes straight to Write.
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
constexpr UINT kBlock = 512;
}  // namespace

CStdioFile::CStdioFile(LPCSTR file_name, UINT open_flags) {
  CFileException error;
  if (!Open(file_name, open_flags, &error)) {
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
  }
}

BOOL CStdioFile::Open(LPCSTR file_name, UINT open_flags, CFileException* error) {
  text_mode_ = (open_flags & typeBinary) == 0;
  return CFile::Open(file_name, open_flags, error);
}

bool CStdioFile::ReadRawLine(std::string& line, std::size_t max_bytes) {
  line.clear();
  char block[kBlock];
  while (line.size() < max_bytes) {
    const UINT wanted = static_cast<UINT>(std::min<std::size_t>(kBlock, max_bytes - line.size()));
    const UINT got = CFile::Read(block, wanted);
    if (got == 0) break;
    const void* newline = std::memchr(block, '\n', got);
    if (newline != nullptr) {
      const UINT used = static_cast<UINT>(static_cast<const char*>(newline) - block) + 1;
      line.append(block, used);
      // Moves back over bytes read past the newline. If 512 bytes arrive and the newline is at
      // index 9, used is 10 and the seek is -502.
      if (used < got) Seek(-static_cast<LONGLONG>(got - used), current);
      return true;
    }
    line.append(block, got);
  }
  return !line.empty();
}

BOOL CStdioFile::ReadString(CString& line) {
  std::string raw;
  // The cap keeps the length within the int that CString takes.
  if (!ReadRawLine(raw, static_cast<std::size_t>(INT32_MAX) - 1)) {
    line.Empty();
    return FALSE;
  }
  if (!raw.empty() && raw.back() == '\n') {
    raw.pop_back();
    // A '\r' is dropped only when a '\n' followed it, so one at the very end of the file stays in
    // the text.
    if (text_mode_ && !raw.empty() && raw.back() == '\r') raw.pop_back();
  }
  line = CString(raw.data(), static_cast<int>(raw.size()));
  return TRUE;
}

LPSTR CStdioFile::ReadString(LPSTR buffer, UINT max_count) {
  if (buffer == nullptr || max_count == 0) AfxThrowInvalidArgException();
  std::string raw;
  if (!ReadRawLine(raw, max_count - 1)) {
    buffer[0] = '\0';
    return nullptr;
  }
  // Erases just the '\r': the four bytes "ab\r\n" become the three bytes "ab\n".
  if (text_mode_ && raw.size() >= 2 && raw.compare(raw.size() - 2, 2, "\r\n") == 0) raw.erase(raw.size() - 2, 1);
  std::memcpy(buffer, raw.data(), raw.size());
  buffer[raw.size()] = '\0';
  return buffer;
}

void CStdioFile::WriteString(LPCSTR text) {
  if (text == nullptr) AfxThrowInvalidArgException();
  Write(text, static_cast<UINT>(std::strlen(text)));
}
