// Saving a file in place, the one way every store of the system does it: the
// symbolic links the user made are followed to the file they lead to, the new
// content goes to a temporary file beside that file, is flushed to the disk
// and renamed over it. The links stay links, a crash or a full disk never
// leaves the file half-written, and a link that leads nowhere is an error,
// never a new file in the link's place.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace Zav::platform {

// Most links followed from one path, as the kernel's own bound (MAXSYMLINKS):
// a longer chain is taken for a loop.
inline constexpr int kMaxFollowedLinks = 40;

// Where the chain of links from a path ends.
enum class LinkChainEnd {
  kFile,      // at something that is no link (a file, a folder, a pipe ...); `info` is its status
  kNothing,   // nothing is at the path itself: a new file may be made there
  kDangling,  // a link leads to a name where nothing is (or whose folder is missing)
  kLoop,      // the links lead back to one of them, or on past kMaxFollowedLinks
  kFailed,    // a name of the chain could not be looked at or read (`error`)
};

struct LinkChain {
  LinkChainEnd end = LinkChainEnd::kFailed;
  // The last name of the chain, the path itself when it is no link. A
  // relative link's text is joined to the folder of the link, so this names
  // the same file from the current folder.
  std::string target;
  int links = 0;              // links followed
  bool foreign_link = false;  // a link of the chain belongs to another user than the effective one
  int error = 0;              // 0 for kFile and kNothing; ENOENT or ENOTDIR (kDangling), ELOOP, or the errno
  struct stat info {};        // kFile: the status of the chain's end

  // Why the path cannot be opened, as a phrase for a message ("the symbolic
  // link leads to /x/y, which does not exist"); empty for kFile and kNothing.
  std::string why() const;
};

// Follows the links of `disk_path` (a Linux path) one by one, with lstat and
// readlink: only the last name of each step is looked at, as the kernel does
// when it opens the path. Never fails to answer; at most kMaxFollowedLinks
// links are read.
[[nodiscard]] LinkChain FollowLinkChain(const std::string& disk_path);

struct ReplaceOptions {
  // The permissions a new file gets (less the umask); a file that is replaced
  // keeps its own permission bits.
  mode_t new_file_mode = 0666;
  // Every writer of the file holds one lock while it saves (the caller's):
  // the temporary file is then the target's name plus ".tmp", and what a
  // writer that died left there is replaced. Otherwise each save makes a
  // temporary name of its own, created exclusively.
  bool serialised = false;
};

// One save in place. The constructor follows the links of the path and makes
// the temporary file beside their end; the caller writes the content (by
// write(), through descriptor(), or by name through temporary_path() for a
// library that opens files itself), then commit() puts it in place. A
// replacement that is not committed removes its temporary file.
class FileReplacement {
 public:
  // Refused, with error() set: a path whose links lead nowhere (ENOENT or
  // ENOTDIR), in a loop (ELOOP) or cannot be followed (that errno); a chain
  // that ends at a folder (EISDIR) or at another kind of file that is no
  // regular file (EINVAL); a temporary file that cannot be made (its errno:
  // ENOENT for a missing folder, EACCES, ENOSPC ...). An empty path is ENOENT.
  explicit FileReplacement(const std::string& disk_path, const ReplaceOptions& options = {});
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // 0 while everything went well, else the errno of the first failure.
  [[nodiscard]] int error() const { return error_; }
  // The failure as a phrase naming the file ("the file /a/b cannot be
  // opened: the symbolic link leads to /c/d, which does not exist"); empty
  // while error() is 0.
  [[nodiscard]] const std::string& why() const { return why_; }
  // The file the save replaces (the end of the link chain) and the
  // temporary file beside it.
  const std::string& target() const { return target_; }
  const std::string& temporary_path() const { return temporary_; }
  // The temporary file, open for writing; -1 once refused or committed.
  int descriptor() const { return fd_; }

  // Appends bytes to the temporary file; 0 or the errno (recorded in error()).
  [[nodiscard]] int write(std::string_view bytes);
  // Flushes the temporary file, renames it over the target and flushes the
  // folder. 0 on success; else the errno, the temporary file removed and the
  // target as it was.
  [[nodiscard]] int commit();
  // After a successful commit: the descriptor of the file now in place, for
  // a caller that keeps it open (it is write-only); -1 otherwise. The caller
  // closes it.
  [[nodiscard]] int release_descriptor();

 private:
  void fail(int error, const std::string& why);
  void discard();

  std::string path_;
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  int kept_fd_ = -1;  // after commit, until released
  int error_ = 0;
  std::string why_;
  bool committed_ = false;
};

// The whole save in one call: FileReplacement, write, commit.
struct ReplaceResult {
  int error = 0;        // 0, or the errno of the failure
  std::string why;      // the failure as FileReplacement::why() says it
  std::string target;   // the file written (the end of the link chain)
};
[[nodiscard]] ReplaceResult ReplaceFileContent(const std::string& disk_path, std::string_view bytes,
                                               const ReplaceOptions& options = {});

}  // namespace Zav::platform
