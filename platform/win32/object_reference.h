// A kernel object held directly by code that keeps a handle to it open for
// as long as it uses it (the objects a named lock is made of, say). Waits and
// releases through the reference skip the per-call handle lookup and its pin,
// so their uncontended paths are the object's own atomics in user space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win32/kernel_object.h"
#include "platform/win32/types.h"

namespace Zav::platform {

class RecordedObject;

class ObjectReference {
 public:
  ObjectReference() = default;
  // The object behind `handle`; empty when the handle is not open. The
  // reference keeps the object alive by itself, but its holder should keep
  // the handle open too: what a reference does after the handle was closed
  // is not what the handle calls would answer.
  explicit ObjectReference(HANDLE handle);

  explicit operator bool() const { return object_ != nullptr; }

  // Whether a call on a named object that another process broke may open it
  // again by its name: kNever for a caller that holds what other processes
  // wait for (a lock's count mutex), which must not wait on a reopen; the
  // object then fails at once.
  enum class Reopen { kAllowed, kNever };

  // WaitForSingleObject on the object: WAIT_OBJECT_0, WAIT_ABANDONED (a mutex
  // whose owner died), WAIT_TIMEOUT, or WAIT_FAILED with the last error
  // (ERROR_INVALID_HANDLE for an empty reference or an object nobody waits on;
  // ERROR_FILE_INVALID for a broken one). A broken object is opened again
  // within the wait: a probe (`milliseconds` 0) tries once and never pauses.
  DWORD Wait(DWORD milliseconds, Reopen reopen = Reopen::kAllowed) const;
  // ReleaseMutex on the object, with its results and last errors.
  BOOL ReleaseMutex() const;
  // ReleaseSemaphore on the object, with its results and last errors. A
  // broken semaphore is tried once by its name (never with a pause).
  BOOL ReleaseSemaphore(LONG release_count, LPLONG previous_count, Reopen reopen = Reopen::kAllowed) const;
  // Whether the object is a named one whose record another process shrank
  // away (its waits fail with ERROR_FILE_INVALID). Reads one word; takes and
  // changes nothing.
  bool Broken() const;
  // Whether the object is whole, after opening a broken named one again by
  // its name (RecordedObject::Whole): true for an object that was never
  // broken or is whole again under its name, false when it stays broken.
  bool Whole() const;
  // Whole, but a broken object's reopen waits for the peer at most
  // `milliseconds` (0: one attempt, no pause).
  bool WholeWithin(DWORD milliseconds) const;
  // Why a named object stays broken, after Whole answered false ("its file
  // is shorter than its record (shrunk by another process)"); else empty.
  std::string BrokenReason() const;
  // Whether the last reopen of this broken named object stopped only because
  // its caller's time ran out, the peer still within the reopen bound to
  // write it back (RecordedObject::ReopenStillPossible): a wait that failed
  // on it is not yet a break for good. false for an object of no record.
  bool ReopenStillPossible() const;
  // How many operations on the object found it broken so far
  // (RecordedObject::BrokenMeetings); 0 for an object of no record.
  std::uint64_t BrokenMeetings() const;

 private:
  std::shared_ptr<KernelObject> object_;
  // The object as a recorded one (mutex, semaphore, event), found once
  // here: the lock asks its objects' broken marks on every take.
  RecordedObject* recorded_ = nullptr;
  // Its waitable side and its kind, found once here too: every wait and
  // release on the lock's paths would ask them again.
  Waitable* waitable_ = nullptr;
  ObjectKind kind_{};
};

}  // namespace Zav::platform
