// The cases a pass of a test program leaves out, each named in the pass's
// output with the pass's reason, where a plain negative --gtest_filter would
// drop them without a trace. The pass names them in ZAV_TEST_LEFT_OUT
// (zav_add_windowed_test's LEAVE_OUT writes it):
//   <pattern>[:<pattern>...]=<reason>[|<pattern>...=<reason>...]
// each pattern a GoogleTest filter pattern ('*', '?') on Suite.Case.
#pragma once

namespace zav_test {

// After testing::InitGoogleTest: the cases that ZAV_TEST_LEFT_OUT names
// are taken out of the run through GoogleTest's filter, before any fixture
// exists (no fixture of theirs is made, no suite set up for them alone).
// Each that the filter would have run is named in a line
//   [ LEFT OUT ] <Suite.Case>: left out of this pass: <reason>
// by the process of the first shard (or the only one), which also writes
// them as skipped cases, with that reason, to <base>.left_out.xml beside the
// results file <base>.xml that GTEST_OUTPUT names (scripts/test_report
// reads it; its folder is made when missing, and a write that fails is
// said, tests/support/results_file.h). A variable that does not parse ends the program with a line
// saying why.
void LeaveOutTheCasesThePassNames();

}  // namespace zav_test
