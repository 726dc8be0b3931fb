// The process-wide log: level filter, the exact file lines and banners, line
// splitting and indentation, the outputs' switches, the forced message, the
// message-box caption, and intact lines when several threads log at once.
// Each test gets a temporary LOCALAPPDATA, a fixed clock and captured sinks.

// GCC 12 takes Boost.Function's small-object copy of a lambda slot, inlined
// into a test body, for a read of uninitialised bytes in optimised builds.
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "foundation/log/log.h"

#include "foundation/log/log_clock.h"
#include "foundation/log/log_text.h"
#include "platform/win32/code_page.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/foreground_window_title.h"
#include "platform/win32/line_text.h"
#include "platform/win32/message_box.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/support/scoped_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include <boost/dll/runtime_symbol_info.hpp>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kNoPath = nullptr;
const std::string kRule(80, '=');
// The started banner names the time zone and the stopped one does not. 10:00:01 is the local time
// of the fixture's clock, so both constants fit only a log that runs on local time.
const std::string kStarted = "\n" + kRule + "\n===================== Logging Started 02/07/2021 10:00:01 LTZ ==================\n\n";
const std::string kStopped = "\n===================== Logging Stopped 02/07/2021 10:00:01 ======================\n" +
                             kRule + "\n\n";

// One call of the log's signal, kept by value because the slot receives references. The line is
// the bare text, without tag or time prefix.
struct SignalLine {
  CZAVTime time;
  QLog::eSeverity severity;
  std::string line;
};

// The log is global to the process, so SetUp puts known sinks and a known clock in place and
// TearDown takes them out again; whatever a test leaves open or changed must not reach the next
// one. File, debugger text and signal are collected apart, so a test can check each output on its
// own.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("LOCALAPPDATA");
    // An unset variable and an empty one differ, so this flag, not the stored text, decides
    // whether TearDown sets the variable again or removes it.
    had_local_app_data_ = previous != nullptr;
    if (had_local_app_data_) previous_local_app_data_ = previous;
    setenv("LOCALAPPDATA", temp_.str().c_str(), 1);

    QLog::SetClock([](bool local) {
      // The seconds tell the clocks apart: 10:00:01 was stamped with local time, 10:00:02 with
      // UTC.
      CZAVTime fixed(2021, 7, 2, 10, 0, local ? 1.0 : 2.0);
      return fixed;
    });
    // This sink and the slot below hold the fixture's address. A plain boost connection does not
    // disconnect when destroyed, so TearDown has to remove both before the fixture goes away.
    Zav::platform::set_debug_output_sink([this](const char* text) { debugger_ += text; });
    Zav::platform::clear_recorded_message_boxes();
    connection_ = QLog::LogSignal.connect(
        [this](const CZAVTime& time, QLog::eSeverity severity, const std::string& line) {
          signals_.push_back({time, severity, line});
        });
    // Opening a log file can give the program a name, as run.log gives "run", so each test starts
    // from an empty one.
    QLog::SetProgramName("");
    path_ = temp_.str() + "/logs/run.log";
  }

  void TearDown() override {
    QLog::Init(0, 0, 0, kNoPath, false, 0, true, true);  // local time and split lines back to their defaults
    QLog::Close();
    QLog::SetProgramName("");
    // An Init with 0 decimals leaves the setting as it is, so a -1 or 3 from a test has to be
    // cleared with the setter.
    QLog::SetTimeDecimals(0);
    connection_.disconnect();
    Zav::platform::set_debug_output_sink({});
    Zav::platform::set_foreground_window_title_hook({});
    Zav::platform::clear_recorded_message_boxes();
    QLog::SetClock({});
    if (had_local_app_data_) {
      setenv("LOCALAPPDATA", previous_local_app_data_.c_str(), 1);
    } else {
      unsetenv("LOCALAPPDATA");
    }
  }

  // Logging to path_ with level 3, the given mode and time decimals.
  void InitFile(int mode = QLog::kModeFile, int time_decimals = 0, bool split = true) {
    // Append is false, so a repeated call, as in the table tests, starts the file anew and a row's
    // text holds nothing from the row before.
    QLog::Init(3, mode, 0, path_.c_str(), false, time_decimals, true, split);
  }

  // The file's text between its banners (after closing the log).
  std::string Body() {
    // The stop banner is written on closing, so the file is complete only after this call. Close
    // also resets level and mode, so logging again after Body() needs a new InitFile().
    QLog::Close();
    const std::string text = zav_test::ReadText(path_);
    // substr throws for a start beyond the end. A short file yields this marker instead, which
    // fails the caller's comparison and shows what the file held.
    if (text.size() < kStarted.size() + kStopped.size()) return "<no banners: " + text + ">";
    EXPECT_EQ(kStarted, text.substr(0, kStarted.size()));
    EXPECT_EQ(kStopped, text.substr(text.size() - kStopped.size()));
    return text.substr(kStarted.size(), text.size() - kStarted.size() - kStopped.size());
  }

  zav_test::TempFolder temp_;
  std::string path_;
  std::string debugger_;
  std::vector<SignalLine> signals_;
  boost::signals2::connection connection_;
  bool had_local_app_data_ = false;
  std::string previous_local_app_data_;
};

TEST_F(LogTest, LevelTable) {
  struct Case {
    int level;
    int severity;
    bool enabled;
  };
  // In these rows level 0 passes nothing, level 1 Error and Fatal, level 2 also Info and Warning,
  // and level 3 the remaining numbers, even -1.
  const Case cases[] = {
      {0, QLog::Fatal, false},   {0, QLog::Error, false},  {0, QLog::Info, false},
      {1, QLog::Error, true},    {1, QLog::Fatal, true},   {1, QLog::Warning, false},
      {1, QLog::Info, false},    {1, QLog::Debug, false},  {2, QLog::Info, true},
      {2, QLog::Warning, true},  {2, QLog::Error, true},   {2, 4, false},
      {2, 7, false},             {3, 4, true},             {3, 7, true},
      {3, -1, true},
  };
  for (const Case& c : cases) {
    QLog::SetLevel(c.level);
    EXPECT_EQ(c.enabled, QLog::IsEnabled(static_cast<QLog::eSeverity>(c.severity)))
        << "level " << c.level << " severity " << c.severity;
  }
}

TEST_F(LogTest, DisabledMessagesReachNothing) {
  InitFile(QLog::kModeFile | QLog::kModeSignal);
  // Lowered after Init, so the file is already open: an empty Body() means that the banners were
  // written and the two messages were not.
  QLog::SetLevel(1);
  QLog::LogPrintf(QLog::Warning, "hidden %d", 1);
  QLog::LogPrintf(QLog::Debug, "hidden");
  EXPECT_EQ("", Body());
  EXPECT_EQ("", debugger_);
  EXPECT_TRUE(signals_.empty());
}

TEST_F(LogTest, FileLineAndBanners) {
  InitFile();
  QLog::LogPrintf(QLog::Info, "Hello");
  QLog::LogPrintf(QLog::Error, "code %d of %s", 7, "x");
  // A line is the time, " -> ", one more space, the tag and the text. Tags are padded to the width
  // of WARNING, so texts start in the same column.
  EXPECT_EQ("02/07/2021 10:00:01 ->  INFO   : Hello\n"
            "02/07/2021 10:00:01 ->  ERROR  : code 7 of x\n",
            Body());
}

TEST_F(LogTest, TimeDecimalsAndUtc) {
  // The arguments after the path are append, decimals, local time and split. Local time is off, so
  // the clock gives second 2, and three decimals make it 10:00:02.000; the banners keep whole
  // seconds.
  QLog::Init(3, QLog::kModeFile, 0, path_.c_str(), false, 3, false, true);
  QLog::LogPrintf(QLog::Warning, "w");
  QLog::Close();
  const std::string text = zav_test::ReadText(path_);
  EXPECT_THAT(text, HasSubstr("Logging Started 02/07/2021 10:00:02 UTC =="));
  EXPECT_THAT(text, HasSubstr("\n02/07/2021 10:00:02.000 ->  WARNING: w\n"));
  EXPECT_THAT(text, HasSubstr("Logging Stopped 02/07/2021 10:00:02 =="));
}

TEST_F(LogTest, SplitLinesTable) {
  struct Case {
    const char* message;
    bool split;
    const char* body;
  };
  const std::string indent(24, ' ');
  // Continuation lines are indented by the width of the time part: 19 characters of date and time,
  // 4 of " -> " and one space make 24. A broken bar (0xA6) replaces '|' as the separator, so
  // "x\xA6y|z" gives x and y|z. Empty pieces are dropped: "|a||b|" leaves two lines, and a lone
  // "|" writes none.
  const Case cases[] = {
      {"a|b|c", true, "02/07/2021 10:00:01 ->  INFO   : a\n"
                      "                        INFO   : b\n"
                      "                        INFO   : c\n"},
      {"x\xA6y|z", true, "02/07/2021 10:00:01 ->  INFO   : x\n"
                         "                        INFO   : y|z\n"},
      {"a|b|c", false, "02/07/2021 10:00:01 ->  INFO   : a|b|c\n"},
      {"|a||b|", true, "02/07/2021 10:00:01 ->  INFO   : a\n"
                       "                        INFO   : b\n"},
      {"", true, ""},
      {"|", true, ""},
  };
  for (const Case& c : cases) {
    InitFile(QLog::kModeFile, 0, c.split);
    QLog::LogPrintf(QLog::Info, "%s", c.message);
    EXPECT_EQ(c.body, Body()) << c.message;
  }
}

// Every line is UTF-8, whether the caller's text was UTF-8 or the older
// code's ANSI text (a path from a CString, a resource text): the file, the
// debugger output and the signal carry the same UTF-8 line, split by
// character so that no letter is cut.
TEST_F(LogTest, LinesAreUtf8WhateverTheCallersText) {
  struct Case {
    const char* what;
    std::string message;
    std::vector<std::string> lines;
  };
  const std::string cyrillicPath = "/maps/\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B/\xD0\xBA.clr";
  // Some literals break before an e because it is a hexadecimal digit and would be taken into the
  // escape. The broken bar is the byte A6 in ANSI text but C2 A6 in UTF-8; in D0 A6 the same byte
  // is half of a letter, so that row splits at '|' only. In the last row the name is converted
  // before it is joined with UTF-8 text, since one message cannot be read in two encodings.
  const Case cases[] = {
      {"UTF-8 is kept", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC", {"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC"}},
      {"a Windows-1252 path is converted", "map Gr\xF6\xDF" "e/karte \xFC.clr not loaded",
       {"map Gr\xC3\xB6\xC3\x9F" "e/karte \xC3\xBC.clr not loaded"}},
      {"the escaped form of letters 1252 lacks is read back",
       "map " + Zav::platform::Utf8ToAnsi(cyrillicPath) + " not loaded", {"map " + cyrillicPath + " not loaded"}},
      {"ANSI text splits at its broken bar", "first\xA6" "second \xE9t\xE9", {"first", "second \xC3\xA9t\xC3\xA9"}},
      {"UTF-8 text splits at its broken bar", "first\xC2\xA6second", {"first", "second"}},
      {"a letter holding the byte 0xA6 is no separator", "\xD0\xA6\xD0\xB5\xD0\xBB\xD1\x8C|b",
       {"\xD0\xA6\xD0\xB5\xD0\xBB\xD1\x8C", "b"}},
      {"a name's ANSI part converted first keeps its letters and shows its stray byte",
       QLog::AnsiToLogUtf8(Zav::platform::Utf8ToAnsi("Gr\xC3\xB6\xC3\x9F" "e/x\xE9y.clr")) + " (f\xC3\xBCr)",
       {"Gr\xC3\xB6\xC3\x9F" "e/x\\xE9y.clr (f\xC3\xBCr)"}},
  };
  for (const Case& c : cases) {
    InitFile(QLog::kModeFile | QLog::kModeSignal);
    signals_.clear();
    debugger_.clear();
    QLog::LogPrintf(QLog::Warning, "%s", c.message.c_str());
    std::string body;
    std::string debugger;
    std::vector<std::string> signalled;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      // The first line has the time, later ones 23 blanks; the space before the tag makes it 24
      // columns. The debugger text below has the tag but neither time nor indentation.
      body += (i == 0 ? std::string("02/07/2021 10:00:01 -> ") : std::string(23, ' ')) + " WARNING: " + c.lines[i] + "\n";
      debugger += "WARNING: " + c.lines[i] + "\n";
    }
    for (const SignalLine& line : signals_) signalled.push_back(line.line);
    EXPECT_EQ(body, Body()) << c.what;
    EXPECT_EQ(debugger, debugger_) << c.what;
    EXPECT_EQ(c.lines, signalled) << c.what;
  }
}

// A text a line carries (a display's name, a path, a reason) cannot make a
// second entry or command a terminal: the file, the console, the debugger
// output and the signal all get one line with its controls, its backslashes
// and its stray bytes escaped, letters of every script as they are, and the
// text reads back from it exactly.
TEST_F(LogTest, OneEntryIsOneLineWhateverItsTextHolds) {
  struct Case {
    const char* what;
    std::string text;  // UTF-8, or bytes of a name
    std::string shown;
  };
  // Control characters come out as \n, \r or \x1B, and a backslash is doubled so that these
  // sequences differ from the same characters typed into a text. The time and tag inside the first
  // name therefore stay on the line that "Display" starts.
  const Case cases[] = {
      {"a name with a forged second entry", "Echo\n02/07/2021 10:00:01 ->  ERROR  : forged",
       "Echo\\n02/07/2021 10:00:01 ->  ERROR  : forged"},
      {"a name with a terminal's escapes", "Echo \x1b[31mred\x1b[0m\r", "Echo \\x1B[31mred\\x1B[0m\\r"},
      {"a Windows path", "C:\\Maps\\zav.clr", "C:\\\\Maps\\\\zav.clr"},
      {"Cyrillic and CJK", "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B/\xE5\x9C\xB0\xE5\x9B\xB3",
       "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD1\x8B/\xE5\x9C\xB0\xE5\x9B\xB3"},
  };
  for (const Case& c : cases) {
    InitFile(QLog::kModeFile | QLog::kModeSignal | QLog::kModeConsole);
    signals_.clear();
    debugger_.clear();
    ::testing::internal::CaptureStdout();
    QLog::LogPrintf(QLog::kFlagConsole, QLog::Warning, "Display %s: not shown", c.text.c_str());
    // Taken before the checks, so that a failing one can print to standard output again.
    const std::string console = ::testing::internal::GetCapturedStdout();
    const std::string line = "Display " + c.shown + ": not shown";
    EXPECT_EQ("02/07/2021 10:00:01 ->  WARNING: " + line + "\n", Body()) << c.what;
    EXPECT_EQ("WARNING: " + line + "\n", console) << c.what;
    EXPECT_EQ("WARNING: " + line + "\n", debugger_) << c.what;
    ASSERT_EQ(1u, signals_.size()) << c.what;
    EXPECT_EQ(line, signals_[0].line) << c.what;
    std::string back;
    // The other direction: from the shown text, which the checks above matched with the log's, the
    // original bytes must come back.
    EXPECT_TRUE(Zav::platform::UnescapeLineText(c.shown, back)) << c.what;
    EXPECT_EQ(c.text, back) << c.what;
  }
  // A name's bytes that are no UTF-8, carried in a UTF-8 message, show as
  // "\xHH"; the same characters typed into a name show with their
  // backslash escaped, so the two never read alike.
  InitFile();
  QLog::LogPrintf(QLog::Warning, "%s and %s", QLog::AnsiToLogUtf8(Zav::platform::Utf8ToAnsi("x\xE9y")).c_str(),
                  "x\\xE9y");
  EXPECT_EQ("02/07/2021 10:00:01 ->  WARNING: x\\xE9y and x\\\\xE9y\n", Body());
}

// The standard-error line of a program's fault is the log's text of it.
TEST_F(LogTest, AStandardErrorLineIsTheLogsText) {
  ::testing::internal::CaptureStderr();
  // One call gives one line: the newline inside the name is escaped and the line's own end is
  // added. There is no time or tag, and the test needs no Init.
  QLog::WriteStandardError("Display: not started: the name \"Echo\n1\" \x1b[2J");
  QLog::WriteStandardError("settings Gr\xF6\xDF" "e\tkept");  // ANSI text of the older code
  EXPECT_EQ("Display: not started: the name \"Echo\\n1\" \\x1B[2J\n"
            "settings Gr\xC3\xB6\xC3\x9F" "e\\tkept\n",
            ::testing::internal::GetCapturedStderr());
}

TEST_F(LogTest, NoTimePrefixWhenDecimalsAreNegative) {
  InitFile(QLog::kModeFile | QLog::kModeSignal, -1);
  QLog::LogPrintf(QLog::Info, "a|b");
  // Without a time the first piece starts with one space and the next with two. The slot gets a
  // default CZAVTime, whose time of day reads "Invalid", so a slot that shows times has to expect
  // it.
  EXPECT_EQ(" INFO   : a\n  INFO   : b\n", Body());
  ASSERT_EQ(2u, signals_.size());
  EXPECT_EQ(CZAVTime(), signals_[0].time);
  EXPECT_EQ("Invalid", signals_[0].time.GetTimeOfDayText(0));
}

TEST_F(LogTest, SignalGetsEachPieceWithTimeAndSeverity) {
  InitFile(QLog::kModeSignal);
  QLog::LogPrintf(QLog::Warning, "a|b");
  QLog::LogPrintf(QLog::kFlagNoSignal, QLog::Warning, "kept out");
  ASSERT_EQ(2u, signals_.size());
  EXPECT_EQ("a", signals_[0].line);
  EXPECT_EQ("b", signals_[1].line);
  EXPECT_EQ(QLog::Warning, signals_[1].severity);
  EXPECT_EQ(CZAVTime(2021, 7, 2, 10, 0, 1.0), signals_[0].time);
}

TEST_F(LogTest, SwitchesOfFileDebuggerAndConsole) {
  InitFile(QLog::kModeFile | QLog::kModeConsole);
  ::testing::internal::CaptureStdout();
  // The default flags are 0 here. The first call reaches console, debugger and file; the second
  // switches file and debugger off and does not ask for the console; the third shows what 0 means:
  // file and debugger, no console.
  QLog::LogPrintf(QLog::kFlagConsole, QLog::Info, "to console");
  QLog::LogPrintf(QLog::kFlagNoFile | QLog::kFlagNoDebugger, QLog::Info, "nowhere");
  QLog::LogPrintf(QLog::Error, "default flags");
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ("INFO   : to console\n", console);
  EXPECT_EQ("INFO   : to console\nERROR  : default flags\n", debugger_);
  EXPECT_EQ("02/07/2021 10:00:01 ->  INFO   : to console\n"
            "02/07/2021 10:00:01 ->  ERROR  : default flags\n",
            Body());
}

TEST_F(LogTest, ConsoleNeedsTheModeBitToo) {
  InitFile(QLog::kModeFile);
  ::testing::internal::CaptureStdout();
  QLog::LogPrintf(QLog::kFlagConsole, QLog::Info, "x");
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
}

TEST_F(LogTest, CloseOnAClosedLogOnlyResetsTheSettings) {
  QLog::Close();
  QLog::SetLevel(3);
  QLog::SetMode(15);
  QLog::SetDefaultFlags(1);
  QLog::Close();
  EXPECT_EQ(0, QLog::GetLevel());
  EXPECT_EQ(0, QLog::GetMode());
  // Closing sets the default flags to 12, not to 0, unlike level and mode.
  EXPECT_EQ(12, QLog::GetDefaultFlags());
  EXPECT_FALSE(boost::filesystem::exists(path_));
}

TEST_F(LogTest, ForceLogAppendsToTheDefaultLogAndLeavesTheLevel) {
  const std::string default_path = QLog::DefaultLogPath();
  ASSERT_EQ(temp_.str() + "/ZAV/Logs/" + boost::dll::program_location().stem().string() + ".log",
            default_path);
  temp_.Write("ZAV/Logs/" + boost::filesystem::path(default_path).filename().string(), "earlier run\n");

  QLog::Close();
  QLog::SetMode(QLog::kModeSignal);
  // The level is 0 after the Close, so LogPrintf would drop this message. ForceLog writes it all
  // the same and leaves level and mode as they were.
  QLog::ForceLog(QLog::Warning, "forced %d", 1);
  EXPECT_EQ(0, QLog::GetLevel());
  EXPECT_EQ(QLog::kModeSignal, QLog::GetMode());
  QLog::LogPrintf(QLog::Fatal, "still dormant");
  QLog::ForceLog(QLog::Info, "second");
  QLog::Close();

  const std::string text = zav_test::ReadText(default_path);
  // rfind from position 0 tests for a prefix. The second forced message follows the first with no
  // banner between, so the default log stays open from one ForceLog to the next.
  EXPECT_EQ(0u, text.rfind("earlier run\n" + kStarted, 0)) << text;
  EXPECT_THAT(text, HasSubstr("->  WARNING: forced 1\n02/07/2021 10:00:01 ->  INFO   : second\n"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("still dormant")));
  ASSERT_EQ(2u, signals_.size());  // the signal bit stayed on for the forced messages
}

TEST_F(LogTest, DefaultLogPathWithoutLocalAppData) {
  // The user's data folder, never one relative to the working folder.
  const zav_test::ScopedEnvironment saved{"XDG_DATA_HOME", "HOME"};
  const std::string file = "/ZAV/Logs/" + boost::dll::program_location().stem().string() + ".log";
  unsetenv("LOCALAPPDATA");
  // With LOCALAPPDATA gone XDG_DATA_HOME is used, and with that gone too, .local/share below HOME.
  setenv("XDG_DATA_HOME", (temp_.str() + "/data").c_str(), 1);
  EXPECT_EQ(temp_.str() + "/data" + file, QLog::DefaultLogPath());
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", temp_.str().c_str(), 1);
  EXPECT_EQ(temp_.str() + "/.local/share" + file, QLog::DefaultLogPath());
}

TEST_F(LogTest, MessageBoxCaptionAndBox) {
  // The caption takes the program name if there is one, else the title of the foreground window,
  // else the severity stands alone. The cases go from the last choice to the first, so no setting
  // has to be undone between them.
  EXPECT_EQ("Error", QLog::MessageBoxCaption(QLog::Error));
  Zav::platform::set_foreground_window_title_hook([] { return std::string("Survey"); });
  EXPECT_EQ("Survey : Warning", QLog::MessageBoxCaption(QLog::Warning));
  QLog::SetProgramName("Prog");
  EXPECT_EQ("Prog : Error", QLog::MessageBoxCaption(QLog::Error));
  EXPECT_EQ("Prog : Debug", QLog::MessageBoxCaption(static_cast<QLog::eSeverity>(9)));

  QLog::Init(3, QLog::kModeMessageBoxes, 0, kNoPath, false, 0, true, true);
  // The box shows "a|b" in one piece although splitting is on.
  QLog::LogPrintf(QLog::kFlagMessageBox, QLog::Fatal, "a|b");
  QLog::LogPrintf(QLog::Info, "no box without the flag");
  const auto boxes = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(nullptr, boxes[0].owner);
  EXPECT_EQ("a|b", boxes[0].text);
  EXPECT_EQ("Prog : Fatal", boxes[0].caption);
  EXPECT_EQ(MB_OK | MB_ICONERROR, boxes[0].type);

  QLog::SetMessageBoxes(false);
  EXPECT_FALSE(QLog::GetMessageBoxes());
  QLog::LogPrintf(QLog::kFlagMessageBox, QLog::Fatal, "no box when off");
  EXPECT_EQ(1u, Zav::platform::recorded_message_boxes().size());
}

TEST_F(LogTest, TagsAndIcons) {
  EXPECT_STREQ("INFO   : ", QLog::SeverityTag(QLog::Info));
  EXPECT_STREQ("WARNING: ", QLog::SeverityTag(QLog::Warning));
  EXPECT_STREQ("ERROR  : ", QLog::SeverityTag(QLog::Error));
  EXPECT_STREQ("FATAL  : ", QLog::SeverityTag(QLog::Fatal));
  EXPECT_STREQ("DEBUG  : ", QLog::SeverityTag(static_cast<QLog::eSeverity>(5)));
  EXPECT_EQ(MB_ICONINFORMATION, QLog::MessageBoxIcon(QLog::Info));
  EXPECT_EQ(MB_ICONWARNING, QLog::MessageBoxIcon(QLog::Warning));
  EXPECT_EQ(MB_ICONERROR, QLog::MessageBoxIcon(QLog::Fatal));
  EXPECT_EQ(MB_ICONINFORMATION, QLog::MessageBoxIcon(QLog::Debug));
}

TEST_F(LogTest, OpenLogFileNamesTheProgramAndReopensWithBanners) {
  InitFile();
  EXPECT_EQ("run : Info", QLog::MessageBoxCaption(QLog::Info));
  // Blanked so that the next open takes the name from its own file. Of "Second.Run.log" only the
  // last extension is cut off.
  QLog::SetProgramName("");
  const std::string second = temp_.str() + "/other/Second.Run.log";
  QLog::OpenLogFile(second.c_str(), false);
  EXPECT_EQ("Second.Run : Info", QLog::MessageBoxCaption(QLog::Info));
  QLog::LogPrintf(QLog::Info, "in second");
  // Body() reads path_, the first file, but its Close ends the second one, so this check has to
  // come before the second file is read.
  EXPECT_EQ("", Body());  // the first file was closed with its banner
  EXPECT_EQ(kStarted + "02/07/2021 10:00:01 ->  INFO   : in second\n" + kStopped, zav_test::ReadText(second));
}

TEST_F(LogTest, AppendKeepsTheEarlierContent) {
  temp_.Write("logs/run.log", "before\n");
  QLog::Init(3, QLog::kModeFile, 0, path_.c_str(), true, 0, true, true);
  QLog::Close();
  EXPECT_EQ("before\n" + kStarted + kStopped, zav_test::ReadText(path_));
  QLog::Init(3, QLog::kModeFile, 0, path_.c_str(), false, 0, true, true);
  QLog::Close();
  EXPECT_EQ(kStarted + kStopped, zav_test::ReadText(path_));
}

TEST_F(LogTest, AFileThatCannotBeOpenedIsNoError) {
  const std::string blocked = temp_.Write("blocker").string() + "/sub/x.log";  // a file where a folder should be
  QLog::Init(3, QLog::kModeFile | QLog::kModeSignal, 0, blocked.c_str(), false, 0, true, true);
  QLog::LogPrintf(QLog::Error, "still signalled");
  ASSERT_EQ(1u, signals_.size());
  EXPECT_EQ("ERROR  : still signalled\n", debugger_);
  QLog::Init(3, QLog::kModeFile, 0, (temp_.str() + "/").c_str(), false, 0, true, true);  // no file name
  QLog::LogPrintf(QLog::Error, "x");
}

TEST_F(LogTest, MissingFoldersAreMadeForTheOwnerOnly) {
  // Levels missing below folders that exist: the missing ones are made 0700,
  // the existing ones keep their modes (also one open to everybody).
  struct Case {
    const char* existing;  // below the test's folder, made with `mode`
    mode_t mode;
    const char* missing;   // below `existing`, made by the log
  };
  // The order of the rows matters: Open, made in the second, is the parent of Open/ZAV in the
  // third. An empty missing part means that the log's folder exists already.
  for (const Case& c : {Case{"Local", 0751, "ZAV/Logs"}, Case{"Open", 0777, "Logs"}, Case{"Open/ZAV", 0777, ""}}) {
    SCOPED_TRACE(c.existing);
    const std::string existing = temp_.str() + "/" + c.existing;
    ASSERT_EQ(0, ::mkdir(existing.c_str(), 0700));
    // mkdir applies the process umask (0777 becomes 0755 under 022) and chmod does not, so the
    // exact mode is set here.
    ASSERT_EQ(0, ::chmod(existing.c_str(), c.mode));
    const std::string folder = *c.missing ? existing + "/" + c.missing : existing;
    path_ = folder + "/run.log";
    InitFile();
    QLog::LogPrintf(QLog::Error, "first line");
    EXPECT_EQ("02/07/2021 10:00:01 ->  ERROR  : first line\n", Body());
    struct stat info {};
    ASSERT_EQ(0, ::stat(existing.c_str(), &info));
    EXPECT_EQ(c.mode, info.st_mode & 0777u);
    // Walks up from the deepest folder, Local/ZAV/Logs and then Local/ZAV, and stops at the length
    // of the existing one. With nothing missing the loop does not run.
    for (std::string made = folder; made.size() > existing.size(); made = made.substr(0, made.rfind('/'))) {
      ASSERT_EQ(0, ::stat(made.c_str(), &info)) << made;
      EXPECT_EQ(0700u, info.st_mode & 0777u) << made;
    }
  }
}

TEST_F(LogTest, AnUnwritableLogIsToldOnceOnStandardError) {
  const std::string blocked = temp_.Write("blocker").string() + "/sub/x.log";  // a file where a folder should be
  QLog::SetProgramName("prog");
  ::testing::internal::CaptureStderr();
  // This Init cannot open the file and says so with the program name in front. Neither the message
  // after it nor the second Init for the same path says it again, although the log is closed in
  // between.
  QLog::Init(2, QLog::kModeFile, 0, blocked.c_str(), true, 0, true, true);
  QLog::LogPrintf(QLog::Error, "goes nowhere");
  QLog::Close();
  QLog::Init(2, QLog::kModeFile, 0, blocked.c_str(), true, 0, true, true);  // the same path again
  const std::string read_only = temp_.str() + "/read-only";
  ASSERT_EQ(0, ::mkdir(read_only.c_str(), 0500));
  QLog::Close();
  QLog::Init(2, QLog::kModeFile, 0, (read_only + "/y.log").c_str(), true, 0, true, true);
  const std::string told = ::testing::internal::GetCapturedStderr();
  // Root is not held back by a folder's mode 0500, so under user 0 the second open succeeds and no
  // line is expected for it.
  EXPECT_EQ("prog: cannot write the log file " + blocked + ": Not a directory\n" +
                (::geteuid() == 0 ? std::string()
                                  : "prog: cannot write the log file " + read_only + "/y.log: Permission denied\n"),
            told);
}

TEST_F(LogTest, NothingIsOpenedWhileDormant) {
  QLog::Init(0, QLog::kModeFile, 0, path_.c_str(), false, 0, true, true);
  EXPECT_FALSE(boost::filesystem::exists(path_));
  QLog::UseMessageBoxes(false, true);  // wakes the log at level 1 and opens the stored file
  EXPECT_EQ(1, QLog::GetLevel());
  EXPECT_EQ(QLog::kModeFile, QLog::GetMode());
  QLog::LogPrintf(QLog::Error, "now");
  EXPECT_EQ("02/07/2021 10:00:01 ->  ERROR  : now\n", Body());
}

TEST_F(LogTest, SettersReturnThePreviousValue) {
  QLog::Init(2, 5, 3, kNoPath, false, 2, true, true);
  EXPECT_EQ(2, QLog::SetLevel(1));
  EXPECT_EQ(5, QLog::SetMode(1));
  EXPECT_EQ(3, QLog::SetDefaultFlags(0));
  EXPECT_EQ(2, QLog::SetTimeDecimals(-1));
  EXPECT_FALSE(QLog::IsTimeShown());
  // -1 stands for no time. ShowTime(true) turns it into 0 but leaves 3 decimals as they are, and
  // ShowTime(false) sets -1; each call returns the value from before.
  EXPECT_EQ(-1, QLog::ShowTime(true));
  EXPECT_EQ(0, QLog::GetTimeDecimals());
  QLog::SetTimeDecimals(3);
  EXPECT_EQ(3, QLog::ShowTime(true));
  EXPECT_EQ(3, QLog::ShowTime(false));
  EXPECT_EQ(-1, QLog::GetTimeDecimals());
  QLog::Init(2, 5, 3, kNoPath, false, 0, true, true);  // 0 leaves the decimals alone
  EXPECT_EQ(-1, QLog::GetTimeDecimals());
  QLog::UseMessageBoxes(true, false);
  EXPECT_TRUE(QLog::GetMessageBoxes());
}

TEST_F(LogTest, WideForms) {
  InitFile();
  QLog::LogPrintf(QLog::Info, L"caf%ls %d", L"\u00E9", 1);
  QLog::Write(0, QLog::Error, std::wstring(L"x\u20AC"));
  EXPECT_EQ("02/07/2021 10:00:01 ->  INFO   : caf\xC3\xA9 1\n"
            "02/07/2021 10:00:01 ->  ERROR  : x\xE2\x82\xAC\n",
            Body());
}

TEST_F(LogTest, ASlotMayLogWithoutDeadlock) {
  InitFile(QLog::kModeFile | QLog::kModeSignal);
  boost::signals2::scoped_connection echo = QLog::LogSignal.connect(
      [](const CZAVTime&, QLog::eSeverity severity, const std::string& line) {
        // The slot runs inside the LogPrintf that raised the signal, on the same thread, so a
        // non-recursive lock held during the call would block here for good. kFlagNoSignal keeps
        // the echo from calling the slot again.
        if (severity == QLog::Info) QLog::LogPrintf(QLog::kFlagNoSignal, QLog::Warning, "echo %s", line.c_str());
      });
  QLog::LogPrintf(QLog::Info, "ping");
  // The line stands before its echo, so the file is written before the signal is raised.
  EXPECT_EQ("02/07/2021 10:00:01 ->  INFO   : ping\n"
            "02/07/2021 10:00:01 ->  WARNING: echo ping\n",
            Body());
}

TEST_F(LogTest, ConcurrentWritersKeepEveryLineWhole) {
  InitFile(QLog::kModeFile);
  constexpr int kThreads = 4;
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        QLog::LogPrintf(QLog::Info, "thread %d line %d|second part of %d", t, i, i);
        // Changes a setting while other threads write. The value equals the one in force, so the
        // expected prefix stays the same.
        if (i % 50 == 0) QLog::SetTimeDecimals(0);
      }
    });
  }
  // Body() closes the log, so the writers must have ended first.
  for (std::thread& thread : threads) thread.join();
  std::istringstream body(Body());
  std::string line;
  int firsts = 0, seconds = 0;
  // The order of the threads is not fixed, so lines are counted by their beginnings: 4 threads of
  // 300 messages must give 1200 first lines and 1200 continuation lines.
  while (std::getline(body, line)) {
    if (line.rfind("02/07/2021 10:00:01 ->  INFO   : thread ", 0) == 0) {
      ++firsts;
    } else if (line.rfind("                        INFO   : second part of ", 0) == 0) {
      ++seconds;
    } else {
      ADD_FAILURE() << "torn line: " << line;
    }
  }
  EXPECT_EQ(kThreads * kLines, firsts);
  EXPECT_EQ(kThreads * kLines, seconds);
}

}  // namespace
