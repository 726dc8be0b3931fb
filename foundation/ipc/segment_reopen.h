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

#include <memory>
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
  // with (the reopen said once in the log); null when it stays broken, with
  // why in Why() (said once for each reason). Each attempt waits at most
  // `creation_timeout_ms` for the segment's creation mutex.
  std::unique_ptr<SharedMemorySegment> Reopen(DWORD creation_timeout_ms);
  // Why the last Reopen found it broken, as the end of a sentence; empty
  // after a reopen that succeeded.
  const std::string& Why() const { return why_; }

 private:
  std::string name_;
  std::string what_;
  int reopens_ = 0;
  // Whether the present break already had its time to be undone: later
  // reopens try the name once.
  bool bound_spent_ = false;
  std::string why_;
  std::set<std::string> said_;
  bool said_reopened_ = false;
};

}  // namespace Zav
