// Waits over many handles in rounds of chunk waits: the system's multi-object
// wait takes at most MAXIMUM_WAIT_OBJECTS handles, and only a wait on the
// calling thread may acquire what it finds, so the chunks are taken in turn
// rather than by helper threads.
#include "foundation/files/wait_for_many_objects.h"

#include <algorithm>
#include <chrono>

#include "platform/win32/waits.h"

namespace {

// How long the last chunk is waited on in one round when earlier chunks must
// be looked at again.
constexpr DWORD kSliceMilliseconds = 5;

using Clock = std::chrono::steady_clock;

// A chunk's result counted in the whole array; failures and time-outs as given.
DWORD WithOffset(DWORD result, DWORD chunk_size, DWORD offset) {
  if (result < WAIT_OBJECT_0 + chunk_size) return result + offset;
  if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + chunk_size) return result + offset;
  return result;
}

}  // namespace

DWORD WaitForManyObjects(DWORD count, const HANDLE* handles, DWORD timeout) {
  if (count <= MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    return WaitForMultipleObjects(count, handles, FALSE, timeout);
  }
  const DWORD last_offset = (count - 1) / MAXIMUM_WAIT_OBJECTS * MAXIMUM_WAIT_OBJECTS;
  const DWORD last_size = count - last_offset;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout);
  for (;;) {
    for (DWORD offset = 0; offset < last_offset; offset += MAXIMUM_WAIT_OBJECTS) {
      const DWORD result = WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, handles + offset, FALSE, 0);
      if (result != WAIT_TIMEOUT) return WithOffset(result, MAXIMUM_WAIT_OBJECTS, offset);
    }
    DWORD slice = kSliceMilliseconds;
    if (timeout != INFINITE) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      slice = static_cast<DWORD>(std::clamp<long long>(left, 0, kSliceMilliseconds));
    }
    const DWORD result = WaitForMultipleObjects(last_size, handles + last_offset, FALSE, slice);
    if (result != WAIT_TIMEOUT) return WithOffset(result, last_size, last_offset);
    if (timeout != INFINITE && slice == 0) return WAIT_TIMEOUT;
  }
}
