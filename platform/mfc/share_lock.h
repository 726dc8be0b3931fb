// The Windows share modes of CFile, enforced between our own opens (in this
// and other processes) with open-file-description locks on single bytes far
// beyond any real data. Each open holds shared locks that say what it does
// (reads, writes) and what it denies (reading, writing); a new open is refused
// when its access meets another open's denial or its denial meets another
// open's access. The checks run under a short exclusive flock on the file, so
// two opens never pass them at once. Programs that do not take these locks are not
// held back: the locks are advisory.
#pragma once

namespace Zav::platform {

struct ShareRequest {
  bool reads = false;
  bool writes = false;
  bool denies_read = false;
  bool denies_write = false;
};

enum class ShareResult {
  kGranted,   // the open's locks are held until its descriptor is closed
  kConflict,  // another open's access or denial conflicts: a sharing violation
};

// Takes the locks of `request` on descriptor fd after checking for conflicts.
// On file systems without such locks the open is granted unchecked.
ShareResult AcquireShareLocks(int fd, const ShareRequest& request);

// True when some open other than fd's holds the file for reading or writing
// (Windows refuses to delete or rename such a file).
bool IsFileInUse(int fd);

}  // namespace Zav::platform
