// The common part of mutexes, semaphores and events: each keeps its state in
// an ObjectRecord, shared through the object's /dev/shm file when it has a
// name and in process memory when it has none, so both use the same code.
#pragma once

#include <memory>

#include "platform/win32/kernel_object.h"
#include "platform/win32/object_file.h"
#include "platform/win32/object_record.h"
#include "platform/win32/types.h"

namespace Zav::platform {

// Where one object's record lives.
struct RecordStorage {
  std::unique_ptr<ObjectFile> file;      // named objects
  std::unique_ptr<ObjectRecord> local;   // unnamed objects
  ObjectRecord* record = nullptr;
};

struct OpenedRecord {
  RecordStorage storage;  // record null on failure
  bool existed = false;
  DWORD error = 0;
};

// Creates or opens the record that `request` names, with the errors of
// ObjectFile::Open; an empty name counts as no name.
OpenedRecord OpenRecord(ObjectFile::Request request);

class RecordedObject : public Waitable {
 public:
  explicit RecordedObject(RecordStorage storage) : storage_(std::move(storage)) {}
  WaitWord& Word() override { return storage_.record->word; }

  // A named object's record whose file a peer shrank has become a page of
  // zeros (shared_mapping_registry.h): it has lost its magic, and with it
  // every state it held. Such an object is never signalled again; waits on
  // it fail and signalling it does nothing.
  bool Broken() const { return __atomic_load_n(&storage_.record->magic, __ATOMIC_ACQUIRE) != kRecordMagic; }

  // A broken record's sleepers may never be woken (the signaller's writes go
  // to its own zero page): named objects look again at this interval.
  std::chrono::milliseconds PollInterval() const override {
    return Named() ? kBrokenRecordPoll : std::chrono::milliseconds(0);
  }

 protected:
  static constexpr std::chrono::milliseconds kBrokenRecordPoll{250};
  // Whether the record is a named object's page of its file.
  bool Named() const { return storage_.file != nullptr; }

  ObjectRecord& record() const { return *storage_.record; }
  // Leaves the record mapped and open until the process ends.
  void KeepRecordForever();

 private:
  RecordStorage storage_;
};

// Creates or opens a record as OpenRecord does and returns a new handle to a
// T built on it as T(storage, created, args...); null with the last error set on failure. When the request may
// create, a success sets the last error to ERROR_ALREADY_EXISTS when the named
// object existed and to 0 when it is new; an open-only success leaves it.
template <class T, class... Args>
HANDLE CreateRecordedHandle(const ObjectFile::Request& request, Args&&... args);

}  // namespace Zav::platform

#include "platform/win32/handle_table.h"
#include "platform/win32/last_error.h"

namespace Zav::platform {

template <class T, class... Args>
HANDLE CreateRecordedHandle(const ObjectFile::Request& request, Args&&... args) {
  OpenedRecord opened = OpenRecord(request);
  if (!opened.storage.record) {
    SetLastError(opened.error);
    return nullptr;
  }
  HANDLE handle = InsertHandle(std::make_shared<T>(std::move(opened.storage), !opened.existed, std::forward<Args>(args)...));
  if (request.may_create) SetLastError(opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace Zav::platform
