// Cases a pass leaves out, skipped with the pass's reason (left_out_cases.h).
#include "tests/support/left_out_cases.h"
#include "tests/support/results_file.h"
#include "tests/support/xml_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zav_test {
namespace {

// Turns ZAV_TEST_LEFT_OUT into negative patterns of GoogleTest's filter and reports which cases
// that removes. The text is parsed into entries, each with its patterns and one reason; every
// registered case is then checked against the filter as it stood and paired with the reason of the
// first entry that names it. Only then is the filter narrowed, since the narrowed one would
// already reject those cases. The first shard prints the list and writes it as an XML results
// file.
struct LeftOut {
  std::vector<std::string> patterns;
  std::string reason;
};

// GoogleTest's filter pattern: '*' any run of characters, '?' one.
bool MatchesFilterPattern(std::string_view pattern, std::string_view name) {
  // `star` is the last '*' met and `resume` where its run ends for now. "A*c" on "Abcc": the star
  // first takes nothing, then "b" after a mismatch, then "bc" when the pattern ends before the
  // name does, and the last 'c' matches.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // Lengthening only the latest star's run is enough: whatever a longer run of an earlier star
      // could reach, the latest one can reach too.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars may match nothing; anything else left over means that the name ended too soon.
  return p == pattern.size();
}

// Keeps empty parts: "a::b" gives "a", "" and "b", and an empty text gives one empty part.
// ParseLeftOut needs them to notice an empty pattern.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// False (with why) for an entry without patterns or reason.
bool ParseLeftOut(std::string_view text, std::vector<LeftOut>& entries, std::string& why) {
  for (const std::string& entry : SplitAt(text, '|')) {
    // The first '=' divides the entry, so a reason may hold more of them, but no '|'. A trailing
    // '|' leaves an empty entry, which is refused here.
    const size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == entry.size()) {
      why = "'" + entry + "' is not <patterns>=<reason>";
      return false;
    }
    LeftOut left_out;
    left_out.reason = entry.substr(equals + 1);
    for (std::string& pattern : SplitAt(std::string_view(entry).substr(0, equals), ':')) {
      if (pattern.empty()) {
        why = "'" + entry + "' has an empty pattern";
        return false;
      }
      left_out.patterns.push_back(std::move(pattern));
    }
    entries.push_back(std::move(left_out));
  }
  return true;
}

// GoogleTest's filter "<positive>[-<negative>]", each side patterns joined
// by ':' (an empty positive side: every case).
bool FilterRuns(const std::string& filter, const std::string& name) {
  // "A.*-A.Slow" splits into "A.*" and "A.Slow"; without a dash the whole filter is the positive
  // side.
  const size_t dash = filter.find('-');
  const std::string positive = filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
  const auto any = [&name](const std::string& patterns) {
    for (const std::string& pattern : SplitAt(patterns, ':')) {
      if (!pattern.empty() && MatchesFilterPattern(pattern, name)) return true;
    }
    return false;
  };
  return (positive.empty() || any(positive)) && !any(negative);
}

// <base>.left_out.xml beside the results file GTEST_OUTPUT names ("xml:<base>.xml").
std::string LeftOutResultsPath() {
  const std::string output = GTEST_FLAG_GET(output);
  // "xml:out/a.xml" gives "out/a.left_out.xml"; an output that names no .xml file gives "", and
  // the caller then writes nothing.
  if (output.rfind("xml:", 0) != 0) return "";
  std::string path = output.substr(4);
  if (path.size() <= 4 || path.compare(path.size() - 4, 4, ".xml") != 0) return "";
  path.resize(path.size() - 4);
  return path + ".left_out.xml";
}

void WriteLeftOut(const std::string& path, const std::vector<std::pair<std::string, std::string>>& cases) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"AllTests\">\n";
  for (const auto& [name, reason] : cases) {
    // Splits "Suite.Case" at the first dot. Each case gets a testsuite element of its own, also
    // when several share a suite.
    const size_t dot = name.find('.');
    const std::string suite = XmlAttributeText(name.substr(0, dot));
    text += "  <testsuite name=\"" + suite + "\">\n    <testcase name=\"" + XmlAttributeText(name.substr(dot + 1)) +
            "\" classname=\"" + suite + "\" result=\"skipped\">\n      <skipped message=\"" +
            XmlAttributeText("(left out)\nleft out of this pass: " + reason) +
            "\"/>\n    </testcase>\n  </testsuite>\n";
  }
  text += "</testsuites>\n";
  // Said on standard error when it fails; the cases were named above anyway.
  (void)WriteResultsFile(path, text, "left out cases");
}

}  // namespace

void LeaveOutTheCasesThePassNames() {
  const char* text = std::getenv("ZAV_TEST_LEFT_OUT");
  if (text == nullptr || *text == '\0') return;
  std::vector<LeftOut> entries;
  std::string why;
  if (!ParseLeftOut(text, entries, why)) {
    std::fprintf(stderr, "ZAV_TEST_LEFT_OUT does not name cases and reasons: %s\n", why.c_str());
    std::exit(1);
  }
  // The cases the filter would run that an entry names, with its reason.
  const std::string filter = GTEST_FLAG_GET(filter);
  const bool disabled_too = GTEST_FLAG_GET(also_run_disabled_tests);
  std::vector<std::pair<std::string, std::string>> left_out;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const testing::TestInfo& info = *suite.GetTestInfo(j);
      const std::string name = std::string(info.test_suite_name()) + "." + info.name();
      // An instantiated suite carries a prefix, as in "Inst/DISABLED_Suite", so the mark is sought
      // anywhere in a suite's name but only at the start of a case's.
      const bool disabled = std::string_view(info.test_suite_name()).find("DISABLED_") != std::string_view::npos ||
                            std::string_view(info.name()).rfind("DISABLED_", 0) == 0;
      if ((disabled && !disabled_too) || !FilterRuns(filter, name)) continue;
      for (const LeftOut& entry : entries) {
        const auto named = [&name](const std::string& pattern) { return MatchesFilterPattern(pattern, name); };
        if (std::any_of(entry.patterns.begin(), entry.patterns.end(), named)) {
          left_out.emplace_back(name, entry.reason);
          // Stops at the first entry that matches, so a case named by two entries is listed once.
          break;
        }
      }
    }
  }
  // Out of the filter, so that no fixture of theirs is made.
  std::string narrowed = filter;
  for (const LeftOut& entry : entries) {
    for (const std::string& pattern : entry.patterns) {
      // The first pattern added to a filter without a negative side opens one with '-', later ones
      // join with ':'. "A.*" with B.x and B.y becomes "A.*-B.x:B.y".
      narrowed += (narrowed.find('-') == std::string::npos ? "-" : ":") + pattern;
    }
  }
  // Must come before the shard check below: every shard has to drop the same cases, though only
  // one reports them.
  GTEST_FLAG_SET(filter, narrowed);
  // Named once per pass: by its first shard.
  const char* shard = std::getenv("GTEST_SHARD_INDEX");
  if (shard != nullptr && *shard != '\0' && std::string(shard) != "0") return;
  for (const auto& [name, reason] : left_out) {
    std::printf("[ LEFT OUT ] %s: left out of this pass: %s\n", name.c_str(), reason.c_str());
  }
  std::fflush(stdout);
  const std::string path = LeftOutResultsPath();
  if (!path.empty() && !left_out.empty()) WriteLeftOut(path, left_out);
}

}  // namespace zav_test
