// The log's one global state: the log file with its opening and closing
// banners, and the settings every message is filtered and shaped by. The
// QLog functions (log.h) are its only users and hold its lock around it.
#pragma once

#include <atomic>
#include <fstream>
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

  // Opens path unless a file is open already or path has no file name; the
  // folder and its missing parents are created, owner-only (0700). Appends or
  // truncates, then writes the opening banner with the time now. A file that
  // cannot be opened leaves the log without a file; nothing is raised, but
  // the first failure for a path is told on standard error with the path and
  // the cause, since the log itself cannot tell it. Caller holds Mutex().
  void Open(const std::string& path, bool append);

  // When a file is open: writes the closing banner, flushes and closes it.
  // Caller holds Mutex().
  void Close();

  bool IsOpen() const { return file_.is_open(); }

  // Writes text to the open file (nothing when none) and flushes on request.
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
  // Says once per path on standard error that it cannot be written.
  void ReportUnwritable(const std::string& path, int error);

  std::recursive_mutex mutex_;
  std::ofstream file_;
  std::set<std::string> reported_;  // paths already reported unwritable
};

// The one log of the process.
CLogStream& TheLogStream();

}  // namespace QLog
