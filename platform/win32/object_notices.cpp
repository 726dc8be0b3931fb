// The once-per-object notices of broken and reopened kernel objects.
#include "platform/win32/object_notices.h"

#include <mutex>
#include <set>
#include <utility>

#include "platform/win32/debug_output.h"
#include "platform/win32/no_destructor.h"

namespace Zav::platform {
namespace {

struct Notices {
  std::mutex lock;
  ObjectNoticeSink sink;
  std::set<std::string> said;
};

Notices& State() {
  static NoDestructor<Notices> notices;
  return notices.get();
}

}  // namespace

ObjectNoticeSink SetObjectNoticeSink(ObjectNoticeSink sink) {
  Notices& notices = State();
  const std::lock_guard guard(notices.lock);
  std::swap(notices.sink, sink);
  return sink;
}

void SayObjectNoticeOnce(const std::string& key, const std::string& line) {
  ObjectNoticeSink sink;
  {
    Notices& notices = State();
    const std::lock_guard guard(notices.lock);
    if (!notices.said.insert(key).second) return;
    sink = notices.sink;
  }
  if (sink) {
    sink(line);
  } else {
    OutputDebugStringA((line + "\n").c_str());
  }
}

}  // namespace Zav::platform
