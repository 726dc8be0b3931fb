// The log's one global state: the log file with its opening and closing
// banners, and the settings every message is filtered and shaped by. The
// QLog functions (log.h) are its only users and hold its lock around it.
#pragma once

#include "foundation/log/log_file.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace QLog {

class CLogStream {
 public:
  CLogStream();
  // Closes the file with its closing banner when the program ends.
  ~CLogStream();
  CLogStream(const CLogStream&) = delete;
  CLogStream& operator=(const CLogStream&) = delete;

  // The lock of every member below; re-entrant so that an operation may call
  // another while holding it.
  std::recursive_mutex& Mutex() { return mutex_; }

  // Opens path unless a file is open already or path has no file name, as
  // CLogFile::Open does: missing folders made owner-only, links and other
  // users' folders refused. Appends or truncates, then writes the opening
  // banner with the time now. A file that cannot be opened leaves the log
  // without a file; nothing is raised, but the failure is told on standard
  // error with the path and the cause (see Report), since the log itself
  // cannot tell it. Caller holds Mutex().
  void Open(const std::string& path, bool append);

  // When a file is open: writes the closing banner, flushes and closes it.
  // Caller holds Mutex().
  void Close();

  bool IsOpen() const { return file_.IsOpen(); }

  // Adds text for the open file (nothing when none); Flush writes what was
  // added. A write that fails (no space, an I/O error) loses that text and
  // is told on standard error (see Report); the log goes on.
  void WriteText(const std::string& text);
  void Flush();

  // Members, as the QLog operations set them (see log.h).
  std::string file_path;        // last path given to OpenLogFile
  std::string program_name;     // message-box caption
  std::atomic<int> level{0};    // read without the lock by IsEnabled
  int mode = 0;
  int default_flags = 0;
  int time_decimals = 0;        // negative: no time prefix
  bool local_time = true;       // local time ("LTZ") or UTC ("UTC")
  bool split_lines = true;

 private:
  // Tells "<program>: <what>" on standard error unless the path's last
  // failure was told already: once per path while it keeps failing, again
  // after a write to it has worked or after it was closed.
  void Report(const std::string& path, const std::string& what);

  std::recursive_mutex mutex_;
  CLogFile file_;
  std::string path_;               // path of the open file
  std::string pending_;            // text not yet written
  std::set<std::string> failing_;  // paths whose failure was told and has not ended
};

// The one log of the process.
CLogStream& TheLogStream();

}  // namespace QLog
