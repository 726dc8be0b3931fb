// The process-wide table behind HANDLE values: each handle refers to one
// kernel object, several handles may refer to the same one, and an object
// lives while a handle, a view or a running wait holds it.
#pragma once

#include <memory>

#include "platform/win32/kernel_object.h"
#include "platform/win32/types.h"

namespace Zav::platform {

// A new handle for `object`. Handle values are multiples of 4, as on
// Windows, and are never handed out twice in a process.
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

// Removes `handle` from the table; false when it was not there.
bool RemoveHandle(HANDLE handle);

}  // namespace Zav::platform
