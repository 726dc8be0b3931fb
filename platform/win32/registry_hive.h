// One registry hive kept in a file and shared by every process of the user:
// reads answer from a copy in memory that is reloaded whenever another
// process has replaced the file; changes are made under an exclusive lock on
// a lock file beside it, on the newest state, and written back as a whole to
// a temporary file that then replaces the hive file, so a reader never sees
// half a hive and two writers never lose each other's changes.
//
// A hive file that cannot be read as a hive (damaged, truncated, written by
// an unknown version) reads as an empty hive and is reported once through
// OutputDebugStringA. It is never overwritten: the first change moves it
// aside to "<file>.corrupt" (or "<file>.corrupt.N" when that name is taken)
// and starts a new hive, so its content stays there for a person to recover.
// That move is said in one line naming the damaged file, why it could not be
// read, where it is kept and that the settings start from their defaults: on
// standard error and to the object-notice sink (object_notices.h), which a
// program points at its log.
//
// A hive file that is there but cannot be read at all (a folder or another
// kind of file in its place, access refused, an I/O error) is said the same
// way, once while the cause lasts: the file, why, and that the settings
// start from their defaults and will not be saved (every read and change
// then fails, so nothing is written over it). A change that cannot be
// written (the folder cannot be made or written, the disk is full) is said
// once per cause in the same places.
//
// The hive's path may be a symbolic link (or a chain of them) that the user
// made: the hive is read and written where the links lead, the temporary
// file lies beside that file, a damaged file is kept beside it, and the links
// stay. Links that lead nowhere or in a loop make a store that cannot be
// opened, said as above: it is never taken for a store not made yet. The
// lock file stays beside the path, where every process of the user looks.
#pragma once

#include "platform/win32/registry_tree.h"
#include "platform/win32/types.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <mutex>
#include <string>

namespace Zav::platform {

class RegistryHive {
 public:
  // A hive kept in file_path (which need not exist yet; its folder is made
  // on the first change, owner-only). Nothing is read until first used.
  explicit RegistryHive(std::string file_path);
  RegistryHive(const RegistryHive&) = delete;
  RegistryHive& operator=(const RegistryHive&) = delete;
  ~RegistryHive();

  const std::string& file_path() const { return file_path_; }

  // Runs reader on the newest state and returns its result. When the file
  // exists but cannot be opened or read, reader is not run and the result is
  // ERROR_ACCESS_DENIED or ERROR_REGISTRY_IO_FAILED.
  LONG read(const std::function<LONG(const RegistryTree&)>& reader);

  // Runs writer on the newest state, with the inter-process lock held. The
  // writer returns a Win32 code and sets changed when it altered the tree;
  // it must leave the tree untouched when it fails. A change is written back
  // before write returns; when that fails the change is dropped and the
  // result is ERROR_ACCESS_DENIED (folder or file not writable),
  // ERROR_DISK_FULL or ERROR_REGISTRY_IO_FAILED.
  LONG write(const std::function<LONG(RegistryTree& tree, bool& changed)>& writer);

 private:
  // What identifies the file version held in memory.
  struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified_ns = 0;
    long long changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
  };

  LONG refresh();                  // mutex_ held
  LONG load();                     // mutex_ held
  int save();                      // mutex_ held, file lock held; 0 or an errno
  LONG move_corrupt_file_aside();  // mutex_ held, file lock held
  void forget();                   // drops the copy in memory
  // The status of the file the path's links lead to. ERROR_SUCCESS also
  // when nothing is at the path (stamp.exists false); else the code, with
  // why and the verb of the message ("opened" when the links lead nowhere
  // or in a loop, "read" otherwise).
  static LONG stat_file(const std::string& path, FileStamp& stamp, std::string& why, const char*& verb);
  // Forgets the copy in memory, says once that the store cannot be `verb`
  // ("read", "opened") because of `why` and returns rc.
  LONG unreadable(LONG rc, const std::string& why, const char* verb = "read");  // mutex_ held
  // Says once per cause that a change cannot be written (errno `error`)
  // and returns its code.
  LONG unwritable(int error);  // mutex_ held
  static FileStamp stamp_of(const struct stat& info);

  std::mutex mutex_;
  const std::string file_path_;
  RegistryTree tree_;
  bool loaded_ = false;
  bool corrupt_ = false;  // the file in place is not a readable hive
  std::string corrupt_why_;  // why it is not
  std::string unreadable_why_;  // why the file could not be read, as last said
  std::string unwritable_why_;  // why a change could not be written, as last said
  FileStamp stamp_;
  // The loaded file stays open: while its inode is in use no new file can
  // get its number, so an unchanged device and inode mean an unchanged file
  // (writers only ever replace the file, never rewrite it in place).
  int loaded_fd_ = -1;
};

}  // namespace Zav::platform
