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

// Removes the named kernel objects of this user that no process holds open
// any more and that were made at or after `since` (seconds of the real-time
// clock): what the processes a test started left when they were killed or
// ended without closing them (a killed controller's link objects, a display
// child's events). An object nobody holds is a leftover by the objects' own
// protocol (the next opener would replace it), so removing it never takes
// anything from a live process. Names that carry the marker of a running
// process are left to that process: its tests may look for them.
void RemoveUnheldObjectsSince(std::int64_t since);

// The real-time clock in seconds, for RemoveUnheldObjectsSince.
std::int64_t NowSeconds();

}  // namespace zav_test
