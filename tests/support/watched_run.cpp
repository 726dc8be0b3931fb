// The watched run of a test program's cases (watched_run.h): the child's
// record of each case, and the watcher that reads it once the child ended.
#include "tests/support/watched_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

#include "tests/support/unique_name.h"
#include "tests/support/xml_text.h"

namespace zav_test {
namespace {

constexpr const char* kWatchedVariable = "ZAV_TEST_WATCHED";

// ---- The child's record: one line per event, written at once ----------------

class CaseRecord : public testing::EmptyTestEventListener {
 public:
  explicit CaseRecord(int fd) : fd_(fd) {}

  void OnTestIterationStart(const testing::UnitTest& unit, int iteration) override {
    Line("iteration " + std::to_string(iteration));
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const testing::TestSuite* suite = unit.GetTestSuite(i);
      for (int j = 0; j < suite->total_test_count(); ++j) {
        const testing::TestInfo* info = suite->GetTestInfo(j);
        if (info->should_run()) Line("plan " + NameOf(*info));
      }
    }
  }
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

struct Record {
  bool finished = false;
  bool started = false;               // an iteration began
  int iteration = 0;                  // the last one begun
  std::vector<std::string> plan;      // its cases, in order
  std::set<std::string> done;         // its cases that ended
  std::string running;                // its case that began and did not end
  std::string last_done;              // its case that ended last
  std::vector<std::pair<std::string, std::string>> skipped;  // any iteration's, with why
};

Record ReadRecord(const std::string& path) {
  Record record;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "iteration") {
      record.started = true;
      record.iteration = std::atoi(rest.c_str());
      record.plan.clear();
      record.done.clear();
      record.running.clear();
      record.last_done.clear();
    } else if (word == "plan") {
      record.plan.push_back(rest);
    } else if (word == "start") {
      record.running = rest;
    } else if (word == "end") {
      const std::size_t cut = rest.find(' ');
      const std::string name = rest.substr(0, cut);
      const std::string outcome = cut == std::string::npos ? "" : rest.substr(cut + 1);
      record.done.insert(name);
      record.last_done = name;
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
  return true;
}

// One child's run: every case as asked, or the named cases repeated.
struct Run {
  std::optional<std::vector<std::string>> cases;
  int repeat = 1;
};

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

// In the child: the command line of `run`, and the record installed.
void BecomeTheChild(const Run& run, const std::string& results, int record_fd, int& argc, char**& argv) {
  ::setenv(kWatchedVariable, "1", 1);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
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

// <base>.ended<n>.xml: the end, and the cases skipped before it with why,
// as GoogleTest writes skipped cases (scripts/test_report reads both).
void WriteTheEnd(const std::string& path, const std::string& running, const std::string& how,
                 const Record& record) {
  std::ofstream out(path, std::ios::trunc);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"AllTests\">\n";
  out << "  <ended case=\"" << XmlAttributeText(running) << "\" how=\"" << XmlAttributeText(how) << "\"/>\n";
  for (const auto& [name, why] : record.skipped) {
    const std::size_t dot = name.find('.');
    out << "  <testsuite name=\"" << XmlAttributeText(name.substr(0, dot)) << "\">\n"
        << "    <testcase name=\"" << XmlAttributeText(name.substr(dot + 1)) << "\" classname=\""
        << XmlAttributeText(name.substr(0, dot)) << "\" result=\"skipped\">\n"
        << "      <skipped message=\"" << XmlAttributeText("(before the program ended)\n" + why) << "\"/>\n"
        << "    </testcase>\n  </testsuite>\n";
  }
  out << "</testsuites>\n";
}

}  // namespace

void RunTheCasesInAWatchedChild(int& argc, char**& argv) {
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

  std::vector<Run> runs = {Run{std::nullopt, repeat}};
  int kept = 0;
  for (std::size_t n = 0; n < runs.size() && g_stop_signal == 0; ++n) {
    const Run run = runs[n];
    const char* tmp = std::getenv("TMPDIR");
    std::string record_path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zav-run-XXXXXX";
    const int record_fd = ::mkstemp(record_path.data());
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
      ::unlink(record_path.c_str());
      if (kept == 0) kept = 1;
      break;
    }
    if (child == 0) {
      BecomeTheChild(run, results, record_fd, argc, argv);
      return;
    }
    g_child = child;
    if (g_stop_signal != 0) ::kill(child, g_stop_signal);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
    ::close(record_fd);
    const Record record = ReadRecord(record_path);
    ::unlink(record_path.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (record.finished || !record.started) {
      if (kept == 0) kept = code;
      continue;
    }
    // The child ended before its results were written.
    if (kept == 0) kept = code != 0 ? code : 1;
    const std::string how = HowItEnded(status);
    std::string where;
    if (!record.running.empty()) {
      where = record.running + ": the program ended (" + how + ") while this case ran";
    } else if (!record.last_done.empty()) {
      where = "(after " + record.last_done + "): the program ended (" + how + ") after this case, before its results";
    } else {
      where = "(before its first case): the program ended (" + how + ")";
    }
    std::vector<std::string> rest;
    for (const std::string& name : record.plan) {
      if (record.done.count(name) == 0 && name != record.running) rest.push_back(name);
    }
    const int iterations_left = run.repeat > 0 ? run.repeat - 1 - record.iteration : 0;
    std::printf("[  ENDED   ] %s; its results file was not written\n", where.c_str());
    if (!base.empty()) {
      WriteTheEnd(base + ".ended" + std::to_string(n) + ".xml",
                  record.running.empty() ? (record.last_done.empty() ? "" : "after " + record.last_done)
                                         : record.running,
                  how, record);
    }
    // Names the ended process left in /dev/shm go before the next child.
    RemoveLeftoverNames();
    if (g_stop_signal != 0) break;
    if (!rest.empty()) {
      std::printf("[  RERUN   ] the %zu case%s not yet run, in a new process\n", rest.size(),
                  rest.size() == 1 ? "" : "s");
      runs.push_back(Run{rest, 1});
    }
    if (iterations_left > 0 && !record.plan.empty()) {
      std::printf("[  RERUN   ] the %d iteration%s still asked for, in a new process\n", iterations_left,
                  iterations_left == 1 ? "" : "s");
      runs.push_back(Run{record.plan, iterations_left});
    }
    std::fflush(stdout);
  }
  if (g_stop_signal != 0 && kept == 0) kept = 128 + g_stop_signal;
  std::fflush(nullptr);
  // No exit handlers: the watcher ran no case, and a sanitizer's leak scan
  // of its memory would only cost time.
  std::_Exit(kept);
}

}  // namespace zav_test
