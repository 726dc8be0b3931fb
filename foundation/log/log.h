// The process-wide log (namespace QLog). A message of a severity is formatted
// printf-style, filtered by the level, and sent, each under its own switch, to
// the log file, the console, the debugger output, a message box and LogSignal.
// Every line is UTF-8: a message is taken as UTF-8 when it is well-formed
// UTF-8, else as ANSI text of the process code page (log_text.h). Messages
// split into lines at the broken bar (byte 0xA6 of code page 1252, U+00A6)
// or at '|'. Dormant (level 0) until initialised, so calls before that cost
// only the level test.
//
// Every operation may be called from any thread: writes, the file and the
// setters are serialised by one lock. A message box and the signal's slots run
// outside that lock, so a slot or a box may itself log.
#pragma once

#include "foundation/time/zav_time.h"
#include "platform/win32/types.h"

#include <string>

#include <boost/signals2/signal.hpp>

namespace QLog {

// 0 Info, 1 Warning, 2 Error, 3 Fatal; any other value counts as Debug.
enum eSeverity { Info = 0, Warning = 1, Error = 2, Fatal = 3, Debug = 4 };

// Mode bits: what the log writes to at all.
inline constexpr int kModeFile = 1;
inline constexpr int kModeMessageBoxes = 2;
inline constexpr int kModeConsole = 4;
inline constexpr int kModeSignal = 8;

// Per-message flag bits.
inline constexpr int kFlagMessageBox = 1;  // may show a message box
inline constexpr int kFlagConsole = 2;     // may write the console
inline constexpr int kFlagNoFile = 4;      // keep out of the file
inline constexpr int kFlagNoDebugger = 8;  // keep out of the debugger output
inline constexpr int kFlagNoSignal = 16;   // keep out of the signal

// Emitted once per line of a message that reaches the signal: the time of the
// message (unset when time decimals are negative), its severity and the line
// without tag or prefix.
extern boost::signals2::signal<void(const CZAVTime&, eSeverity, const std::string&)> LogSignal;

// Sets level (0 off, 1 errors, 2 also information and warnings, 3 also debug),
// mode, default flags, local time and split lines; sets time decimals only
// when time_decimals is not 0; then OpenLogFile(path, append).
void Init(int level, int mode, int default_flags, const char* path, bool append, int time_decimals,
          bool local_time, bool split_lines);
void Init(int level, int mode, int default_flags, const wchar_t* path, bool append, int time_decimals,
          bool local_time, bool split_lines);

// Closes the file with its closing banner (nothing is written when no file is
// open); then level 0, mode 0 and default flags 12 (no file, no debugger).
void Close();

// Nothing for a null path. Stores path; when the level is not 0 and the mode
// has the file bit, closes the current file (with its banner) and opens path,
// appending or truncating, with the opening banner. A file that cannot be
// opened (no file name, folder missing and not creatable, access refused) is
// no error: the other outputs go on. An empty program name becomes the file
// name of path without its extension. A wide path is converted with
// Zav::wide_to_utf8.
void OpenLogFile(const char* path, bool append);
void OpenLogFile(const wchar_t* path, bool append);

// The caption of message boxes (nothing for null).
void SetProgramName(const char* name);
void SetProgramName(const wchar_t* name);

// on: message boxes on. Off: message boxes off and the file bit on; then with
// open_file, when no file is open and a path is stored, the level becomes 1 if
// it was 0 and the stored file is opened for appending.
void UseMessageBoxes(bool on, bool open_file);
void SetMessageBoxes(bool on);
bool GetMessageBoxes();

// Setters return the previous value.
int SetMode(int mode);
int SetLevel(int level);
int SetDefaultFlags(int flags);
int SetTimeDecimals(int decimals);
int GetMode();
int GetLevel();
int GetDefaultFlags();
int GetTimeDecimals();

// Returns the previous time decimals; on turns a negative value into 0 and
// keeps any other, off sets -1 (no time prefix).
int ShowTime(bool on);
bool IsTimeShown();

// Level 0 lets nothing through; Error and Fatal need 1, Info and Warning 2,
// Debug 3. Lock-free: the cost of a disabled message.
bool IsEnabled(eSeverity severity);

// If the severity is enabled, formats (printf rules) and writes the message
// with the default flags, or with the flags given. The wide forms format wide
// text and convert it to UTF-8.
void LogPrintf(eSeverity severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogPrintf(int flags, eSeverity severity, const char* format, ...) __attribute__((format(printf, 3, 4)));
void LogPrintf(eSeverity severity, const wchar_t* format, ...);
void LogPrintf(int flags, eSeverity severity, const wchar_t* format, ...);

// Writes the message whatever the level, to the file only (flags 0: no box,
// no console): for the call the file bit is on and the level at least 1; when
// no file is open the default log (DefaultLogPath) is opened for appending, so
// an earlier run's log is kept. Afterwards mode and level are as before and
// the file stays open. Throws what DefaultLogPath throws.
void ForceLog(eSeverity severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ForceLog(eSeverity severity, const wchar_t* format, ...);

// The program file's name with its extension replaced by ".log" in the
// local application-data folder's ZAV/Logs (LocalLogPath, log_folder.h:
// %LOCALAPPDATA% when set, else $XDG_DATA_HOME or ~/.local/share). Throws boost::system::system_error ("boost::dll::
// program_location() failed") when the program file cannot be found.
std::string DefaultLogPath();

// Writes message (no level test): the message box first when flags and mode
// allow it (waiting for the answer), then per line the console, the signal,
// the debugger output and the file. A wide text is converted with
// Zav::wide_to_utf8.
void Write(int flags, eSeverity severity, const std::string& message);
void Write(int flags, eSeverity severity, const std::wstring& message);

// "INFO   : ", "WARNING: ", "ERROR  : ", "FATAL  : " or "DEBUG  : " (9 characters).
const char* SeverityTag(eSeverity severity);
// The program name, or else the foreground window's title, followed by " : "
// when not empty, then "Info", "Warning", "Error", "Fatal" or "Debug".
std::string MessageBoxCaption(eSeverity severity);
// MB_ICONINFORMATION for Info and Debug, MB_ICONWARNING for Warning,
// MB_ICONERROR for Error and Fatal.
UINT MessageBoxIcon(eSeverity severity);

}  // namespace QLog
