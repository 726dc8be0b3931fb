// Cases a pass leaves out, skipped with the pass's reason (left_out_cases.h).
#include "tests/support/left_out_cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zav_test {
namespace {

struct LeftOut {
  std::vector<std::string> patterns;
  std::string reason;
};

// GoogleTest's filter pattern: '*' any run of characters, '?' one.
bool MatchesFilterPattern(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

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

class LeftOutCases : public testing::EmptyTestEventListener {
 public:
  explicit LeftOutCases(std::vector<LeftOut> entries) : entries_(std::move(entries)) {}

  // Called once the case is the current one and before its fixture is made:
  // a skip recorded here keeps the fixture from setting up and the body from
  // running, and the printer shows it with the reason.
  void OnTestStart(const testing::TestInfo& info) override {
    const std::string name = std::string(info.test_suite_name()) + "." + info.name();
    for (const LeftOut& entry : entries_) {
      for (const std::string& pattern : entry.patterns) {
        if (MatchesFilterPattern(pattern, name)) {
          Skip(entry.reason);
          return;
        }
      }
    }
  }

 private:
  static void Skip(const std::string& reason) { GTEST_SKIP() << "left out of this pass: " << reason; }

  std::vector<LeftOut> entries_;
};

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
  // Appended after the printer, which has shown the case's start by then.
  testing::UnitTest::GetInstance()->listeners().Append(new LeftOutCases(std::move(entries)));
}

}  // namespace zav_test
