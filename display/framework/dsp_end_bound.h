// DspEndBound: the display's own bound on its end. Once it is told to end
// (CMD_EXIT acknowledged, its exit event, a stop signal, its controller gone,
// a link broken for good) each step of its close (the worker's close, the
// frame's, the worker's stop, the link's removal, the program's end) must be
// done within the bound, whatever its buffers, its peers or a window hold. A
// step still running at the bound is logged with why the end began and the
// step that held it, and the process ends at once with kEndOverdueExitCode,
// leaving in the object folder none of the names no other process holds.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/win32/types.h"

namespace Zav::display {

class DspEndBound final {
public:
    // The display's status when its end had to be cut short.
    static constexpr int kEndOverdueExitCode = 1;

    // The steps, in the order the end takes them; each is also a point of
    // the test hook (dsp_test_hook.h), run as the step begins.
    static constexpr const char* kWorkerClose = "the worker's close (its close event and close message)";
    static constexpr const char* kFrameClose = "the frame's close (the window's turn to close)";
    static constexpr const char* kFrameCloseDeferred = "the frame's close, deferred until a modal dialog ends";
    static constexpr const char* kSettingsSave = "the frame's close (saving the window's settings)";
    static constexpr const char* kWorkerStop = "the worker's stop (waiting for the worker thread)";
    static constexpr const char* kLinkRemoval = "the link's removal (its buffers and events)";
    static constexpr const char* kWindowsEnd = "the windows' end (until the message loop ends)";
    static constexpr const char* kProgramEnd = "the program's end";

    DspEndBound() = default;
    // Ends the watch (Done).
    ~DspEndBound();
    DspEndBound(const DspEndBound&) = delete;
    DspEndBound& operator=(const DspEndBound&) = delete;

    // Lets Begin start a watch: only the program's own run does, never a
    // worker of a test's application object.
    void Enforce();
    // The end began for `why` ("CMD_EXIT acknowledged", a literal): from now
    // on its steps have `boundMs` in all. The first call counts; later ones
    // and calls before Enforce start nothing.
    void Begin(const char* why, DWORD boundMs);
    // The end has reached `step` (one of the k... literals), also before
    // Begin (a close the user began); runs the test hook with it.
    void Step(const char* step);
    // The program's own work is done: the watch ends, without a word.
    void Done();

private:
    void Watch(DWORD boundMs);

    bool enforced_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread watch_;
    const char* why_ = nullptr;
    const char* step_ = nullptr;
    bool done_ = false;
};

} // namespace Zav::display
