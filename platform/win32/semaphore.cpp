// Semaphores: an atomic count in the object's record, taken by compare and
// swap, so the uncontended wait and release stay in user space.
#include "platform/win32/object_reference.h"
#include "platform/win32/recorded_object.h"
#include "platform/win32/synchronization.h"

namespace Zav::platform {
namespace {

class SemaphoreObject final : public RecordedObject {
 public:
  SemaphoreObject(RecordStorage storage, bool /*created*/) : RecordedObject(std::move(storage)) {}

  ObjectKind Kind() const override { return ObjectKind::kSemaphore; }

  Acquisition TryAcquire(const ReopenLimit& reopen) override {
    return OnWholeRecord(Acquisition::kBroken, reopen, [this] {
      std::int32_t count = record().count.load(std::memory_order_seq_cst);
      while (count > 0) {
        if (record().count.compare_exchange_weak(count, count - 1, std::memory_order_seq_cst)) {
          return Acquisition::kAcquired;
        }
      }
      return Acquisition::kNotSignalled;
    });
  }

  // The error that refused the release (the count unchanged), or 0: past
  // the maximum, or a broken record. A release never waits for a reopen:
  // `reopen` allows one attempt at most.
  DWORD Release(LONG units, LONG* previous, bool reopen) {
    // The usual case, a whole record, straight away; the reopen machinery
    // (which takes the record's look again) only past a break.
    {
      const RecordPageReach span = RecordSpan();
      if (!Broken()) [[likely]] return ReleaseOnWhole(units, previous);
    }
    return ReleaseAfterBreak(units, previous, reopen);
  }

 private:
  // The release on a record found whole, within its span.
  DWORD ReleaseOnWhole(LONG units, LONG* previous) {
    // One record for the whole release: the one found whole (a reopen on
    // another thread may put a new one in place meanwhile; this release
    // then lands in the old one, as one that began a moment sooner).
    ObjectRecord& held = record();
    std::int32_t count = 0;
    {
      const SignalLock signalling = SignalHold(held);
      count = held.count.load(std::memory_order_seq_cst);
      // Read once: any process of the record can write it. Compared in 64
      // bits, so that no value a peer wrote overflows.
      const std::int64_t maximum = held.maximum;
      do {
        if (units > maximum - count) return ERROR_TOO_MANY_POSTS;
      } while (!held.count.compare_exchange_weak(count, count + units, std::memory_order_seq_cst));
    }
    if (previous) *previous = count;
    WakeSleepers(held.word);
    return 0;
  }

  [[gnu::noinline, gnu::cold]] DWORD ReleaseAfterBreak(LONG units, LONG* previous, bool reopen) {
    const ReopenLimit limit = reopen ? ReopenLimit::Once() : ReopenLimit::Never();
    return OnWholeRecord(DWORD{ERROR_FILE_INVALID}, limit, [&] { return ReleaseOnWhole(units, previous); });
  }
};

BOOL ReleaseSemaphoreObject(SemaphoreObject* object, LONG release_count, LPLONG previous_count, bool reopen) {
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (release_count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (const DWORD error = object->Release(release_count, previous_count, reopen)) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

ObjectFile::Request SemaphoreRequest(LPCSTR name, bool may_create) {
  ObjectFile::Request request;
  request.name = name;
  request.kind = ObjectKind::kSemaphore;
  request.may_create = may_create;
  return request;
}

}  // namespace

BOOL ObjectReference::ReleaseSemaphore(LONG release_count, LPLONG previous_count, Reopen reopen) const {
  SemaphoreObject* object =
      object_ && kind_ == ObjectKind::kSemaphore ? static_cast<SemaphoreObject*>(object_.get()) : nullptr;
  return ReleaseSemaphoreObject(object, release_count, previous_count, reopen == Reopen::kAllowed);
}

}  // namespace Zav::platform

using namespace Zav::platform;

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initial_count, LONG maximum_count, LPCSTR name) {
  if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ObjectFile::Request request = SemaphoreRequest(name, true);
  request.prepare = [initial_count, maximum_count](ObjectRecord& record) {
    record.count.store(initial_count);
    record.maximum = maximum_count;
  };
  return CreateRecordedHandle<SemaphoreObject>(request);
}

HANDLE OpenSemaphoreA(DWORD, BOOL, LPCSTR name) {
  return CreateRecordedHandle<SemaphoreObject>(SemaphoreRequest(name, false));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count) {
  const PinnedOfKind<SemaphoreObject> object(semaphore, ObjectKind::kSemaphore);
  return ReleaseSemaphoreObject(object.get(), release_count, previous_count, true);
}
