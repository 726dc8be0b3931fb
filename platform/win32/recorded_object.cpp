// Opening the record of a mutex, semaphore or event, named or not.
#include "platform/win32/recorded_object.h"

#include <mutex>
#include <vector>

#include "platform/win32/no_destructor.h"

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
  std::lock_guard guard(kept.get().lock);
  kept.get().records.push_back(std::move(storage_));
}

}  // namespace Zav::platform
