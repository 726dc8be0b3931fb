// The watched run of a test program's cases (watched_run.h): the child's
// record of each case, and the watcher that reads it once the child ended.
#include "tests/support/watched_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cases_temporary_folder.h"
#include "tests/support/ended_before_main.h"
#include "tests/support/results_file.h"
#include "tests/support/unique_name.h"
#include "tests/support/xml_text.h"

namespace zav_test {
namespace {

constexpr const char* kWatchedVariable = "ZAV_TEST_WATCHED";

// ---- The child's record: one line per event, written at once ----------------

class CaseRecord : public testing::EmptyTestEventListener {
 public:
  explicit CaseRecord(int fd) : fd_(fd) {}

  // Every listener's OnTestProgramStart runs before any listener's
  // OnTestIterationStart: the cases the run is to try are on record before
  // a listener added ahead of this one can end the program as an iteration
  // starts.
  void OnTestProgramStart(const testing::UnitTest& unit) override {
    Line("program " + std::to_string(unit.random_seed()));
    PlanOf(unit);
  }
  void OnTestIterationStart(const testing::UnitTest& unit, int iteration) override {
    // The seed this iteration shuffled with (GoogleTest picks the next one
    // for the next iteration).
    Line("iteration " + std::to_string(iteration) + " " + std::to_string(unit.random_seed()));
    PlanOf(unit);
  }
  void OnEnvironmentsSetUpStart(const testing::UnitTest&) override { Line("environments-up"); }
  void OnEnvironmentsSetUpEnd(const testing::UnitTest&) override { Line("environments-up-done"); }
  void OnTestSuiteStart(const testing::TestSuite& suite) override { Line(std::string("suite ") + suite.name()); }
  void OnTestSuiteEnd(const testing::TestSuite& suite) override { Line(std::string("suite-done ") + suite.name()); }
  void OnEnvironmentsTearDownStart(const testing::UnitTest&) override { Line("environments-down"); }
  void OnEnvironmentsTearDownEnd(const testing::UnitTest&) override { Line("environments-down-done"); }
  void OnTestStart(const testing::TestInfo& info) override { Line("start " + NameOf(info)); }
  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult& result = *info.result();
    std::string outcome = result.Failed() ? "failed" : result.Skipped() ? "skipped" : "passed";
    if (result.Skipped()) {
      for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.skipped()) outcome += std::string(" ") + part.message();
      }
    }
    for (char& c : outcome) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    Line("end " + NameOf(info) + " " + outcome);
  }
  void OnTestProgramEnd(const testing::UnitTest&) override { Line("finished"); }

 private:
  void PlanOf(const testing::UnitTest& unit) {
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const testing::TestSuite* suite = unit.GetTestSuite(i);
      for (int j = 0; j < suite->total_test_count(); ++j) {
        const testing::TestInfo* info = suite->GetTestInfo(j);
        if (info->should_run()) Line("plan " + NameOf(*info));
      }
    }
  }
  static std::string NameOf(const testing::TestInfo& info) {
    return std::string(info.test_suite_name()) + "." + info.name();
  }
  void Line(std::string text) {
    text += '\n';
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  int fd_;
};

// ---- What the watcher reads back ---------------------------------------------

// Where the program was, outside any case, when it ended.
enum class Outside { kNowhere, kEnvironmentSetUp, kSuite, kEnvironmentTearDown };

struct Record {
  bool finished = false;
  bool program_started = false;       // RUN_ALL_TESTS began (its plan is on record)
  bool started = false;               // an iteration began
  int iteration = 0;                  // the last one begun
  int seed = 0;                       // its shuffling seed
  int cases_ended = 0;                // in every iteration of this process
  std::vector<std::string> plan;      // its cases, in order
  std::set<std::string> done;         // its cases that ended
  std::string running;                // its case that began and did not end
  std::string last_done;              // its case that ended last
  Outside outside = Outside::kNowhere;
  std::string suite;                  // the suite begun and not ended
  bool suite_ran_a_case = false;      // a case of it ended
  std::vector<std::pair<std::string, std::string>> skipped;  // any iteration's, with why
};

// The record the child wrote to `fd`, read from its start.
Record ReadRecord(int fd) {
  std::string text;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  Record record;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "program") {
      record.program_started = true;
      record.seed = std::atoi(rest.c_str());
      record.plan.clear();
    } else if (word == "iteration") {
      record.started = true;
      record.iteration = std::atoi(rest.c_str());
      const std::size_t cut = rest.find(' ');
      record.seed = cut == std::string::npos ? 0 : std::atoi(rest.c_str() + cut + 1);
      record.plan.clear();
      record.done.clear();
      record.running.clear();
      record.last_done.clear();
      record.outside = Outside::kNowhere;
      record.suite.clear();
    } else if (word == "plan") {
      record.plan.push_back(rest);
    } else if (word == "environments-up") {
      record.outside = Outside::kEnvironmentSetUp;
    } else if (word == "environments-down") {
      record.outside = Outside::kEnvironmentTearDown;
    } else if (word == "environments-up-done" || word == "environments-down-done") {
      record.outside = Outside::kNowhere;
    } else if (word == "suite") {
      record.outside = Outside::kSuite;
      record.suite = rest;
      record.suite_ran_a_case = false;
    } else if (word == "suite-done") {
      record.outside = Outside::kNowhere;
      record.suite.clear();
    } else if (word == "start") {
      record.running = rest;
    } else if (word == "end") {
      const std::size_t cut = rest.find(' ');
      const std::string name = rest.substr(0, cut);
      const std::string outcome = cut == std::string::npos ? "" : rest.substr(cut + 1);
      record.done.insert(name);
      record.last_done = name;
      ++record.cases_ended;
      record.suite_ran_a_case = true;
      if (record.running == name) record.running.clear();
      if (outcome.rfind("skipped", 0) == 0) {
        record.skipped.emplace_back(name, outcome.size() > 8 ? outcome.substr(8) : "");
      }
    } else if (word == "finished") {
      record.finished = true;
    }
  }
  return record;
}

// ---- The run as asked --------------------------------------------------------

// The value of --<flag>=<value> on the command line (the last one), else of
// the variable.
std::optional<std::string> Setting(int argc, char** argv, const std::string& flag, const char* variable) {
  std::optional<std::string> value;
  const std::string prefix = "--" + flag + "=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) value = argv[i] + prefix.size();
  }
  if (!value) {
    if (const char* text = std::getenv(variable)) value = text;
  }
  return value;
}

// <base> of the results file "xml:<base>.xml"; empty when there is none.
std::string ResultsBase(int argc, char** argv) {
  const std::optional<std::string> output = Setting(argc, argv, "gtest_output", "GTEST_OUTPUT");
  if (!output || output->rfind("xml:", 0) != 0) return "";
  std::string path = output->substr(4);
  if (path.empty() || path.back() == '/') {
    std::string program = argv[0];
    program = program.substr(program.rfind('/') + 1);
    return path + program;
  }
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0) path.resize(path.size() - 4);
  return path;
}

// Whether GoogleTest's boolean flag is on: "--<flag>" or "--<flag>=<not
// 0, f or F>" on the command line (the last one), else a variable not "0".
bool FlagIsOn(int argc, char** argv, const std::string& flag, const char* variable) {
  std::optional<bool> on;
  const std::string name = "--" + flag;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == name) on = true;
    if (arg.rfind(name + "=", 0) == 0) {
      const std::string value = arg.substr(name.size() + 1);
      on = !(value == "0" || value == "f" || value == "F");
    }
  }
  if (!on) {
    const char* text = std::getenv(variable);
    on = text != nullptr && std::string(text) != "0";
  }
  return *on;
}

// Whether a debugger (or any tracer) follows this process: it follows the
// process it started, which would then only watch.
bool ADebuggerFollows() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  }
  return false;
}

bool WantsWatching(int argc, char** argv) {
  if (std::getenv(kWatchedVariable) != nullptr) return false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--gtest_internal_run_death_test", 0) == 0 || arg == "--zav-helper" ||
        arg.rfind("--gtest_list_tests", 0) == 0 || arg == "--help" || arg == "-h" || arg == "-?" ||
        arg == "--gtest_help") {
      return false;
    }
  }
  // A failure is to stop the run where it happened, in the process a
  // debugger follows: a watcher would run the rest in a new child.
  if (FlagIsOn(argc, argv, "gtest_break_on_failure", "GTEST_BREAK_ON_FAILURE")) return false;
  return !ADebuggerFollows();
}

// GoogleTest's seed for the iteration after one shuffled with `seed`.
int NextShufflingSeed(int seed) {
  constexpr int kLargestSeed = 99999;
  return seed >= kLargestSeed || seed < 1 ? 1 : seed + 1;
}

// One child's run: every case as asked, or the named cases repeated, from
// the shuffling seed given.
struct Run {
  std::optional<std::vector<std::string>> cases;
  int repeat = 1;
  std::optional<int> seed;
};

// The time-scaled seconds the tests' own waits use (ZAV_TEST_TIME_SCALE).
double ScaledSeconds(double seconds) {
  const char* text = std::getenv("ZAV_TEST_TIME_SCALE");
  double scale = text != nullptr ? std::atof(text) : 1.0;
  if (!(scale >= 1.0 && scale <= 100.0)) scale = 1.0;
  return seconds * scale;
}

// ---- Signals passed on ---------------------------------------------------------

volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_stop_signal = 0;
constexpr int kPassedOn[] = {SIGTERM, SIGINT, SIGHUP};
// The dispositions the program was started with, which the child gets back.
struct sigaction g_given[3];

void PassSignalOn(int signal_number) {
  g_stop_signal = signal_number;
  if (g_child > 0) ::kill(static_cast<pid_t>(g_child), signal_number);
}

// ---- The child ----------------------------------------------------------------

// A test hook for the moment between the fork and the child's request to
// follow the watcher: with ZAV_TEST_WATCHED_CHILD_HOLD naming a file, the
// child writes its process id there and waits until the watcher is gone
// (at most 60 s, stretched as the tests stretch their waits).
void HoldBeforeFollowing(pid_t watcher) {
  const char* file = std::getenv("ZAV_TEST_WATCHED_CHILD_HOLD");
  if (file == nullptr || *file == '\0') return;
  const std::string partial = std::string(file) + ".partial";
  if (std::FILE* out = std::fopen(partial.c_str(), "w")) {
    std::fprintf(out, "%d\n", static_cast<int>(::getpid()));
    std::fclose(out);
    std::rename(partial.c_str(), file);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(ScaledSeconds(60));
  while (::getppid() == watcher && std::chrono::steady_clock::now() < deadline) ::usleep(10000);
}

// In the child: the command line of `run`, and the record installed. A
// watcher that ended before the child asked to follow it (between the fork
// and the request) is not there to send the signal: the child then ends at
// once rather than run on unwatched.
void BecomeTheChild(const Run& run, const std::string& results, int record_fd, pid_t watcher, int& argc,
                    char**& argv) {
  HoldBeforeFollowing(watcher);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != watcher) std::_Exit(128 + SIGKILL);
  ::setenv(kWatchedVariable, "1", 1);
  for (int i = 0; i < 3; ++i) ::sigaction(kPassedOn[i], &g_given[i], nullptr);
  if (run.cases) {
    // The cases by name: the sharding that chose them must not choose again.
    ::unsetenv("GTEST_TOTAL_SHARDS");
    ::unsetenv("GTEST_SHARD_INDEX");
    static std::vector<std::string> arguments;
    arguments.assign(argv, argv + argc);
    std::string filter = "--gtest_filter=";
    for (std::size_t i = 0; i < run.cases->size(); ++i) filter += (i ? ":" : "") + (*run.cases)[i];
    arguments.push_back(filter);
    arguments.push_back("--gtest_repeat=" + std::to_string(run.repeat));
    if (run.seed) arguments.push_back("--gtest_random_seed=" + std::to_string(*run.seed));
    if (!results.empty()) arguments.push_back("--gtest_output=xml:" + results);
    static std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    argv = pointers.data();
  }
  testing::UnitTest::GetInstance()->listeners().Append(new CaseRecord(record_fd));
}

// ---- The watcher ----------------------------------------------------------------

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) {
    const char* name = sigabbrev_np(WTERMSIG(status));
    return "signal " + std::to_string(WTERMSIG(status)) + (name ? std::string(", SIG") + name : "");
  }
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

// The child's status. Unbounded while the run goes on (CTest's time-out
// bounds it, and the child follows the watcher when it is killed); once a
// stop signal was passed on, the child has a bounded time to end and is
// killed after it.
int WaitForTheChild(pid_t child) {
  int status = 0;
  while (true) {
    if (g_stop_signal == 0) {
      const pid_t got = ::waitpid(child, &status, 0);
      if (got == child) return status;
      if (got < 0 && errno != EINTR) return 0;
      continue;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(ScaledSeconds(10));
    while (std::chrono::steady_clock::now() < deadline) {
      const pid_t got = ::waitpid(child, &status, WNOHANG);
      if (got == child) return status;
      if (got < 0 && errno != EINTR) return 0;
      ::usleep(20000);
    }
    std::fprintf(stderr, "watched run: the cases' process did not end within %.0f s of the signal: killed\n",
                 ScaledSeconds(10));
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
}

// Where the child was when it ended, as "[  ENDED   ]" says it (after the
// name or place it starts with).
struct Place {
  std::string line;   // "<Suite.Case>: the program ended (<how>) while this case ran", ...
  std::string where;  // "while <Suite.Case> ran", "in suite <S> before its first case", ...
  std::string case_name;  // the case running, or "after <case>", or empty
};

Place WhereItEnded(const Record& record, const std::string& how) {
  Place place;
  if (!record.running.empty()) {
    place.line = record.running + ": the program ended (" + how + ") while this case ran";
    place.where = "while " + record.running + " ran";
    place.case_name = record.running;
  } else if (record.outside == Outside::kEnvironmentSetUp) {
    place.line = "(in a global test environment's SetUp, before the first case): the program ended (" + how + ")";
    place.where = "in a global test environment's SetUp, before the first case";
  } else if (record.outside == Outside::kSuite && !record.suite_ran_a_case) {
    place.line = "(in suite " + record.suite + ", before its first case: its SetUpTestSuite or a listener): " +
                 "the program ended (" + how + ")";
    place.where = "in suite " + record.suite + ", before its first case (its SetUpTestSuite or a listener)";
  } else if (record.outside == Outside::kSuite) {
    place.line = "(in suite " + record.suite + ", after " + record.last_done +
                 ": its TearDownTestSuite or a listener): the program ended (" + how + ")";
    place.where = "in suite " + record.suite + " after " + record.last_done +
                  " (its TearDownTestSuite or a listener)";
    place.case_name = "after " + record.last_done;
  } else if (record.outside == Outside::kEnvironmentTearDown) {
    place.line = "(in a global test environment's TearDown, after the last case): the program ended (" + how + ")";
    place.where = "in a global test environment's TearDown, after the last case";
  } else if (!record.last_done.empty()) {
    place.line = "(after " + record.last_done + "): the program ended (" + how + ") after this case, before its results";
    place.where = "after " + record.last_done;
    place.case_name = "after " + record.last_done;
  } else if (record.program_started) {
    place.line = "(as its run began, before its first case: a listener of the run's or an iteration's start): "
                 "the program ended (" + how + ")";
    place.where = "as its run began, before its first case (a listener of the run's or an iteration's start)";
  } else {
    place.line = "(before its first case): the program ended (" + how + ")";
    place.where = "before its first case";
  }
  return place;
}

// <base>.ended<n>.xml: the end, and the cases skipped before it with why,
// as GoogleTest writes skipped cases (scripts/test_report reads both).
void WriteTheEnd(const std::string& path, const Place& place, const std::string& how, const std::string& then,
                 const Record& record) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"AllTests\">\n";
  out << "  <ended case=\"" << XmlAttributeText(place.case_name) << "\" how=\"" << XmlAttributeText(how)
      << "\" where=\"" << XmlAttributeText(place.where) << "\" then=\"" << XmlAttributeText(then) << "\"/>\n";
  for (const auto& [name, why] : record.skipped) {
    const std::size_t dot = name.find('.');
    out << "  <testsuite name=\"" << XmlAttributeText(name.substr(0, dot)) << "\">\n"
        << "    <testcase name=\"" << XmlAttributeText(name.substr(dot + 1)) << "\" classname=\""
        << XmlAttributeText(name.substr(0, dot)) << "\" result=\"skipped\">\n"
        << "      <skipped message=\"" << XmlAttributeText("(before the program ended)\n" + why) << "\"/>\n"
        << "    </testcase>\n  </testsuite>\n";
  }
  out << "</testsuites>\n";
  // Said on standard error when it fails; the end was printed anyway.
  (void)WriteResultsFile(path, out.str(), "watched run");
}

// The cases a run of this program as asked would try, in order: the
// program listed again (unwatched, within a bounded time), less the
// disabled cases and those of other shards. Empty when it cannot list them.
std::vector<std::string> ListedCases(int argc, char** argv) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  std::vector<std::string> arguments(argv, argv + argc);
  arguments.push_back("--gtest_list_tests");
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t lister = ::fork();
  if (lister == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    ::setenv(kWatchedVariable, "1", 1);
    ::unsetenv("GTEST_OUTPUT");
    ::execv("/proc/self/exe", pointers.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(ScaledSeconds(60));
  bool whole = false;
  if (lister > 0) {
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd wait{out[0], POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        whole = true;
        break;
      }
      text.append(buffer, static_cast<std::size_t>(n));
    }
    if (!whole) ::kill(lister, SIGKILL);
    int status = 0;
    while (::waitpid(lister, &status, 0) < 0 && errno == EINTR) {
    }
    whole = whole && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ::close(out[0]);
  if (!whole) return {};
  const bool disabled_too = FlagIsOn(argc, argv, "gtest_also_run_disabled_tests", "GTEST_ALSO_RUN_DISABLED_TESTS");
  const char* total_text = std::getenv("GTEST_TOTAL_SHARDS");
  const char* index_text = std::getenv("GTEST_SHARD_INDEX");
  const int total = total_text != nullptr ? std::atoi(total_text) : 0;
  const int index = index_text != nullptr ? std::atoi(index_text) : 0;
  std::vector<std::string> cases;
  std::string suite;
  int runnable = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] != ' ') {
      suite = line.substr(0, line.find_first_of(" #"));
      continue;
    }
    const std::string name = line.substr(2, line.find_first_of(" #", 2) - 2);
    if (name.empty() || suite.empty()) continue;
    const bool disabled = name.rfind("DISABLED_", 0) == 0 || suite.rfind("DISABLED_", 0) == 0 ||
                          suite.find("/DISABLED_") != std::string::npos;
    if (disabled && !disabled_too) continue;
    const bool ours = total <= 1 || runnable % total == index;
    ++runnable;
    if (ours) cases.push_back(suite + name);
  }
  return cases;
}

std::string Cases(std::size_t count) { return std::to_string(count) + (count == 1 ? " case" : " cases"); }

}  // namespace

void RunTheCasesInAWatchedChild(int& argc, char**& argv) {
  NoteMainStarted();
  if (!WantsWatching(argc, argv)) return;
  const std::string base = ResultsBase(argc, argv);
  int repeat = 1;
  if (const std::optional<std::string> text = Setting(argc, argv, "gtest_repeat", "GTEST_REPEAT")) {
    repeat = std::atoi(text->c_str());
  }
  struct sigaction action {};
  action.sa_handler = PassSignalOn;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) {
    // A signal the program was started to ignore stays ignored, in both.
    ::sigaction(kPassedOn[i], nullptr, &g_given[i]);
    if (g_given[i].sa_handler != SIG_IGN) ::sigaction(kPassedOn[i], &action, nullptr);
  }

  // What the cases make in the temporary folder goes with the process that
  // ran them, however it ended, and with this one.
  const CasesTemporaryFolder temporary;
  const pid_t watcher = ::getpid();
  std::vector<Run> runs = {Run{std::nullopt, repeat, std::nullopt}};
  int kept = 0;
  for (std::size_t n = 0; n < runs.size() && g_stop_signal == 0; ++n) {
    const Run run = runs[n];
    // The record lives in memory only, and only as long as a process holds
    // it: a killed run leaves no file behind, and no program a case starts
    // inherits it.
    const int record_fd = ::memfd_create("zav-run", MFD_CLOEXEC);
    if (record_fd < 0) {
      std::fprintf(stderr, "watched run: no file for the cases' record (%s)\n", std::strerror(errno));
      if (kept == 0) kept = 1;
      break;
    }
    const std::string results = n == 0 || base.empty() ? "" : base + ".rerun" + std::to_string(n) + ".xml";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
      std::fprintf(stderr, "watched run: no child for the cases (%s)\n", std::strerror(errno));
      ::close(record_fd);
      if (kept == 0) kept = 1;
      break;
    }
    if (child == 0) {
      BecomeTheChild(run, results, record_fd, watcher, argc, argv);
      return;
    }
    g_child = child;
    if (g_stop_signal != 0) ::kill(child, g_stop_signal);
    const int status = WaitForTheChild(child);
    g_child = 0;
    Record record = ReadRecord(record_fd);
    ::close(record_fd);
    temporary.Empty();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // A child that ended well by itself before its run began (a main that
    // returns early) ran as asked; once the run began, only a finished
    // record is a whole run.
    if (record.finished || (!record.program_started && WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      if (kept == 0) kept = code;
      continue;
    }
    // Ended before its run began: the cases it was to try, from a listing.
    if (!record.program_started) {
      record.plan = run.cases ? *run.cases : ListedCases(argc, argv);
      record.seed = run.seed.value_or(0);
    }
    // The child ended before its results were written.
    if (kept == 0) kept = code != 0 ? code : 1;
    const std::string how = HowItEnded(status);
    const Place place = WhereItEnded(record, how);
    // What runs again: the cases of that iteration not yet run, then the
    // iterations still asked for. Not the cases of a suite whose set-up
    // ended the program, nor anything after a global environment's set-up
    // did, nor anything after a process that finished no case: each would
    // meet the same end again.
    const bool in_a_suites_set_up = record.running.empty() && record.outside == Outside::kSuite &&
                                    !record.suite_ran_a_case;
    const bool progress = record.cases_ended > 0 || !record.running.empty();
    const bool again = progress && record.outside != Outside::kEnvironmentSetUp && g_stop_signal == 0;
    std::vector<std::string> rest;
    std::vector<std::string> not_run;
    for (const std::string& name : record.plan) {
      if (record.done.count(name) != 0 || name == record.running) continue;
      const bool of_the_suite = name.rfind(record.suite + ".", 0) == 0;
      (again && !(in_a_suites_set_up && of_the_suite) ? rest : not_run).push_back(name);
    }
    const int iterations_left = run.repeat > 0 ? run.repeat - 1 - record.iteration : 0;
    const bool iterations_again = again && iterations_left > 0 && !record.plan.empty();
    std::string then;
    if (!rest.empty()) then = "the " + Cases(rest.size()) + " not yet run then ran in a new process";
    if (!not_run.empty()) {
      then += std::string(then.empty() ? "" : "; ") + "the " + Cases(not_run.size()) + " not yet run did not run" +
              (!progress ? " (no case ended in that process: a new one would meet the same end)"
               : in_a_suites_set_up && again ? " (of that suite: each would meet the same end)"
                                             : "");
    }
    if (then.empty()) then = "no case was left to run";
    std::printf("[  ENDED   ] %s; its results file was not written\n", place.line.c_str());
    if (!base.empty()) WriteTheEnd(base + ".ended" + std::to_string(n) + ".xml", place, how, then, record);
    if (!not_run.empty()) {
      std::printf("[ NOT RUN  ] the %s not yet run: %s\n", Cases(not_run.size()).c_str(),
                  !progress ? "no case ended in the process that ended, so a new one would meet the same end"
                  : in_a_suites_set_up && again ? ("the program ended in the set-up of their suite " + record.suite)
                                                      .c_str()
                  : record.outside == Outside::kEnvironmentSetUp ? "the program ended in a global environment's set-up"
                                                                 : "the run was stopped");
      for (const std::string& name : not_run) std::printf("[ NOT RUN  ] %s\n", name.c_str());
    }
    // Names the ended process left in /dev/shm go before the next child.
    RemoveLeftoverNames();
    if (!rest.empty()) {
      std::printf("[  RERUN   ] the %s not yet run, in a new process\n", Cases(rest.size()).c_str());
      runs.push_back(Run{rest, 1, record.seed});
    }
    if (iterations_again) {
      // The next iterations shuffle as the ended process would have: from
      // the seed after that of the iteration it ended in.
      std::printf("[  RERUN   ] the %d iteration%s still asked for, in a new process\n", iterations_left,
                  iterations_left == 1 ? "" : "s");
      runs.push_back(Run{record.plan, iterations_left, NextShufflingSeed(record.seed)});
    } else if (iterations_left > 0 && !record.plan.empty()) {
      std::printf("[ NOT RUN  ] the %d iteration%s still asked for\n", iterations_left,
                  iterations_left == 1 ? "" : "s");
    }
    std::fflush(stdout);
  }
  if (g_stop_signal != 0 && kept == 0) kept = 128 + g_stop_signal;
  temporary.Remove();
  std::fflush(nullptr);
  // No exit handlers: the watcher ran no case, and a sanitizer's leak scan
  // of its memory would only cost time.
  std::_Exit(kept);
}

}  // namespace zav_test
