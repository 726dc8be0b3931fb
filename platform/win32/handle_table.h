// The process-wide table behind HANDLE values: each handle refers to one
// kernel object, several handles may refer to the same one, and an object
// lives while a handle, a view or a running call holds it. Looking a handle
// up pins it with one atomic operation on the handle's own slot (no lock, no
// system call), so waits and releases on different handles never meet; a
// handle closed while pinned lets go of its object when the last pin ends.
#pragma once

#include <memory>
#include <utility>

#include "platform/win32/kernel_object.h"
#include "platform/win32/types.h"

namespace Zav::platform {

struct HandleSlot;

// A handle held open for the length of one call.
class PinnedHandle {
 public:
  PinnedHandle() = default;
  explicit PinnedHandle(HANDLE handle);
  PinnedHandle(PinnedHandle&& other) noexcept
      : slot_(std::exchange(other.slot_, nullptr)), object_(std::exchange(other.object_, nullptr)) {}
  PinnedHandle(const PinnedHandle&) = delete;
  PinnedHandle& operator=(const PinnedHandle&) = delete;
  PinnedHandle& operator=(PinnedHandle&&) = delete;
  ~PinnedHandle();

  // The object, or null for an unknown or closed handle.
  KernelObject* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // A reference that outlives the pin.
  std::shared_ptr<KernelObject> Share() const;

 private:
  HandleSlot* slot_ = nullptr;
  KernelObject* object_ = nullptr;
};

// A new handle for `object`. Handle values are multiples of 4, as on
// Windows; a closed handle's value stays invalid until its slot has been
// reused 2^30 times.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);

// The object behind `handle`, or null for an unknown or closed handle.
std::shared_ptr<KernelObject> ReferenceHandle(HANDLE handle);

// The object behind `handle` when it is of `kind`; otherwise null.
template <class T>
std::shared_ptr<T> ReferenceHandleOfKind(HANDLE handle, ObjectKind kind) {
  std::shared_ptr<KernelObject> object = ReferenceHandle(handle);
  if (!object || object->Kind() != kind) return nullptr;
  return std::static_pointer_cast<T>(std::move(object));
}

// Pins `handle` when it is of `kind`: Get() is then the object as a T.
template <class T>
class PinnedOfKind {
 public:
  PinnedOfKind(HANDLE handle, ObjectKind kind) : pin_(handle) {
    if (pin_ && pin_.get()->Kind() == kind) object_ = static_cast<T*>(pin_.get());
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  PinnedHandle pin_;
  T* object_ = nullptr;
};

// Closes `handle`; false when it was not open.
bool RemoveHandle(HANDLE handle);

}  // namespace Zav::platform
