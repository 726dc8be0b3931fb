// CStdioFile: a CFile read and written as lines of text. Text mode (the
// default, unless typeBinary is given) takes "\r\n" as well as "\n" as a line
// end on reading; writing keeps the bytes as given.
#pragma once

#include "platform/mfc/file.h"

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)

 public:
  CStdioFile() = default;
  // Opens as Open does; throws CFileException on failure.
  CStdioFile(LPCSTR file_name, UINT open_flags);

  BOOL Open(LPCSTR file_name, UINT open_flags, CFileException* error = nullptr) override;

  // The next line without its line end; FALSE at the end of the file when
  // nothing was left to read (an empty line gives TRUE and an empty text).
  virtual BOOL ReadString(CString& line);
  // As fgets: at most max_count - 1 bytes, the '\n' kept (a "\r\n" read in
  // text mode gives "\n"), then a zero; null at the end of the file.
  virtual LPSTR ReadString(LPSTR buffer, UINT max_count);
  // Writes the text's bytes (no line end is added).
  virtual void WriteString(LPCSTR text);

 private:
  // Reads up to and including the next '\n' (or to the end): false when
  // nothing was left. Leaves the position just after what it returns.
  bool ReadRawLine(std::string& line, std::size_t max_bytes);

  bool text_mode_ = true;
};
