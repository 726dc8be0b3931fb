// Opening the record of a mutex, semaphore or event, named or not.
#include "platform/win32/recorded_object.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "platform/win32/no_destructor.h"
#include "platform/win32/object_names.h"
#include "platform/win32/object_notices.h"

namespace Zav::platform {

OpenedRecord OpenRecord(ObjectFile::Request request) {
  OpenedRecord result;
  if (request.name != nullptr && request.name[0] == '\0') request.name = nullptr;
  if (request.name == nullptr) {
    if (!request.may_create) {
      result.error = ERROR_INVALID_PARAMETER;
      return result;
    }
    result.storage.local = std::make_unique<ObjectRecord>();
    ObjectRecord& record = *result.storage.local;
    record.magic = kRecordMagic;
    record.kind = static_cast<std::uint32_t>(request.kind);
    if (request.prepare) request.prepare(record);
    result.storage.record = &record;
    return result;
  }
  ObjectFile::Opened opened = ObjectFile::Open(request);
  if (!opened.file) {
    result.error = opened.error;
    return result;
  }
  result.existed = opened.existed;
  result.storage.name = request.name;
  result.storage.record = &opened.file->Record();
  result.storage.file = std::move(opened.file);
  return result;
}

namespace {

// Records that must stay mapped until the process ends (see the callers).
struct KeptRecords {
  std::mutex lock;
  std::vector<RecordStorage> records;
};

}  // namespace

void RecordedObject::KeepRecordForever() {
  static NoDestructor<KeptRecords> kept;
  const std::lock_guard mine(reopen_lock_);
  std::lock_guard guard(kept.get().lock);
  kept.get().records.push_back(std::move(storage_));
  for (RecordStorage& retired : retired_) kept.get().records.push_back(std::move(retired));
  retired_.clear();
}

namespace {

const char* KindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kMutex: return "mutex";
    case ObjectKind::kSemaphore: return "semaphore";
    case ObjectKind::kEvent: return "event";
    default: return "object";
  }
}

// Why the file under `name` holds no whole record, by what a look at it
// finds; `error` is what the open answered.
std::string WhyNotWhole(const std::string& name, DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND) return "its name is gone (another process removed it)";
  struct stat info {};
  if (::stat(ObjectPath(name).c_str(), &info) == 0 &&
      static_cast<std::uint64_t>(info.st_size) < static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE))) {
    return "its file is shorter than its record (shrunk by another process)";
  }
  if (error == ERROR_INVALID_HANDLE) return "its record was overwritten by another process";
  return "it could not be opened again (error " + std::to_string(error) + ")";
}

}  // namespace

bool RecordedObject::Whole() {
  {
    const SharedAccessSpan span = RecordSpan();
    if (!Broken()) return true;
  }
  return Reopen();
}

bool RecordedObject::Reopen() {
  if (!named_) return false;
  const std::lock_guard guard(reopen_lock_);
  {
    const SharedAccessSpan span = RecordSpan();
    if (!Broken()) return true;  // another thread opened it again meanwhile
  }
  const std::string& name = storage_.name;
  const std::string what = std::string("the ") + KindName(Kind()) + " " + name;
  if (reopens_ >= kMaxReopens) {
    broken_reason_ = "it was broken again after " + std::to_string(kMaxReopens) + " reopens";
  } else {
    ObjectFile::Request request;
    request.name = name.c_str();
    request.kind = Kind();
    request.may_create = false;
    ObjectFile::Opened opened = ObjectFile::Open(request);
    if (opened.file) {
      RecordStorage fresh;
      fresh.name = name;
      fresh.record = &opened.file->Record();
      fresh.file = std::move(opened.file);
      retired_.push_back(std::move(storage_));
      storage_ = std::move(fresh);
      current_.store(storage_.record, std::memory_order_release);
      ++reopens_;
      broken_reason_.clear();
      SayObjectNoticeOnce(name + " reopened",
                          "IPC: " + what + " was found broken (its view of the file turned to zeros) and opened "
                          "again by its name: it is whole and in use again");
      return true;
    }
    broken_reason_ = WhyNotWhole(name, opened.error);
  }
  SayObjectNoticeOnce(name + " broken", "IPC: " + what + " is broken: " + broken_reason_);
  return false;
}

std::string RecordedObject::BrokenReason() const {
  const std::lock_guard guard(reopen_lock_);
  return broken_reason_;
}

bool RecordedObject::Reopened() const {
  const std::lock_guard guard(reopen_lock_);
  return reopens_ > 0;
}

}  // namespace Zav::platform
