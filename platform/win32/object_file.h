// The file in /dev/shm behind one named kernel object, and the protocol that
// gives it Windows lifetime: the object lives while any process has it open
// and the name starts afresh after the last close, also when the last users
// died without closing. Every open holds a shared flock on the file; the
// closer that can turn its lock exclusive is the last and removes the name;
// an opener that finds nobody holding a lock knows the file is a leftover and
// replaces it. New files are prepared unnamed (O_TMPFILE) and linked into
// place complete, so nobody ever sees a half-made object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/kernel_object.h"
#include "platform/win32/object_record.h"
#include "platform/win32/shared_mapping_registry.h"
#include "platform/win32/types.h"

namespace Zav::platform {

class ObjectFile {
 public:
  struct Request {
    const char* name = nullptr;     // null: an unnamed object, private to this process
    ObjectKind kind = ObjectKind::kEvent;
    std::uint64_t data_size = 0;    // bytes of data after the record page (file mappings)
    bool may_create = true;         // false: open an existing object only
    // Fills the kind's fields of a new record before any other process can
    // see it (magic, kind and data_size are already set).
    std::function<void(ObjectRecord&)> prepare;
    // Undoes `prepare` on a new record that lost the race to another
    // creator and is discarded unseen.
    std::function<void(ObjectRecord&)> discard;
  };

  struct Opened {
    std::unique_ptr<ObjectFile> file;  // null on failure
    bool existed = false;              // the name was open elsewhere: not new
    DWORD error = 0;                   // Win32 error on failure
  };

  // Creates or opens the object. Failures: ERROR_FILE_NOT_FOUND (open only,
  // no such object), ERROR_FILENAME_EXCED_RANGE (name longer than 260 bytes), ERROR_INVALID_HANDLE (the name belongs to an object of
  // another kind), ERROR_ACCESS_DENIED (the file belongs to another user),
  // ERROR_NOT_ENOUGH_MEMORY (no room in /dev/shm), ERROR_TOO_MANY_OPEN_FILES.
  static Opened Open(const Request& request);

  struct Key {
   private:
    Key() = default;
    friend class ObjectFile;
  };
  // Built by Open only.
  // `record_copied`: the record is this process's own copy (a file
  // mapping's, which never changes once made), not a view of the file's page.
  // `record_slot`: the mapped record's place in the shared-mapping registry.
  ObjectFile(Key, int fd, ObjectRecord* record, bool record_copied, SharedMappingSlot record_slot)
      : fd_(fd), record_(record), record_copied_(record_copied), record_slot_(record_slot) {}
  ObjectFile(const ObjectFile&) = delete;
  ObjectFile& operator=(const ObjectFile&) = delete;
  // Unmaps the record, removes the name when this was the last open
  // anywhere, and closes the file.
  ~ObjectFile();

  // Removes the file of the object `name` when no process holds it open (its
  // users ended without closing it): the test an opener makes before it
  // replaces a leftover, so a file in use is never touched. True when a file
  // was removed.
  static bool RemoveUnheld(const std::string& name);
  // RemoveUnheld for every existing object named `prefix` followed by a
  // decimal number (as std::to_string writes it) below `below` and then
  // `suffix` (letters, digits and '_' only; may be empty), found in the
  // object folder. Names too long for a file name live under a hash and
  // cannot be found that way: for those the last kNumberedProbe numbers
  // below `below` are tried one by one. Returns how many files went.
  static std::size_t RemoveUnheldNumbered(const std::string& prefix, std::uint64_t below,
                                          const std::string& suffix = {});
  // One kind of numbered name for RemoveUnheldNumbered: the number's limit
  // and what follows the number.
  struct NumberedNames {
    std::uint64_t below;
    std::string suffix;
  };
  // RemoveUnheldNumbered for each of `groups` in turn, with one look at the
  // object folder for all of them (a buffer's generation sweep asks for its
  // segments and their creation mutexes at every change).
  static std::size_t RemoveUnheldNumbered(const std::string& prefix, const std::vector<NumberedNames>& groups);
  static constexpr std::uint64_t kNumberedProbe = 64;

  // For a process about to end without closing its handles (its connection
  // to the window system lost, which it cannot outlive): gives up its hold
  // on every named object it has open and removes the names no other
  // process holds, as their last closes would; what others hold stays. The
  // objects stay usable until the end, but an opener elsewhere meanwhile
  // starts afresh. False when an open or close on another thread kept it
  // waiting for two seconds (nothing was released).
  static bool ReleaseNamesForTheEnd();

  // The object's record; for a file mapping this process's copy of it.
  ObjectRecord& Record() const { return *record_; }
  int Descriptor() const { return fd_; }
  // Whether a touch past the file's end, after another process shrank it,
  // has turned this process's view of the record to zeros (it no longer
  // shows the file, whatever the file holds now). False for a copied record.
  bool RecordViewRepaired() const { return !record_copied_ && SharedMappingBroken(record_slot_); }
  // Leaves the record mapped for as long as the process lives (a thread's
  // robust-mutex list may still point into it); the destructor then only
  // gives up the file: its hold, and the name when this was the last open.
  void KeepRecordMapped() { keep_record_ = true; }
  // Where a mapping's data start in the file: one page, the record's.
  static std::uint64_t DataOffset();

 private:
  static Opened Prepare(const Request& request, std::uint64_t file_length);
  // Gives the open file its name's path and counts it among the named
  // objects open in this process.
  void Name(const std::string& path);

  int fd_;
  ObjectRecord* record_;
  bool record_copied_;
  SharedMappingSlot record_slot_;
  bool keep_record_ = false;
  std::string path_;  // empty for an unnamed object
};

}  // namespace Zav::platform
