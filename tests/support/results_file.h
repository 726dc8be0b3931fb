// The test support's own results files (the cases a pass leaves out, a
// process that ended early) go where GoogleTest writes its results: the
// folder GTEST_OUTPUT names may not exist yet, since GoogleTest makes it only
// when a program writes its results at its end, and a run's first programs
// write theirs before that.
#pragma once

#include <string>

namespace zav_test {

// Writes `text` to `path`, making the folders it names first. A write that
// fails says so on standard error, naming `writer` and why, and answers
// false: the report of the run would otherwise lose what the file held
// without a word.
[[nodiscard]] bool WriteResultsFile(const std::string& path, const std::string& text, const char* writer);

}  // namespace zav_test
