// The log file and its banners, the log's clock, and the global log object.
// The global object makes sure the clock exists before it does, so the clock
// still works when the object writes its closing banner at program end.
#include "foundation/log/log_stream.h"

#include "foundation/files/file_system.h"
#include "foundation/log/log_clock.h"
#include "foundation/text/string_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace QLog {
namespace {

constexpr const char* kDateFormat = "%d/%m/%Y";
constexpr std::size_t kRuleWidth = 80;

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
  const std::string folder = fs_parent_path(path);
  if (!folder.empty() && !fs_is_directory(folder) && !fs_create_private_directories(folder)) {
    ReportUnwritable(path, errno);
    return;
  }

  file_.clear();
  errno = 0;
  file_.open(path, append ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
  if (!file_.is_open()) ReportUnwritable(path, errno);
  // On failure the stream is left failed and the banner goes nowhere.
  const std::string stamp = NowText(local_time) + (local_time ? " LTZ" : " UTC");
  file_ << "\n" << std::string(kRuleWidth, '=') << "\n"
        << "===================== Logging Started " << stamp << " ==================\n"
        << "\n";
  file_.flush();
}

void CLogStream::ReportUnwritable(const std::string& path, int error) {
  if (!reported_.insert(path).second) return;
  const std::string who = program_name.empty() ? std::string("log") : program_name;
  std::fprintf(stderr, "%s: cannot write the log file %s: %s\n", who.c_str(), path.c_str(),
               error != 0 ? std::strerror(error) : "the file cannot be opened");
  std::fflush(stderr);
}

void CLogStream::Close() {
  if (!IsOpen()) return;
  file_ << "\n"
        << "===================== Logging Stopped " << NowText(local_time) << " ======================\n"
        << std::string(kRuleWidth, '=') << "\n"
        << "\n";
  file_.flush();
  file_.close();
}

void CLogStream::WriteText(const std::string& text) {
  if (IsOpen()) file_ << text;
}

void CLogStream::Flush() {
  if (IsOpen()) file_.flush();
}

CLogStream& TheLogStream() {
  static CLogStream stream;
  return stream;
}

}  // namespace QLog
