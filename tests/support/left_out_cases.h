// The cases a pass of a test program leaves out, each shown in the pass's
// output as skipped with the pass's reason, where a negative --gtest_filter
// would drop them without a trace. The pass names them in ZAV_TEST_LEFT_OUT
// (zav_add_windowed_test's LEAVE_OUT writes it):
//   <pattern>[:<pattern>...]=<reason>[|<pattern>...=<reason>...]
// each pattern a GoogleTest filter pattern ('*', '?') on Suite.Case.
#pragma once

namespace zav_test {

// After testing::InitGoogleTest: a case that ZAV_TEST_LEFT_OUT names is
// skipped before its fixture sets up, "left out of this pass: <reason>". A
// variable that does not parse ends the program with a line saying why.
void LeaveOutTheCasesThePassNames();

}  // namespace zav_test
