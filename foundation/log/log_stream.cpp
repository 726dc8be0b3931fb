// The log file and its banners, the log's clock, and the global log object.
// The global object makes sure the clock exists before it does, so the clock
// still works when the object writes its closing banner at program end.
#include "foundation/log/log_stream.h"

#include "foundation/files/file_system.h"
#include "foundation/log/log_clock.h"
#include "foundation/text/string_format.h"
#include "platform/win32/line_text.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace QLog {
namespace {

constexpr const char* kDateFormat = "%d/%m/%Y";
constexpr std::size_t kRuleWidth = 80;
// Text written before a flush is asked for goes out at this size.
constexpr std::size_t kFlushSize = 64 * 1024;

struct ClockState {
  std::mutex mutex;
  Clock clock;  // empty: the system clock
};

ClockState& Clocks() {
  static ClockState state;
  return state;
}

// "dd/mm/yyyy hh:mm:ss" of the time now.
std::string NowText(bool local) {
  const CZAVTime now = Now(local);
  return str_format("%s %s", now.Format(kDateFormat).c_str(), now.GetTimeOfDayText(0, ':').c_str());
}

}  // namespace

CZAVTime Now(bool local) {
  Clock clock;
  {
    std::lock_guard lock(Clocks().mutex);
    clock = Clocks().clock;
  }
  if (clock) return clock(local);
  CZAVTime now;
  if (local) {
    now.SetNowLocal();
  } else {
    now.SetNowUtc();
  }
  return now;
}

Clock SetClock(Clock clock) {
  std::lock_guard lock(Clocks().mutex);
  return std::exchange(Clocks().clock, std::move(clock));
}

// Built first, the clock is destroyed after the log object.
CLogStream::CLogStream() { Clocks(); }

CLogStream::~CLogStream() {
  std::lock_guard lock(mutex_);
  Close();
}

void CLogStream::Open(const std::string& path, bool append) {
  if (IsOpen()) return;
  if (fs_file_name(path).empty()) return;
  const std::string refused = file_.Open(path, append);
  if (!refused.empty()) {
    Report(path, refused);
    return;
  }
  path_ = path;
  const std::string stamp = NowText(local_time) + (local_time ? " LTZ" : " UTC");
  pending_ = "\n" + std::string(kRuleWidth, '=') + "\n" + "===================== Logging Started " + stamp +
             " ==================\n" + "\n";
  Flush();
}

void CLogStream::Report(const std::string& path, const std::string& what) {
  if (!failing_.insert(path).second) return;
  const std::string who = program_name.empty() ? std::string("log") : program_name;
  Zav::platform::WriteStandardErrorLine(who + ": " + what);
}

void CLogStream::Close() {
  if (!IsOpen()) return;
  pending_ += "\n===================== Logging Stopped " + NowText(local_time) + " ======================\n" +
              std::string(kRuleWidth, '=') + "\n" + "\n";
  Flush();
  file_.Close();
  // A file opened again is a new log: its first failure is told again.
  failing_.erase(path_);
}

void CLogStream::WriteText(const std::string& text) {
  if (!IsOpen()) return;
  pending_ += text;
  if (pending_.size() >= kFlushSize) Flush();
}

void CLogStream::Flush() {
  if (!IsOpen() || pending_.empty()) return;
  const int error = file_.Write(pending_);
  pending_.clear();
  if (error == 0) {
    failing_.erase(path_);
  } else {
    Report(path_, "cannot write the log file " + path_ + ": " + std::strerror(error));
  }
}

CLogStream& TheLogStream() {
  static CLogStream stream;
  return stream;
}

}  // namespace QLog
