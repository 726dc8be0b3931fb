// Peer processes that keep the lock of a multi-block buffer, or the
// creation mutex of one of its segments, for the tests of a bounded lock
// wait and of the holder it names: the buffers' own tests and the table
// writer's.
#pragma once

namespace ipcbuf_test {

// The helper (zav_test::HelperProcess) that takes the lock of the buffer
// args[0], "exclusive" or "shared" (args[1]), waiting as long as it takes;
// says "held", lets go on "go" and ends with 0. Ends with 1 when the lock
// was refused.
inline constexpr const char* kLockHolder = "buffer_lock_holder";

// The helper that takes the named mutex args[0] (a segment's creation
// mutex; waiting at most 10 s), says "held" and keeps it until "go"; ends
// with 1 when it was not had.
inline constexpr const char* kCreationMutexKeeper = "creation_mutex_keeper";

}  // namespace ipcbuf_test
