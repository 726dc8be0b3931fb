// The end's watch: a thread of its own that waits for the program's own work
// to be done, and ends the process when the bound passes first.
#include "display/framework/dsp_end_bound.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/framework/dsp_test_hook.h"
#include "foundation/log/log.h"
#include "platform/win32/object_file.h"

namespace Zav::display {

DspEndBound::~DspEndBound()
{
    Done();
}

void DspEndBound::Enforce()
{
    std::lock_guard<std::mutex> lock(mutex_);
    enforced_ = true;
}

void DspEndBound::Begin(const char* why, DWORD boundMs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!enforced_ || why_ != nullptr || done_) {
        return;
    }
    why_ = why;
    watch_ = std::thread([this, boundMs] { Watch(boundMs); });
}

void DspEndBound::Step(const char* step)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        step_ = step;
    }
    RunDspTestHook(step);
}

void DspEndBound::Done()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    if (watch_.joinable() && watch_.get_id() != std::this_thread::get_id()) {
        watch_.join();
    }
}

void DspEndBound::Watch(DWORD boundMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    if (changed_.wait_until(lock, end, [this] { return done_; })) {
        return;
    }
    const std::string line = "Display: the end after " + std::string(why_) + " was not done within " +
                             std::to_string(boundMs) + " ms: held at " +
                             std::string(step_ != nullptr ? step_ : "its first step") +
                             "; the display ends now with exit code " + std::to_string(kEndOverdueExitCode);
    lock.unlock();
    QLog::LogPrintf(QLog::Error, "%s", line.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // The orderly end would have removed them: the names no other process
    // holds go now, as at a lost X server.
    Zav::platform::ObjectFile::ReleaseNamesForTheEnd();
    std::_Exit(kEndOverdueExitCode);
}

} // namespace Zav::display
