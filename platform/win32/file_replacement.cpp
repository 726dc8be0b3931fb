// The link chain, followed one readlink at a time with a bound and a record
// of the links seen, and the save that writes beside the chain's end: a
// temporary file created exclusively, flushed, renamed over the end, and the
// folder flushed so the rename itself lasts.
#include "platform/win32/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace Zav::platform {

namespace {

// Cuts at the last slash without touching the disk: "/a/b" gives "/a", "/b" gives "/", and a bare
// "b" gives ".", so the result can be opened or joined to a name in each case.
std::string ReplacementFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The text of the link at `path` (whose lstat gave `size`); false with errno.
bool ReadLinkText(const std::string& path, off_t size, std::string& text) {
  // The buffer is one byte larger than the reported length, so a link that has not changed fits
  // with a byte to spare. Where lstat reports 0 as the size, a guess of 255 starts the loop.
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 255) + 1);
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    // readlink cuts a long text off silently, so a completely filled buffer may hold only part of
    // it. A result is accepted only when at least one byte stayed unused; otherwise the buffer
    // doubles and the link is read again.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(length));
      return true;
    }
    if (buffer.size() > (1u << 20)) {  // no link text is this long: the file system misreports
      errno = ENAMETOOLONG;
      return false;
    }
    buffer.resize(buffer.size() * 2);  // the link was replaced by a longer one meanwhile
  }
}

int OpenForReplacement(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

// The phrase is built from end, error, links and target as FollowLinkChain left them. A kLoop with
// fewer than kMaxFollowedLinks links is either a link met twice or an ELOOP that lstat itself
// reported.
std::string LinkChain::why() const {
  switch (end) {
    case LinkChainEnd::kFile:
    case LinkChainEnd::kNothing:
      return {};
    case LinkChainEnd::kDangling:
      if (error == ENOENT) return "the symbolic link leads to " + target + ", which does not exist";
      return "the symbolic link leads to " + target + ", which cannot be reached (" + std::strerror(error) + ")";
    case LinkChainEnd::kLoop:
      if (links >= kMaxFollowedLinks) {
        return "more than " + std::to_string(kMaxFollowedLinks) + " symbolic links lead on from it";
      }
      return "its symbolic links lead round in a loop";
    case LinkChainEnd::kFailed:
      break;
  }
  return (links == 0 ? std::string("it") : "the link's target " + target) + " cannot be looked at (" +
         std::strerror(error) + ")";
}

LinkChain FollowLinkChain(const std::string& disk_path) {
  LinkChain chain;
  chain.target = disk_path;
  // Device and inode together identify a link whatever spelling of its path leads to it, so a loop
  // is noticed even when the joined names keep growing.
  std::set<std::pair<dev_t, ino_t>> seen;
  const uid_t self = ::geteuid();
  for (;;) {
    struct stat info {};
    if (::lstat(chain.target.c_str(), &info) != 0) {
      const int error = errno;
      // The same errno means two things: with no link followed yet the name is simply free, so
      // error stays 0; after a link it is a dangling chain. A missing parent folder also counts as
      // kNothing here, and FileReplacement meets it later when it creates the temporary file.
      if (error == ENOENT || error == ENOTDIR) {
        chain.end = chain.links == 0 ? LinkChainEnd::kNothing : LinkChainEnd::kDangling;
        chain.error = chain.links == 0 ? 0 : error;
      } else {
        // A loop among the folders of the path is a loop all the same.
        chain.end = error == ELOOP ? LinkChainEnd::kLoop : LinkChainEnd::kFailed;
        chain.error = error;
      }
      return chain;
    }
    if (!S_ISLNK(info.st_mode)) {
      chain.end = LinkChainEnd::kFile;
      chain.info = info;
      return chain;
    }
    // For a link a to b and b to a, the third lstat finds a again with links at 2, and insert
    // reports the duplicate. A chain without repeats stops when 40 links were followed and the
    // next name is a link too.
    if (!seen.insert({info.st_dev, info.st_ino}).second || chain.links >= kMaxFollowedLinks) {
      chain.end = LinkChainEnd::kLoop;
      chain.error = ELOOP;
      return chain;
    }
    if (info.st_uid != self) chain.foreign_link = true;
    std::string text;
    if (!ReadLinkText(chain.target, info.st_size, text)) {
      chain.end = LinkChainEnd::kFailed;
      chain.error = errno;
      return chain;
    }
    ++chain.links;
    if (text.empty()) {  // no file system makes one; taken as leading nowhere
      chain.end = LinkChainEnd::kDangling;
      chain.error = ENOENT;
      return chain;
    }
    // An absolute text replaces the whole name, and so does a relative one when the link was named
    // without a folder. Otherwise the text is relative to the folder of the link: "/a/b" holding
    // "../c" becomes "/a/../c", left unsimplified for the kernel to resolve.
    if (text.front() == '/' || chain.target.find('/') == std::string::npos) {
      chain.target = std::move(text);
    } else {
      chain.target = ReplacementFolderOf(chain.target) + "/" + text;
    }
  }
}

FileReplacement::FileReplacement(const std::string& disk_path, const ReplaceOptions& options)
    : path_(disk_path), target_(disk_path) {
  if (disk_path.empty()) {
    fail(ENOENT, "a file without a name cannot be written");
    return;
  }
  const LinkChain chain = FollowLinkChain(disk_path);
  target_ = chain.target;
  const std::string named = chain.links == 0 ? "it" : target_;
  switch (chain.end) {
    case LinkChainEnd::kDangling:
    case LinkChainEnd::kLoop:
    case LinkChainEnd::kFailed:
      fail(chain.error, "the file " + path_ + " cannot be opened: " + chain.why());
      return;
    case LinkChainEnd::kFile:
      if (S_ISDIR(chain.info.st_mode)) {
        fail(EISDIR, "the file " + path_ + " cannot be written: " + named + " is a folder");
        return;
      }
      if (!S_ISREG(chain.info.st_mode)) {
        fail(EINVAL, "the file " + path_ + " cannot be written: " + named + " is not a regular file");
        return;
      }
      break;
    case LinkChainEnd::kNothing:
      break;
  }

  constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
  if (options.serialised) {
    // The lock the caller holds keeps every other writer out: whatever is
    // at the name was left by one that died.
    temporary_ = target_ + ".tmp";
    ::unlink(temporary_.c_str());
    // O_EXCL still applies after the unlink, so the descriptor belongs to a file made by this call
    // and not to something that turned up at the name in between.
    fd_ = OpenForReplacement(temporary_.c_str(), kCreate, options.new_file_mode);
  } else {
    // The process id separates processes and the shared atomic counter separates saves within one,
    // as in "x.~1234-0" and "x.~1234-1". A name already taken moves on to the next number, up to
    // 100 times; another error ends the loop, since a new name would not cure it.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      temporary_ = target_ + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
      fd_ = OpenForReplacement(temporary_.c_str(), kCreate, options.new_file_mode);
      if (fd_ < 0 && errno != EEXIST) break;
    }
  }
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();  // not ours: never removed
    fail(error, "the file " + path_ + " cannot be written: no file can be made beside " + named + " (" +
                    std::strerror(error) + ")");
    return;
  }
  // The mode given to open is reduced by the umask and ignores the old file, so the old permission
  // bits are set explicitly. This happens before any content is written.
  if (chain.end == LinkChainEnd::kFile && ::fchmod(fd_, chain.info.st_mode & 07777) != 0) {
    const int error = errno;
    fail(error, "the file " + path_ + " cannot be written: " + std::strerror(error));
  }
}

FileReplacement::~FileReplacement() {
  discard();
  if (kept_fd_ >= 0) ::close(kept_fd_);
}

// Only the first failure is recorded, so a later call cannot hide the cause. An error of 0 becomes
// EIO, because error_ being nonzero is what marks the object as failed.
void FileReplacement::fail(int error, const std::string& why) {
  if (error_ == 0) {
    error_ = error != 0 ? error : EIO;
    why_ = why;
  }
  discard();
}

void FileReplacement::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // After a commit the temporary name has been renamed away and may belong to another writer, so
  // it must not be unlinked. Clearing the name makes a second call harmless, which the destructor
  // relies on after fail().
  if (!committed_ && !temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

int FileReplacement::write(std::string_view bytes) {
  if (error_ != 0) return error_;
  if (fd_ < 0) {
    fail(EBADF, "the file " + path_ + " was written already");
    return error_;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error = written < 0 ? errno : EIO;
      fail(error, "the file " + path_ + " cannot be written: " + std::strerror(error));
      return error_;
    }
    // write may take fewer bytes than offered; the view is shortened by what was taken and the
    // loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int FileReplacement::commit() {
  if (error_ != 0) return error_;
  if (fd_ < 0) {
    fail(EBADF, "the file " + path_ + " was written already");
    return error_;
  }
  // The content is flushed before the rename. In the other order a crash could leave the target's
  // name pointing at a file whose data had not reached the disk.
  if (::fsync(fd_) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    fail(error, "the file " + path_ + " cannot be written: " + std::strerror(error));
    return error_;
  }
  committed_ = true;
  // Moving the descriptor to kept_fd_ leaves fd_ at -1, so a later write() or commit() is refused
  // with EBADF, while the destructor still closes the file unless release_descriptor() hands it
  // over.
  kept_fd_ = std::exchange(fd_, -1);
  // Make the rename itself durable; the new file is in place either way.
  const int folder = OpenForReplacement(ReplacementFolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return 0;
}

int FileReplacement::release_descriptor() { return std::exchange(kept_fd_, -1); }

ReplaceResult ReplaceFileContent(const std::string& disk_path, std::string_view bytes,
                                 const ReplaceOptions& options) {
  FileReplacement replacement(disk_path, options);
  // The result of commit() can be dropped because a failure is also stored in the object, from
  // which the next line reads it.
  if (replacement.write(bytes) == 0) (void)replacement.commit();
  return ReplaceResult{replacement.error(), replacement.why(), replacement.target()};
}

}  // namespace Zav::platform
