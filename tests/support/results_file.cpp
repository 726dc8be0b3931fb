// Results files beside GoogleTest's own (results_file.h).
#include "tests/support/results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zav_test {
namespace {

// Every folder of `path` up to its last '/', as `mkdir -p` makes them; 0 or
// the error of the first one that could not be made.
int MakeTheFoldersOf(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  }
  return 0;
}

}  // namespace

bool WriteResultsFile(const std::string& path, const std::string& text, const char* writer) {
  int error = MakeTheFoldersOf(path);
  if (error == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = errno;
    } else {
      std::size_t done = 0;
      while (done < text.size() && error == 0) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(n);
      }
      if (::close(fd) != 0 && error == 0) error = errno;
    }
  }
  if (error != 0) {
    std::fprintf(stderr, "%s: could not write %s (%s): the run's report will lack what it holds\n", writer,
                 path.c_str(), std::strerror(error));
    std::fflush(stderr);
    return false;
  }
  return true;
}

}  // namespace zav_test
