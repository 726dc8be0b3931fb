// The cutting peer's rounds: list, read, cut, wait, write back, wait.
#include "tests/support/segment_cutter.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace zav_test {

namespace {

// Shortens files to imitate a peer that truncates shared objects, then restores them from bytes
// held in memory. Both classes read a file whole before truncating it and keep its descriptor
// open, so the bytes go back to the same file even if its name is gone by then. HeldCut does this
// once, on the caller's thread, until Restore; SegmentCutter repeats it on its own thread until
// stopped.
struct CutFile {
    int fd = -1;
    std::vector<char> bytes;
};

// The whole file open as `fd`; false when it could not be read whole.
bool ReadWhole(int fd, std::vector<char>& bytes)
{
    struct stat info {};
    // An empty file counts as unreadable, so one that is already cut to nothing is never taken for
    // the whole content.
    if (::fstat(fd, &info) != 0 || info.st_size <= 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        // A return of 0 means the file shrank after fstat; the caller then leaves it uncut.
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

void WriteBack(const CutFile& file)
{
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        // Writing past the end makes the file grow again: 4096 bytes cut to 0 are back to full
        // length once all are written, with no ftruncate.
        const ssize_t put =
            ::pwrite(file.fd, file.bytes.data() + done, file.bytes.size() - done, static_cast<off_t>(done));
        if (put <= 0) {
            break;
        }
        done += static_cast<std::size_t>(put);
    }
}

} // namespace

HeldCut::HeldCut(const std::vector<std::string>& paths) : watch_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
{
    for (const std::string& path : paths) {
        File file;
        file.path = path;
        file.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (file.fd < 0) {
            continue;
        }
        if (!ReadWhole(file.fd, file.bytes) || ::ftruncate(file.fd, 0) != 0) {
            ::close(file.fd);
            continue;
        }
        // Watched from the cut on: this process opens none of them again.
        if (watch_ >= 0) {
            ::inotify_add_watch(watch_, path.c_str(), IN_OPEN);
        }
        files_.push_back(std::move(file));
    }
}

HeldCut::~HeldCut()
{
    Restore();
    if (watch_ >= 0) {
        ::close(watch_);
    }
}

bool HeldCut::WaitForOpen(int timeoutMs)
{
    if (watch_ < 0 || files_.empty()) {
        return false;
    }
    pollfd ready{watch_, POLLIN, 0};
    // The event is not read from the queue, so once an open was seen, later calls return true at
    // once.
    return ::poll(&ready, 1, timeoutMs) == 1;
}

void HeldCut::Restore()
{
    for (File& file : files_) {
        if (file.fd >= 0) {
            WriteBack(CutFile{file.fd, file.bytes});
            ::close(file.fd);
            // Marks the file as restored, so the destructor's call after an explicit Restore does
            // nothing, while Count stays the same.
            file.fd = -1;
        }
    }
}

SegmentCutter::SegmentCutter(std::string folder, std::function<bool(const std::string& file)> matches, Timing timing)
    : folder_(std::move(folder)), matches_(std::move(matches)), timing_(timing), thread_([this] { Run(); })
{
}

SegmentCutter::~SegmentCutter()
{
    StopAndRestore();
}

void SegmentCutter::StopAndRestore()
{
    // Run tests this only between rounds, so a round under way still writes its files back before
    // join returns; with the default timing its two sleeps add about 10 ms.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SegmentCutter::Run()
{
    while (!stop_) {
        std::vector<CutFile> files;
        if (DIR* dir = ::opendir(folder_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == ".." || !matches_(name)) {
                    continue;
                }
                CutFile file;
                file.fd = ::open((folder_ + "/" + name).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
                if (file.fd < 0) {
                    continue;  // closed by its last user meanwhile
                }
                if (!ReadWhole(file.fd, file.bytes) || ::ftruncate(file.fd, timing_.cutLength) != 0) {
                    ::close(file.fd);
                    continue;
                }
                files.push_back(std::move(file));
            }
            ::closedir(dir);
        }
        // Counts a round even when nothing matched or the folder did not open.
        ++rounds_;
        if (!files.empty()) {
            ++cuts_;
            std::this_thread::sleep_for(timing_.cut);
        }
        for (const CutFile& file : files) {
            WriteBack(file);
            ::close(file.fd);
        }
        std::this_thread::sleep_for(timing_.whole);
    }
}

}  // namespace zav_test
