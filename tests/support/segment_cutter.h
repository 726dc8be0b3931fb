// A peer that cuts named objects short and writes them back, over and over:
// every object file whose name a pattern matches is read whole, cut to a
// length for a moment and given its bytes back, then left whole for a moment,
// on a thread of its own until it is stopped. What a program that meets such
// a peer does (opens the object again within the reopen bound, or ends on a
// fault that names it) is what the tests judge.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zav_test {

// One cut held until it is undone: each file of `paths` is read whole and cut
// to nothing at construction; Restore (or the destructor) gives each its
// bytes back. WaitForOpen waits until a process opens one of the cut files
// (an opener that meets the cut: the handshake of a test that must know the
// cut was met before it undoes it).
class HeldCut {
public:
    explicit HeldCut(const std::vector<std::string>& paths);
    ~HeldCut();
    HeldCut(const HeldCut&) = delete;
    HeldCut& operator=(const HeldCut&) = delete;

    // The files cut (those that could be read and cut).
    std::size_t Count() const { return files_.size(); }
    // Whether a process opened one of the cut files within `timeoutMs`
    // since the cut, this one's own opens aside.
    bool WaitForOpen(int timeoutMs);
    void Restore();

private:
    struct File {
        std::string path;
        int fd = -1;
        std::vector<char> bytes;
    };
    std::vector<File> files_;
    int watch_ = -1;
};

class SegmentCutter {
public:
    struct Timing {
        std::chrono::milliseconds cut{3};    // how long each cut lasts
        std::chrono::milliseconds whole{7};  // how long the objects stay whole between cuts
        long cutLength = 0;                  // the length each file is cut to
    };
    // Starts cutting the files of `folder` whose file names `matches`
    // accepts, each round listing the folder afresh so that objects made
    // meanwhile (a buffer's next generation) are cut too.
    SegmentCutter(std::string folder, std::function<bool(const std::string& file)> matches, Timing timing);
    // Stops (StopAndRestore).
    ~SegmentCutter();
    SegmentCutter(const SegmentCutter&) = delete;
    SegmentCutter& operator=(const SegmentCutter&) = delete;

    // Ends the rounds; every file cut is given its bytes back before this
    // returns.
    void StopAndRestore();
    // Rounds made so far, and rounds in which at least one file was cut.
    long Rounds() const { return rounds_.load(); }
    long Cuts() const { return cuts_.load(); }

private:
    void Run();

    std::string folder_;
    std::function<bool(const std::string&)> matches_;
    Timing timing_;
    std::atomic<bool> stop_{false};
    std::atomic<long> rounds_{0};
    std::atomic<long> cuts_{0};
    std::thread thread_;
};

}  // namespace zav_test
