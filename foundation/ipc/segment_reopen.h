// Zav::SegmentReopen: opening a segment again by its name after another
// process's shrink turned this process's view of it to zeros, by the one
// reopen policy of the named objects (platform/win32/reopen_policy.h): a
// shrink the peer undoes within the bound is used again; a file that stays
// short, a name another process removed (a segment made anew under it would
// not be the one the others use) or a peer that breaks it again past the
// reopen limit leave it broken, said once for each reason.
//
// Internal to foundation/ipc, as the segment it hands back is: a file
// outside it that includes this header does not compile.
#pragma once

#if !defined(ZAV_FOUNDATION_IPC_INTERNAL)
#error "foundation/ipc/segment_reopen.h is internal to foundation/ipc: reach shared memory through the buffers"
#endif

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "foundation/ipc/shared_memory_segment.h"
#include "platform/win32/types.h"

namespace Zav {

class SegmentReopen final {
 public:
  // `name`: the segment's name; `what`: how the log names it ("the
  // management segment zt12_6_MNGT").
  SegmentReopen(std::string name, std::string what) : name_(std::move(name)), what_(std::move(what)) {}

  // The segment under the name, whole, for the broken one to be replaced
  // with (the reopen said once in the log); null when it is not, with why
  // in Why(). The whole reopen, its pauses for the peer and each attempt's
  // wait for the segment's creation mutex, ends within `timeout_ms`
  // (INFINITE: the reopen bound alone; 0: one attempt, no wait): when that
  // ends first while the reopen bound, counted from the break's first
  // meeting, still runs, StillPossible tells it and the break is not told
  // yet; otherwise the segment stays broken, said once for each reason.
  std::unique_ptr<SharedMemorySegment> Reopen(DWORD timeout_ms);
  // Why the last Reopen found it broken, as the end of a sentence; empty
  // after a reopen that succeeded.
  const std::string& Why() const { return why_; }
  // Whether the last Reopen gave up only because its caller's time ran out
  // while the peer still had the reopen bound to make the segment whole: it
  // is not known to be broken yet.
  bool StillPossible() const { return pending_; }

 private:
  std::string name_;
  std::string what_;
  int reopens_ = 0;
  // When a reopen first met the present break: the peer has the reopen
  // bound from then to undo it, and later reopens try the name once.
  // Unset while the segment is whole.
  std::optional<std::chrono::steady_clock::time_point> broken_since_;
  bool pending_ = false;
  std::string why_;
  std::set<std::string> said_;
  bool said_reopened_ = false;
};

}  // namespace Zav
