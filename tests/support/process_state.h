// Whether a process has ended, for tests that check that something killed or
// reaped it: a process that is gone, or a zombie nobody reaped, has ended.
#pragma once

namespace zav_test {

bool ProcessHasEnded(int pid);

}  // namespace zav_test
