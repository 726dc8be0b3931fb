// Names for named kernel objects and shared memory that no other test, process
// or parallel ctest run uses, and the sweep that removes what a crashed run
// left behind in /dev/shm.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zav_test {

// The marker every unique name of this process carries: "zt<pid>_". The sweep
// recognises leftovers by it, so names of other origin are never touched.
std::string NameMarker();

// "zt<pid>_<suite>_<test>_<tag>_<n>" with only letters, digits and '_':
// the pid separates processes, the running test's name separates tests and
// the counter separates calls within one test.
std::string UniqueName(std::string_view tag = {});

// Removes /dev/shm entries whose marker names a process that no longer runs.
void RemoveLeftoverNames();

// Removes /dev/shm entries carrying this process's own marker.
void RemoveOwnNames();

}  // namespace zav_test
