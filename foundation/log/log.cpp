// The QLog operations over the one global log object. A message is shaped and
// written under the log's lock; the message box comes before the lock is
// taken and the signal is emitted after it is released, so neither a waiting
// user nor a slot that logs can hold up or deadlock the other threads.
#include "foundation/log/log.h"

#include "foundation/files/file_system.h"
#include "foundation/log/log_clock.h"
#include "foundation/log/log_folder.h"
#include "foundation/log/log_stream.h"
#include "foundation/log/log_text.h"
#include "foundation/text/string_format.h"
#include "foundation/text/unicode.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/foreground_window_title.h"
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <boost/dll/runtime_symbol_info.hpp>
#include <boost/filesystem/path.hpp>

namespace QLog {

// Turns a message into lines and hands them to the log file, the console, the debugger and the
// slots of this signal. LogPrintf tests the level, formats and calls Write; ForceLog skips the
// level test and goes through ForceWrite. Both paths meet in WriteLocked, which only collects the
// signal's lines, and EmitAll delivers them afterwards. The settings live in one CLogStream behind
// a recursive mutex, since functions that hold it call others that take it again; only the level
// is also read without it.
boost::signals2::signal<void(const CZAVTime&, eSeverity, const std::string&)> LogSignal;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The broken bar (byte 0xA6 of code page 1252) as the lines' UTF-8 has it:
// split by character, so a letter whose UTF-8 form holds the byte 0xA6
// (Cyrillic "Ц" is D0 A6) is never cut.
constexpr std::string_view kBrokenBar = "\xC2\xA6";

// One line waiting to be emitted once the lock is released.
struct PendingSignal {
  // Taken once per message, so the lines of one message carry the same time; left unset when no
  // time prefix is wanted.
  CZAVTime time;
  eSeverity severity;
  // The bare piece, without the severity tag, the time prefix or the line break.
  std::string line;
};

CLogStream& Log() { return TheLogStream(); }

// Must be called with the lock released by the caller, because a slot runs arbitrary code and may
// log or wait for another thread that does.
void EmitAll(const std::vector<PendingSignal>& pending) {
  for (const PendingSignal& signal : pending) LogSignal(signal.time, signal.severity, signal.line);
}

// The non-empty pieces of the UTF-8 message between its separators: the
// broken bar when it holds one, else '|' when it holds one; the whole
// message otherwise.
std::vector<std::string> SplitPieces(const std::string& message, bool split_lines) {
  std::string_view separator;
  if (split_lines) {
    // The broken bar wins: when a message holds one, any '|' in it stays as ordinary text.
    if (message.find(kBrokenBar) != std::string::npos) {
      separator = kBrokenBar;
    } else if (message.find('|') != std::string::npos) {
      separator = "|";
    }
  }
  std::vector<std::string> pieces;
  if (separator.empty()) {
    // An empty message gives no pieces, so no output receives a line for it.
    if (!message.empty()) pieces.push_back(message);
    return pieces;
  }
  std::string::size_type start = 0;
  // "a|b||c" gives "a", "b" and "c": the empty piece between the two bars fails end > start. The
  // last piece ends at the message's size, 6, which moves start to 7 and ends the loop.
  while (start <= message.size()) {
    auto end = message.find(separator, start);
    if (end == std::string::npos) end = message.size();
    if (end > start) pieces.push_back(message.substr(start, end - start));
    start = end + separator.size();
  }
  return pieces;
}

// text right-aligned in a field of width characters (never cut).
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Algorithm of a message after the message box, with the lock held.
void WriteLocked(int flags, eSeverity severity, const std::string& message, std::vector<PendingSignal>& pending) {
  CLogStream& log = Log();
  // File, signal and debugger are opt-out flags, while the console is opt-in and needs both its
  // flag and its mode bit. The debugger has no mode bit, so only its flag can silence it.
  const bool to_file = !(flags & kFlagNoFile) && (log.mode & kModeFile) && log.IsOpen();
  const bool to_signal = !(flags & kFlagNoSignal) && (log.mode & kModeSignal);
  const bool to_console = (flags & kFlagConsole) && (log.mode & kModeConsole);
  const bool to_debugger = !(flags & kFlagNoDebugger);

  CZAVTime time;
  std::string prefix;
  // Negative time decimals leave the prefix empty and the time unset; the clock is not asked when
  // neither the file nor the signal wants the message.
  if ((to_file || to_signal) && log.time_decimals >= 0) {
    time = Now(log.local_time);
    prefix = str_format("%s %s -> ", time.Format("%d/%m/%Y").c_str(),
                        time.GetTimeOfDayText(log.time_decimals, ':').c_str());
  }

  const char* tag = SeverityTag(severity);
  bool first = true;
  // LogText has to run before the split, as the separator is searched in its UTF-8 form: a lone
  // byte 0xA6 in ANSI text would not match it.
  for (const std::string& piece : SplitPieces(LogText(message), log.split_lines)) {
    const std::string line = tag + piece + "\n";
    if (to_console) {
      std::fputs(line.c_str(), stdout);
      std::fflush(stdout);
    }
    if (to_signal) pending.push_back({time, severity, piece});
    if (to_debugger) OutputDebugStringA(line.c_str());
    // With a prefix of 23 characters, the first line is prefix, blank, tag; a later one gets 23
    // blanks and the same extra blank, so both tags start 24 characters in.
    if (to_file) {
      // Later lines are indented with blanks to the column of the first tag.
      log.WriteText(PadLeft(first ? prefix : " ", prefix.size()) + " " + line);
    }
    first = false;
  }
  // Flushed once per message, after its last line, and still under the lock.
  if (to_file) log.Flush();
}

// The caller holds the lock. The path is stored even when the level or mode forbids opening it
// now, so that UseMessageBoxes can open it later. A program name already set is kept.
void OpenLogFileLocked(const std::string& path, bool append) {
  CLogStream& log = Log();
  log.file_path = path;
  if (log.level != 0 && (log.mode & kModeFile)) {
    log.Close();
    log.Open(path, append);
  }
  if (log.program_name.empty()) log.program_name = fs_remove_extension(fs_file_name(path));
}

void ShowMessageBox(eSeverity severity, const std::string& message) {
  // GetMode takes the lock just for the read, so nothing is held while the box waits for its
  // answer.
  if (!(GetMode() & kModeMessageBoxes)) return;
  const std::string caption = MessageBoxCaption(severity);
  MessageBoxA(nullptr, message.c_str(), caption.c_str(), MB_OK | MessageBoxIcon(severity));
}

std::string FormatWide(const wchar_t* format, va_list args) {
  return Zav::wide_to_utf8(str_format_v(format, args));
}

// Sets one member under the lock and returns its previous value.
int Exchange(int CLogStream::*member, int value) {
  Lock lock(Log().Mutex());
  return std::exchange(Log().*member, value);
}

// Serves the plain int settings only. The level is atomic, so it does not fit this member pointer
// and has its own accessors.
int Read(int CLogStream::*member) {
  Lock lock(Log().Mutex());
  return Log().*member;
}

}  // namespace

void Init(int level, int mode, int default_flags, const char* path, bool append, int time_decimals,
          bool local_time, bool split_lines) {
  // Held across the whole call so that no other thread writes with half of the new settings;
  // OpenLogFile takes it a second time, which the recursive mutex allows.
  Lock lock(Log().Mutex());
  CLogStream& log = Log();
  // Level and mode must be set before OpenLogFile below, which opens the file only when the level
  // is not 0 and the mode has the file bit.
  log.level = level;
  log.mode = mode;
  log.default_flags = default_flags;
  log.local_time = local_time;
  log.split_lines = split_lines;
  // 0 means "keep the current value", so a caller who wants whole seconds after another setting
  // has to use SetTimeDecimals(0).
  if (time_decimals != 0) log.time_decimals = time_decimals;
  OpenLogFile(path, append);
}

void Init(int level, int mode, int default_flags, const wchar_t* path, bool append, int time_decimals,
          bool local_time, bool split_lines) {
  // A null path still applies the other settings and leaves an open file alone. The cast picks the
  // narrow overload; a bare nullptr would fit both.
  if (path == nullptr) {
    Init(level, mode, default_flags, static_cast<const char*>(nullptr), append, time_decimals, local_time,
         split_lines);
    return;
  }
  const std::string narrow = Zav::wide_to_utf8(path);
  Init(level, mode, default_flags, narrow.c_str(), append, time_decimals, local_time, split_lines);
}

void Close() {
  Lock lock(Log().Mutex());
  Log().Close();
  Log().level = 0;
  Log().mode = 0;
  // With these flags, 4 | 8 = 12, a message written with the default flags also stays out of the
  // debugger output, which mode 0 alone does not stop.
  Log().default_flags = kFlagNoFile | kFlagNoDebugger;
}

void OpenLogFile(const char* path, bool append) {
  if (path == nullptr) return;
  Lock lock(Log().Mutex());
  OpenLogFileLocked(path, append);
}

void OpenLogFile(const wchar_t* path, bool append) {
  if (path == nullptr) return;
  const std::string narrow = Zav::wide_to_utf8(path);
  OpenLogFile(narrow.c_str(), append);
}

void SetProgramName(const char* name) {
  if (name == nullptr) return;
  Lock lock(Log().Mutex());
  Log().program_name = name;
}

void SetProgramName(const wchar_t* name) {
  if (name == nullptr) return;
  const std::string narrow = Zav::wide_to_utf8(name);
  SetProgramName(narrow.c_str());
}

void UseMessageBoxes(bool on, bool open_file) {
  Lock lock(Log().Mutex());
  CLogStream& log = Log();
  if (on) {
    log.mode |= kModeMessageBoxes;
    return;
  }
  log.mode = (log.mode & ~kModeMessageBoxes) | kModeFile;
  if (open_file && !log.IsOpen() && !log.file_path.empty()) {
    // At level 0 IsEnabled refuses every severity, so the file would be opened but LogPrintf would
    // send nothing to it.
    if (log.level == 0) log.level = 1;
    log.Open(log.file_path, true);
  }
}

void SetMessageBoxes(bool on) {
  Lock lock(Log().Mutex());
  if (on) {
    Log().mode |= kModeMessageBoxes;
  } else {
    Log().mode &= ~kModeMessageBoxes;
  }
}

bool GetMessageBoxes() { return (Read(&CLogStream::mode) & kModeMessageBoxes) != 0; }

int SetMode(int mode) { return Exchange(&CLogStream::mode, mode); }

int SetLevel(int level) {
  // The level is atomic, yet the lock is needed: ForceWrite raises and restores it under the same
  // lock, and its restore could otherwise overwrite the value set here. A file is not opened by
  // raising the level.
  Lock lock(Log().Mutex());
  return Log().level.exchange(level);
}

int SetDefaultFlags(int flags) { return Exchange(&CLogStream::default_flags, flags); }
int SetTimeDecimals(int decimals) { return Exchange(&CLogStream::time_decimals, decimals); }
int GetMode() { return Read(&CLogStream::mode); }
int GetLevel() { return Log().level; }
int GetDefaultFlags() { return Read(&CLogStream::default_flags); }
int GetTimeDecimals() { return Read(&CLogStream::time_decimals); }

int ShowTime(bool on) {
  Lock lock(Log().Mutex());
  int& decimals = Log().time_decimals;
  const int previous = decimals;
  // Switching off loses the number of decimals: 3 becomes -1, and switching on again gives 0. A
  // caller who wants the 3 back keeps the returned value and passes it to SetTimeDecimals.
  if (!on) {
    decimals = -1;
  } else if (decimals < 0) {
    decimals = 0;
  }
  return previous;
}

bool IsTimeShown() { return GetTimeDecimals() >= 0; }

bool IsEnabled(eSeverity severity) {
  // Relaxed order is enough because the level guards no other data; whatever a write needs besides
  // it is read under the lock.
  const int level = Log().level.load(std::memory_order_relaxed);
  switch (severity) {
    case Error:
    case Fatal: return level >= 1;
    case Info:
    case Warning: return level >= 2;
    default: return level >= 3;
  }
}

void LogPrintf(eSeverity severity, const char* format, ...) {
  // Tested before the arguments are touched, so a disabled message costs no formatting.
  if (!IsEnabled(severity)) return;
  va_list args;
  va_start(args, format);
  const std::string message = str_format_v(format, args);
  va_end(args);
  // GetDefaultFlags releases the lock before Write starts, which keeps a message box in Write
  // outside it.
  Write(GetDefaultFlags(), severity, message);
}

void LogPrintf(int flags, eSeverity severity, const char* format, ...) {
  if (!IsEnabled(severity)) return;
  va_list args;
  va_start(args, format);
  const std::string message = str_format_v(format, args);
  va_end(args);
  Write(flags, severity, message);
}

void LogPrintf(eSeverity severity, const wchar_t* format, ...) {
  if (!IsEnabled(severity)) return;
  va_list args;
  va_start(args, format);
  const std::string message = FormatWide(format, args);
  va_end(args);
  Write(GetDefaultFlags(), severity, message);
}

void LogPrintf(int flags, eSeverity severity, const wchar_t* format, ...) {
  if (!IsEnabled(severity)) return;
  va_list args;
  va_start(args, format);
  const std::string message = FormatWide(format, args);
  va_end(args);
  Write(flags, severity, message);
}

namespace {

// Goes straight to WriteLocked and not through Write, so it never shows a message box.
void ForceWrite(eSeverity severity, const std::string& message) {
  std::vector<PendingSignal> pending;
  {
    Lock lock(Log().Mutex());
    CLogStream& log = Log();
    const int previous_mode = log.mode;
    const int previous_level = log.level;
    // Declared after the lock, so it is destroyed first and puts mode and level back while the
    // lock is still held, also when DefaultLogPath throws.
    struct Restore {
      CLogStream& log;
      int mode, level;
      ~Restore() {
        log.mode = mode;
        log.level = level;
      }
    } restore{log, previous_mode, previous_level};

    // Both changes have to come before OpenLogFileLocked, which would otherwise store the path
    // without opening it.
    log.mode |= kModeFile;
    if (log.level < 1) log.level = 1;
    // Appending: a forced message must not wipe out an earlier run's log.
    if (!log.IsOpen()) OpenLogFileLocked(DefaultLogPath(), true);
    // Flags 0 set no opt-out bit: besides the file, the debugger gets the message, and so does the
    // signal when the mode has its bit. The console stays out, as its flag is missing.
    WriteLocked(0, severity, message, pending);
  }
  EmitAll(pending);
}

}  // namespace

void ForceLog(eSeverity severity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = str_format_v(format, args);
  va_end(args);
  ForceWrite(severity, message);
}

void ForceLog(eSeverity severity, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = FormatWide(format, args);
  va_end(args);
  ForceWrite(severity, message);
}

std::string DefaultLogPath() {
  // A program file "zav.exe" has the stem "zav", which gives LocalLogPath("zav.log", "zav").
  const boost::filesystem::path program = boost::dll::program_location();
  return LocalLogPath(program.stem().string() + ".log", program.stem().string());
}

void Write(int flags, eSeverity severity, const std::string& message) {
  // Comes first because the box blocks until it is answered; under the lock it would stop every
  // other thread that logs.
  if (flags & kFlagMessageBox) ShowMessageBox(severity, message);
  std::vector<PendingSignal> pending;
  {
    Lock lock(Log().Mutex());
    WriteLocked(flags, severity, message, pending);
  }
  EmitAll(pending);
}

void Write(int flags, eSeverity severity, const std::wstring& message) {
  Write(flags, severity, Zav::wide_to_utf8(message));
}

const char* SeverityTag(eSeverity severity) {
  switch (severity) {
    case Info: return "INFO   : ";
    case Warning: return "WARNING: ";
    case Error: return "ERROR  : ";
    case Fatal: return "FATAL  : ";
    // Values outside the enum land here too, in line with IsEnabled, which lets them through only
    // from level 3. All tags have one width, so the texts line up.
    default: return "DEBUG  : ";
  }
}

std::string MessageBoxCaption(eSeverity severity) {
  const char* word = "Debug";
  switch (severity) {
    case Info: word = "Info"; break;
    case Warning: word = "Warning"; break;
    case Error: word = "Error"; break;
    case Fatal: word = "Fatal"; break;
    default: break;
  }
  std::string owner;
  {
    // Held only to copy the name; the window title is asked for after it is released.
    Lock lock(Log().Mutex());
    owner = Log().program_name;
  }
  if (owner.empty()) owner = Zav::platform::foreground_window_title();
  return owner.empty() ? std::string(word) : owner + " : " + word;
}

UINT MessageBoxIcon(eSeverity severity) {
  switch (severity) {
    case Warning: return MB_ICONWARNING;
    case Error:
    case Fatal: return MB_ICONERROR;
    default: return MB_ICONINFORMATION;
  }
}

}  // namespace QLog
