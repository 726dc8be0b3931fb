// The log's file on the disk: opened in a folder that is the user's own and
// not a link, through a link in its last component only where the user made
// it to a file of the user's, appended to through a descriptor whose every
// write is checked, so a full or failing disk is known to the log rather than
// lost in a stream's state.
#pragma once

#include <sys/stat.h>

#include <string>

namespace QLog {

class CLogFile {
 public:
  CLogFile() = default;
  ~CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  // Opens path for writing at its end (truncated first unless append). The
  // folder of path ("." when it has none) is made with its missing parents,
  // owner-only (0700), when it does not exist; folders that exist keep their
  // mode. Refused: a folder that is a symbolic link or belongs to another
  // user, and a file that is anything but a regular file (a named pipe, a
  // folder, a device); the open never waits for a reader. A file that is a
  // symbolic link (or a chain of them) is the log where it leads, kept and
  // appended to, when every link belongs to the user and leads to a regular
  // file of the user's that exists; otherwise refused: a link of another
  // user, one that leads nowhere or in a loop (never a file made where it
  // leads), to anything but a regular file or to another user's file.
  // Returns "" when open, else why not, as a phrase for a line on standard
  // error ("cannot write the log file <path>: <cause>" or "the log folder
  // <folder> is a symbolic link").
  // An open file is closed first.
  std::string Open(const std::string& path, bool append);

  bool IsOpen() const { return fd_ >= 0; }

  // Writes all of text (nothing without a file). 0 on success, else the
  // errno of the failed write (ENOSPC, EIO, EFBIG ...); what was not written
  // is dropped.
  int Write(const std::string& text);

  void Close();

 private:
  // Open's way for a file that is a symbolic link (`link` its status; `disk`
  // the path on the disk, `path` as given, for the message).
  std::string OpenThroughLink(const std::string& path, const std::string& disk, const struct stat& link, bool append);

  int fd_ = -1;
};

}  // namespace QLog
