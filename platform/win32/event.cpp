// Events: an atomic flag in the object's record; an auto-reset event is
// taken by compare and swap, so exactly one waiter consumes each signal.
#include "platform/win32/recorded_object.h"
#include "platform/win32/synchronization.h"

namespace Zav::platform {
namespace {

// Carries Win32 events on a record that holds the flag and the reset kind; the class adds no
// fields of its own. CreateEventA and OpenEventA describe the record in a request, while SetEvent
// and ResetEvent pin the handle's object and change the flag. Waits take the signal through
// TryAcquire.
class EventObject final : public RecordedObject {
 public:
  EventObject(RecordStorage storage, bool /*created*/) : RecordedObject(std::move(storage)) {}

  ObjectKind Kind() const override { return ObjectKind::kEvent; }

  Acquisition TryAcquire(const ReopenLimit& reopen) override {
    return OnWholeRecord(Acquisition::kBroken, reopen, [this] {
      std::atomic<std::uint32_t>& signalled = record().signalled;
      if (signalled.load(std::memory_order_seq_cst) == 0) return Acquisition::kNotSignalled;
      // A manual-reset event keeps its flag, so further waiters also pass until Reset.
      if (record().manual_reset) return Acquisition::kAcquired;
      std::uint32_t expected = 1;
      // If two waiters both read 1 above, the first swaps it to 0 and the second fails here. The
      // strong form matters: a spurious failure would report a set event as not signalled.
      return signalled.compare_exchange_strong(expected, 0, std::memory_order_seq_cst) ? Acquisition::kAcquired
                                                                                        : Acquisition::kNotSignalled;
    });
  }

  // False, with ERROR_FILE_INVALID, on a broken record. Setting and
  // resetting never wait for a reopen: one attempt.
  bool Set() {
    const bool done = OnWholeRecord(false, ReopenLimit::Once(), [this] {
      {
        const SignalLock signalling = SignalHold();
        // Signals do not add up: setting twice before a wait still releases one auto-reset waiter.
        record().signalled.exchange(1, std::memory_order_seq_cst);
      }
      // Waking follows the store, so a woken waiter finds the flag at 1.
      WakeSleepers(Word());
      return true;
    });
    return done || Refuse();
  }

  // Clearing the flag lets nobody proceed, so no sleeper is woken.
  bool Reset() {
    const bool done = OnWholeRecord(false, ReopenLimit::Once(), [this] {
      record().signalled.store(0, std::memory_order_seq_cst);
      return true;
    });
    return done || Refuse();
  }

 private:
  static bool Refuse() {
    SetLastError(ERROR_FILE_INVALID);
    return false;
  }
};

ObjectFile::Request EventRequest(LPCSTR name, bool may_create) {
  ObjectFile::Request request;
  request.name = name;
  request.kind = ObjectKind::kEvent;
  request.may_create = may_create;
  return request;
}

// The event behind `event`, pinned; with ERROR_INVALID_HANDLE when there is none.
class PinnedEvent : public PinnedOfKind<EventObject> {
 public:
  explicit PinnedEvent(HANDLE event) : PinnedOfKind<EventObject>(event, ObjectKind::kEvent) {
    if (!*this) SetLastError(ERROR_INVALID_HANDLE);
  }
};

}  // namespace
}  // namespace Zav::platform

using namespace Zav::platform;

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCSTR name) {
  ObjectFile::Request request = EventRequest(name, true);
  request.prepare = [manual_reset, initial_state](ObjectRecord& record) {
    record.manual_reset = manual_reset ? 1 : 0;
    // Must be exactly 1, as TryAcquire swaps only from 1; a BOOL of 5 stored unchanged would never
    // be consumed.
    record.signalled.store(initial_state ? 1 : 0);
  };
  return CreateRecordedHandle<EventObject>(request);
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name) { return CreateRecordedHandle<EventObject>(EventRequest(name, false)); }

BOOL SetEvent(HANDLE event) {
  const PinnedEvent object(event);
  // PinnedEvent has already set the last error.
  if (!object) return FALSE;
  return object->Set() ? TRUE : FALSE;
}

BOOL ResetEvent(HANDLE event) {
  const PinnedEvent object(event);
  if (!object) return FALSE;
  return object->Reset() ? TRUE : FALSE;
}
