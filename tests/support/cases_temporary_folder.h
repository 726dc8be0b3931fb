// The temporary folder of a watched run's cases (watched_run.h): what a case
// makes in the temporary folder (a fixture's folder) goes once the process
// that ran it has ended, also by a signal or an abort that ran no TearDown,
// and when the whole run is killed.
#pragma once

#include <string>

namespace zav_test {

class CasesTemporaryFolder {
 public:
  // Makes a folder of the run's own (zav-cases.XXXXXX in the temporary
  // folder: $TMPDIR, else /tmp) and points TMPDIR at it for the processes
  // this one starts from now on. A cleaner removes it once this process is
  // gone, however it ended: a CTest time-out stops and kills every
  // descendant of the process CTest started, one by one, so the cleaner is
  // none of them (its parent ends at once, and it runs in a session of its
  // own) and follows this process by a pidfd. When the folder cannot be
  // made, nothing changes and path() is empty.
  CasesTemporaryFolder();
  // Neither copied nor moved: one folder, removed once.
  CasesTemporaryFolder(const CasesTemporaryFolder&) = delete;
  CasesTemporaryFolder& operator=(const CasesTemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  // Removes what the folder holds (a process that ran cases has ended).
  void Empty() const;
  // Removes the folder (the run is over; the cleaner then finds nothing).
  void Remove() const;

 private:
  std::string path_;
};

}  // namespace zav_test
