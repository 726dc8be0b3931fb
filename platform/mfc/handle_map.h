// The link from a handle to the C++ object wrapping it, as FromHandle needs:
// a process-wide permanent map for objects that attached the handle, and per
// thread a temporary map of wrappers made for foreign handles, deleted when
// the thread is next idle (DeleteTemporaries).
#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace Zav::platform {

template <class Object, class Handle>
class HandleMap {
 public:
  // The object that attached `handle`, or null.
  Object* Permanent(Handle handle) {
    std::lock_guard lock(mutex_);
    const auto found = permanent_.find(handle);
    return found == permanent_.end() ? nullptr : found->second;
  }
  void Attach(Handle handle, Object* object) {
    std::lock_guard lock(mutex_);
    permanent_[handle] = object;
  }
  void Detach(Handle handle, Object* object) {
    std::lock_guard lock(mutex_);
    const auto found = permanent_.find(handle);
    if (found != permanent_.end() && found->second == object) permanent_.erase(found);
  }
  // The attached object, else this thread's temporary wrapper (made on first
  // use with `make(handle)`); null for a null handle.
  template <class Make>
  Object* FromHandle(Handle handle, Make make) {
    if (handle == Handle{}) return nullptr;
    if (Object* attached = Permanent(handle)) return attached;
    auto& temporaries = Temporaries();
    std::unique_ptr<Object>& wrapper = temporaries[handle];
    if (!wrapper) wrapper = make(handle);
    return wrapper.get();
  }
  // Deletes this thread's temporary wrappers; `release(object)` first lets go
  // of the handle so the wrapper's destructor leaves it alone.
  template <class Release>
  void DeleteTemporaries(Release release) {
    auto& temporaries = Temporaries();
    for (auto& [handle, object] : temporaries) release(*object);
    temporaries.clear();
  }

 private:
  static std::map<Handle, std::unique_ptr<Object>>& Temporaries() {
    thread_local std::map<Handle, std::unique_ptr<Object>> temporaries;
    return temporaries;
  }

  std::mutex mutex_;
  std::map<Handle, Object*> permanent_;
};

}  // namespace Zav::platform
