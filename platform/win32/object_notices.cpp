// The platform's notices: once per key, or every time, to the program's sink.
#include "platform/win32/object_notices.h"

#include <mutex>
#include <set>
#include <utility>

#include "platform/win32/line_text.h"
#include "platform/win32/no_destructor.h"

namespace Zav::platform {
namespace {

struct Notices {
  std::mutex lock;
  ObjectNoticeSink sink;
  // Keys are added and never removed, so the set grows by one entry for each distinct key.
  std::set<std::string> said;
};

Notices& State() {
  // Built on the first call, so a notice said during static initialisation already finds it.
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

namespace {

void Tell(const ObjectNoticeSink& sink, const std::string& line) {
  if (sink) {
    sink(line);
  } else {
    WriteStandardErrorLine(line);
  }
}

}  // namespace

void SayObjectNoticeOnce(const std::string& key, const std::string& line) {
  ObjectNoticeSink sink;
  {
    Notices& notices = State();
    const std::lock_guard guard(notices.lock);
    // The key counts as said before the sink runs, so a sink that says the same key again ends
    // here.
    if (!notices.said.insert(key).second) return;
    sink = notices.sink;
  }
  Tell(sink, line);
}

void SayNotice(const std::string& line) {
  ObjectNoticeSink sink;
  {
    Notices& notices = State();
    const std::lock_guard guard(notices.lock);
    // The copy lets the sink itself call these functions without deadlocking on the mutex; a sink
    // just replaced may still receive this line.
    sink = notices.sink;
  }
  Tell(sink, line);
}

}  // namespace Zav::platform
